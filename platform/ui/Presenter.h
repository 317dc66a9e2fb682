#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// How a controller shows anything: alerts, sheets, banners, overlays, transitions, badges.
// Controllers never draw; the app implements this in QML, tests with RecordingPresenter.
// Every call is made on the UI thread.
class Presenter
{
public:
    enum class ActionStyle { Default, Cancel, Destructive };
    enum class BannerType { Error, Success, Info };
    enum class Ending { Success, Error };

    struct Action
    {
        QString title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler; // may be empty: the button only closes the alert
        bool checked = false;          // a sheet's choice that is the current one: drawn with a check mark
    };
    // A button of an alert with a text field: its handler gets the field's text.
    struct TextAction
    {
        QString title;
        ActionStyle style = ActionStyle::Default;
        std::function<void(const QString &text)> handler; // may be empty
    };

    virtual ~Presenter() = default;

    // The names the views and the test logs use: "default", "cancel", "destructive".
    static QString styleName(ActionStyle style)
    {
        switch (style) {
        case ActionStyle::Cancel:
            return QStringLiteral("cancel");
        case ActionStyle::Destructive:
            return QStringLiteral("destructive");
        case ActionStyle::Default:
            break;
        }
        return QStringLiteral("default");
    }
    // "error", "success", "info".
    static QString bannerTypeName(BannerType type)
    {
        switch (type) {
        case BannerType::Error:
            return QStringLiteral("error");
        case BannerType::Success:
            return QStringLiteral("success");
        case BannerType::Info:
            break;
        }
        return QStringLiteral("info");
    }

    // An alert with its actions, shown on top of whatever is presented.
    virtual void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) = 0;
    // Takes the open alert with this title and message off the screen, as if it had never shown:
    // none of its actions runs. An alert whose condition has passed goes this way. False when no
    // such alert shows.
    virtual bool withdrawAlert(const QString &title, const QString &message) = 0;
    // An alert with one text field (empty, showing the placeholder) under its message. With a
    // maximum length above 0 the field holds at most that many characters: a key beyond it is
    // refused and a paste is cut to what fits.
    virtual void presentTextFieldAlert(const QString &title, const QString &message, const QString &placeholder,
                                       const QList<TextAction> &actions, int maxLength = 0) = 0;
    // A choice of actions; a popover anchored at the named item on a tablet.
    virtual void presentActionSheet(const QString &title, const QString &message, const QList<Action> &actions,
                                    const QString &anchor = {}) = 0;
    // A transient notice that goes away by itself.
    virtual void showBanner(const QString &title, const QString &description, BannerType type,
                            int durationMs = 3000) = 0;

    // The progress overlay of every screen but sync.
    virtual void showProgress(const QString &status) = 0;
    virtual void dismissProgress() = 0;
    // Dismisses the overlay only while it still shows this status: an overlay that another step put
    // up in its place since (the order's "Saving order..." after the connectivity probe) stays.
    virtual void dismissProgressShowing(const QString &status) = 0;
    // Ends the overlay with a mark and a text; it then goes away by itself.
    virtual void endProgress(Ending ending, const QString &text) = 0;

    // The sync screen's overlay: title, detail, dimmed background, indeterminate (progress < 0) or 0..1.
    virtual void showSyncOverlay(const QString &title, const QString &detail, double progress = -1) = 0;
    virtual void hideSyncOverlay() = 0;

    // Badge of the tab item with this tag; an empty text removes it.
    virtual void setTabBadge(int tag, const QString &badge) = 0;
    // A transition by its identifier, from the given source controller.
    virtual void performSegue(const QString &identifier, QObject *source) = 0;
    // Rebuilds the root from the controller with this storyboard identifier and selects a tab.
    virtual void replaceRoot(const QString &storyboardIdentifier, int selectedTab) = 0;

    virtual bool openUrl(const QUrl &url) = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // Asks the rep for a picture file. `chosen` runs once: with the file's path, or with "" when the
    // rep cancels or another request takes the chooser's place.
    virtual void chooseImageFile(const QString &title, std::function<void(const QString &path)> chosen) = 0;
};
