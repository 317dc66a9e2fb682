/*
 * Checks the order submit from the screen's inputs to the rows left in the store and the messages
 * shown. Tests of the whole path use Rig, which joins a store, a recording presenter and a fake
 * service: run() starts a submit, the fake keeps the call, and answer() delivers the reply that
 * fills in the outcome. Because the reply waits for the test, the state between sending and
 * answering can be examined. Staging rows are saved before the submit, and a call has to be
 * pending before answer(). The document dictionary and the allocation update are static functions,
 * also called directly on a plain fixture.
 */
#include "SubmitFixture.h"

#include "app/store/PendingOrders.h"
#include "refservice/Service.h"
#include "sync/upload/OrderUpload.h"

#include <QSignalSpy>
#include <QtTest>

using Result = OrderSubmit::Result;
// The test tables hold their cells as meta types, so these two types are declared for addColumn
// and QFETCH. The optional body lets a row tell no answer at all from an answer with an empty
// body, and the two lead to different banners.
Q_DECLARE_METATYPE(Result)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// A send that keeps the call and answers when told.
struct FakeService
{
    // Calls stay in this list after they are answered, so its size is the number sent over the
    // whole test.
    QList<ServiceCall> calls;
    // One completion per unanswered call, in the order of sending; answer() removes what it uses.
    QList<ServiceCompletion> pending;

    OrderSubmit::Send sender()
    {
        // The lambda holds this object's address, so the fake has to stay where it is and outlive
        // the OrderSubmit that was given the sender. The completion is only stored, so nothing is
        // settled inside the send itself.
        return [this](const ServiceCall &call, QObject *, ServiceCompletion completion) {
            calls.append(call);
            pending.append(std::move(completion));
        };
    }
    // Answers the oldest pending call with this body and status, or with a transport error when none.
    void answer(const std::optional<QByteArray> &body, int status = 200)
    {
        // No body means a transport error with status 0, and the status argument is then ignored.
        // An empty body is still an answer and keeps its status, as in the row for a 500 without a
        // body.
        ServiceResponse r;
        r.transportError = !body.has_value();
        r.body = body.value_or(QByteArray());
        r.statusCode = body ? status : 0;
        // The completion leaves the list before it runs, so a submit started from inside it would
        // append to a list already in order. The list must not be empty, since takeFirst()
        // requires an element.
        pending.takeFirst()(r);
    }
};

// Reads an element by plain text search, without parsing: the first opening tag counts and
// entities stay encoded. The marker for a missing element differs from the empty text of an empty
// one, which lets a test tell an omitted element from a blank one. An element written in the short
// self-closing form also reads as absent.
QString element(const QByteArray &document, const QString &name)
{
    const QString text = QString::fromUtf8(document);
    const QString open = '<' + name + '>';
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return QStringLiteral("<absent>");
    // The search starts at the opening tag, so an earlier closing tag cannot match. In <a>bc</a>
    // the opening tag is at 0 with length 3 and the closing one at 5, which leaves 5 - 0 - 3 = 2
    // characters, "bc".
    const qsizetype end = text.indexOf("</" + name + '>', start);
    return text.mid(start + open.size(), end - start - open.size());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot named before that ending, which then runs once per row. Every test builds its own
// Rig or fixture, so rows and recorded messages do not carry over from one table row to the next.
class tst_OrderSubmit : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // Members are destroyed in reverse order, so submit goes before the store, the presenter,
        // the fake service and the counter that its Env points to. Moving submit above them would
        // leave it with dangling pointers during teardown.
        SubmitFixture f;
        FakeService service;
        int uuids = 0;
        std::unique_ptr<OrderSubmit> submit;
        std::optional<OrderSubmit::Outcome> outcome;

        // The Env has to be complete before OrderSubmit is built from it. Several of its functions
        // capture addresses inside this Rig, so a Rig must not be copied or moved once it is
        // built.
        Rig()
        {
            OrderSubmit::Env env;
            env.context = &f.context();
            env.presenter = &f.presenter;
            env.send = service.sender();
            // Each call gives a new number, starting with UUID-1, so a reference drawn twice
            // within one submit would show up as two different values. The tests check the UUID-
            // prefix and equality, not the number itself.
            env.uuid = [this] { return QStringLiteral("UUID-%1-0000-0000-0000-000000000000").arg(++uuids); };
            submit = std::make_unique<OrderSubmit>(env);
        }
        // The result says whether the submit was taken on, not whether the order went out: a
        // missing signature still gives true, with the reason in outcome, while a running submit
        // gives false. The outcome is not cleared between runs, so after a second run it may still
        // be the first one's.
        bool run(const SubmitInputs &in, bool online)
        {
            return submit->submit(in, online, [this](const OrderSubmit::Outcome &o) { outcome = o; });
        }
        // Gives a null pointer both for no order and for several, so a single QVERIFY on the
        // result also catches an order that was stored twice.
        ManagedObjectPtr onlyOrder()
        {
            const QList<ManagedObjectPtr> orders = f.rows("Order");
            return orders.size() == 1 ? orders.first() : ManagedObjectPtr();
        }
    };

private slots:
    // Every one of the 42 elements, for a request-free signed order.
    void dictionaryHasEveryElement()
    {
        // The names are compared as a complete set before the values. This matters because a
        // lookup of a missing name gives an empty string, which would pass for elements whose
        // expected value is empty.
        SubmitFixture f;
        SubmitInputs in = f.inputs();
        // The two numbers differ so that a mix-up would show: selectedMonths 2 is expected in
        // ScheduledOrderTimes and timesToRepeat 6 in ScheduledOrderMonths. An interval other than
        // 0 also brings the RelatedOrders text.
        in.screen.selectedMonths = 2;
        in.screen.timesToRepeat = 6;
        in.latitude = "45.420000";
        in.longitude = "-75.690000";
        const QVariantMap d = OrderSubmit::orderValue_Dict(in, "REF-0001-LONGER", "DOC-UUID");
        // The element list is in document order while a QVariantMap returns its keys sorted, so
        // the list is sorted before the comparison. A name listed twice would fail here too, as a
        // map holds each key once.
        QStringList keys = OrderDocument::orderEntryElementOrder();
        std::sort(keys.begin(), keys.end());
        QCOMPARE(d.keys(), keys);
        QCOMPARE(d.size(), 42);
        // The third argument fills UserId, Token, OwnerId and CreatorId, and the second goes
        // unshortened into Creference. Text with markup characters, as in the facility name, stays
        // raw in the dictionary. The phone extension is a single space, not an empty string, and
        // the carrier "air" becomes "Air".
        const QVariantMap expected = {
            {"UserId", "DOC-UUID"},
            {"Token", "DOC-UUID"},
            {"OwnerId", "DOC-UUID"},
            {"CreatorId", "DOC-UUID"},
            {"AppVersion", "v1.0b7"},
            {"iPadOrderId", "IPAD-ORDER-1"},
            {"TerritoryId", "13"},
            {"AllocationId", "AL-1"},
            {"Longitude", "-75.690000"},
            {"Latitude", "45.420000"},
            {"ShipToId", "40101"},
            {"ClientId", "CLIENT-1"},
            {"ApplicationSource", "MobilePillbay"},
            {"Creference", "REF-0001-LONGER"},
            {"ShippingAddressId", "80101"},
            {"DateEntered", "2024-03-04T09:30:05Z"},
            {"DateCreated", "2024-03-04T09:30:05Z"},
            {"DateModified", "2024-03-04T09:30:05Z"},
            {"Shipping_FacilityName", "Glebe & Co <Clinic>"},
            {"ShippingFirstName", "Anna"},
            {"ShippingLastName", "Kowalski"},
            {"Shipping_Suite", "Suite 210"},
            {"Shipping_AddressLine1", "12 Bank St"},
            {"Shipping_AddressLine2", ""},
            {"Shipping_AddressLine3", ""},
            {"Shipping_City", "Ottawa"},
            {"Shipping_PostalCode", "K1P 1A1"},
            {"Shipping_Province", "ON"},
            {"Shipping_Status", "Active"},
            {"Shipping_Phone", "6135550101"},
            {"Shipping_PhoneExtension", " "},
            {"Shipping_Fax", "6135550199"},
            {"Shipping_Email", "anna@example.com"},
            {"Shipping_Partner", "RVX"},
            {"ShippingInstructions", "Back door"},
            {"Shipping_Type", "Air"},
            {"ShipAcknowledgementType", ""},
            {"SignatureRequestType", ""},
            {"ScheduledOrderTimes", "2"},
            {"ScheduledOrderMonths", "6"},
            {"RelatedOrders", "Wait until next sync"},
            {"Signature", in.signatureText},
        };
        // Both sides are compared as text, so a number and its string form count as equal.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(d.value(it.key()).toString(), it.value().toString());
    }

    // The three contact elements and the request type for each combination of request and notification.
    void contactCombinations_data()
    {
        // The first six columns are inputs and the last five are the expected elements. An enabled
        // request replaces only the contacts of its ticked channels; for the e-mail, a
        // notification address comes next and the HCP's own last. The acknowledgement type depends
        // on the notification switch alone, the request type on the request's channels.
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("byEmail");
        QTest::addColumn<bool>("bySms");
        QTest::addColumn<bool>("byFax");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QString>("notifyEmail");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ack");
        const QString hcpMail = "anna@example.com", hcpPhone = "6135550101", hcpFax = "6135550199";
        QTest::newRow("nothing") << false << false << false << false << false << "" << hcpMail << hcpPhone << hcpFax
                                 << ""
                                 << "";
        QTest::newRow("notification") << false << false << false << false << true << "n@x.com"
                                      << "n@x.com" << hcpPhone << hcpFax << ""
                                      << "email";
        // An empty notification address does not blank the e-mail: it falls back to the HCP's,
        // while the acknowledgement type is still "email".
        QTest::newRow("notification without target")
            << false << false << false << false << true << "" << hcpMail << hcpPhone << hcpFax << ""
            << "email";
        QTest::newRow("request by e-mail") << true << true << false << false << false << ""
                                           << "req@x.com" << hcpPhone << hcpFax << "email"
                                           << "";
        QTest::newRow("e-mail request wins over notification") << true << true << false << false << true << "n@x.com"
                                                               << "req@x.com" << hcpPhone << hcpFax << "email"
                                                               << "email";
        QTest::newRow("request by SMS") << true << false << true << false << false << "" << hcpMail << "6135550111"
                                        << hcpFax << "sms"
                                        << "";
        QTest::newRow("request by both") << true << true << true << false << false << ""
                                         << "req@x.com"
                                         << "6135550111" << hcpFax << "both"
                                         << "";
        // Fax changes the fax number but has no request type of its own, so the type stays empty,
        // just as without a request.
        QTest::newRow("request by fax") << true << false << false << true << false << "" << hcpMail << hcpPhone
                                        << "6135550122"
                                        << ""
                                        << "";
        // With the main switch off, ticked channels must change neither the contacts nor the type.
        // This is the state left when a rep ticks channels and then turns the request off.
        QTest::newRow("switch off: channels ignored")
            << false << true << true << true << false << "" << hcpMail << hcpPhone << hcpFax << ""
            << "";
    }

    // Runs the same inputs through the dictionary twice: first with the drawn signature for the
    // contacts and types, then with signature mode 0 for the choice between pad and photo.
    void contactCombinations()
    {
        QFETCH(bool, request);
        QFETCH(bool, byEmail);
        QFETCH(bool, bySms);
        QFETCH(bool, byFax);
        QFETCH(bool, notify);
        QFETCH(QString, notifyEmail);
        SubmitFixture f;
        SubmitInputs in = f.inputs();
        in.screen.isSignatureRequestEnabled = request;
        in.screen.isSignatureRequestEnabledbyEmail = byEmail;
        in.screen.isSignatureRequestEnabledbySms = bySms;
        in.screen.isSignatureRequestEnabledbyFax = byFax;
        // All three request contacts are filled in for every row, including those with the request
        // or a channel switched off. A value that slips through without its switch therefore fails
        // the comparison.
        in.screen.signatureRequestEmail = "req@x.com";
        in.screen.signatureRequestSms = "6135550111";
        in.screen.signatureRequestFax = "6135550122";
        in.screen.isShippingNotificationEnabled = notify;
        in.screen.shippingNotificationEmail = notifyEmail;
        const QVariantMap d = OrderSubmit::orderValue_Dict(in, "REF-0001-LONGER", "DOC-UUID");
        QCOMPARE(d.size(), 42);
        QTEST(d.value("Shipping_Email").toString(), "email");
        QTEST(d.value("Shipping_Phone").toString(), "phone");
        QTEST(d.value("Shipping_Fax").toString(), "fax");
        QTEST(d.value("SignatureRequestType").toString(), "type");
        QTEST(d.value("ShipAcknowledgementType").toString(), "ack");
        // A request carries the pad's text, whatever the signature mode.
        in.signatureMode = 0;
        // In mode 0 the photo is the signature unless a request is on. The short text "PHOTO"
        // cannot be confused with the pad's text, so each row shows which source was used.
        in.photoBase64 = "PHOTO";
        QCOMPARE(OrderSubmit::orderValue_Dict(in, "R", "U").value("Signature").toString(),
                 request ? in.signatureText : QStringLiteral("PHOTO"));
    }

    // A disbursement sends blanks for instructions and carrier; no location without a latitude;
    // an interval of 0 relates no orders.
    void disbursementAndMissingValues()
    {
        // The fixture's instructions and carrier are left in place, so the blanks show that the
        // disbursement mode overrides them. Blank means one space for these two elements, and an
        // empty string for the other missing values below.
        SubmitFixture f;
        SubmitInputs in = f.inputs();
        in.mode = "DISBURSEMENT";
        // Only the longitude is set. It must not go out alone, so the expected element is empty
        // although the input holds a value.
        in.longitude = "-75.0";
        in.screen.selectedMonths = 0;
        in.screen.timesToRepeat = 6;
        // Removing the key, rather than emptying it, checks that a ship-to without a suite gives
        // an empty element and leaves its neighbour AddressLine1 untouched.
        in.shipTo.remove("suite");
        const QVariantMap d = OrderSubmit::orderValue_Dict(in, "R", "U");
        QCOMPARE(d.value("ShippingInstructions").toString(), QStringLiteral(" "));
        QCOMPARE(d.value("Shipping_Type").toString(), QStringLiteral(" "));
        QCOMPARE(d.value("Longitude").toString(), QString());
        QCOMPARE(d.value("RelatedOrders").toString(), QString());
        QCOMPARE(d.value("Shipping_Suite").toString(), QString());
        QCOMPARE(d.value("Shipping_AddressLine1").toString(), QStringLiteral("12 Bank St"));
        // Back to an ordinary order with the same inputs: the carrier is used again, and its first
        // letter is raised, "ground" to "Ground".
        in.mode.clear();
        in.carrier = "ground";
        QCOMPARE(OrderSubmit::orderValue_Dict(in, "R", "U").value("Shipping_Type").toString(),
                 QStringLiteral("Ground"));
    }

    // The order is never sent without a signature or an accepted request.
    void signatureRefusal_data()
    {
        // The two drawn rows sit on either side of the limit: 10 entries are enough and 9 are not.
        // In mode 0 the entry count plays no part and a photo that is not empty is required.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("channel");
        QTest::addColumn<bool>("refused");
        QTest::newRow("drawn, 10 entries") << 1 << 10 << "" << false << false << false;
        QTest::newRow("drawn, 9 entries") << 1 << 9 << "" << false << false << true;
        QTest::newRow("photo") << 0 << 0 << "PHOTO" << false << false << false;
        QTest::newRow("no photo") << 0 << 0 << "" << false << false << true;
        // Mode 1 with 0 entries would be refused by itself, so this row and the next show that an
        // enabled request stands in for the signature, with or without a channel.
        QTest::newRow("request with a channel") << 1 << 0 << "" << true << true << false;
        QTest::newRow("request without a channel") << 1 << 0 << "" << true << false << false;
    }

    // A refusal is reported within run(), without any answer from the service, and must come
    // before the order is stored or sent. That is why the refused rows expect no call, no order
    // and exactly one alert.
    void signatureRefusal()
    {
        QFETCH(int, mode);
        QFETCH(int, entries);
        QFETCH(QString, photo);
        QFETCH(bool, request);
        QFETCH(bool, channel);
        QFETCH(bool, refused);
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.f.inputs();
        in.signatureMode = mode;
        in.signatureEntries = entries;
        in.photoBase64 = photo;
        in.screen.isSignatureRequestEnabled = request;
        in.screen.isSignatureRequestEnabledbyFax = channel;
        QVERIFY(rig.run(in, true));
        if (refused) {
            QVERIFY(rig.outcome);
            QCOMPARE(rig.outcome->result, Result::Refused);
            QVERIFY(rig.service.calls.isEmpty());
            QCOMPARE(rig.f.count("Order"), 0);
            QCOMPARE(rig.f.presenter.alerts().size(), 1);
            QCOMPARE(rig.f.presenter.alerts().first().title, QStringLiteral("Signature required"));
            // The gate has to be open again after a refusal, otherwise the rep could not sign and
            // press Done a second time.
            QVERIFY(!rig.submit->isBusy());
        } else {
            QCOMPARE(rig.service.calls.size(), 1);
            QVERIFY(rig.f.presenter.alerts().isEmpty());
        }
    }

    // An accepted request with no channel, and one by fax, go with no request type; without a
    // channel the contacts are the HCP's.
    void requestTypeSent_data()
    {
        // Neither row has a request type to send, but the fax number differs: without a channel it
        // is the HCP's 6135550199, with fax it is the request's 6135550122.
        QTest::addColumn<bool>("byFax");
        QTest::addColumn<QString>("fax");
        QTest::newRow("no channel") << false << "6135550199";
        QTest::newRow("fax") << true << "6135550122";
    }

    // Looks at the document that was sent rather than at the dictionary, because the two treat an
    // empty request type differently.
    void requestTypeSent()
    {
        QFETCH(bool, byFax);
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.f.inputs();
        in.signatureMode = 1;
        in.signatureEntries = 0;
        in.screen.isSignatureRequestEnabled = true;
        in.screen.isSignatureRequestEnabledbyFax = byFax;
        if (byFax)
            in.screen.signatureRequestFax = "6135550122";
        QVERIFY(rig.run(in, true));
        QCOMPARE(rig.service.calls.size(), 1);
        const QByteArray sent = *rig.service.calls.first().body;
        // The dictionary holds an empty string under this name, yet the sent document leaves the
        // element out altogether. Comparing with an empty string would not show that difference.
        QCOMPARE(element(sent, "SignatureRequestType"), QStringLiteral("<absent>"));
        QCOMPARE(element(sent, "Shipping_Email"), QStringLiteral("anna@example.com"));
        QCOMPARE(element(sent, "Shipping_Phone"), QStringLiteral("6135550101"));
        QTEST(element(sent, "Shipping_Fax"), "fax");
    }

    // The inputs carry a valid signature, so the missing quantity is the only ground for stopping.
    // It has its own result and alert title, apart from those of a missing signature.
    void noQuantity()
    {
        Rig rig;
        // A staging row exists, but its quantity of 0 does not make it an order line.
        rig.f.line("1001", "Alpha", 0);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(rig.f.inputs(), true));
        QCOMPARE(rig.outcome->result, Result::NoQuantity);
        QVERIFY(rig.service.calls.isEmpty());
        QCOMPARE(rig.f.presenter.alerts().first().title, QStringLiteral("Must select a product"));
        QCOMPARE(rig.f.presenter.alerts().first().message, QStringLiteral("Must enter a quantity to create request"));
    }

    // The reply rule of the online submit: what is stored and what the rep reads.
    void replyTable_data()
    {
        // A reply counts as accepted only in the rows with status 200, a bracketed prefix and
        // number, and no error word. The other replies leave the order held with ERROR in both
        // projectcode and reference and ERR as prefix, except the duplicate, which leaves nothing.
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("projectcode"); // empty: nothing stored
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("refprefix");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("endedSession"); // the rep is told the session ended and led to sign in
        const QString notContacted = "Server could not be contacted.  Order has been saved to Offline Mode and "
                                     "can be submitted at a later time";
        // The service answered: its words, then what became of the order.
        const auto refused = [](const QString &words) {
            // The whole banner is compared, so the two spaces between the service's words and the
            // closing sentence are part of the expectation.
            return "The service did not accept the order: " + words
                   + "  Order has been saved to Offline Mode and can be submitted at a later time";
        };
        // The session ended: the sign-in page is never quoted.
        const QString savedOffline = "Order has been saved to Offline Mode and can be submitted at a later time";
        using B = std::optional<QByteArray>;
        // The bracket is split at its colon: "[SR:1234]" gives the prefix SR and the reference
        // 1234, and the banner joins them again as SR:1234. The words before the bracket are not
        // needed, as the next row shows.
        QTest::newRow("accepted") << B("Order created [SR:1234]") << 200 << false << Result::Accepted << "TEMP"
                                  << "1234"
                                  << "SR"
                                  << "Order SR:1234 has been successfully submitted for processing" << false;
        QTest::newRow("accepted disbursement")
            << B("[SR:1234]") << 200 << true << Result::Accepted << "TEMP"
            << "1234"
            << "SR"
            << "Disbursement SR:1234 has been successfully submitted for processing" << false;
        // The bracket is well formed, but the word "error" outweighs it. The number 1 must not be
        // stored as a reference.
        QTest::newRow("error word") << B("error [SR:1]") << 200 << false << Result::Held << "ERROR"
                                    << "ERROR"
                                    << "ERR" << refused("error [SR:1]") << false;
        // A colon alone is not enough. Without brackets, 55 is not taken for an order number and
        // the reply is quoted to the rep as a refusal.
        QTest::newRow("colon, no brackets") << B("Order: 55") << 200 << false << Result::Held << "ERROR"
                                            << "ERROR"
                                            << "ERR" << refused("Order: 55") << false;
        QTest::newRow("no colon") << B("OK") << 200 << false << Result::Held << "ERROR"
                                  << "ERROR"
                                  << "ERR" << refused("OK") << false;
        // Nothing came back, so there are no words to quote and the banner speaks of the server
        // not being contacted. The stored order looks the same as after a refusal.
        QTest::newRow("no answer") << B() << 0 << false << Result::Held << "ERROR"
                                   << "ERROR"
                                   << "ERR" << notContacted << false;
        // Status 200 does not help here: the page is recognised by its content, the order is held,
        // and the rep gets an alert besides the banner.
        QTest::newRow("sign-in page") << B("<html><form action=\"/Account/SignIn\">Sign In</form></html>") << 200
                                      << false << Result::Held << "ERROR"
                                      << "ERROR"
                                      << "ERR" << savedOffline << true;
        // The service already holds this order, so the row held on the device is removed and the
        // three stored columns stay empty. The bracketed SR:9 is not taken as an acceptance.
        QTest::newRow("duplicate") << B("DUPLICATE order, already registered as [SR:9]") << 200 << false
                                   << Result::Duplicate << ""
                                   << ""
                                   << ""
                                   << "Order has been duplicated, it can't be registered" << false;
        // A refusal naming a duplicate line: the service kept nothing, so the order is held.
        QTest::newRow("refusal naming a duplicate")
            << B("Order error: DUPLICATE line") << 200 << false << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("Order error: DUPLICATE line") << false;
        // A server's error page is never an acceptance, whatever brackets it holds.
        QTest::newRow("500 exception page")
            << B("<html><body><h1>Server Error in '/' Application.</h1><pre>[SqlException (0x80131904): Timeout "
                 "expired.]</pre></body></html>")
            << 500 << false << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("Server Error in '/' Application. [SqlException (0x80131904): Timeout expired.]")
            << false;
        // Brackets with a colon inside look like an acceptance, but the status is 502. The banner
        // quotes the page without its tags. The row is also a disbursement, and its refusal text
        // still says "order".
        QTest::newRow("502 bracketed page")
            << B("<html>[Gateway: upstream timed out]</html>") << 502 << true << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("[Gateway: upstream timed out]") << false;
        // The same reply is accepted with 200, so this row isolates the status: the text is not
        // trusted to mean acceptance when the server reports an error.
        QTest::newRow("accepted text with 500")
            << B("Order created [SR:1234]") << 500 << false << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("Order created [SR:1234]") << false;
        QTest::newRow("duplicate text with 503")
            << B("DUPLICATE order, already registered as [SR:9]") << 503 << false << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("DUPLICATE order, already registered as [SR:9]") << false;
        // The service did answer, so the banner must not claim that it could not be contacted.
        // With no words to quote, the status number takes their place.
        QTest::newRow("500 without a body") << B("") << 500 << false << Result::Held << "ERROR"
                                            << "ERROR"
                                            << "ERR" << refused("it answered with status 500.") << false;
        // Uses the page the reference service really builds, so a change to that page which stops
        // it being recognised shows up in this test.
        QTest::newRow("the service's sign-in page")
            << B(refservice::Service::signInPage().body) << 200 << true << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << savedOffline << true;
        // The sign-in page is an ended session whatever its status; another page of markup with an
        // error status is the service's error (the 500 exception page above).
        QTest::newRow("sign-in page with 401")
            << B(refservice::Service::signInPage().body) << 401 << false << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << savedOffline << true;
        QTest::newRow("markup page with 503")
            << B("<!DOCTYPE html><html><body><h1>Service Unavailable</h1></body></html>") << 503 << false
            << Result::Held << "ERROR"
            << "ERROR"
            << "ERR" << refused("Service Unavailable") << false;
    }

    // Each row sends one order, checks the state before the answer, answers, and then compares the
    // result, the messages and the store. The lot on the staging row makes the same line usable
    // for orders and disbursements.
    void replyTable()
    {
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(int, status);
        QFETCH(bool, disbursement);
        QFETCH(QString, projectcode);
        QFETCH(bool, endedSession);
        Rig rig;
        rig.f.line("1001", "Alpha", 3, "LOT-1");
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.f.inputs();
        if (disbursement)
            in.mode = "DISBURSEMENT";
        QVERIFY(rig.run(in, true));
        QCOMPARE(rig.service.calls.size(), 1);
        QCOMPARE(rig.service.calls.first().path,
                 disbursement ? QStringLiteral("Services/CreateDisbursement") : QStringLiteral("Services/CreateOrder"));
        QCOMPARE(rig.service.calls.first().contentType, ServiceCall::kJson);
        // The callback must not run before the answer. A result at this point would mean the
        // submit had settled without knowing the service's reply.
        QVERIFY(!rig.outcome);
        rig.service.answer(body, status);
        QVERIFY(rig.outcome);
        QTEST(rig.outcome->result, "result");
        // The outcome keeps the reply exactly as received, markup included, while the banner shows
        // the tidied words. With no answer it is an empty string.
        QCOMPARE(rig.outcome->reply, QString::fromUtf8(body.value_or(QByteArray())));
        QTEST(rig.f.presenter.banners().last().description, "banner");
        QStringList alertTitles;
        for (const auto &alert : rig.f.presenter.alerts())
            alertTitles << alert.title;
        QCOMPARE(alertTitles, endedSession ? QStringList{QStringLiteral("Ended Session")} : QStringList());
        // Compares two yes-or-no values, so it fails both for an acceptance without a success
        // banner and for a success banner on a held or duplicate order.
        QCOMPARE(rig.f.presenter.banners().last().type == Presenter::BannerType::Success,
                 rig.outcome->result == Result::Accepted);
        // For a duplicate the lines have to go together with their order, hence the separate
        // count; orphaned lines would otherwise go unnoticed.
        if (projectcode.isEmpty()) {
            QCOMPARE(rig.f.count("Order"), 0);
            QCOMPARE(rig.f.count("OrderLineItem"), 0);
            return;
        }
        const ManagedObjectPtr order = rig.onlyOrder();
        QVERIFY(order);
        QCOMPARE(order->value("projectcode").toString(), projectcode);
        QTEST(order->value("reference").toString(), "reference");
        QTEST(order->value("refprefix").toString(), "refprefix");
        QCOMPARE(order->value("status").toString(),
                 disbursement ? QStringLiteral("Disbursement") : QStringLiteral("New"));
        QCOMPARE(rig.f.count("OrderLineItem"), 1);
        // The badge counts orders waiting for upload. A held order gives 1, and an accepted one
        // clears the badge to no text rather than showing 0.
        QCOMPARE(rig.f.presenter.badge(SharedUi::syncTabTag), projectcode == "ERROR" ? QStringLiteral("1") : QString());
    }

    // The order is on the device, held for the upload, from the moment Done has checked it until
    // the answer: written in one save with its lines, before the document leaves and before the
    // connectivity decision. The answer settles that same row; nothing is written twice.
    void heldBeforeItLeaves_data()
    {
        // All rows start from the same held order and differ only in how it is settled, which is
        // read from its projectcode at the end.
        QTest::addColumn<bool>("online");
        QTest::addColumn<std::optional<QByteArray>>("answer");
        QTest::addColumn<QString>("projectcode");
        QTest::newRow("accepted") << true << std::optional<QByteArray>("[SR:41]") << "TEMP";
        QTest::newRow("refused") << true << std::optional<QByteArray>("Order error: beyond allocation") << "ERROR";
        QTest::newRow("no answer") << true << std::optional<QByteArray>() << "ERROR";
        // Nothing is sent in this row, so its answer column is not used. The held row only changes
        // from ERROR to OFFLINE.
        QTest::newRow("offline after all") << false << std::optional<QByteArray>() << "OFFLINE";
    }

    // Calls begin() and proceed() separately instead of submit(), so that the store can be
    // inspected after the order is written and before anything is sent.
    void heldBeforeItLeaves()
    {
        QFETCH(bool, online);
        QFETCH(std::optional<QByteArray>, answer);
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        // A row with quantity 0 next to a real one: it must not become a line of the order, so
        // exactly one detail is expected below.
        rig.f.line("1002", "Beta", 0);
        rig.f.allocation("13", "1001", 10);
        QVERIFY(rig.f.save());
        QVERIFY(rig.submit->begin(rig.f.inputs(), [&rig](const OrderSubmit::Outcome &o) { rig.outcome = o; }));
        QVERIFY(rig.submit->isBusy());

        // What a kill right now would leave: the order as an upload would send it, read afresh.
        const auto stored = [&rig] {
            FetchRequest request("Order");
            return rig.f.context().fetch(request);
        };
        QCOMPARE(stored().size(), 1);
        const ManagedObjectPtr held = stored().first();
        // The order carries ERROR, the mark of a failed submit, from the start. If the app stops
        // before the answer, the row already has the state it needs for a later upload and nobody
        // has to correct it.
        QCOMPARE(held->value("projectcode").toString(), QStringLiteral("ERROR"));
        QVERIFY(held->value("unique_reference").toString().startsWith("UUID-"));
        QCOMPARE(held->objects("toOrderDetails").size(), 1);
        // No pending changes means the order has been saved and does not exist in memory alone,
        // which is what lets it survive the end of the process.
        QVERIFY(!rig.f.context().hasChanges());
        QVERIFY(PendingOrders::isInFlight(held->value("unique_reference").toString()));
        // Not lowered until the answer says what became of the order.
        QCOMPARE(rig.f.rows("Allocation").first()->value("avail_allocation").toLongLong(), 10);

        rig.submit->proceed(online);
        if (online) {
            QCOMPARE(rig.service.calls.size(), 1);
            // The reference that travels is the held row's own, which ties the answer and any
            // later upload to the same order.
            QCOMPARE(element(*rig.service.calls.first().body, "Creference"),
                     held->value("unique_reference").toString());
            QVERIFY(!rig.outcome);
            rig.service.answer(answer);
        }
        QVERIFY(rig.outcome);
        QVERIFY(!rig.submit->isBusy());
        QCOMPARE(stored().size(), 1);
        // Compares the object itself, not just the count: the answer has to update the row, since
        // deleting it and inserting a new one would also leave one order.
        QCOMPARE(stored().first(), held);
        QTEST(held->value("projectcode").toString(), "projectcode");
        QVERIFY(!rig.f.context().hasChanges());
        QVERIFY(!PendingOrders::isInFlight(held->value("unique_reference").toString()));
        // The line's 3 comes off the 10 once, which gives 7 in every row, including the refused,
        // unanswered and offline ones, because the order still exists and will use the allocation.
        QCOMPARE(rig.f.rows("Allocation").first()->value("avail_allocation").toLongLong(), 7);
    }

    // A screen that goes while its order travels leaves the order held, for the next upload.
    void goneWhileInFlightLeavesTheOrderHeld()
    {
        // Keeps the order and its reference in local variables before the submit object is
        // destroyed, so that both can still be checked afterwards. The store belongs to the
        // fixture and lives on.
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(rig.f.inputs(), true));
        const ManagedObjectPtr held = rig.onlyOrder();
        QVERIFY(held);
        const QString reference = held->value("unique_reference").toString();
        QVERIFY(PendingOrders::isInFlight(reference));
        // Destroys the submit while its call is unanswered. The in-flight mark has to be withdrawn
        // at this point, as no answer will be handled that could withdraw it later. The
        // projectcode stays at ERROR, so the order remains held.
        rig.submit.reset();
        QVERIFY(!PendingOrders::isInFlight(reference));
        QCOMPARE(held->value("projectcode").toString(), QStringLiteral("ERROR"));
    }

    // The progress overlay stays up from Done to the answer, whatever the connectivity probe did.
    void overlayStaysUpUntilTheAnswer()
    {
        // Follows the overlay through the real sequence: begin() shows the saving text, the probe
        // covers it with its own, and proceed() must bring the saving text back.
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        QVERIFY(rig.submit->begin(rig.f.inputs(), {}));
        // The probe's own overlay, put up while it runs and taken down late.
        const QString probe = QStringLiteral("Updating network status");
        rig.f.presenter.showProgress(probe);
        rig.submit->proceed(true);
        // The late dismissal names the probe's text. As the overlay now shows "Saving order...",
        // it must not be taken down; the last recorded event therefore remains a Show until the
        // answer arrives.
        rig.f.presenter.dismissProgressShowing(probe);
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Show);
        QCOMPARE(rig.f.presenter.overlays().last().text, QStringLiteral("Saving order..."));
        rig.service.answer(QByteArray("[SR:3]"));
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
    }

    // One UUID per submit: the reference sent is the stored order's orderid and unique_reference.
    void oneReferencePerSubmit()
    {
        // The fake generator numbers its values, so had the stored order drawn a second reference,
        // it would differ from the one that was sent. The iPadOrderId is separate and comes
        // unchanged from the inputs.
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(rig.f.inputs(), true));
        const QString sent = element(*rig.service.calls.first().body, "Creference");
        QVERIFY(sent.startsWith("UUID-"));
        rig.service.answer(QByteArray("[SR:7]"));
        const ManagedObjectPtr order = rig.onlyOrder();
        QCOMPARE(order->value("orderid").toString(), sent);
        QCOMPARE(order->value("unique_reference").toString(), sent);
        QCOMPARE(order->value("iPadOrderId").toString(), QStringLiteral("IPAD-ORDER-1"));
    }

    // A reopened draft goes in the very save that stores its order (or its new draft), so an
    // interrupted Done never leaves both; after a duplicate the service holds the order and
    // neither the draft nor a copy stays.
    void reopenedDraftReplacedInTheOrdersSave_data()
    {
        // The rows cover each way an order can end, since the draft must go in all of them,
        // whatever the service says or whether it is reached.
        QTest::addColumn<bool>("online");
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<QString>("projectcode"); // of the order left; empty: nothing is left
        QTest::newRow("accepted") << true << std::optional<QByteArray>("[SR:7]") << "TEMP";
        QTest::newRow("refused") << true << std::optional<QByteArray>("error [SR:1]") << "ERROR";
        QTest::newRow("offline") << false << std::optional<QByteArray>() << "OFFLINE";
        QTest::newRow("duplicate") << true << std::optional<QByteArray>("DUPLICATE order, already registered as [SR:7]")
                                   << "";
    }

    // Records what each save contained, because the final rows alone would not show whether the
    // draft and its replacement changed places in one save or in two.
    void reopenedDraftReplacedInTheOrdersSave()
    {
        QFETCH(bool, online);
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(QString, projectcode);
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        const ManagedObjectPtr draft =
            rig.f.insert(QStringLiteral("Order"), {{"projectcode", "DRAFT"}, {"reference", "DRAFT-1"}});
        QVERIFY(rig.f.save());
        QList<StoreChanges> saves;
        // Connected after the fixture's own save, so the first entry recorded belongs to the
        // submit. Each set of changes is kept by value for the checks after the answer.
        connect(&rig.f.context(), &ManagedObjectContext::objectsDidChange, this,
                [&saves](const StoreChanges &changes) { saves.append(changes); });
        SubmitInputs in = rig.f.inputs();
        in.replacesDraft = draft;
        QVERIFY(rig.run(in, online));
        if (online)
            rig.service.answer(body);
        QVERIFY(rig.outcome);
        const QList<ManagedObjectPtr> orders = rig.f.rows("Order");
        QCOMPARE(orders.size(), projectcode.isEmpty() ? 0 : 1);
        QVERIFY(!saves.isEmpty());
        // The draft is gone with the very first save, before any answer. This also holds for a
        // duplicate, where the order that replaced it is removed later.
        QCOMPARE(saves.first().deleted.value(QStringLiteral("Order")), QList<ManagedObjectPtr>{draft});
        if (projectcode.isEmpty())
            return;
        QCOMPARE(orders.first()->value("projectcode").toString(), projectcode);
        QVERIFY(!saves.isEmpty());
        // Insertion and deletion stand in the same set of changes, so an interruption leaves
        // either the old draft or the new order, not both and not neither.
        QCOMPARE(saves.first().inserted.value(QStringLiteral("Order")).size(), 1);
        QCOMPARE(saves.first().deleted.value(QStringLiteral("Order")), QList<ManagedObjectPtr>{draft});
    }

    // Saves a draft over a reopened draft by calling createOrder() directly, with no reply to
    // interpret.
    void draftResavedInOneSave()
    {
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        const ManagedObjectPtr old = rig.f.insert(QStringLiteral("Order"), {{"projectcode", "DRAFT"}});
        QVERIFY(rig.f.save());
        // The spy starts after the setup was saved and so counts only what createOrder() does. One
        // signal means that the old draft's removal and the new draft's insertion were not split.
        QSignalSpy saves(&rig.f.context(), &ManagedObjectContext::objectsDidChange);
        SubmitInputs in = rig.f.inputs();
        in.replacesDraft = old;
        const OrderSubmit::Outcome outcome = rig.submit->createOrder(QStringLiteral("draft"), in, std::nullopt);
        QCOMPARE(rig.f.rows("Order"), QList<ManagedObjectPtr>{outcome.order});
        QCOMPARE(saves.size(), 1);
    }

    // The four kinds of the store operation.
    void fourKinds_data()
    {
        // The kind is either a word or a reference. The last two columns set drafts apart: they
        // keep all staging rows as lines and leave the allocation alone.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("projectcode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("reference");
        QTest::addColumn<QString>("orderid"); // "*": the unique reference, "=": the kind
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("lowers");
        const QString uuid = "5E1A9C3D-77B0-4C4B-9D55-0A1B2C3D4E5F";
        // Three lines include the one with quantity 0, so that a reopened draft shows what was
        // entered. The reference has no value, unlike the fixed text of the offline kind.
        QTest::newRow("draft") << "draft"
                               << "DRAFT"
                               << "DRAFT" << QVariant() << "unassigned" << 3 << false;
        QTest::newRow("offline") << "offline"
                                 << "OFFLINE"
                                 << "New" << QVariant("999999999") << "unassigned" << 2 << true;
        // Any other kind is itself the reference and becomes both orderid and unique_reference.
        // With no reply passed in, the order ends as ERROR.
        QTest::newRow("reference") << uuid << "ERROR"
                                   << "New" << QVariant("ERROR") << "=" << 2 << true;
    }

    // Calls createOrder() without the checks and messages of a submit, so the stored fields can be
    // compared for each kind on the same three staging rows.
    void fourKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, orderid);
        QFETCH(int, lines);
        QFETCH(bool, lowers);
        Rig rig;
        // The names do not follow the product numbers: Alpha is 1002 with quantity 2. Read by
        // name, the first line must therefore hold 2, which would fail if names and quantities
        // were mixed up.
        rig.f.line("1001", "Beta", 3);
        rig.f.line("1002", "Alpha", 2);
        rig.f.line("1003", "Gamma", 0);
        rig.f.allocation("13", "1001", 10);
        QVERIFY(rig.f.save());
        const OrderSubmit::Outcome outcome = rig.submit->createOrder(kind, rig.f.inputs(), std::nullopt);
        const ManagedObjectPtr order = rig.onlyOrder();
        QVERIFY(order);
        QCOMPARE(outcome.order, order);
        QTEST(order->value("projectcode").toString(), "projectcode");
        QTEST(order->value("status").toString(), "status");
        QTEST(order->value("reference"), "reference");
        QCOMPARE(order->value("orderid").toString(), orderid == "=" ? kind : orderid);
        QVERIFY(!order->value("unique_reference").toString().isEmpty());
        if (orderid == "=")
            QCOMPARE(order->value("unique_reference").toString(), kind);
        QCOMPARE(order->value("shipping_type").toString(), QStringLiteral("Air"));
        QCOMPARE(order->value("shipping_instructions").toString(), QStringLiteral("Back door"));
        QCOMPARE(order->value("clientid").toString(), QStringLiteral("CLIENT-1"));
        const QList<ManagedObjectPtr> items = rig.f.rows("OrderLineItem", "stored_product_name");
        QCOMPARE(items.size(), lines);
        QCOMPARE(items.first()->value("stored_product_name").toString(), QStringLiteral("Alpha"));
        QCOMPARE(items.first()->value("quantityordered").toLongLong(), 2);
        QCOMPARE(items.first()->value("stored_product_code").toString(), QStringLiteral("--"));
        // A line's own orderid stays "unassigned" even when its order has a reference; the line
        // finds its order through toOrderHeader.
        QCOMPARE(items.first()->value("orderid").toString(), QStringLiteral("unassigned"));
        QCOMPARE(items.first()->object("toOrderHeader"), order);
        QVERIFY(!items.first()->value("productlotnumber").isValid()
                || items.first()->value("productlotnumber").isNull());
        const ManagedObjectPtr allocation = rig.f.rows("Allocation").first();
        // Product 1001 was ordered 3 times, so 10 becomes 7. A draft commits nothing and leaves
        // 10.
        QCOMPARE(allocation->value("avail_allocation").toLongLong(), lowers ? 7 : 10);
    }

    // Offline: held with its warning, counted by the badge; a second offline order counts two.
    void offlineSave()
    {
        // The outcome is there as soon as run() returns, since offline there is no answer to wait
        // for. The overlay still has to be shown first and dismissed last.
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(rig.f.inputs(), false));
        QCOMPARE(rig.outcome->result, Result::Offline);
        QVERIFY(rig.service.calls.isEmpty());
        QCOMPARE(rig.f.presenter.banners().last().title, QStringLiteral("Warning"));
        QCOMPARE(rig.f.presenter.banners().last().description,
                 QStringLiteral("Order has been saved to Offline Mode and can be submitted at a later time"));
        QCOMPARE(rig.f.presenter.badge(SharedUi::syncTabTag), QStringLiteral("1"));
        QCOMPARE(rig.f.presenter.overlays().first().text, QStringLiteral("Saving order..."));
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
        // The staging row is still in place after the first submit, so the same Done can run
        // again. Each run stores its own order, and the badge counts both.
        QVERIFY(rig.run(rig.f.inputs(), false));
        QCOMPARE(rig.f.presenter.badge(SharedUi::syncTabTag), QStringLiteral("2"));
    }

    // A held order's upload sends what the online submit sent (suite, status, schedule, request
    // type, related orders, carrier, instructions, contacts, signature).
    void heldOrderKeepsEveryElement_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("offline") << false;
        QTest::newRow("error") << true;
    }

    // Compares two documents of the same order: the one for the online submit, and the one built
    // later from the stored rows. An element that was not stored with the order would be missing
    // or different in the second.
    void heldOrderKeepsEveryElement()
    {
        QFETCH(bool, online);
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.f.inputs();
        // The schedule, both request channels and the notification are switched on, since a value
        // left at its default could be lost in the store without a visible difference.
        in.screen.selectedMonths = 2;
        in.screen.timesToRepeat = 6;
        in.screen.isSignatureRequestEnabled = true;
        in.screen.isSignatureRequestEnabledbyEmail = true;
        in.screen.isSignatureRequestEnabledbySms = true;
        in.screen.signatureRequestEmail = "req@x.com";
        in.screen.signatureRequestSms = "6135550111";
        in.screen.isShippingNotificationEnabled = true;
        in.screen.shippingNotificationEmail = "n@x.com";
        QVERIFY(rig.run(in, online));
        QByteArray onlineDocument;
        if (online) {
            // Takes a copy of the body that was sent before the answer is given. The refusal that
            // follows keeps the order on the device, so it can be rebuilt from there.
            onlineDocument = *rig.service.calls.first().body;
            rig.service.answer(QByteArray("Order error: unknown ShipToId"));
        } else {
            // Offline nothing was sent, so the expected document is made from the same inputs.
            // "REF" and "U" are made up, which is harmless because the elements they fill are not
            // in the list compared below.
            onlineDocument = OrderDocument::orderEntryDocument(OrderSubmit::orderValue_Dict(in, "REF", "U"), {}, false);
        }
        const ManagedObjectPtr order = rig.onlyOrder();
        QVERIFY(order);
        QCOMPARE(order->value("projectcode").toString(), online ? QStringLiteral("ERROR") : QStringLiteral("OFFLINE"));

        // Goes through the upload's own steps, from the stored order to a copy and from the copy
        // to a document, so a field dropped at either step is noticed.
        const PendingOrder copy = OrderUpload::copyPendingOrder(*order);
        const QByteArray held = OrderDocument::syncDocument(copy, {"U", in.now, in.clientId});
        for (const char *name : {"Shipping_Suite",
                                 "Shipping_Status",
                                 "RelatedOrders",
                                 "SignatureRequestType",
                                 "Shipping_Fax",
                                 "Shipping_Email",
                                 "Shipping_Phone",
                                 "ShipAcknowledgementType",
                                 "Signature",
                                 "ShippingInstructions",
                                 "Shipping_Type",
                                 "ScheduledOrderTimes",
                                 "ScheduledOrderMonths",
                                 "ShipToId",
                                 "ShippingAddressId",
                                 "Shipping_FacilityName",
                                 "TerritoryId",
                                 "AllocationId",
                                 "iPadOrderId",
                                 "ClientId",
                                 "DateCreated"}) {
            // Presence is checked first, because two absent elements would give the same marker
            // and compare as equal.
            QVERIFY2(element(held, name) != "<absent>", name);
            QCOMPARE(element(held, name), element(onlineDocument, name));
        }
        QCOMPARE(element(held, "SignatureRequestType"), QStringLiteral("both"));
        // Both held kinds get the " - Offline" ending on the reference in the upload's document,
        // the refused online order included; the stored reference stays without it.
        QCOMPARE(element(held, "unique_reference"), order->value("unique_reference").toString() + " - Offline");
        QCOMPARE(OrderDocument::syncLineItems(copy).first().quantityOrdered, QStringLiteral("3"));
    }

    // Allocation: below or at the quantity it has no value; the usage grows; a missing row lowers nothing.
    void allocationDecrements_data()
    {
        // With 5 ordered, 7 becomes 2. At 5 the rest is no value rather than 0, at 3 it is no
        // value rather than -2, and a missing value stays missing.
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("5 of 7") << qint64(5) << QVariant(7) << QVariant(qint64(2));
        QTest::newRow("5 of 5") << qint64(5) << QVariant(5) << QVariant();
        QTest::newRow("5 of 3") << qint64(5) << QVariant(3) << QVariant();
        QTest::newRow("5 of none") << qint64(5) << QVariant() << QVariant();
    }

    // Checks one allocation row for all the fields that a quantity changes, next to a line without
    // an allocation and a row of another territory, neither of which may disturb it.
    void allocationDecrements()
    {
        QFETCH(qint64, quantity);
        QFETCH(QVariant, available);
        QFETCH(QVariant, expected);
        SubmitFixture f;
        const ManagedObjectPtr line = f.line("1001", "Alpha", quantity);
        // This line finds no allocation row. It must be passed over without creating one or
        // stopping the update of the other line.
        const ManagedObjectPtr other = f.line("1002", "Beta", 4); // no allocation row
        const ManagedObjectPtr row = f.allocation("13", "1001", available, 9);
        row->setValue("totalmax", 50);
        row->setValue("quantity_used", 10);
        const ManagedObjectPtr elsewhere = f.allocation("14", "1001", 7);
        QVERIFY(f.save());
        OrderSubmit::updateAllocation(f.context(), "13", {line, other});
        // No value reads as 0.
        const QVariant left = row->value("avail_allocation");
        // Whether there is a value is compared separately, since a null also converts to 0 and the
        // number alone could not tell "none left" from a stored 0.
        QCOMPARE(left.isNull(), expected.isNull());
        QCOMPARE(left.toLongLong(), expected.toLongLong());
        // The inventory starts at 9 and follows the same rule as the allocation: no value once the
        // quantity reaches it. With the table's quantity of 5 it is 9 - 5 = 4.
        QCOMPARE(row->value("avail_inventory").isNull(), quantity >= 9);
        QCOMPARE(row->value("avail_inventory").toLongLong(), quantity >= 9 ? 0 : 9 - quantity);
        QCOMPARE(row->value("quantity_used").toLongLong(), 10 + quantity);
        // The share is worked out from the usage after this order: (5 + 10) / 50 * 100 = 30. Using
        // the old usage would give 20.
        QCOMPARE(row->value("percentage_used").toDouble(), (quantity + 10) / 50.0 * 100);
        // Same product, other territory: the update has to match on both, so this row keeps its 7.
        QCOMPARE(elsewhere->value("avail_allocation").toLongLong(), 7);
        // The update saves its own changes, so a caller has nothing left to save afterwards.
        QVERIFY(!f.context().hasChanges());
    }

    // A disbursement never takes a lot below 0; only the line's own lot goes down.
    void inventoryDecrements_data()
    {
        // Starting from 2, an order of 1 leaves 1 and an order of 2 leaves 0. An order of 3 also
        // leaves 0, where plain subtraction would give -1.
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1 of 2") << qint64(1) << qint64(1);
        QTest::newRow("2 of 2") << qint64(2) << qint64(0);
        QTest::newRow("3 of 2") << qint64(3) << qint64(0);
    }

    // Submits offline, so the lot has to go down when the disbursement is stored, without waiting
    // for a service to confirm it.
    void inventoryDecrements()
    {
        QFETCH(qint64, quantity);
        QFETCH(qint64, expected);
        Rig rig;
        rig.f.line("1001", "Alpha", quantity, "LOT-A");
        const ManagedObjectPtr lot =
            rig.f.insert("RepInventory", {{"lotcode", "LOT-A"}, {"productid", "1001"}, {"qtyavailable", 2}});
        // The second lot has the same product and the same stock and differs only in its code. A
        // search by product alone would lower it as well.
        const ManagedObjectPtr otherLot =
            rig.f.insert("RepInventory", {{"lotcode", "LOT-B"}, {"productid", "1001"}, {"qtyavailable", 2}});
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.f.inputs();
        in.mode = "DISBURSEMENT";
        QVERIFY(rig.run(in, false));
        QCOMPARE(rig.outcome->result, Result::Offline);
        QCOMPARE(lot->value("qtyavailable").toLongLong(), expected);
        QCOMPARE(otherLot->value("qtyavailable").toLongLong(), 2);
        const ManagedObjectPtr item = rig.f.rows("OrderLineItem").first();
        QCOMPARE(item->value("productlotnumber").toString(), QStringLiteral("LOT-A"));
        QCOMPARE(rig.onlyOrder()->value("status").toString(), QStringLiteral("Disbursement"));
    }

    // While a submit runs a second Done does nothing; after its answer the next one goes.
    void busyGate()
    {
        // The first call is deliberately left unanswered so that the submit stays busy while the
        // other attempts are made.
        Rig rig;
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        QVERIFY(rig.run(rig.f.inputs(), true));
        QVERIFY(rig.submit->isBusy());
        // A second Done is turned away whether online or offline, and so is sendOrderToPB(), as
        // they share one gate. The check has to come before anything is stored, or the order count
        // below would be 2.
        QVERIFY(!rig.run(rig.f.inputs(), true));
        QVERIFY(!rig.run(rig.f.inputs(), false));
        QVERIFY(!rig.submit->sendOrderToPB(rig.f.inputs(), "5E1A9C3D-77B0-4C4B-9D55-0A1B2C3D4E5F", {}));
        QCOMPARE(rig.service.calls.size(), 1);
        // Only the first order, held while it travels.
        QCOMPARE(rig.f.count("Order"), 1);
        // The rejected attempts must leave the first order's overlay up; dismissing it would tell
        // the rep that the order was finished.
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Show);
        rig.service.answer(QByteArray("[SR:1]"));
        QVERIFY(!rig.submit->isBusy());
        QCOMPARE(rig.f.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
        QCOMPARE(rig.f.count("Order"), 1);
        // The answer opened the gate, so the same inputs go again. The count of 2 includes the
        // first call, which stays in the fake's list.
        QVERIFY(rig.run(rig.f.inputs(), true));
        QCOMPARE(rig.service.calls.size(), 2);
    }
};

// Supplies main(), which creates the application object and runs the slots. The class with
// Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included at the end,
// after the class.
QTEST_MAIN(tst_OrderSubmit)
#include "tst_ordersubmit.moc"
