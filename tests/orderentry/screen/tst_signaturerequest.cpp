/*
 * Drives a signature request from its switch through the e-mail, SMS and fax channels to its
 * acceptance, and checks what the rep is asked, told and locked out of. The tests that need a
 * screen build a Rig, which joins a SignatureRequest and a SignatureCapture over one shared state,
 * screen and session. Calls on the request change those shared objects, while the presenter and
 * the actions recorder keep the alerts, banners and calls that result. The usual order is switch
 * on, choose channels, edit fields, accept, because choosing a channel fills its field from the
 * HCP's contacts.
 */
#include "ActionsRecorder.h"

#include "app/AppState.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignaturePointList.h"
#include "orderentry/screen/SignatureRequest.h"
#include "platform/ui/RecordingPresenter.h"

#include <QTest>

#include <memory>

namespace {

// The session and the screen keep several flags as text. A flag such as activeSignature can also
// be empty, a third state that the tests tell apart from "NO".
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
const QString kTitle = QStringLiteral("Sample Request");

// The request refers to the capture, and both refer to the members above them. Members are
// destroyed in reverse order, so the two pointers have to stay last, with the request after the
// capture. The lambdas hold this, so a Rig must remain where it was built.
struct Rig
{
    AppState state;
    OrderScreenState screen;
    OrderScreenSession session;
    RecordingPresenter presenter;
    ActionsRecorder rec;
    // Read through a lambda at the time of the call, so a test can still change it after the
    // constructor has run.
    bool quantity = true;
    // Choosing a file opens nothing here; the callback is just parked. The photo test hands its
    // picture straight to the capture instead.
    std::function<void(const QString &)> pendingChoice;
    std::unique_ptr<SignatureCapture> capture;
    std::unique_ptr<SignatureRequest> request;

    Rig()
    {
        // Gives each channel a valid contact by default, so a test that doesn't care about
        // contacts can choose a channel and accept at once.
        state.setGlobalHcpDictionary({{"email", "dr.roy@clinic.ca"}, {"phone", "5145551234"}, {"fax", "5145559876"}});
        SignatureCapture::Options options;
        options.hasQuantity = [this] { return quantity; };
        options.chooseImageFile = [this](std::function<void(const QString &)> chosen) {
            pendingChoice = std::move(chosen);
        };
        // The capture and the request share one set of actions, so their calls land in the same
        // log in the order in which they happened.
        const OrderScreenActions actions = rec.actions(&session, &screen);
        capture = std::make_unique<SignatureCapture>(state, screen, session, presenter, actions, options);
        // The title that the bar must show again once signature entry mode ends; the lock and
        // switch-off tests compare against it.
        capture->setStoreBefore(kTitle);
        request = std::make_unique<SignatureRequest>(state, screen, session, presenter, *capture, actions,
                                                     [this] { return quantity; });
    }

    // The count includes the closing stroke end: draw(10) stores nine points, from {10, 7} to {42,
    // 7}, and one end. The entries go straight into the session, past the pad's point filter, so
    // the number asked for is the number stored.
    void draw(int entries)
    {
        session.ensureSignatureCoordinates();
        for (int i = 0; i < entries; ++i)
            session.appendSignatureCoordinate(i == entries - 1 ? QString::fromLatin1(SignaturePointList::kStrokeEnd)
                                                               : QStringLiteral("{%1, 7}").arg(10 + 4 * i));
    }

    // The switch turned on (no confirmation needed on an empty pad).
    void switchOn()
    {
        request->enableSignatureRequest();
        // A failed QVERIFY leaves this helper only. The failure is recorded, but the calling test
        // carries on.
        QVERIFY(screen.isSignatureRequestEnabled);
    }

    // The order is fixed whatever the order of the taps, so "email+sms" is the single spelling of
    // that pair, and no channel gives an empty text.
    QString flags() const
    {
        QStringList on;
        if (screen.isSignatureRequestEnabledbyEmail)
            on << QStringLiteral("email");
        if (screen.isSignatureRequestEnabledbySms)
            on << QStringLiteral("sms");
        if (screen.isSignatureRequestEnabledbyFax)
            on << QStringLiteral("fax");
        return on.join(QLatin1Char('+'));
    }
};

} // namespace

// Tests that need a screen build their own Rig, some of them two, so that no row sees channels,
// contacts or alerts left by another.
class tst_SignatureRequest : public QObject
{
    Q_OBJECT

private slots:
    void phoneNumbers_data();
    void phoneNumbers();

    void channels_data();
    void channels();
    void channelsTakeHcpContacts();
    void numbersPrefilledAsDigits_data();
    void numbersPrefilledAsDigits();
    void fields();

    void switchAsksBeforeDiscarding_data();
    void switchAsksBeforeDiscarding();
    void switchOnAndOff();

    void accept_data();
    void accept();
    void acceptedLocksLikeASignature();
    void notificationsJoinedWithSemicolon();
    void requestByEmailTellsOfTheOtherTargets_data();
    void requestByEmailTellsOfTheOtherTargets();
};

// Valid means exactly ten digits from 0 to 9. The rows with a blank, a dash and a letter are ten
// characters long on purpose, so a check of the length alone would let them through.
void tst_SignatureRequest::phoneNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ten digits") << "5145551234" << true;
    QTest::newRow("nine digits") << "514555123" << false;
    QTest::newRow("eleven digits") << "15145551234" << false;
    QTest::newRow("with a blank") << "514 555123" << false;
    QTest::newRow("with a dash") << "514-555123" << false;
    // Guards against a pattern ending in $, which in Perl-style expressions also matches just
    // before a final line break.
    QTest::newRow("trailing line break") << "5145551234\n" << false;
    QTest::newRow("letter") << "51455512a4" << false;
    // Ten Arabic-Indic digits. They are digits to Unicode, and so to QChar::isDigit, but the
    // number must be refused all the same.
    QTest::newRow("other digits") << QString::fromUtf8("\u0665\u0661\u0664\u0665\u0665\u0665\u0661\u0662\u0663\u0664")
                                  << false;
    QTest::newRow("empty") << "" << false;
}

void tst_SignatureRequest::phoneNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(SignatureRequest::validatePhoneNumber(text), valid);
}

// E-mail and SMS may stand together, while fax excludes both, in either direction. A second tap on
// the same box clears it. "esf" goes from email to email+sms and ends at fax alone.
void tst_SignatureRequest::channels_data()
{
    QTest::addColumn<QString>("taps"); // e, s, f: the check boxes in order
    QTest::addColumn<QString>("chosen");
    QTest::newRow("e-mail") << "e"
                            << "email";
    QTest::newRow("e-mail and SMS together") << "es"
                                             << "email+sms";
    QTest::newRow("then fax switches both off") << "esf"
                                                << "fax";
    QTest::newRow("fax, then e-mail") << "fe"
                                      << "email";
    QTest::newRow("fax, then SMS") << "fs"
                                   << "sms";
    QTest::newRow("e-mail off again") << "ee"
                                      << "";
    QTest::newRow("fax off again") << "ff"
                                   << "";
}

void tst_SignatureRequest::channels()
{
    QFETCH(QString, taps);
    QFETCH(QString, chosen);
    Rig rig;
    rig.switchOn();
    for (QChar tap : taps) {
        // Remembering the length of the log isolates the calls made by this one tap, which must be
        // a single reload of the section, also when the tap clears a box.
        const int before = int(rig.rec.calls().size());
        if (tap == QLatin1Char('e'))
            rig.request->enableSignatureRequestByEmail();
        else if (tap == QLatin1Char('s'))
            rig.request->enableSignatureRequestBySms();
        else
            rig.request->enableSignatureRequestByFax();
        QCOMPARE(rig.rec.calls().mid(before), QStringList{QStringLiteral("reloadSignatureSection")});
    }
    QCOMPARE(rig.flags(), chosen);
}

// A channel takes its contact at the moment it is chosen: SMS from the HCP's phone entry, fax from
// the fax entry.
void tst_SignatureRequest::channelsTakeHcpContacts()
{
    Rig rig;
    rig.switchOn();
    rig.request->enableSignatureRequestByEmail();
    rig.request->enableSignatureRequestBySms();
    QCOMPARE(rig.screen.signatureRequestEmail, QStringLiteral("dr.roy@clinic.ca"));
    QCOMPARE(rig.screen.signatureRequestSms, QStringLiteral("5145551234"));
    rig.request->enableSignatureRequestByFax();
    QCOMPARE(rig.screen.signatureRequestFax, QStringLiteral("5145559876"));

    // An HCP without an e-mail: the field is empty and the accept refuses it.
    Rig none;
    // Replaces the contacts set by the constructor, and does so before the channel is chosen,
    // since that is when they are read.
    none.state.setGlobalHcpDictionary({{"phone", "5145551234"}});
    none.switchOn();
    none.request->enableSignatureRequestByEmail();
    QCOMPARE(none.screen.signatureRequestEmail, QString());
    QCOMPARE(none.request->acceptSignatureRequest(), SignatureRequest::AcceptOutcome::InvalidContact);
    QCOMPARE(none.presenter.banners().constFirst().description,
             QStringLiteral("Not valid Email for Signature Request"));
}

// Separators are removed only if exactly ten digits remain. Otherwise the stored text is left as
// it is, not cut down: "613-555-2101 x12" holds twelve digits, stays whole in the field and is
// then refused on accept.
void tst_SignatureRequest::numbersPrefilledAsDigits_data()
{
    QTest::addColumn<QString>("stored"); // the HCP's phone and fax as the store keeps them
    QTest::addColumn<QString>("prefilled");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("dashes") << "613-555-2101"
                            << "6135552101" << true;
    QTest::newRow("brackets and blanks") << "(613) 555 2101"
                                         << "6135552101" << true;
    QTest::newRow("already ten digits") << "6135552101"
                                        << "6135552101" << true;
    QTest::newRow("eleven digits kept") << "1-613-555-2101"
                                        << "1-613-555-2101" << false;
    QTest::newRow("nine digits kept") << "613-555-210"
                                      << "613-555-210" << false;
    QTest::newRow("extension kept") << "613-555-2101 x12"
                                    << "613-555-2101 x12" << false;
    QTest::newRow("none") << ""
                          << "" << false;
}

// The number's digits fill the field when they are ten; the check itself stays exact.
void tst_SignatureRequest::numbersPrefilledAsDigits()
{
    QFETCH(QString, stored);
    QFETCH(QString, prefilled);
    QFETCH(bool, accepted);
    using O = SignatureRequest::AcceptOutcome;
    // One stored text serves as both phone and fax, so a row proves the same rule for both
    // channels. Each gets a fresh Rig because an accepted request locks the screen.
    for (const char channel : {'s', 'f'}) {
        Rig rig;
        rig.state.setGlobalHcpDictionary({{"phone", stored}, {"fax", stored}});
        rig.switchOn();
        if (channel == 's')
            rig.request->enableSignatureRequestBySms();
        else
            rig.request->enableSignatureRequestByFax();
        QCOMPARE(channel == 's' ? rig.screen.signatureRequestSms : rig.screen.signatureRequestFax, prefilled);
        QCOMPARE(rig.request->acceptSignatureRequest(), accepted ? O::Accepted : O::InvalidContact);
    }
}

// The tag picks the field: 503 is e-mail, 505 SMS and 507 fax. The edits are stored even though
// the switch is off here.
void tst_SignatureRequest::fields()
{
    Rig rig;
    QVERIFY(rig.request->fieldEdited(503, QStringLiteral("a@x.ca")));
    QVERIFY(rig.request->fieldEdited(505, QStringLiteral("5145550000")));
    QVERIFY(rig.request->fieldEdited(507, QStringLiteral("5145550001")));
    // A tag that doesn't belong to the request gives false and writes nothing, which the empty
    // target list at the end confirms.
    QVERIFY(!rig.request->fieldEdited(702, QStringLiteral("target@x.ca")));
    QCOMPARE(rig.screen.signatureRequestEmail, QStringLiteral("a@x.ca"));
    QCOMPARE(rig.screen.signatureRequestSms, QStringLiteral("5145550000"));
    QCOMPARE(rig.screen.signatureRequestFax, QStringLiteral("5145550001"));
    QVERIFY(rig.screen.targetNotificationList.isEmpty());
}

// The rep is asked only if there is something to lose: a drawing of at least ten entries, a photo
// or a chosen channel. Stroke ends count as entries, so the ten-entry row has nine points and an
// end.
void tst_SignatureRequest::switchAsksBeforeDiscarding_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("channel");
    QTest::addColumn<bool>("asks");
    QTest::newRow("empty pad") << 0 << false << false << false;
    QTest::newRow("nine entries, below the minimum") << 9 << false << false << false;
    QTest::newRow("ten entries meet the minimum") << 10 << false << false << true;
    QTest::newRow("eleven entries") << 11 << false << false << true;
    QTest::newRow("a photo") << 0 << true << false << true;
    QTest::newRow("a channel chosen") << 0 << false << true << true;
}

void tst_SignatureRequest::switchAsksBeforeDiscarding()
{
    QFETCH(int, entries);
    QFETCH(bool, photo);
    QFETCH(bool, channel);
    QFETCH(bool, asks);
    Rig rig;
    rig.draw(entries);
    if (photo) {
        rig.capture->selectPhoto();
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        rig.capture->imagePickerController_didFinishPickingMediaWithInfo(image);
    }
    // Set directly while the switch is still off, so the flag by itself has to bring up the
    // question.
    if (channel)
        rig.screen.isSignatureRequestEnabledbySms = true;

    rig.request->enableSignatureRequest();
    if (!asks) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        QVERIFY(rig.screen.isSignatureRequestEnabled);
        return;
    }
    // Until the rep answers nothing has changed: the switch is still off and one alert is open.
    QVERIFY(!rig.screen.isSignatureRequestEnabled);
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    QCOMPARE(rig.presenter.openAlerts().constFirst().message,
             QStringLiteral("Are you sure you want to discard the last signature?"));
    // "NO" must leave the drawing and the photo as they were, and the question must come up again
    // at the next attempt.
    QVERIFY(rig.presenter.press(QStringLiteral("NO")));
    QVERIFY(!rig.screen.isSignatureRequestEnabled);
    QCOMPARE(rig.session.globsigCoordinates().size(), entries);
    QCOMPARE(rig.capture->photo().isNull(), !photo);

    rig.request->enableSignatureRequest();
    // "YES" does both things at once: it discards the drawing, the photo and the channels, and it
    // turns the switch on without a further tap.
    QVERIFY(rig.presenter.press(QStringLiteral("YES")));
    QVERIFY(rig.screen.isSignatureRequestEnabled);
    QVERIFY(rig.session.globsigCoordinates().isEmpty());
    QVERIFY(rig.capture->photo().isNull());
    QCOMPARE(rig.flags(), QString());
}

void tst_SignatureRequest::switchOnAndOff()
{
    Rig rig;
    rig.switchOn();
    // On: signature entry mode, the screen locked.
    QCOMPARE(rig.session.activeSignature(), kYes);
    QCOMPARE(rig.session.preventEdit(), kYes);
    QCOMPARE(rig.rec.log->title, QStringLiteral("Signature Entry Mode"));
    // Just the last two calls are compared. The reload has to come first, because it can change
    // the height of the section that is then scrolled into view.
    QCOMPARE(rig.rec.calls().mid(rig.rec.calls().size() - 2),
             (QStringList{"reloadSignatureSection", "scrollingToBottom"}));

    rig.request->enableSignatureRequestBySms();
    rig.request->cancelSignatureRequest(); // a channel is chosen: asks
    QVERIFY(rig.presenter.press(QStringLiteral("YES")));
    QVERIFY(!rig.screen.isSignatureRequestEnabled);
    QCOMPARE(rig.flags(), QString());
    // Off: the signature is cleared and the screen unlocked.
    QCOMPARE(rig.session.preventEdit(), kNo);
    // Switching off leaves activeSignature empty, not "NO", unlike preventEdit, which goes back to
    // "NO".
    QCOMPARE(rig.session.activeSignature(), QString());
    QCOMPARE(rig.rec.log->title, kTitle);
}

// The checks run in a fixed order and stop at the first failure: quantity, then e-mail, SMS and
// fax, each of the three only if its channel is chosen. In the row with a bad address and a bad
// number the rep therefore reads about the e-mail alone.
void tst_SignatureRequest::accept_data()
{
    QTest::addColumn<bool>("quantity");
    QTest::addColumn<QString>("channels"); // e, s, f toggled in order
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("sms");
    QTest::addColumn<QString>("fax");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // alert or banner message, "" when accepted

    using O = SignatureRequest::AcceptOutcome;
    QTest::newRow("no quantity first") << false << ""
                                       << ""
                                       << ""
                                       << "" << int(O::NoQuantity) << "Signature Not Accepted";
    // With no channel chosen there is no contact to check, so the request is accepted.
    QTest::newRow("no channel passes") << true << ""
                                       << ""
                                       << ""
                                       << "" << int(O::Accepted) << "";
    // The blanks around the address don't make it invalid.
    QTest::newRow("e-mail") << true << "e"
                            << " dr.roy@clinic.ca "
                            << ""
                            << "" << int(O::Accepted) << "";
    QTest::newRow("bad e-mail") << true << "e"
                                << "dr.roy@"
                                << ""
                                << "" << int(O::InvalidContact) << "Not valid Email for Signature Request";
    QTest::newRow("e-mail checked before SMS")
        << true << "es"
        << "nope"
        << "123"
        << "" << int(O::InvalidContact) << "Not valid Email for Signature Request";
    QTest::newRow("bad mobile") << true << "es"
                                << "dr.roy@clinic.ca"
                                << "514555123"
                                << "" << int(O::InvalidContact) << "Not valid Mobile Number for Signature Request";
    QTest::newRow("mobile with a dash") << true << "s"
                                        << ""
                                        << "514-555123"
                                        << "" << int(O::InvalidContact)
                                        << "Not valid Mobile Number for Signature Request";
    QTest::newRow("e-mail and SMS") << true << "es"
                                    << "dr.roy@clinic.ca"
                                    << "5145551234"
                                    << "" << int(O::Accepted) << "";
    QTest::newRow("fax") << true << "f"
                         << ""
                         << ""
                         << "5145559876" << int(O::Accepted) << "";
    // Eleven digits, one more than a number may have.
    QTest::newRow("bad fax") << true << "f"
                             << ""
                             << ""
                             << "51455598760" << int(O::InvalidContact) << "Not valid Fax Number for Signature Request";
    // The fax tap has switched e-mail off, so the malformed address left in its field no longer
    // matters.
    QTest::newRow("fax alone: e-mail text not checked") << true << "ef"
                                                        << "nope"
                                                        << ""
                                                        << "5145559876" << int(O::Accepted) << "";
}

void tst_SignatureRequest::accept()
{
    QFETCH(bool, quantity);
    QFETCH(QString, channels);
    QFETCH(QString, email);
    QFETCH(QString, sms);
    QFETCH(QString, fax);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Rig rig;
    rig.quantity = quantity;
    rig.switchOn();
    for (QChar c : channels) {
        if (c == QLatin1Char('e'))
            rig.request->enableSignatureRequestByEmail();
        else if (c == QLatin1Char('s'))
            rig.request->enableSignatureRequestBySms();
        else
            rig.request->enableSignatureRequestByFax();
    }
    // Typed after the taps because a tap fills its field from the HCP. All three fields are set,
    // including those of channels that weren't chosen, to show that the latter are ignored.
    rig.request->fieldEdited(503, email);
    rig.request->fieldEdited(505, sms);
    rig.request->fieldEdited(507, fax);

    QCOMPARE(int(rig.request->acceptSignatureRequest()), outcome);
    const bool accepted = outcome == int(SignatureRequest::AcceptOutcome::Accepted);
    // The accepted flag and the Done button have to move together: both on after an acceptance,
    // both off after a refusal.
    QCOMPARE(rig.screen.isSignatureAcepted, accepted ? kYes : kNo);
    QCOMPARE(rig.rec.log->doneEnabled, accepted);
    if (accepted) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        QVERIFY(rig.presenter.banners().isEmpty());
        // A fax request is fax alone.
        if (channels.endsWith(QLatin1Char('f')))
            QCOMPARE(rig.flags(), QStringLiteral("fax"));
        return;
    }
    // Alerts and banners go into one list, so the final comparison also proves that the rep sees
    // exactly one message, whichever way it is shown.
    QStringList shown;
    for (const auto &alert : rig.presenter.alerts())
        shown << alert.message;
    for (const auto &banner : rig.presenter.banners()) {
        shown << banner.description;
        QCOMPARE(banner.type, Presenter::BannerType::Error);
        QCOMPARE(banner.durationMs, 3000);
        QCOMPARE(banner.title, QStringLiteral("Error"));
    }
    QCOMPARE(shown, QStringList{message});
}

void tst_SignatureRequest::acceptedLocksLikeASignature()
{
    Rig rig;
    rig.switchOn();
    rig.request->enableSignatureRequestByFax();
    QCOMPARE(rig.request->acceptSignatureRequest(), SignatureRequest::AcceptOutcome::Accepted);
    // Editing stays locked as it was in signature entry mode, while the title goes back to the one
    // from before.
    QCOMPARE(rig.session.preventEdit(), kYes);
    QCOMPARE(rig.rec.log->title, kTitle);
    QCOMPARE(rig.rec.log->barLook, QStringLiteral("accepted"));
    QVERIFY(!rig.rec.log->padTakesTouches);
    QVERIFY(!rig.rec.log->saveDraftEnabled);
    QVERIFY(!rig.rec.log->templateMenuEnabled);
    // Scrolling is the exception to the lock, so the rep can still read through the order.
    QVERIFY(rig.rec.log->scrollEnabled);
    QCOMPARE(rig.rec.calls().constLast(), QStringLiteral("reloadSignatureSection"));
}

void tst_SignatureRequest::notificationsJoinedWithSemicolon()
{
    Rig rig;
    rig.screen.isShippingNotificationEnabled = true;
    rig.screen.targetNotificationList = {QStringLiteral("a@x.ca "), QStringLiteral(" b@x.ca")};
    rig.switchOn();
    // By SMS, since a request by e-mail would first ask about targets other than its own address
    // and would not be accepted straight away.
    rig.request->enableSignatureRequestBySms();
    QCOMPARE(rig.request->acceptSignatureRequest(), SignatureRequest::AcceptOutcome::Accepted);
    QCOMPARE(rig.screen.shippingNotificationEmail, QStringLiteral("a@x.ca;b@x.ca"));

    // With notifications on and no target the request is refused before its channels.
    Rig empty;
    empty.screen.isShippingNotificationEnabled = true;
    empty.switchOn();
    // No channel is chosen, which would pass by itself, so the refusal can come only from the
    // missing notification target.
    QCOMPARE(empty.request->acceptSignatureRequest(), SignatureRequest::AcceptOutcome::NotificationRefused);
    QCOMPARE(empty.presenter.alerts().constFirst().message,
             QStringLiteral("Not valid method of notification detected"));
}

// The order carries one address with a request by e-mail, the request's: before the order is
// locked the rep hears which notification targets will get nothing, and may go back.
void tst_SignatureRequest::requestByEmailTellsOfTheOtherTargets_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("left"); // the targets the rep is told of; empty: not asked
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("accepted");
    const QStringList three{"dr.roy@clinic.ca", "office@clinic.ca", "rep@pharma.ca"};
    // The targets left out keep their order and are joined with a comma and a blank. The HCP's own
    // address is missing from the text because the request already goes there.
    QTest::newRow("three targets, accepted") << "e" << three << "office@clinic.ca, rep@pharma.ca"
                                             << "Accept" << true;
    QTest::newRow("three targets, gone back") << "e" << three << "office@clinic.ca, rep@pharma.ca"
                                              << "Go Back" << false;
    QTest::newRow("e-mail and SMS") << "es" << three << "office@clinic.ca, rep@pharma.ca"
                                    << "Accept" << true;
    // Matches the request's address once the blanks are trimmed and case is ignored, so no target
    // is left out and no question is asked.
    QTest::newRow("the request's own address only") << "e" << QStringList{" DR.Roy@clinic.ca "} << ""
                                                    << "" << true;
    // A request by SMS carries no e-mail address, so it doesn't compete with the targets and there
    // is nothing to warn about.
    QTest::newRow("by SMS: the targets keep their field") << "s" << three << ""
                                                          << "" << true;
}

void tst_SignatureRequest::requestByEmailTellsOfTheOtherTargets()
{
    QFETCH(QString, channels);
    QFETCH(QStringList, targets);
    QFETCH(QString, left);
    QFETCH(QString, press);
    QFETCH(bool, accepted);
    Rig rig;
    rig.screen.isShippingNotificationEnabled = true;
    rig.screen.targetNotificationList = targets;
    rig.switchOn();
    for (QChar c : channels) {
        if (c == QLatin1Char('e'))
            rig.request->enableSignatureRequestByEmail();
        else
            rig.request->enableSignatureRequestBySms();
    }
    const SignatureRequest::AcceptOutcome outcome = rig.request->acceptSignatureRequest();
    if (left.isEmpty()) {
        QCOMPARE(outcome, SignatureRequest::AcceptOutcome::Accepted);
        QVERIFY(rig.presenter.alerts().isEmpty());
    } else {
        // The call returns while the question is still open, so this outcome is neither an
        // acceptance nor a refusal. The decision comes later, through the alert's button.
        QCOMPARE(outcome, SignatureRequest::AcceptOutcome::AskedAboutTargets);
        // Nothing is locked while the rep reads it.
        QCOMPARE(rig.screen.isSignatureAcepted, kNo);
        QVERIFY(!rig.rec.log->doneEnabled);
        QCOMPARE(rig.presenter.openAlerts().size(), 1);
        const auto alert = rig.presenter.openAlerts().first();
        QCOMPARE(alert.title, QStringLiteral("Shipping Notification"));
        QCOMPARE(alert.message, QStringLiteral("With a signature request by e-mail, the shipping confirmations go to "
                                               "dr.roy@clinic.ca only. They will not go to: ")
                                    + left);
        QCOMPARE(alert.actionTitles(), (QStringList{"Go Back", "Accept"}));
        // "Accept" completes the acceptance from within the alert, with no second call to
        // acceptSignatureRequest; "Go Back" leaves the order unlocked.
        QVERIFY(rig.presenter.press(press));
    }
    QCOMPARE(rig.screen.isSignatureAcepted, accepted ? kYes : kNo);
    QCOMPARE(rig.rec.log->doneEnabled, accepted);
    // Compared as a yes or no, so the row that goes back also proves that the bar did not take on
    // the accepted look.
    QCOMPARE(rig.rec.log->barLook == QLatin1String("accepted"), accepted);
}

QTEST_MAIN(tst_SignatureRequest)
#include "tst_signaturerequest.moc"
