#pragma once

#include <QString>

#include "app/ui/SyncBadge.h"

#include <functional>

class Presenter;
class QObject;

// The one-button alert and the "Ended Session" alert that most screens show.
namespace SharedUi {

// What a screen's copy of basicMessage adds: work before the alert (the sync screen refreshes its
// badge, the HCP picker dismisses what it presents) and work of the button besides closing.
struct MessageHooks
{
    std::function<void()> before;
    std::function<void()> onButton;
};

// An alert with the title, the message and one destructive button titled as passed, which only
// closes it (and runs hooks.onButton). Title and message are shown as given: callers translate.
void basicMessage(Presenter &presenter, const QString &title, const QString &message, const QString &button,
                  const MessageHooks &hooks = {});
// The recovery screen's copy: the button also closes the screen.
void basicMessageAndClose(Presenter &presenter, const QString &title, const QString &message, const QString &button,
                          std::function<void()> closeScreen);
// The HCP picker's copy: dismisses what the screen presents first.
void basicMessageAfterDismissing(Presenter &presenter, std::function<void()> dismissPresented, const QString &title,
                                 const QString &message, const QString &button);

// The sync screen's copy: refreshes the Sync badge first (queued on the context's thread).
void basicMessageAfterSyncBadge(Presenter &presenter, QObject *context, const SyncBadgeSources &badge,
                                const QString &title, const QString &message, const QString &button);

// "Ended Session" / "Session has expired" with the one destructive action "Login".
void showEndedSessionAlert(Presenter &presenter);
// Back to a fresh sign-in: rebuilds "tabCon" and selects its first tab. Nothing else is reset.
void sessionExpiredLoginAction(Presenter &presenter);

} // namespace SharedUi
