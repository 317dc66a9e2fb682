/*
 * Keeps the state of the alerts, banner, overlays, badges and image chooser, and emits signals
 * from which the QML side redraws. Alerts, text field alerts and sheets share one stack; a tap
 * comes back by id through trigger or cancel, which take the entry off before finish runs a
 * handler. Two single-shot timers end the banner and a finished progress overlay. Transitions and
 * root replacement go out as signals for the shell to carry out.
 */
#include "platform/ui/QmlPresenter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcUi, "pillbay.ui")

namespace {
constexpr int defaultBannerMs = 3000;
} // namespace

QmlPresenter::QmlPresenter(QObject *parent) : QObject(parent)
{
    m_bannerTimer.setSingleShot(true);
    connect(&m_bannerTimer, &QTimer::timeout, this, &QmlPresenter::hideBanner);
    m_endingTimer.setSingleShot(true);
    connect(&m_endingTimer, &QTimer::timeout, this, &QmlPresenter::dismissProgress);
}

void QmlPresenter::presentAlert(const QString &title, const QString &message, const QList<Action> &actions)
{
    // Always on top of whatever is shown, sheets and other alerts included.
    m_alerts.push({0, title, message, actions, false, {}, false, {}, {}});
}

bool QmlPresenter::withdrawAlert(const QString &title, const QString &message)
{
    const QList<AlertStack::Entry> &entries = m_alerts.entries();
    // Searched from the top, so of two alerts with the same title and message the newer one goes.
    // Sheets are passed over even when their texts match.
    for (qsizetype row = entries.size() - 1; row >= 0; --row) {
        const AlertStack::Entry &entry = entries.at(row);
        if (!entry.sheet && entry.title == title && entry.message == message)
            return m_alerts.take(entry.id, nullptr);
    }
    return false;
}

void QmlPresenter::presentTextFieldAlert(const QString &title, const QString &message, const QString &placeholder,
                                         const QList<TextAction> &actions, int maxLength)
{
    // One string is shared by the stack entry and the closures of its buttons. setAlertText writes
    // it while the alert is open, and the pressed button still reads it after trigger has taken
    // the entry off the stack.
    auto text = std::make_shared<QString>();
    QList<Action> buttons;
    // Each TextAction is wrapped as a plain Action so that trigger and cancel need no special
    // case. The wrapper itself is never empty, hence its own check for an empty handler.
    for (const TextAction &action : actions)
        buttons.append({action.title, action.style, [handler = action.handler, text] {
                            if (handler)
                                handler(*text);
                        }});
    m_alerts.push({0, title, message, buttons, false, {}, true, placeholder, text, qMax(0, maxLength)});
}

bool QmlPresenter::setAlertText(int alertId, const QString &text)
{
    for (const AlertStack::Entry &entry : m_alerts.entries()) {
        // fieldText is null for plain alerts and sheets, so their ids give false. With a limit of
        // 5, "abcdefg" is kept as "abcde".
        if (entry.id == alertId && entry.fieldText) {
            // The field's own limit, whatever the view let through.
            *entry.fieldText = entry.maxLength > 0 ? text.left(entry.maxLength) : text;
            return true;
        }
    }
    return false;
}

void QmlPresenter::presentActionSheet(const QString &title, const QString &message, const QList<Action> &actions,
                                      const QString &anchor)
{
    m_alerts.push({0, title, message, actions, true, anchor, false, {}, {}});
}

bool QmlPresenter::trigger(int alertId, int actionIndex)
{
    const auto &entries = m_alerts.entries();
    const auto it = std::find_if(entries.cbegin(), entries.cend(),
                                 [alertId](const AlertStack::Entry &e) { return e.id == alertId; });
    // The index is checked before anything is taken, so a wrong one leaves the alert open.
    if (it == entries.cend() || actionIndex < 0 || actionIndex >= it->actions.size())
        return false;
    // finish works on this local entry because the iterator points into the stack's list and must
    // not be used once take has removed the row.
    AlertStack::Entry entry;
    m_alerts.take(alertId, &entry);
    finish(entry, actionIndex);
    return true;
}

bool QmlPresenter::cancel(int alertId)
{
    AlertStack::Entry entry;
    if (!m_alerts.take(alertId, &entry))
        return false;
    // The first cancel-style action runs, if there is one. Without one the entry still closes and
    // the result is still true.
    for (int i = 0; i < entry.actions.size(); ++i) {
        if (entry.actions.at(i).style == ActionStyle::Cancel) {
            finish(entry, i);
            break;
        }
    }
    return true;
}

void QmlPresenter::finish(const AlertStack::Entry &entry, int actionIndex)
{
    // The alert is already closed, so a handler that presents another alert leaves that one shown.
    if (const auto &handler = entry.actions.at(actionIndex).handler)
        handler();
}

void QmlPresenter::showBanner(const QString &title, const QString &description, BannerType type, int durationMs)
{
    m_bannerTitle = title;
    m_bannerDescription = description;
    m_bannerType = Presenter::bannerTypeName(type);
    m_bannerDuration = durationMs > 0 ? durationMs : defaultBannerMs;
    m_bannerVisible = true;
    // Starting a running timer restarts it, so a banner that replaces another gets its full time,
    // not what was left of the first.
    m_bannerTimer.start(m_bannerDuration);
    emit bannerChanged();
}

void QmlPresenter::hideBanner()
{
    m_bannerTimer.stop();
    // The timer and the view can both call this; the check keeps a second call from signalling
    // again.
    if (!m_bannerVisible)
        return;
    m_bannerVisible = false;
    emit bannerChanged();
}

void QmlPresenter::showProgress(const QString &status)
{
    // An ending may still be counting down. Without this stop, with the default 1500 ms, an
    // overlay shown 1000 ms after endProgress would vanish 500 ms later.
    m_endingTimer.stop();
    m_progressVisible = true;
    m_progressStatus = status;
    m_progressEnding.clear();
    emit progressChanged();
}

void QmlPresenter::dismissProgress()
{
    m_endingTimer.stop();
    if (!m_progressVisible)
        return;
    m_progressVisible = false;
    m_progressEnding.clear();
    emit progressChanged();
}

void QmlPresenter::dismissProgressShowing(const QString &status)
{
    // The check on the ending matters when its text equals the status: a mark being shown keeps
    // its full time.
    if (m_progressVisible && m_progressEnding.isEmpty() && m_progressStatus == status)
        dismissProgress();
}

void QmlPresenter::endProgress(Ending ending, const QString &text)
{
    // Set here too, so an ending shows even when no showProgress came before it.
    m_progressVisible = true;
    m_progressStatus = text;
    m_progressEnding = ending == Ending::Success ? QStringLiteral("success") : QStringLiteral("error");
    m_endingTimer.start(m_endingDuration);
    emit progressChanged();
}

void QmlPresenter::setEndingDuration(int ms)
{
    // 0 is accepted and ends the overlay as soon as the event loop runs the timer. A countdown
    // already running keeps the duration it was started with.
    if (ms == m_endingDuration || ms < 0)
        return;
    m_endingDuration = ms;
    emit endingDurationChanged();
}

// Each call replaces all three values, so a caller reports progress by calling again. A progress
// of -0.5 is stored as -1 and 1.2 as 1.
void QmlPresenter::showSyncOverlay(const QString &title, const QString &detail, double progress)
{
    m_syncVisible = true;
    m_syncTitle = title;
    m_syncDetail = detail;
    // Below 0 means indeterminate; a determinate value never leaves 0..1.
    m_syncProgress = progress < 0 ? -1 : std::min(progress, 1.0);
    emit syncOverlayChanged();
}

void QmlPresenter::hideSyncOverlay()
{
    if (!m_syncVisible)
        return;
    m_syncVisible = false;
    emit syncOverlayChanged();
}

void QmlPresenter::setTabBadge(int tag, const QString &badge)
{
    // value() gives an empty string for a tag without a badge, so removing a badge that is not
    // there returns here without a signal.
    if (m_badges.value(tag) == badge)
        return;
    if (badge.isEmpty())
        m_badges.remove(tag);
    else
        m_badges.insert(tag, badge);
    emit tabBadgeChanged(tag, badge);
    emit badgesChanged();
}

QVariantMap QmlPresenter::badges() const
{
    // QVariantMap takes only string keys, so the badge of tag 2 is found under "2".
    QVariantMap map;
    for (auto it = m_badges.cbegin(); it != m_badges.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

void QmlPresenter::performSegue(const QString &identifier, QObject *source)
{
    emit segueRequested(identifier, source);
}

void QmlPresenter::replaceRoot(const QString &storyboardIdentifier, int selectedTab)
{
    // Alerts and sheets belong to the root that is going away.
    m_alerts.clear();
    emit rootReplacementRequested(storyboardIdentifier, selectedTab);
}

bool QmlPresenter::openUrl(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty()) {
        qCWarning(lcUi) << "not opening an invalid address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void QmlPresenter::setClipboardText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void QmlPresenter::chooseImageFile(const QString &title, std::function<void(const QString &path)> chosen)
{
    // One chooser at a time: the one it replaces is told nothing was chosen.
    if (auto previous = std::exchange(m_imageChosen, nullptr))
        previous(QString());
    m_imageChooserTitle = title;
    // imageChooserVisible reads whether m_imageChosen is set. An empty callback is therefore
    // replaced by one that does nothing, or the chooser would not show.
    m_imageChosen = chosen ? std::move(chosen) : [](const QString &) {};
    emit imageChooserChanged();
}

void QmlPresenter::imageFileChosen(const QUrl &file)
{
    // Emptied before the callback runs: the chooser already counts as closed when the signal goes
    // out, the callback may open another one, and a second answer finds nothing to call.
    auto chosen = std::exchange(m_imageChosen, nullptr);
    if (!chosen)
        return;
    emit imageChooserChanged();
    // Only a file on this device: a remote address from the dialog is no picture to read.
    chosen(file.isLocalFile() ? file.toLocalFile() : QString());
}
