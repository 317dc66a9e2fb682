/*
 * Runs the signature step of an order from entry mode through acceptance to clearing. The
 * signature lives in one of two places: the session's point list for a drawn one, m_photo for a
 * pictured one, and m_signatureMode says which of them is checked and sent. Methods first change
 * this state and the shared session flags, then ask the screen to reload the signature row, which
 * is rebuilt from them. Alerts and the file chooser answer later through callbacks, so a discard
 * or a new photo is carried on there.
 */
#include "orderentry/screen/SignatureCapture.h"

#include "app/AppState.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderDetailTexts.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/ShippingNotifications.h"
#include "orderentry/screen/SignatureImage.h"
#include "orderentry/screen/SignaturePointList.h"
#include "platform/ui/Presenter.h"

#include <QCoreApplication>
#include <QImageReader>

using OrderDetailTexts::localized;

namespace {

// The session and the screen state keep their flags as text, so the same spelling has to be used
// wherever one is set.
const QString kYes = QStringLiteral("YES");
} // namespace

// State, screen, session and presenter are held by reference and must outlive this object. The
// actions and options are kept by value.
SignatureCapture::SignatureCapture(const AppState &state, OrderScreenState &screen, OrderScreenSession &session,
                                   Presenter &presenter, OrderScreenActions actions, Options options)
    : m_state(state), m_screen(screen), m_session(session), m_presenter(presenter), m_actions(std::move(actions)),
      m_options(std::move(options))
{
}

SignatureCapture::~SignatureCapture() = default;

QString SignatureCapture::mode() const
{
    return m_state.globalMode();
}

// The count is of list entries, not of strokes or length: two strokes of four kept points each
// give 4 + 1 + 4 + 1 = 10 with their end entries and just pass.
bool SignatureCapture::meetsMinimum() const
{
    return m_session.globsigCoordinates().size() >= kMinimumEntries;
}

// Looks at both stores whatever the mode is, so a leftover in either one leads to the discard
// question before a photo is taken.
bool SignatureCapture::hasSignature() const
{
    return !m_photo.isNull() || !m_session.globsigCoordinates().isEmpty();
}

// Follows m_signatureMode alone: a photo is not sent while the mode is kPad, and points are not
// sent in a photo mode.
QString SignatureCapture::signatureText() const
{
    if (m_signatureMode == kPad)
        return SignaturePointList::signatureText(m_session.globsigCoordinates());
    return SignatureImage::ImageConvertBase64(m_photo);
}

bool SignatureCapture::instructionsStayEditable(const AppState &state)
{
    return state.globalClientName().toLower() == QLatin1String("tulvo");
}

bool SignatureCapture::fullSignatureOptions() const
{
    // Disbursements have their own option and also need the right to disburse; the option for
    // orders has no effect on them.
    if (mode() != OrderInProgress::kDisbursement)
        return m_state.clientOptionShowFullSignatureOptionsOnOrdersOn();
    return m_state.globalClientOptionCanDisburseOn() && m_state.clientOptionShowFullSignatureOptionsOnDisbursementsOn();
}

std::optional<SignatureCapture::MethodButtons> SignatureCapture::buttonSignatureManager() const
{
    if (mode() == OrderInProgress::kView)
        return std::nullopt;
    const bool unlocked = !m_session.isLocked();
    const bool full = fullSignatureOptions();
    MethodButtons b;
    b.padButtonShown = true;
    b.padButtonEnabled = unlocked;
    // Without the full options both photo buttons are hidden and disabled. With them they stay
    // visible under the lock but cannot be pressed.
    b.cameraButtonShown = b.libraryButtonShown = full;
    b.cameraButtonEnabled = b.libraryButtonEnabled = full && unlocked;
    b.padShown = m_signatureMode == kPad;
    b.photoShown = !b.padShown;
    return b;
}

void SignatureCapture::methodButtonsChanged()
{
    // The pad row arranges the method buttons whenever it is built.
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

// ---- entry mode

void SignatureCapture::scrollToBottom()
{
    // In view mode nothing is signed, so neither the session flags nor the title and bar buttons
    // are touched.
    if (mode() == OrderInProgress::kView) {
        OrderScreenActions::call(m_actions.reloadSignatureSection);
        return;
    }
    m_session.setActiveSignature(kYes);
    OrderScreenActions::call(m_actions.preventUserEdit, true);
    OrderScreenActions::call(m_actions.setTitle, localized(QT_TRANSLATE_NOOP("OrderDetail", "Signature Entry Mode")));
    OrderScreenActions::call(m_actions.setScrollEnabled, false);
    OrderScreenActions::call(m_actions.enableBarButtons, false, false);
    OrderScreenActions::call(m_actions.scrollingToBottom);
    // A drawing already on the pad survives entering this mode again. In a photo mode the point
    // list is emptied, so that no strokes remain beside the photo.
    if (m_signatureMode != kPad || m_session.globsigCoordinates().isEmpty())
        m_session.clearSignature();
    // Locked and not accepted, the row shows the clear and accept buttons and hides the hint.
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

// ---- accept

SignatureCapture::AcceptOutcome SignatureCapture::accept_sig()
{
    // A missing hasQuantity callback counts as no quantity, so an order cannot be accepted unless
    // the screen supplies one.
    if (!m_options.hasQuantity || !m_options.hasQuantity()) {
        SharedUi::basicMessage(m_presenter, localized(QT_TRANSLATE_NOOP("OrderDetail", "Not valid quantity")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Signature Not Accepted")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        OrderScreenActions::call(m_actions.setScrollEnabled, true);
        return AcceptOutcome::NoQuantity;
    }
    // This check reports its own problem to the user. It also stores the joined targets when it
    // passes, and they stay stored if the signature check below then fails.
    if (!ShippingNotifications::acceptNotificationTargets(m_screen, m_presenter, QStringLiteral(",")))
        return AcceptOutcome::NotificationRefused;
    // The minimum number of entries applies to a drawing only; for a photo it is enough that one
    // is there.
    const bool invalid = m_signatureMode == kPad ? !meetsMinimum() : m_photo.isNull();
    if (invalid) {
        SharedUi::basicMessage(
            m_presenter, localized(QT_TRANSLATE_NOOP("OrderDetail", "Signature Invalid")),
            localized(QT_TRANSLATE_NOOP("OrderDetail",
                                        "Signature does not meet minimum size requirement, please try again.")),
            localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        OrderScreenActions::call(m_actions.setScrollEnabled, true);
        return AcceptOutcome::SignatureInvalid;
    }
    OrderScreenActions::call(m_actions.setBarLook, OrderScreenActions::BarLook::Accepted);
    OrderScreenActions::call(m_actions.setTitle, m_storeBefore);
    // The clock is read once, so the date and the time of the label belong to the same moment even
    // around midnight.
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
    m_signedAt = m_options.locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                 + m_options.locale.toString(now.time(), QLocale::ShortFormat);
    SigMode_Prevent();
    // Set before the reload below, because the row picks its buttons by this flag.
    m_screen.isSignatureAcepted = kYes;
    OrderScreenActions::call(m_actions.setScrollEnabled, true);
    // Accepted, the row hides the clear and accept buttons.
    OrderScreenActions::call(m_actions.reloadSignatureSection);
    return AcceptOutcome::Accepted;
}

// ---- the lock

void SignatureCapture::SigMode_Prevent()
{
    OrderScreenActions::call(m_actions.preventUserEdit, true);
    // The lock is recorded in the session as well as applied through the action, since
    // buttonSignatureManager() asks the session whether the row is locked.
    m_session.setPreventEdit(kYes);
    OrderScreenActions::call(m_actions.setPadTakesTouches, false);
    OrderScreenActions::call(m_actions.setDoneEnabled, true);
    OrderScreenActions::call(m_actions.enableBarButtons, false, false);
}

void SignatureCapture::SigMode_Clear()
{
    OrderScreenActions::call(m_actions.preventUserEdit, false);
    m_session.setPreventEdit(OrderScreenSession::kNo);
    m_screen.isSignatureAcepted = OrderScreenSession::kNo;
    OrderScreenActions::call(m_actions.setPadTakesTouches, false);
    // In draft mode only the first of the two bar buttons comes back.
    OrderScreenActions::call(m_actions.enableBarButtons, true, mode() != OrderInProgress::kDraft);
    m_session.setActiveSignature(OrderScreenSession::kNo);
    methodButtonsChanged();
}

// ---- clear

void SignatureCapture::confirmDiscard(std::function<void()> onYes)
{
    // The callback holds a weak reference, as a shared one would keep the marker alive and the
    // test would always succeed. onYes captures a bare this, so it may run only while the marker
    // lives. NO has no handler and leaves everything as it was.
    std::weak_ptr<char> alive = m_alive;
    m_presenter.presentAlert(
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Please confirm")),
        localized(QT_TRANSLATE_NOOP("OrderDetail", "Are you sure you want to discard the last signature?")),
        {{localized(QT_TRANSLATE_NOOP("OrderDetail", "NO")), Presenter::ActionStyle::Cancel, {}},
         {localized(QT_TRANSLATE_NOOP("OrderDetail", "YES")), Presenter::ActionStyle::Default,
          [alive, onYes = std::move(onYes)] {
              if (!alive.expired())
                  onYes();
          }}});
}

void SignatureCapture::delete_sig()
{
    // With nothing to lose the row is reset at once, without a question.
    if (m_photo.isNull() && m_session.globsigCoordinates().isEmpty()) {
        DeleteSignatureAction();
        return;
    }
    confirmDiscard([this] {
        DeleteSignatureAction();
        // DeleteSignatureAction() has already reloaded the row while the photo was still set, so a
        // second reload has to follow once it is gone.
        m_photo = QImage();
        OrderScreenActions::call(m_actions.reloadSignatureSection);
    });
}

// Template and disbursement modes keep their bar buttons as they are. In the other modes one
// client, matched without regard to case, gets them hidden, and everyone else gets both enabled.
void SignatureCapture::restoreBarButtons()
{
    const QString current = mode();
    const bool bexton = m_state.globalClientName().toLower() == QLatin1String("bexton");
    if (current != OrderInProgress::kTemplate && current != OrderInProgress::kDisbursement) {
        if (bexton)
            OrderScreenActions::call(m_actions.hideBarButtons);
        else
            OrderScreenActions::call(m_actions.enableBarButtons, true, true);
    }
    if (current == OrderInProgress::kDraft && !bexton)
        OrderScreenActions::call(m_actions.enableBarButtons, true, true);
}

// Resets everything about the signature except m_photo, which the callers clear themselves. The
// mode, the points and the flags change before the reload at the end, so the row is built from the
// final state.
void SignatureCapture::DeleteSignatureAction()
{
    m_session.setActiveSignature(QString());
    m_signatureMode = kPad;
    m_signedAt.clear();
    m_session.clearSignature();
    OrderScreenActions::call(m_actions.preventUserEdit, false);
    m_session.setPreventEdit(OrderScreenSession::kNo);
    m_screen.isSignatureAcepted = OrderScreenSession::kNo;
    OrderScreenActions::call(m_actions.setBarLook, OrderScreenActions::BarLook::Normal);
    OrderScreenActions::call(m_actions.setTitle, m_storeBefore);
    OrderScreenActions::call(m_actions.setScrollEnabled, true);
    restoreBarButtons();
    // Unlocked, the row shows the hint and hides the clear and accept buttons.
    OrderScreenActions::call(m_actions.reloadSignatureSection);
}

// ---- photos

void SignatureCapture::takePhoto()
{
    if (hasSignature()) {
        confirmDiscard([this] { startPhoto(kCamera, true); });
        return;
    }
    startPhoto(kCamera, false);
}

void SignatureCapture::selectPhoto()
{
    if (hasSignature()) {
        confirmDiscard([this] {
            // Dropped before the chooser opens, so the photo view does not go on showing the
            // discarded picture.
            m_photo = QImage();
            startPhoto(kLibrary, true);
        });
        return;
    }
    startPhoto(kLibrary, false);
}

// afterDiscard tells whether the user has just agreed to give up a signature; it matters only when
// there is no file chooser.
void SignatureCapture::startPhoto(SignatureMode photoMode, bool afterDiscard)
{
    if (!m_options.chooseImageFile) {
        if (!afterDiscard) {
            m_signatureMode = kPad;
            methodButtonsChanged();
            // Reached only when hasSignature() was false, so this resets the row directly and asks
            // nothing.
            delete_sig();
        }
        SharedUi::basicMessage(m_presenter, localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "The camera was not found")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return;
    }
    if (mode() != OrderInProgress::kView) {
        m_session.setActiveSignature(kYes);
        OrderScreenActions::call(m_actions.preventUserEdit, true);
        OrderScreenActions::call(m_actions.setTitle,
                                 localized(QT_TRANSLATE_NOOP("OrderDetail", "Signature Entry Mode")));
    }
    m_signatureMode = photoMode;
    // The mode is switched and the points are dropped before the chooser opens, so the row already
    // shows the photo view while the user picks a file.
    m_session.clearSignature();
    methodButtonsChanged();
    std::weak_ptr<char> alive = m_alive;
    // The answer may come after the screen has gone, hence the same test as in confirmDiscard().
    m_options.chooseImageFile([this, alive](const QString &path) {
        if (!alive.expired())
            imageFileChosen(path);
    });
}

void SignatureCapture::imageFileChosen(const QString &path)
{
    if (path.isEmpty()) {
        imagePickerControllerDidCancel();
        return;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the picture's metadata; without it a photo taken with the
    // device turned could appear sideways.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        imagePickerControllerDidCancel();
        return;
    }
    imagePickerController_didFinishPickingMediaWithInfo(image);
}

void SignatureCapture::imagePickerController_didFinishPickingMediaWithInfo(const QImage &image)
{
    // Only the scaled picture is kept, so signatureText() encodes that one and not the full-size
    // file.
    m_photo = SignatureImage::ScaleImage(image);
    methodButtonsChanged();
}

void SignatureCapture::imagePickerControllerDidCancel()
{
    // Back to the empty pad: no earlier photo stays behind the pad.
    m_photo = QImage();
    // Called after the photo is cleared, because its closing reload then already shows the empty
    // pad.
    DeleteSignatureAction();
}

// Leaves the points, the lock and the flags alone and does not reload the row; a caller that wants
// the change shown has to do that.
void SignatureCapture::discardPhoto()
{
    m_photo = QImage();
    m_signatureMode = kPad;
}
