#pragma once

#include "orderentry/screen/OrderScreenActions.h"
#include "orderentry/screen/OrderScreenModel.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class OrderScreenSession;
class Presenter;

// The signature row of the order screen: signature entry mode, the accept checks, the lock after
// acceptance, clearing with confirmation, and a photographed signature chosen as a picture file.
// Holds what only the row needs (`signatureMode`, the photo of view 888, the signing time); the
// screen's state, the shared session and the presenter are the screen's. UI thread only.
class SignatureCapture
{
public:
    // `signatureMode`: how the order is signed.
    enum SignatureMode : quint64 { kPad = 1, kCamera = 2, kLibrary = 3 };
    // The fewest point-list entries (stroke ends included) a drawn signature needs.
    static constexpr qsizetype kMinimumEntries = 10;
    // The photo view.
    static constexpr int kPhotoViewTag = 888;

    // The screen's file chooser: it asks for a picture file and calls back with its path, or with
    // an empty path when the rep cancels.
    using ImageFileChooser = std::function<void(std::function<void(const QString &path)> chosen)>;

    struct Options
    {
        // Whether the order has a staging row with `user_input` above 0.
        std::function<bool()> hasQuantity;
        // None: neither camera nor library can give a photo ("The camera was not found").
        ImageFileChooser chooseImageFile;
        std::function<QDateTime()> clock; // the system clock when empty
        QLocale locale = QLocale::system();
    };

    SignatureCapture(const AppState &state, OrderScreenState &screen, OrderScreenSession &session, Presenter &presenter,
                     OrderScreenActions actions, Options options);
    ~SignatureCapture();
    SignatureCapture(const SignatureCapture &) = delete;
    SignatureCapture &operator=(const SignatureCapture &) = delete;

    // The title restored when entry mode ends (the screen's title at the end of its load).
    void setStoreBefore(const QString &title) { m_storeBefore = title; }
    QString storeBefore() const { return m_storeBefore; }

    quint64 signatureMode() const { return m_signatureMode; }
    // The photo shown in view 888 (scaled to fit 160 x 160); null when there is none.
    QImage photo() const { return m_photo; }
    // Label 554 after acceptance: the signing time in the short date and time styles.
    QString signedAt() const { return m_signedAt; }
    // A drawn signature or a photo is there.
    bool hasSignature() const;
    // The pad's point list holds at least kMinimumEntries entries.
    bool meetsMinimum() const;
    // What the order carries as `Signature`: the point text for the pad, the JPEG Base64 of the photo.
    QString signatureText() const;

    // Signature entry mode: a touch on the pad ("SteadySignature"), a method button, or a request
    // switched on.
    void scrollToBottom();

    enum class AcceptOutcome { NoQuantity, NotificationRefused, SignatureInvalid, Accepted };
    // The accept button (553): quantities, then the notification targets, then the signature.
    AcceptOutcome accept_sig();

    // The clear button (552) and the pad button (771): asks before discarding a signature.
    void delete_sig();
    void selectSignature() { delete_sig(); }
    // Back to the empty pad, unlocked.
    void DeleteSignatureAction();

    // The camera (772) and library (773) buttons: a picture file through the screen's chooser.
    void takePhoto();
    void selectPhoto();
    // The chooser's answer: a picture shown scaled in view 888; a cancel or a file that holds no
    // picture resets the row to the empty pad.
    void imageFileChosen(const QString &path);
    void imagePickerController_didFinishPickingMediaWithInfo(const QImage &image);
    void imagePickerControllerDidCancel();
    // Drops the photo and returns to the pad (a signature request replaces the signature).
    void discardPhoto();

    // Which method buttons show (771 pad, 772 camera, 773 library) and whether the pad (322) or
    // the photo view (888) is shown. None in mode "VIEW" (the row is read-only there).
    struct MethodButtons
    {
        bool padButtonShown = false;
        bool padButtonEnabled = false;
        bool cameraButtonShown = false;
        bool cameraButtonEnabled = false;
        bool libraryButtonShown = false;
        bool libraryButtonEnabled = false;
        bool padShown = true;
        bool photoShown = false;

        bool operator==(const MethodButtons &) const = default;
    };
    std::optional<MethodButtons> buttonSignatureManager() const;
    // (Mode not "DISBURSEMENT" and full options on orders) or (mode "DISBURSEMENT", the client can
    // disburse and full options on disbursements).
    bool fullSignatureOptions() const;

    // The lock after acceptance: the screen's edit lock, the pad refusing touches, Done enabled,
    // Save Draft and the template menu disabled.
    void SigMode_Prevent();
    // The reverse (not called by the screen itself).
    void SigMode_Clear();
    // The client whose instructions stay editable after acceptance ("tulvo").
    static bool instructionsStayEditable(const AppState &state);

private:
    QString mode() const;
    void confirmDiscard(std::function<void()> onYes);
    void startPhoto(SignatureMode photoMode, bool afterDiscard);
    void methodButtonsChanged();
    void restoreBarButtons();

    const AppState &m_state;
    OrderScreenState &m_screen;
    OrderScreenSession &m_session;
    Presenter &m_presenter;
    OrderScreenActions m_actions;
    Options m_options;
    QString m_storeBefore;
    quint64 m_signatureMode = kPad;
    QImage m_photo;
    QString m_signedAt;
    // Alive while this object is: alert buttons pressed after the screen went do nothing.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
