/*
 * Drives SignatureCapture through drawing a signature or picking a photo, then accepting or
 * discarding it. The Rig struct owns the state, session, presenter and recorder, and the capture
 * that works on them. A test usually starts entry mode with scrollToBottom, takePhoto or
 * selectPhoto, calls accept_sig or delete_sig, and then compares the session's flags with the bar
 * and pad settings in the recorder's log. Two steps wait for the test: the file chooser, answered
 * by choose(), and the alerts, answered by press().
 */
#include "ActionsRecorder.h"

#include "app/AppState.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/screen/SignatureImage.h"
#include "orderentry/screen/SignaturePointList.h"
#include "platform/ui/RecordingPresenter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The flags are kept as text, not as booleans, and an empty string is a third value for a flag
// that is not set. The tests tell it apart from NO: after a discard, preventEdit is NO while
// activeSignature is empty.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
const QString kTitle = QStringLiteral("Sample Request");

// The screen's state, the shared session, a presenter and the capture over them, with a file
// chooser that answers what the test says.
struct Rig
{
    AppState state;
    OrderScreenState screen;
    OrderScreenSession session;
    RecordingPresenter presenter;
    ActionsRecorder rec;
    // Read through a lambda at the time of the check, so a test can change it after the capture
    // has been built.
    bool quantity = true;
    bool withChooser = true;
    int chooserCalls = 0;
    // Holds the capture's callback between the request for a file and the test's answer. It is
    // empty when no request is waiting.
    std::function<void(const QString &)> pendingChoice;
    QTemporaryDir dir;
    // Declared last so that it is destroyed first, before the objects it was built over. Being a
    // pointer, it can also be destroyed early, as alertOutlivingTheCapture does.
    std::unique_ptr<SignatureCapture> capture;

    // The flag is set in the initializer list because make() reads it to decide whether there is a
    // chooser.
    explicit Rig(bool chooser = true) : withChooser(chooser) { make(); }

    void make()
    {
        SignatureCapture::Options options;
        // The lambda holds this, as the chooser's does, so a Rig must stay where it was built.
        options.hasQuantity = [this] { return quantity; };
        // Without a chooser the option stays an empty function, which is how the missing camera is
        // set up.
        if (withChooser)
            options.chooseImageFile = [this](std::function<void(const QString &)> chosen) {
                // The request is counted and stored, not answered on the spot, so a test can look
                // at the mode and the lock while the choice is still open.
                ++chooserCalls;
                pendingChoice = std::move(chosen);
            };
        // A fixed time and, below, a fixed locale make the signing time the same on any machine
        // and any day.
        options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); };
        options.locale = QLocale(QLocale::English, QLocale::Canada);
        capture = std::make_unique<SignatureCapture>(state, screen, session, presenter, rec.actions(&session, &screen),
                                                     options);
        // Sets the title that must return once entry mode ends; the tests compare the bar with it
        // after accepting and after discarding.
        capture->setStoreBefore(kTitle);
    }

    // A drawn signature of this many point-list entries (strokes of four points and their ends).
    void draw(int entries)
    {
        // Must come before the first append, so that the session has a point list to add to.
        session.ensureSignatureCoordinates();
        for (int i = 0; i < entries; ++i) {
            // Every fifth entry closes a stroke, and so does the last one. For ten entries,
            // indexes 4 and 9 are ends, which leaves eight points; for three entries there are two
            // points and one end.
            const bool strokeEnd = i % 5 == 4 || i == entries - 1;
            session.appendSignatureCoordinate(strokeEnd ? QString::fromLatin1(SignaturePointList::kStrokeEnd)
                                                        : QStringLiteral("{%1, %2}").arg(10 + 5 * i).arg(20 + i));
        }
        // A failed QCOMPARE returns from this helper only. The test is marked as failed, but its
        // own code runs on.
        QCOMPARE(session.globsigCoordinates().size(), entries);
    }

    // The size is part of the file name, so pictures of different sizes do not overwrite each
    // other. If saving fails the path is empty, which choose() would pass on as a cancelled
    // choice.
    QString imageFile(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A QImage built from a size starts with undefined pixels, so it has to be filled before
        // it is saved.
        image.fill(Qt::darkBlue);
        const QString path = dir.filePath(QStringLiteral("sig-%1x%2.png").arg(width).arg(height));
        if (!image.save(path))
            return {};
        return path;
    }

    void choose(const QString &path)
    {
        // Stops here if nothing has asked for a file; calling an empty std::function would throw.
        QVERIFY(pendingChoice);
        // The callback is taken out and the field emptied before the call. A new request made
        // during the call is then not wiped out, and a second answer to the same request fails the
        // check above.
        auto chosen = std::move(pendingChoice);
        pendingChoice = {};
        chosen(path);
    }
};

} // namespace

// The tests build a Rig of their own, so the lock, the drawn points and the open alerts of one do
// not reach the next.
class tst_SignatureCapture : public QObject
{
    Q_OBJECT

private slots:
    void acceptOrder_data();
    void acceptOrder();
    void acceptedLocksTheOrder();
    void entryMode();
    void entryModeReadOnly();

    void clear_data();
    void clear();
    void resetRestoresBarButtons_data();
    void resetRestoresBarButtons();

    void methodButtons_data();
    void methodButtons();

    void photo_data();
    void photo();
    void photoCancelledOrNoPicture_data();
    void photoCancelledOrNoPicture();
    void photoMissingIsInvalid();
    void photoAfterSignatureAsksFirst();
    void noCamera();
    void alertOutlivingTheCapture();
};

// Several rows have more than one fault, and the outcome shows which check comes first: quantity,
// then notification targets, then the size of the signature.
void tst_SignatureCapture::acceptOrder_data()
{
    QTest::addColumn<bool>("quantity");
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("entries");
    // The outcome travels as an int, so the enum needs no metatype declaration; the test casts the
    // result of accept_sig in the same way.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("title");   // of the alert or banner shown
    QTest::addColumn<QString>("message"); // its message
    QTest::addColumn<bool>("banner");

    using O = SignatureCapture::AcceptOutcome;
    const QStringList bad{"a@x.ca", "not-an-address"};
    const QStringList good{" a@x.ca", "b@x.ca "};
    // Quantity, targets and signature are all wrong here, but only the missing quantity may be
    // reported.
    QTest::newRow("no quantity comes first")
        << false << true << QStringList{} << 3 << int(O::NoQuantity) << "Not valid quantity"
        << "Signature Not Accepted" << false;
    QTest::newRow("then no notification target")
        << true << true << QStringList{} << 3 << int(O::NotificationRefused) << "Error"
        << "Not valid method of notification detected" << false;
    QTest::newRow("then a bad target") << true << true << bad << 3 << int(O::NotificationRefused) << "Error"
                                       << "Not valid Email for Shipping Notification" << true;
    QTest::newRow("then the signature's size")
        << true << true << good << 9 << int(O::SignatureInvalid) << "Signature Invalid"
        << "Signature does not meet minimum size requirement, please try again." << false;
    // Nine entries are refused and ten are accepted. The count includes the stroke ends, so the
    // ten entries that draw() makes hold just eight points.
    QTest::newRow("nine entries") << true << false << QStringList{} << 9 << int(O::SignatureInvalid)
                                  << "Signature Invalid"
                                  << "Signature does not meet minimum size requirement, please try again." << false;
    QTest::newRow("empty pad") << true << false << QStringList{} << 0 << int(O::SignatureInvalid) << "Signature Invalid"
                               << "Signature does not meet minimum size requirement, please try again." << false;
    QTest::newRow("ten entries") << true << false << QStringList{} << 10 << int(O::Accepted) << ""
                                 << "" << false;
    QTest::newRow("ten entries, good targets") << true << true << good << 10 << int(O::Accepted) << ""
                                               << "" << false;
    // The addresses include a bad one, but they are not looked at while notifications are off.
    QTest::newRow("notifications off ignore bad targets") << true << false << bad << 12 << int(O::Accepted) << ""
                                                          << "" << false;
}

void tst_SignatureCapture::acceptOrder()
{
    QFETCH(bool, quantity);
    QFETCH(bool, notifications);
    QFETCH(QStringList, targets);
    QFETCH(int, entries);
    QFETCH(int, outcome);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, banner);

    Rig rig;
    rig.quantity = quantity;
    rig.screen.isShippingNotificationEnabled = notifications;
    rig.screen.targetNotificationList = targets;
    rig.draw(entries);
    // Starts entry mode first, so that the checks further down can show that a refusal does not
    // leave it.
    rig.capture->scrollToBottom();

    QCOMPARE(int(rig.capture->accept_sig()), outcome);
    const bool accepted = outcome == int(SignatureCapture::AcceptOutcome::Accepted);
    // The accepted flag and the Done button have to agree: a refused signature must not let the
    // order be finished.
    QCOMPARE(rig.screen.isSignatureAcepted, accepted ? kYes : kNo);
    QCOMPARE(rig.rec.log->doneEnabled, accepted);
    // A refused signature keeps every point: nothing is discarded.
    QCOMPARE(rig.session.globsigCoordinates().size(), entries);
    if (accepted) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        QVERIFY(rig.presenter.banners().isEmpty());
        // The targets carried blanks on their outer sides. Accepting the signature also stores
        // them trimmed and joined by a comma.
        if (notifications)
            QCOMPARE(rig.screen.shippingNotificationEmail, QStringLiteral("a@x.ca,b@x.ca"));
        return;
    }
    // Refused: still in entry mode.
    QCOMPARE(rig.session.activeSignature(), kYes);
    QCOMPARE(rig.rec.log->title, QStringLiteral("Signature Entry Mode"));
    if (banner) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        QCOMPARE(rig.presenter.banners().size(), 1);
        QCOMPARE(rig.presenter.banners().constFirst().title, title);
        QCOMPARE(rig.presenter.banners().constFirst().description, message);
    } else {
        QVERIFY(rig.presenter.banners().isEmpty());
        QCOMPARE(rig.presenter.alerts().size(), 1);
        QCOMPARE(rig.presenter.alerts().constFirst().title, title);
        QCOMPARE(rig.presenter.alerts().constFirst().message, message);
        QCOMPARE(rig.presenter.alerts().constFirst().actionTitles(), QStringList{QStringLiteral("OK")});
    }
}

// Accepting brings back the title and the scrolling that entry mode took away, but the editing
// lock stays. Only a discard lifts it, as clear() shows.
void tst_SignatureCapture::acceptedLocksTheOrder()
{
    Rig rig;
    rig.draw(10);
    rig.capture->scrollToBottom();
    QCOMPARE(rig.rec.log->title, QStringLiteral("Signature Entry Mode"));
    QVERIFY(!rig.rec.log->scrollEnabled);

    QCOMPARE(rig.capture->accept_sig(), SignatureCapture::AcceptOutcome::Accepted);
    QCOMPARE(rig.rec.log->title, kTitle);
    QCOMPARE(rig.rec.log->barLook, QStringLiteral("accepted"));
    QCOMPARE(rig.session.preventEdit(), kYes);
    // The pad stops taking touches, so no points can be added to a signature that has been
    // accepted.
    QVERIFY(!rig.rec.log->padTakesTouches);
    QVERIFY(rig.rec.log->doneEnabled);
    QVERIFY(!rig.rec.log->saveDraftEnabled);
    QVERIFY(!rig.rec.log->templateMenuEnabled);
    QVERIFY(rig.rec.log->scrollEnabled);
    QVERIFY(rig.rec.calls().contains(QStringLiteral("preventUserEdit YES")));
    // The redraw must be the last call, otherwise the section could show a state that has changed
    // since.
    QCOMPARE(rig.rec.calls().constLast(), QStringLiteral("reloadSignatureSection"));
    // The signing time of the injected clock in the locale's short forms.
    const QLocale locale(QLocale::English, QLocale::Canada);
    // The expected text is built with the same locale calls, date first and then the time, so the
    // test does not depend on how a Qt release spells the short forms.
    QCOMPARE(rig.capture->signedAt(), locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat) + QLatin1Char(' ')
                                          + locale.toString(QTime(14, 7), QLocale::ShortFormat));
    // What the order carries is the drawn points' text.
    QCOMPARE(rig.capture->signatureText(), SignaturePointList::signatureText(rig.session.globsigCoordinates()));
}

void tst_SignatureCapture::entryMode()
{
    Rig rig;
    // Four entries are three points and a stroke end. They are drawn before entry mode starts, so
    // the test can show that starting it clears nothing.
    rig.draw(4);
    rig.capture->scrollToBottom();
    QCOMPARE(rig.session.activeSignature(), kYes);
    QCOMPARE(rig.session.preventEdit(), kYes);
    QVERIFY(!rig.rec.log->saveDraftEnabled);
    QVERIFY(!rig.rec.log->templateMenuEnabled);
    QVERIFY(rig.rec.calls().contains(QStringLiteral("scrollingToBottom")));
    // Drawing goes on: the points on the pad stay.
    QCOMPARE(rig.session.globsigCoordinates().size(), 4);
    QCOMPARE(rig.screen.isSignatureAcepted, kNo);
}

// In VIEW mode the request for entry mode is ignored. Both flags are still empty, not NO, which
// shows that nothing has written to them.
void tst_SignatureCapture::entryModeReadOnly()
{
    Rig rig;
    rig.state.setGlobalMode(QStringLiteral("VIEW"));
    rig.capture->scrollToBottom();
    QCOMPARE(rig.session.activeSignature(), QString());
    QCOMPARE(rig.session.preventEdit(), QString());
    QVERIFY(!rig.rec.calls().contains(QStringLiteral("preventUserEdit YES")));
    // In this mode there is no button state at all, so callers must check the optional before
    // reading it.
    QVERIFY(!rig.capture->buttonSignatureManager().has_value());
}

// The question depends on whether there is something to lose, not on whether it would be accepted:
// three entries are too few for a signature but still ask.
void tst_SignatureCapture::clear_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("asks");
    QTest::newRow("empty pad: at once") << 0 << false << false;
    QTest::newRow("one stroke asks") << 3 << false << true;
    QTest::newRow("ten entries ask") << 10 << false << true;
    // The point list is empty here, so the entry count alone cannot decide; a photo has to be
    // looked for as well.
    QTest::newRow("a photo asks") << 0 << true << true;
}

void tst_SignatureCapture::clear()
{
    QFETCH(int, entries);
    QFETCH(bool, photo);
    QFETCH(bool, asks);
    Rig rig;
    if (photo) {
        // selectPhoto starts entry mode itself, which is why scrollToBottom is called in the
        // drawing branch only.
        rig.capture->selectPhoto();
        rig.choose(rig.imageFile(80, 40));
        QVERIFY(!rig.capture->photo().isNull());
    } else {
        rig.draw(entries);
        rig.capture->scrollToBottom();
    }

    rig.capture->delete_sig();
    if (!asks) {
        QVERIFY(rig.presenter.alerts().isEmpty());
        // With nothing to lose, the discard runs within the delete_sig call itself, and the lock
        // is off when it returns.
        QCOMPARE(rig.session.preventEdit(), kNo);
        QCOMPARE(rig.session.activeSignature(), QString());
        return;
    }
    // openAlerts() holds the alerts still waiting for an answer, while alerts() keeps those
    // already answered too.
    QCOMPARE(rig.presenter.openAlerts().size(), 1);
    const RecordingPresenter::Alert alert = rig.presenter.openAlerts().constFirst();
    QCOMPARE(alert.title, QStringLiteral("Please confirm"));
    QCOMPARE(alert.message, QStringLiteral("Are you sure you want to discard the last signature?"));
    QCOMPARE(alert.actionTitles(), (QStringList{"NO", "YES"}));
    QCOMPARE(alert.styleOf(QStringLiteral("NO")), Presenter::ActionStyle::Cancel);

    // NO keeps the signature and the entry mode.
    QVERIFY(rig.presenter.press(QStringLiteral("NO")));
    // The entry count is 0 in the photo row, so there the photo check on the next line is the one
    // that matters.
    QCOMPARE(rig.session.globsigCoordinates().size(), entries);
    QCOMPARE(rig.capture->photo().isNull(), !photo);
    QCOMPARE(rig.session.preventEdit(), kYes);

    // Pressing NO closed the first alert, so the discard has to be requested again before YES can
    // be pressed.
    rig.capture->delete_sig();
    QVERIFY(rig.presenter.press(QStringLiteral("YES")));
    QVERIFY(rig.session.globsigCoordinates().isEmpty());
    QVERIFY(rig.capture->photo().isNull());
    // Discarding a photo also returns to the pad, so the next signature is drawn unless a photo is
    // asked for again.
    QCOMPARE(rig.capture->signatureMode(), quint64(SignatureCapture::kPad));
    QCOMPARE(rig.session.preventEdit(), kNo);
    QCOMPARE(rig.session.activeSignature(), QString());
    QCOMPARE(rig.rec.log->title, kTitle);
    QCOMPARE(rig.rec.log->barLook, QStringLiteral("normal"));
    QVERIFY(rig.rec.log->scrollEnabled);
}

// What the bar gets back depends on the mode and the client. The client name is compared without
// regard to case, and a match leaves both buttons disabled and hides them.
void tst_SignatureCapture::resetRestoresBarButtons_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("saveDraft");
    QTest::addColumn<bool>("templateMenu");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("new request") << QString() << "acme" << true << true << false;
    QTest::newRow("draft") << "DRAFT"
                           << "acme" << true << true << false;
    QTest::newRow("bexton, any case") << QString() << "BeXton" << false << false << true;
    QTest::newRow("bexton draft") << "DRAFT"
                                  << "bexton" << false << false << true;
    // Template and disbursement keep what entry mode left: both disabled.
    QTest::newRow("template") << "TEMPLATE"
                              << "acme" << false << false << false;
    QTest::newRow("disbursement") << "DISBURSEMENT"
                                  << "acme" << false << false << false;
}

void tst_SignatureCapture::resetRestoresBarButtons()
{
    QFETCH(QString, mode);
    QFETCH(QString, client);
    QFETCH(bool, saveDraft);
    QFETCH(bool, templateMenu);
    QFETCH(bool, hidden);
    Rig rig;
    rig.state.setGlobalMode(mode);
    rig.state.setGlobalClientName(client);
    // Entry mode disables both buttons first, so a true value in the table proves that the reset
    // has enabled them again.
    rig.capture->scrollToBottom();
    // Called directly and not through delete_sig, so the reset runs without a question to answer.
    rig.capture->DeleteSignatureAction();
    QCOMPARE(rig.rec.log->saveDraftEnabled, saveDraft);
    QCOMPARE(rig.rec.log->templateMenuEnabled, templateMenu);
    QCOMPARE(rig.rec.log->barButtonsHidden, hidden);
}

using Buttons = SignatureCapture::MethodButtons;

// An order looks at its own option only. A disbursement needs both its own option and the right to
// disburse, and the order option does not count there.
void tst_SignatureCapture::methodButtons_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("onOrders");
    QTest::addColumn<QString>("onDisbursements");
    QTest::addColumn<QString>("canDisburse");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("full");

    QTest::newRow("order, full options") << QString() << "YES"
                                         << ""
                                         << "" << false << true;
    QTest::newRow("order, full options, locked") << QString() << "YES"
                                                 << ""
                                                 << "" << true << true;
    // Both disbursement settings are YES here and must have no effect, because the mode is not
    // DISBURSEMENT.
    QTest::newRow("order, pad only") << QString() << "NO"
                                     << "YES"
                                     << "YES" << false << false;
    // The option must be exactly YES; lower case counts as not set.
    QTest::newRow("order, option not exactly YES") << "DRAFT"
                                                   << "yes"
                                                   << ""
                                                   << "" << false << false;
    QTest::newRow("disbursement, full") << "DISBURSEMENT"
                                        << "NO"
                                        << "YES"
                                        << "YES" << false << true;
    QTest::newRow("disbursement, cannot disburse") << "DISBURSEMENT"
                                                   << "YES"
                                                   << "YES"
                                                   << "NO" << false << false;
    QTest::newRow("disbursement, order option only") << "DISBURSEMENT"
                                                     << "YES"
                                                     << "NO"
                                                     << "YES" << false << false;
}

void tst_SignatureCapture::methodButtons()
{
    QFETCH(QString, mode);
    QFETCH(QString, onOrders);
    QFETCH(QString, onDisbursements);
    QFETCH(QString, canDisburse);
    QFETCH(bool, locked);
    QFETCH(bool, full);
    Rig rig;
    rig.state.setGlobalMode(mode);
    rig.state.setClientOptionShowFullSignatureOptionsOnOrders(onOrders);
    rig.state.setClientOptionShowFullSignatureOptionsOnDisbursements(onDisbursements);
    rig.state.setGlobalClientOptionCanDisburse(canDisburse);
    // Sets the lock directly in the session, without starting entry mode, so that the buttons are
    // tested against the lock alone.
    if (locked)
        rig.session.setPreventEdit(kYes);

    // The full set of options does not depend on the lock. A locked order still shows the same
    // buttons; they are merely disabled.
    QCOMPARE(rig.capture->fullSignatureOptions(), full);
    const std::optional<Buttons> b = rig.capture->buttonSignatureManager();
    QVERIFY(b.has_value());
    QVERIFY(b->padButtonShown);
    QCOMPARE(b->padButtonEnabled, !locked);
    QCOMPARE(b->cameraButtonShown, full);
    QCOMPARE(b->libraryButtonShown, full);
    // The camera and library buttons need both conditions, so a button that is not shown is never
    // reported as enabled.
    QCOMPARE(b->cameraButtonEnabled, full && !locked);
    QCOMPARE(b->libraryButtonEnabled, full && !locked);
    QVERIFY(b->padShown);
    QVERIFY(!b->photoShown);
}

// Both pictures are brought to a width of 160 with their proportions kept. 640 by 480 is divided
// by 4 to 160 by 120, and 80 by 40 is doubled to 160 by 80, so small pictures are enlarged too.
void tst_SignatureCapture::photo_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("camera 640x480") << true << 640 << 480 << QSize(160, 120);
    QTest::newRow("library 80x40 enlarged") << false << 80 << 40 << QSize(160, 80);
}

void tst_SignatureCapture::photo()
{
    QFETCH(bool, camera);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, shown);
    Rig rig;
    if (camera)
        rig.capture->takePhoto();
    else
        rig.capture->selectPhoto();
    QCOMPARE(rig.chooserCalls, 1);
    // The mode, the lock and the title change as soon as the file is asked for, before there is a
    // picture.
    QCOMPARE(rig.capture->signatureMode(), quint64(camera ? SignatureCapture::kCamera : SignatureCapture::kLibrary));
    QCOMPARE(rig.session.activeSignature(), kYes);
    QCOMPARE(rig.session.preventEdit(), kYes);
    QCOMPARE(rig.rec.log->title, QStringLiteral("Signature Entry Mode"));

    rig.choose(rig.imageFile(width, height));
    QCOMPARE(rig.capture->photo().size(), shown);
    const std::optional<Buttons> b = rig.capture->buttonSignatureManager();
    // The optional is tested first, so a missing value fails the check and is not dereferenced.
    // Photo and pad replace each other and must not both be shown.
    QVERIFY(b && b->photoShown && !b->padShown);

    // No points were drawn, so the minimum of ten entries does not apply; for a photo, having the
    // picture is enough.
    QCOMPARE(rig.capture->accept_sig(), SignatureCapture::AcceptOutcome::Accepted);
    // The photo travels as JPEG Base64 and reads back as a picture of the shown size.
    QCOMPARE(rig.capture->signatureText(), SignatureImage::ImageConvertBase64(rig.capture->photo()));
    // JPEG loses detail, so the pixels may differ after the round trip and only the size is
    // compared.
    QCOMPARE(SignatureImage::decodeBase64ToImage(rig.capture->signatureText()).size(), shown);
}

void tst_SignatureCapture::photoCancelledOrNoPicture_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("not a picture") << false;
}

void tst_SignatureCapture::photoCancelledOrNoPicture()
{
    QFETCH(bool, cancel);
    Rig rig;
    rig.capture->selectPhoto();
    // Left empty for the cancelled row, since an empty path is how the chooser reports that
    // nothing was picked.
    QString path;
    if (!cancel) {
        path = rig.dir.filePath(QStringLiteral("notes.png"));
        // The file object lives in this block only. It is closed and its text written to disk at
        // the end of the block, before choose() hands over the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in png but the content is plain text, so the picture fails when it is
        // decoded, not when the file is looked up.
        file.write("not a picture at all");
    }
    rig.choose(path);
    // Back to the empty pad, unlocked.
    QVERIFY(rig.capture->photo().isNull());
    QCOMPARE(rig.capture->signatureMode(), quint64(SignatureCapture::kPad));
    QCOMPARE(rig.session.preventEdit(), kNo);
    QCOMPARE(rig.session.activeSignature(), QString());
    QCOMPARE(rig.rec.log->title, kTitle);
    // Both cases end quietly: the screen goes back to the pad without telling the user anything.
    QVERIFY(rig.presenter.alerts().isEmpty());
}

// Asking for a photo sets the photo mode before a file arrives. Accepting in that gap must be
// refused with the same alert as a signature that is too small.
void tst_SignatureCapture::photoMissingIsInvalid()
{
    Rig rig;
    rig.capture->selectPhoto(); // the chooser has not answered yet
    QCOMPARE(rig.capture->accept_sig(), SignatureCapture::AcceptOutcome::SignatureInvalid);
    QCOMPARE(rig.presenter.alerts().constFirst().title, QStringLiteral("Signature Invalid"));
}

void tst_SignatureCapture::photoAfterSignatureAsksFirst()
{
    Rig rig;
    rig.draw(10);
    // Ten points are on the pad, so the discard question comes first and the chooser stays shut.
    rig.capture->takePhoto();
    QCOMPARE(rig.chooserCalls, 0);
    QCOMPARE(rig.presenter.openAlerts().constFirst().title, QStringLiteral("Please confirm"));
    QVERIFY(rig.presenter.press(QStringLiteral("NO")));
    QCOMPARE(rig.chooserCalls, 0);
    QCOMPARE(rig.session.globsigCoordinates().size(), 10);
    // NO leaves the pad mode as well as the points, so the mode may change only after the discard
    // has been confirmed.
    QCOMPARE(rig.capture->signatureMode(), quint64(SignatureCapture::kPad));

    rig.capture->takePhoto();
    // A single YES does both steps: it clears the points and then goes on to the chooser that was
    // asked for.
    QVERIFY(rig.presenter.press(QStringLiteral("YES")));
    QCOMPARE(rig.chooserCalls, 1);
    QVERIFY(rig.session.globsigCoordinates().isEmpty());
    QCOMPARE(rig.capture->signatureMode(), quint64(SignatureCapture::kCamera));
}

void tst_SignatureCapture::noCamera()
{
    // Passing false leaves the chooser option empty, which takePhoto reports as a missing camera.
    Rig rig(false);
    rig.capture->takePhoto();
    QCOMPARE(rig.presenter.alerts().size(), 1);
    QCOMPARE(rig.presenter.alerts().constFirst().title, QStringLiteral("Error"));
    QCOMPARE(rig.presenter.alerts().constFirst().message, QStringLiteral("The camera was not found"));
    // The screen falls back to the pad, unlocked.
    QCOMPARE(rig.capture->signatureMode(), quint64(SignatureCapture::kPad));
    QCOMPARE(rig.session.preventEdit(), kNo);

    // With a signature the discard is asked first, then only the alert.
    Rig drawn(false);
    drawn.draw(10);
    drawn.capture->takePhoto();
    QCOMPARE(drawn.presenter.openAlerts().constFirst().title, QStringLiteral("Please confirm"));
    QVERIFY(drawn.presenter.press(QStringLiteral("YES")));
    // The count covers the question already answered and the camera message that follows it.
    QCOMPARE(drawn.presenter.alerts().size(), 2);
    QCOMPARE(drawn.presenter.alerts().constLast().message, QStringLiteral("The camera was not found"));
}

void tst_SignatureCapture::alertOutlivingTheCapture()
{
    Rig rig;
    // Points are needed here: with an empty pad delete_sig would not ask, and no alert would be
    // left open.
    rig.draw(10);
    rig.capture->delete_sig();
    // The presenter still holds the alert with its handler, so the handler must notice that the
    // capture is gone before using it.
    rig.capture.reset();
    // The screen went away; its alert's button does nothing.
    QVERIFY(rig.presenter.press(QStringLiteral("YES")));
    // The session belongs to the Rig and outlives the capture, so the points can still be counted;
    // all ten must be there.
    QCOMPARE(rig.session.globsigCoordinates().size(), 10);
}

// Unlike the guiless variant, this main starts a GUI application when the test is linked with Qt
// Gui or Widgets, so it then needs a platform plugin where it runs.
QTEST_MAIN(tst_SignatureCapture)
#include "tst_signaturecapture.moc"
