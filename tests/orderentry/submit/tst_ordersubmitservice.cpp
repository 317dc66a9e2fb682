/*
 * Drives order submits from local data to a running reference server, then checks three sides: the
 * outcome, the saved order and the document the server received. One server is started for the
 * whole class, so init() clears its faults and request log and opens a new session before each
 * test. A test builds a Rig, adds lines and stock to its fixture, saves, and waits for the
 * submit's outcome. The offline case goes on to feed the held order to OrderUpload over the same
 * transport.
 */
#include "SubmitFixture.h"

#include "refservice/DemoData.h"
#include "refservice/OrderDocumentReader.h"
#include "refservice/Server.h"
#include "sync/upload/OrderUpload.h"
#include "tests/support/DevCerts.h"
#include "tests/support/DevService.h"

#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

using Result = OrderSubmit::Result;

// The submit against the reference service: a delivery request sent online, and a disbursement
// held offline that the sync's upload then sends with the same elements.
class tst_OrderSubmitService : public QObject
{
    Q_OBJECT

    std::unique_ptr<refservice::ServerThread> m_thread;
    // Obtained from m_thread, which must stay alive as long as this pointer is used.
    refservice::Server *m_server = nullptr;
    // Gets its certificates once in initTestCase() and a fresh cookie in each init(). A Rig copies
    // it, so build the Rig only after both have run.
    ServiceTransport m_transport;

    struct Rig
    {
        // Declared before submit so that it is destroyed after it: submit's Env holds pointers to
        // this fixture's context and presenter.
        SubmitFixture f;
        std::unique_ptr<OrderSubmit> submit;
        std::optional<OrderSubmit::Outcome> outcome;

        Rig(const QString &baseUrl, const ServiceTransport &transport)
        {
            OrderSubmit::Env env;
            env.context = &f.context();
            env.presenter = &f.presenter;
            // The URL and transport are captured by value, so the callback does not depend on the
            // constructor's arguments still existing when a send happens.
            env.send = [baseUrl, transport](const ServiceCall &call, QObject *context, ServiceCompletion completion) {
                serviceRequest(baseUrl, call, context, std::move(completion), transport);
            };
            submit = std::make_unique<OrderSubmit>(env);
        }
        SubmitInputs inputs()
        {
            SubmitInputs in = f.inputs();
            in.clientId = refservice::demoClientId();
            // The service outlives each test and knows every order it took by this id.
            in.iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            return in;
        }
        // Returns false if the submit does not start or if no outcome arrives within 30 seconds.
        // The wait keeps processing events so the reply can be delivered. The outcome is not reset
        // here, so use a new Rig for each run; a second call would see the earlier outcome.
        bool run(const SubmitInputs &in, bool online)
        {
            if (!submit->submit(in, online, [this](const OrderSubmit::Outcome &o) { outcome = o; }))
                return false;
            return QTest::qWaitFor([this] { return outcome.has_value(); }, 30000);
        }
    };

    // Gives a document only when the path was requested exactly once, so a duplicate send fails
    // the caller's check just as a missing one does.
    std::optional<refservice::OrderDocumentContent> received(const QString &path)
    {
        const QList<refservice::ReceivedRequest> sent = m_server->requests(path);
        if (sent.size() != 1)
            return std::nullopt;
        QString error;
        return refservice::readOrderDocument(sent.first().body, &error);
    }

private slots:
    void initTestCase()
    {
        // Must come before anything looks up a standard path, so that the tests write to Qt's test
        // locations and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        m_thread = testsupport::startDevService();
        // QVERIFY returns from the function on failure, so the null thread is not dereferenced
        // below.
        QVERIFY(m_thread);
        m_server = m_thread->server();
        m_transport.extraCaCertificates =
            ServiceTransport::loadCertificates({testsupport::devCertPath(QStringLiteral("ca.crt"))});
    }

    void init()
    {
        m_server->clearFaults();
        m_server->clearRequests();
        const QString cookie = m_server->createSession(QStringLiteral("lgagnon"));
        QVERIFY(!cookie.isEmpty());
        // Captures a copy because the local cookie is gone once init() returns.
        m_transport.cookieSource = [cookie] { return cookie; };
    }

    // A signed delivery request of two products: the service takes it, with the elements sent.
    void deliveryRequestOnline()
    {
        Rig rig(m_server->baseUrl(), m_transport);
        rig.f.line("1001", "Alpha", 3);
        rig.f.line("1003", "Gamma", 2);
        // A line of quantity zero must not be sent: three lines go in, and the document is
        // expected to hold two, 1001 then 1003.
        rig.f.line("1002", "Beta", 0);
        rig.f.allocation("13", "1001", 60);
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.inputs();
        QVERIFY(rig.run(in, true));
        QCOMPARE(rig.outcome->result, Result::Accepted);

        const auto doc = received(QStringLiteral("Services/CreateOrder"));
        QVERIFY(doc);
        const ManagedObjectPtr order = rig.outcome->order;
        QVERIFY(order);
        QCOMPARE(doc->value("Creference"), order->value("unique_reference").toString());
        QCOMPARE(doc->value("Creference"), order->value("orderid").toString());
        QCOMPARE(doc->value("ShipToId"), QStringLiteral("40101"));
        QCOMPARE(doc->value("Shipping_Suite"), QStringLiteral("Suite 210"));
        // The name contains characters that markup has to escape, so equality here shows they
        // survive both writing and reading.
        QCOMPARE(doc->value("Shipping_FacilityName"), QStringLiteral("Glebe & Co <Clinic>"));
        QCOMPARE(doc->value("Shipping_Type"), QStringLiteral("Air"));
        QCOMPARE(doc->value("ShippingInstructions"), QStringLiteral("Back door"));
        QCOMPARE(doc->value("Signature"), in.signatureText);
        QCOMPARE(doc->lines.size(), 2);
        QCOMPARE(doc->lines.at(0).productId, QStringLiteral("1001"));
        QCOMPARE(doc->lines.at(0).quantity, QStringLiteral("3"));
        QCOMPARE(doc->lines.at(1).productId, QStringLiteral("1003"));
        QCOMPARE(doc->lines.at(1).quantity, QStringLiteral("2"));

        QCOMPARE(order->value("projectcode").toString(), QStringLiteral("TEMP"));
        QVERIFY(rig.outcome->reply.contains("[" + order->value("refprefix").toString() + ':'
                                            + order->value("reference").toString() + ']'));
        QCOMPARE(rig.f.presenter.banners().last().title, QStringLiteral("Success"));
        // The allocation of 60 drops by the 3 units of product 1001, leaving 57.
        QCOMPARE(rig.f.rows("Allocation").first()->value("avail_allocation").toLongLong(), 57);
        QVERIFY(!rig.f.presenter.hasBadge(SharedUi::syncTabTag));
    }

    // Held offline, the disbursement goes with the next upload, with everything the online path sends.
    void disbursementHeldThenUploaded()
    {
        Rig rig(m_server->baseUrl(), m_transport);
        rig.f.line("1001", "Alpha", 2, "LT-OV-1001");
        rig.f.insert("RepInventory", {{"lotcode", "LT-OV-1001"}, {"productid", "1001"}, {"qtyavailable", 20}});
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.inputs();
        in.mode = "DISBURSEMENT";
        QVERIFY(rig.run(in, false));
        QCOMPARE(rig.outcome->result, Result::Offline);
        // The server is running and reachable here, so it is the online flag alone that keeps the
        // request from being sent.
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(rig.f.presenter.badge(SharedUi::syncTabTag), QStringLiteral("1"));
        const ManagedObjectPtr order = rig.outcome->order;
        // Stock is taken when the order is held, not when it is uploaded: 20 less 2 leaves 18.
        QCOMPARE(rig.f.rows("RepInventory").first()->value("qtyavailable").toLongLong(), 18);

        const QString baseUrl = m_server->baseUrl();
        const ServiceTransport transport = m_transport;
        QStringList removed;
        OrderUpload::Hooks hooks;
        hooks.send = [baseUrl, transport](const QString &path, const QByteArray &document) {
            const ServiceResponse r =
                serviceRequestAndWait(baseUrl, ServiceCall::orderUpload(path, document), transport);
            // An empty optional means no reply came at all, which stays distinct from a reply
            // whose body is empty. An HTTP error still passes its body and status on.
            return OrderReply::Received{
                r.transportError ? std::optional<QByteArray>() : std::optional<QByteArray>(r.body), r.statusCode};
        };
        hooks.removeAccepted = [&removed](const QString &unique) { removed.append(unique); };
        OrderUpload upload(hooks);
        upload.setTiming({0, 0});
        QSignalSpy finished(&upload, &OrderUpload::finished);
        QVERIFY(upload.start({OrderUpload::copyPendingOrder(*order)}, in.clientId));
        // wait() counts only signals emitted after it is called, so this relies on finished
        // arriving through the event loop once start() has returned.
        QVERIFY(finished.wait(30000));
        QCOMPARE(upload.outcomes(), QList<OrderUpload::Outcome>{OrderUpload::Outcome::Accepted});
        QCOMPARE(removed, QStringList{order->value("unique_reference").toString()});

        const auto doc = received(QStringLiteral("Services/CreateDisbursement"));
        QVERIFY(doc);
        // The suffix exists only in the uploaded document. The order's own reference, and the one
        // passed to removeAccepted, stay without it.
        QCOMPARE(doc->value("unique_reference"), order->value("unique_reference").toString() + " - Offline");
        // Builds the online elements from the same inputs as expected values, so a change to
        // either path that makes them differ fails here. They are trimmed before comparison, so
        // outer spaces do not count.
        const QVariantMap online = OrderSubmit::orderValue_Dict(in, "R", "U");
        for (const char *name : {"ShipToId", "ShippingAddressId", "Shipping_Suite", "Shipping_Status",
                                 "Shipping_FacilityName", "Shipping_Email", "Shipping_Phone", "Shipping_Fax",
                                 "Signature", "TerritoryId", "AllocationId", "iPadOrderId", "ClientId"})
            QCOMPARE(doc->value(name), online.value(name).toString().trimmed());
        QCOMPARE(doc->lines.size(), 1);
        QCOMPARE(doc->lines.first().lotCode, QStringLiteral("LT-OV-1001"));
        QCOMPARE(doc->lines.first().quantity, QStringLiteral("2"));
    }

    // The service's refusal of the online submit holds the order for the upload.
    void refusedOnlineIsHeld()
    {
        Rig rig(m_server->baseUrl(), m_transport);
        rig.f.line("1001", "Alpha", 3);
        QVERIFY(rig.f.save());
        SubmitInputs in = rig.inputs();
        in.shipTo["identitymanagerid"] = "999999";
        QVERIFY(rig.run(in, true));
        QCOMPARE(rig.outcome->result, Result::Held);
        // One logged request shows that the refusal came from the server, not from a local check,
        // and that the submit did not send again.
        QCOMPARE(m_server->requests("Services/CreateOrder").size(), 1);
        QCOMPARE(rig.outcome->order->value("projectcode").toString(), QStringLiteral("ERROR"));
        QCOMPARE(rig.f.presenter.badge(SharedUi::syncTabTag), QStringLiteral("1"));
    }
};

// Supplies main() and the application object that the event-driven waits need. The moc include
// belongs after the class because Q_OBJECT is used in a source file.
QTEST_MAIN(tst_OrderSubmitService)
#include "tst_ordersubmitservice.moc"
