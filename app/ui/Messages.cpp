/*
 * Builds the alerts that screens share and hands them to the presenter. The basicMessage variants
 * differ only in which hook they fill: work before the alert or work of its button. The
 * ended-session alert stands apart, and its button leads to sessionExpiredLoginAction.
 */
#include "app/ui/Messages.h"

#include "app/ui/UiTexts.h"
#include "platform/ui/Presenter.h"

namespace SharedUi {

void basicMessage(Presenter &presenter, const QString &title, const QString &message, const QString &button,
                  const MessageHooks &hooks)
{
    // Runs to its end before the alert is presented; an empty hook is skipped, as calling an empty
    // std::function throws.
    if (hooks.before)
        hooks.before();
    presenter.presentAlert(title, message, {{button, Presenter::ActionStyle::Destructive, hooks.onButton}});
}

void basicMessageAndClose(Presenter &presenter, const QString &title, const QString &message, const QString &button,
                          std::function<void()> closeScreen)
{
    basicMessage(presenter, title, message, button, {{}, std::move(closeScreen)});
}

void basicMessageAfterDismissing(Presenter &presenter, std::function<void()> dismissPresented, const QString &title,
                                 const QString &message, const QString &button)
{
    basicMessage(presenter, title, message, button, {std::move(dismissPresented), {}});
}

void basicMessageAfterSyncBadge(Presenter &presenter, QObject *context, const SyncBadgeSources &badge,
                                const QString &title, const QString &message, const QString &button)
{
    // Capturing by reference works because the before hook is called within basicMessage; an
    // onButton hook would need copies.
    basicMessage(presenter, title, message, button, {[&] { updateSyncBadgeQueued(context, badge); }, {}});
}

void showEndedSessionAlert(Presenter &presenter)
{
    // The action keeps the presenter's address, so the presenter must outlive the alert.
    Presenter *target = &presenter;
    presenter.presentAlert(uiText(QT_TRANSLATE_NOOP("SharedUi", "Ended Session")),
                           uiText(QT_TRANSLATE_NOOP("SharedUi", "Session has expired")),
                           {{uiText(QT_TRANSLATE_NOOP("SharedUi", "Login")), Presenter::ActionStyle::Destructive,
                             [target] { sessionExpiredLoginAction(*target); }}});
}

void sessionExpiredLoginAction(Presenter &presenter)
{
    presenter.replaceRoot(QStringLiteral("tabCon"), 0);
}

} // namespace SharedUi
