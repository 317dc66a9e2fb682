#pragma once

#include "platform/net/HttpRequest.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <functional>

class AppState;
class Presenter;
class ReachabilityMonitor;

// The connectivity decision every screen asks before work that needs the service: the monitor's
// status, the client's offline-mode option and the working-offline flag, proved on demand by a
// short request to the service's web host (the probe). Lives on the UI thread; the probe never
// blocks it: the proving form hands its status to a continuation.
class CheckingInternet : public QObject
{
    Q_OBJECT

public:
    using Continuation = std::function<void(int status)>;

    // The probe request: a POST without body, "text/html; charset=utf-8" for "Content-Type" and
    // "Accept", 5 s; it succeeds on an answer with a body, whatever its status.
    struct Probe
    {
        QUrl url;
        int timeoutMs = 5000;
        TrustHook trustRule;
        QList<QSslCertificate> extraCaCertificates;

        // The production web host of the build with the probe path, the build's trust rule and CAs.
        static Probe fromBuild();
    };

    static constexpr int kDismissDelayMs = 400;

    CheckingInternet(AppState *state, ReachabilityMonitor *monitor, Presenter *presenter, Probe probe,
                     QObject *parent = nullptr);
    // A screen that goes while its overlay shows (or waits for its dismissal) takes the overlay along.
    ~CheckingInternet() override;

    // The decision without the probe, at once, from any thread: 0 = offline, non-zero = online.
    int doDeepCheckingInternetService() const;
    // The decision. With `prove`, the client's offline mode allowed, no working-offline flag and a
    // reachable host, the probe runs behind the overlay "Updating network status" (dismissed 0.4 s
    // after) and the continuation gets `networkStatus`. Otherwise it gets the decision without the
    // probe. The continuation runs once, later, on the thread of `context` (dropped when the
    // context is destroyed first). Callable from any thread; the probe runs on this object's.
    void doDeepCheckingInternetService(bool prove, QObject *context, Continuation continuation);
    // The same for a worker thread, which waits in a local event loop. On the UI thread it is
    // refused (a wait there would freeze the screen) and gives the decision without the probe.
    int doDeepCheckingInternetServiceAndWait(bool prove);

    // Runs the probe: `networkStatus` := the monitor's status; a failed probe sets
    // `workingInOfflineMode` and `networkStatus` 0, a successful one clears the flag. Probes asked
    // for while one runs join it. `done` runs on this object's thread when the state has been set.
    void executeChekingRequest(std::function<void()> done = {});
    // Dismisses the progress overlay.
    void dismiss();

    bool isProbing() const { return m_probing; }
    ReachabilityMonitor *monitor() const;
    AppState *state() const { return m_state; }

private:
    void probeFinished(bool success);
    // The decision once the monitor has a status (or the wait for one is over).
    void decide(bool prove, QObject *context, Continuation continuation);

    AppState *m_state;
    QPointer<ReachabilityMonitor> m_monitor;
    Presenter *m_presenter;
    Probe m_probe;
    bool m_probing = false;
    bool m_overlayShown = false;   // by a proving decision, for the running probe
    QString m_overlayStatus;       // the text of the overlay it put up
    bool m_dismissPending = false; // the overlay's dismissal is scheduled
    QList<std::function<void()>> m_probeWaiters;
};
