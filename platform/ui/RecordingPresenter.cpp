/*
 * Implements the presenter without a screen, for tests: each call is kept in a list for its kind
 * and as a line in one log, in call order. The alert kinds all pass through present, and closing
 * one clears its open flag instead of removing it, so indices stay valid and earlier alerts can
 * still be inspected. press, typeText and answerImageChooser play the user's part, and pressing or
 * answering runs the controller's handler at once, inside the call.
 */
#include "platform/ui/RecordingPresenter.h"

#include <utility>

namespace {
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

QStringList RecordingPresenter::Alert::actionTitles() const
{
    QStringList titles;
    for (const Action &action : actions)
        titles.append(action.title);
    return titles;
}

// The first action with this title decides. An unknown title also gives Default, so only
// actionTitles tells a missing button from a default one.
Presenter::ActionStyle RecordingPresenter::Alert::styleOf(const QString &actionTitle) const
{
    for (const Action &action : actions)
        if (action.title == actionTitle)
            return action.style;
    return ActionStyle::Default;
}

void RecordingPresenter::present(Alert alert)
{
    QStringList buttons;
    for (const Action &action : alert.actions)
        buttons.append(action.title + QLatin1Char(':') + Presenter::styleName(action.style));
    const QString kind = alert.sheet       ? QStringLiteral("sheet")
                         : alert.textField ? QStringLiteral("textalert")
                                           : QStringLiteral("alert");
    // A line reads like: alert "Delete" "Sure?" [No:cancel,Yes:destructive]. Passing the four
    // texts to a single arg call keeps a "%1" inside a title from being filled in by a later one.
    // The line is built before the alert is moved into the list.
    m_log.append(QStringLiteral("%1 %2 %3 [%4]")
                     .arg(kind, quoted(alert.title), quoted(alert.message), buttons.join(QLatin1Char(','))));
    m_alerts.append(std::move(alert));
}

void RecordingPresenter::presentAlert(const QString &title, const QString &message, const QList<Action> &actions)
{
    present({title, message, actions, false, {}, true, false, {}, {}});
}

bool RecordingPresenter::withdrawAlert(const QString &title, const QString &message)
{
    // Newest first and open ones only, so an equal alert closed earlier is not matched. No handler
    // runs, which is what sets this apart from press.
    for (int i = int(m_alerts.size()) - 1; i >= 0; --i) {
        Alert &alert = m_alerts[i];
        if (alert.open && !alert.sheet && alert.title == title && alert.message == message) {
            alert.open = false;
            m_log.append(QStringLiteral("withdraw %1").arg(quoted(title)));
            return true;
        }
    }
    return false;
}

void RecordingPresenter::presentTextFieldAlert(const QString &title, const QString &message, const QString &placeholder,
                                               const QList<TextAction> &actions, int maxLength)
{
    // Shared by the recorded alert and its buttons' closures: typeText fills it, and a later press
    // hands its content to the handler. It stays empty when nothing is typed.
    auto text = std::make_shared<QString>();
    QList<Action> buttons;
    for (const TextAction &action : actions)
        buttons.append({action.title, action.style, [handler = action.handler, text] {
                            if (handler)
                                handler(*text);
                        }});
    present({title, message, buttons, false, {}, true, true, placeholder, text, qMax(0, maxLength)});
}

bool RecordingPresenter::typeText(const QString &text)
{
    // Finds the newest open alert that has a text field, even if an alert without one was
    // presented after it.
    for (int i = int(m_alerts.size()) - 1; i >= 0; --i) {
        if (m_alerts.at(i).open && m_alerts.at(i).fieldText) {
            // As the field does: what goes past its limit is not taken.
            const int limit = m_alerts.at(i).maxLength;
            *m_alerts[i].fieldText = limit > 0 ? text.left(limit) : text;
            // The log gets the text as typed, before the cut: with a limit of 3, typing "abcd"
            // logs "abcd" while the handler receives "abc".
            m_log.append(QStringLiteral("type %1").arg(quoted(text)));
            return true;
        }
    }
    return false;
}

void RecordingPresenter::presentActionSheet(const QString &title, const QString &message, const QList<Action> &actions,
                                            const QString &anchor)
{
    present({title, message, actions, true, anchor, true, false, {}, {}});
}

bool RecordingPresenter::press(const QString &actionTitle)
{
    // The newest open alert with such a button is taken; a newer one without it does not stand in
    // the way.
    for (int i = int(m_alerts.size()) - 1; i >= 0; --i)
        if (m_alerts.at(i).open && m_alerts.at(i).actionTitles().contains(actionTitle))
            return press(i, actionTitle);
    return false;
}

// The index counts closed alerts too, so it is a position in the whole record and not in the list
// from openAlerts.
bool RecordingPresenter::press(int alertIndex, const QString &actionTitle)
{
    if (alertIndex < 0 || alertIndex >= m_alerts.size() || !m_alerts.at(alertIndex).open)
        return false;
    // A copy, because the handler may present another alert. That appends to m_alerts and can move
    // its elements while the action is still running.
    const QList<Action> actions = m_alerts.at(alertIndex).actions;
    for (const Action &action : actions) {
        if (action.title != actionTitle)
            continue;
        // Closed before the handler runs: a handler may present the next alert.
        m_alerts[alertIndex].open = false;
        m_log.append(QStringLiteral("press %1").arg(quoted(actionTitle)));
        if (action.handler)
            action.handler();
        return true;
    }
    return false;
}

// Returns copies, oldest first.
QList<RecordingPresenter::Alert> RecordingPresenter::openAlerts() const
{
    QList<Alert> open;
    for (const Alert &alert : m_alerts)
        if (alert.open)
            open.append(alert);
    return open;
}

void RecordingPresenter::showBanner(const QString &title, const QString &description, BannerType type, int durationMs)
{
    // The duration is recorded as passed; 0 or less is not replaced by a default as QmlPresenter
    // does.
    m_banners.append({title, description, type, durationMs});
    m_log.append(QStringLiteral("banner %1 %2 %3 %4ms")
                     .arg(Presenter::bannerTypeName(type), quoted(title), quoted(description))
                     .arg(durationMs));
}

void RecordingPresenter::showProgress(const QString &status)
{
    m_overlays.append({OverlayEvent::Show, status, {}, -1});
    m_log.append(QStringLiteral("progress %1").arg(quoted(status)));
}

void RecordingPresenter::dismissProgress()
{
    // Recorded even when no overlay shows, whereas QmlPresenter ignores such a call.
    m_overlays.append({OverlayEvent::Dismiss, {}, {}, -1});
    m_log.append(QStringLiteral("dismiss"));
}

void RecordingPresenter::dismissProgressShowing(const QString &status)
{
    // The overlay shows what its last event (the sync overlay's aside) put up.
    for (auto it = m_overlays.crbegin(); it != m_overlays.crend(); ++it) {
        if (it->event == OverlayEvent::SyncShow || it->event == OverlayEvent::SyncHide)
            continue;
        if (it->event == OverlayEvent::Show && it->text == status)
            dismissProgress();
        // The search must stop at the first event that counts. dismissProgress has also appended
        // to the list by then, which can invalidate the iterator.
        return;
    }
}

void RecordingPresenter::endProgress(Ending ending, const QString &text)
{
    const bool success = ending == Ending::Success;
    // No timer runs here, so no dismissal follows by itself and the ending stays the last progress
    // event until another call.
    m_overlays.append({success ? OverlayEvent::EndSuccess : OverlayEvent::EndError, text, {}, -1});
    m_log.append(
        QStringLiteral("%1 %2").arg(success ? QStringLiteral("success") : QStringLiteral("error"), quoted(text)));
}

void RecordingPresenter::showSyncOverlay(const QString &title, const QString &detail, double progress)
{
    m_overlays.append({OverlayEvent::SyncShow, title, detail, progress});
    m_log.append(QStringLiteral("sync %1 %2 %3").arg(quoted(title), quoted(detail)).arg(progress));
}

void RecordingPresenter::hideSyncOverlay()
{
    m_overlays.append({OverlayEvent::SyncHide, {}, {}, -1});
    m_log.append(QStringLiteral("sync hide"));
}

void RecordingPresenter::setTabBadge(int tag, const QString &badge)
{
    if (badge.isEmpty())
        m_badges.remove(tag);
    else
        m_badges.insert(tag, badge);
    // m_badges holds only the current texts, while this list gets every call, repeats of the same
    // badge included.
    m_badgeChanges.append({tag, badge});
    m_log.append(QStringLiteral("badge %1 %2").arg(tag).arg(quoted(badge)));
}

void RecordingPresenter::performSegue(const QString &identifier, QObject *source)
{
    m_segues.append({identifier, source});
    m_log.append(QStringLiteral("segue %1").arg(quoted(identifier)));
}

void RecordingPresenter::replaceRoot(const QString &storyboardIdentifier, int selectedTab)
{
    // Whatever the old root presented goes away with it.
    for (Alert &alert : m_alerts)
        alert.open = false;
    m_roots.append({storyboardIdentifier, selectedTab});
    m_log.append(QStringLiteral("root %1 %2").arg(quoted(storyboardIdentifier)).arg(selectedTab));
}

bool RecordingPresenter::openUrl(const QUrl &url)
{
    // Invalid addresses are recorded too, and the result does not depend on the address.
    m_urls.append(url);
    m_log.append(QStringLiteral("url %1").arg(url.toString()));
    return m_openUrlResult;
}

void RecordingPresenter::setClipboardText(const QString &text)
{
    m_clipboard.append(text);
    m_log.append(QStringLiteral("clipboard %1").arg(quoted(text)));
}

void RecordingPresenter::chooseImageFile(const QString &title, std::function<void(const QString &path)> chosen)
{
    // As in QmlPresenter, a request that is replaced gets "". This happens first, so whatever its
    // callback logs comes before the line of the new request.
    if (auto previous = std::exchange(m_imageChosen, nullptr))
        previous(QString());
    m_imageChooserTitles.append(title);
    m_log.append(QStringLiteral("image chooser %1").arg(quoted(title)));
    // An empty callback still counts as a pending request, so answerImageChooser returns true for
    // it.
    m_imageChosen = chosen ? std::move(chosen) : [](const QString &) {};
}

bool RecordingPresenter::answerImageChooser(const QString &path)
{
    // Emptied before the call so that the callback can open a new chooser, which then waits for
    // its own answer. An empty path plays a cancelled dialog.
    auto chosen = std::exchange(m_imageChosen, nullptr);
    if (!chosen)
        return false;
    chosen(path);
    return true;
}

// Resets by assigning a newly made presenter. A chooser request still waiting is dropped without
// its callback being called.
void RecordingPresenter::clear()
{
    *this = RecordingPresenter();
}
