/*
 * Answers whether the service can be reached, from the monitor's status and the offline flags in
 * AppState, and on request proves it with a short HTTP probe. A proving call first hops to this
 * object's thread, waits there for the monitor's first status if needed, and then goes through
 * decide, executeChekingRequest and probeFinished. The probe writes its result into AppState, and
 * the waiting callers read it from there, so the state has to be set before they are run. Answers
 * go out through the event loop of the caller's context, which lets a worker thread wait for one
 * in a local loop.
 */
#include "app/net/CheckingInternet.h"

#include "app/AppState.h"
#include "app/config/BuildSettings.h"
#include "app/net/ServiceRequest.h"
#include "app/security/ServerTrust.h"
#include "platform/net/HttpCall.h"
#include "platform/net/NetLogging.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/Presenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

const QByteArray kProbeContentType = "text/html; charset=utf-8";

// Runs `fn` on the thread of `context`, later; nothing when the context is gone by then.
// The longest wait for the monitor's first status: its own connection attempt takes up to 5 s.
constexpr int kFirstStatusWaitMs = 6000;

void deliver(QObject *context, std::function<void()> fn)
{
    // Queued even when the context lives on the current thread, so a continuation never runs
    // inside the call that asked for it.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

} // namespace

// Uses the same trust rule and CA certificates as ServiceTransport::fromBuild, so the probe's
// connection is judged like that of a service call. Host and path are simply joined, so a
// configured probe path needs its leading slash.
CheckingInternet::Probe CheckingInternet::Probe::fromBuild()
{
    const BuildSettings &settings = BuildSettings::instance();
    Probe p;
    const QString path =
        settings.probePath.isEmpty() ? QStringLiteral("/Content/Images/Pillbay.png") : settings.probePath;
    p.url = QUrl(settings.productionWebHost + path);
    p.trustRule = ServerTrust::hook();
    p.extraCaCertificates = ServiceTransport::buildCertificates();
    return p;
}

CheckingInternet::CheckingInternet(AppState *state, ReachabilityMonitor *monitor, Presenter *presenter, Probe probe,
                                   QObject *parent)
    : QObject(parent), m_state(state), m_monitor(monitor), m_presenter(presenter), m_probe(std::move(probe))
{
}

ReachabilityMonitor *CheckingInternet::monitor() const
{
    return m_monitor;
}

// The working-offline flag counts only while the client allows offline mode. With a monitor status
// of 2 and the flag set, the result is 0 if offline mode is allowed and 2 if it is not. Without a
// monitor the status is 0.
int CheckingInternet::doDeepCheckingInternetService() const
{
    const int status = m_monitor ? m_monitor->currentReachabilityStatus() : 0;
    if (!m_state->offlineModeAllowedOn())
        return status;
    if (m_state->workingInOfflineMode())
        return 0;
    return status;
}

void CheckingInternet::doDeepCheckingInternetService(bool prove, QObject *context, Continuation continuation)
{
    if (!context)
        context = this;
    QPointer<QObject> target(context);
    if (QThread::currentThread() != thread()) {
        // The overlay and the probe belong to the UI thread.
        QMetaObject::invokeMethod(
            this,
            [this, prove, target, continuation] {
                if (target)
                    doDeepCheckingInternetService(prove, target, continuation);
            },
            Qt::QueuedConnection);
        return;
    }
    // At launch the monitor may not have looked yet: its "not reachable" would only be its
    // starting value, so the first decision waits for the first status (bounded by the probe's time).
    if (m_monitor && !m_monitor->hasStatus()) {
        // The signal and the timer each hold a copy of resume, but both copies share this flag, so
        // whichever fires second returns at once and the continuation is not run twice.
        auto resumed = std::make_shared<bool>(false);
        auto resume = [this, prove, target, continuation, resumed] {
            if (*resumed)
                return;
            *resumed = true;
            if (target)
                decide(prove, target, continuation);
        };
        connect(m_monitor, &ReachabilityMonitor::statusKnown, this, resume, Qt::SingleShotConnection);
        // Keeps the caller from waiting forever if the monitor never reports. The decision is then
        // made with whatever status the monitor holds.
        QTimer::singleShot(kFirstStatusWaitMs, this, resume);
        return;
    }
    decide(prove, context, continuation);
}

void CheckingInternet::decide(bool prove, QObject *context, Continuation continuation)
{
    QPointer<QObject> target(context);
    const int status = doDeepCheckingInternetService();
    // When offline mode is allowed, a non-zero status already implies that the working-offline
    // flag is clear, so the flag needs no test of its own here.
    const bool probing = prove && status != 0 && m_state->offlineModeAllowedOn();
    if (!probing) {
        deliver(context, [continuation, status] {
            if (continuation)
                continuation(status);
        });
        return;
    }
    // Only the first of several joined callers shows the overlay; one dismissal follows the probe.
    if (!m_overlayShown && m_presenter) {
        // The text is kept because the dismissal later names it, to take down this overlay and not
        // another one.
        m_overlayStatus = tr("Updating network status");
        m_presenter->showProgress(m_overlayStatus);
        m_overlayShown = true;
    }
    executeChekingRequest([this, target, continuation] {
        if (!target)
            return;
        // Read only after the probe: it is the monitor's status from the probe's start if the
        // probe succeeded, and 0 if it failed.
        const int proved = m_state->networkStatus();
        deliver(target, [continuation, proved] {
            if (continuation)
                continuation(proved);
        });
    });
}

int CheckingInternet::doDeepCheckingInternetServiceAndWait(bool prove)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // The object's own thread is refused as well as the application's, because the decision and
    // the probe are carried out there.
    if (!app || QThread::currentThread() == app->thread() || QThread::currentThread() == thread()) {
        if (prove)
            qCWarning(lcNet) << "waiting connectivity check refused on the UI thread; no probe";
        return doDeepCheckingInternetService();
    }
    int result = 0;
    QEventLoop loop;
    QObject receiver; // lives on this worker thread, so the continuation runs inside the loop
    // Capturing locals by reference works because this function stays in loop.exec until the
    // continuation has run. The answer is queued to receiver, so quit cannot come before exec and
    // be lost.
    doDeepCheckingInternetService(prove, &receiver, [&result, &loop](int status) {
        result = status;
        loop.quit();
    });
    loop.exec();
    return result;
}

void CheckingInternet::executeChekingRequest(std::function<void()> done)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, done] { executeChekingRequest(done); }, Qt::QueuedConnection);
        return;
    }
    // Added before the test for a running probe, so that a caller who joins one is still told when
    // it ends.
    if (done)
        m_probeWaiters.append(std::move(done));
    if (m_probing)
        return;
    m_probing = true;
    // A successful probe leaves this value as it is, so the status that callers get is the one the
    // monitor had when the probe began.
    m_state->setNetworkStatus(m_monitor ? m_monitor->currentReachabilityStatus() : 0);

    HttpRequest request;
    request.url = m_probe.url;
    request.method = "POST";
    request.headers = {{"Content-Type", kProbeContentType}, {"Accept", kProbeContentType}};
    request.totalTimeoutMs = m_probe.timeoutMs;
    request.idleTimeoutMs = m_probe.timeoutMs;
    request.trustHook = m_probe.trustRule;
    request.extraCaCertificates = m_probe.extraCaCertificates;
    HttpCall::send(request, this, [this](const HttpResponse &response) {
        // The status code is not looked at: a 404 with an error page counts as reachable, a 204
        // without a body does not.
        probeFinished(!response.transportError && !response.body.isEmpty());
    });
}

void CheckingInternet::probeFinished(bool success)
{
    if (success) {
        m_state->setWorkingInOfflineMode(false);
    } else {
        qCInfo(lcNet) << "connectivity probe failed; working offline";
        // With offline mode allowed, the flag makes later decisions return 0 without a new probe
        // until something clears it.
        m_state->setWorkingInOfflineMode(true);
        m_state->setNetworkStatus(0);
    }
    // Cleared before the waiters run, so a waiter that asks for another probe starts a new one and
    // does not join the one that has just ended.
    m_probing = false;
    if (m_overlayShown) {
        m_overlayShown = false;
        // Tells the destructor that an overlay is still up during the delay, although
        // m_overlayShown is already false.
        m_dismissPending = true;
        QTimer::singleShot(kDismissDelayMs, this, &CheckingInternet::dismiss);
    }
    // The list is taken out first, because a waiter may append to m_probeWaiters while this loop
    // runs. New entries then belong to the next probe.
    const QList<std::function<void()>> waiters = std::move(m_probeWaiters);
    m_probeWaiters.clear();
    for (const auto &waiter : waiters)
        waiter();
}

void CheckingInternet::dismiss()
{
    m_dismissPending = false;
    // Only its own overlay: the caller it answered may have put up its own since.
    if (m_presenter)
        m_presenter->dismissProgressShowing(m_overlayStatus);
}

// The dismissal timer is tied to this object and will not fire once it is gone, so a pending
// dismissal has to be done here. The presenter is held by a plain pointer and must outlive this
// object.
CheckingInternet::~CheckingInternet()
{
    if ((m_overlayShown || m_dismissPending) && m_presenter)
        m_presenter->dismissProgressShowing(m_overlayStatus);
}
