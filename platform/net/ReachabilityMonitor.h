#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <atomic>

class QTcpSocket;

// Watches whether one host can be reached. Uses the system's network information where a backend
// loads and knows the state; otherwise (and always for a loopback host, which the system's view
// says nothing about) it tries a TCP connection to the host's port on a timer.
// Lives on the UI thread; the status may be read from any thread.
class ReachabilityMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int status READ currentReachabilityStatus NOTIFY statusChanged)

public:
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    // Manual: the monitor never looks at the network; setStatus() alone changes it.
    enum class Mode { Watch, Manual };

    explicit ReachabilityMonitor(const QUrl &host, QObject *parent = nullptr, Mode mode = Mode::Watch);
    ~ReachabilityMonitor() override;

    QUrl host() const { return m_host; }
    Mode mode() const { return m_mode; }

    // Starts watching (the notifier); the first answer comes shortly after. Nothing in Manual mode.
    void start();
    void stop();
    bool isWatching() const { return m_watching; }
    // True while the system's network information decides (no host probe runs).
    bool usesSystemInformation() const { return m_useSystem; }

    // 0 when the host is not reachable, non-zero when it is reachable by any network.
    int currentReachabilityStatus() const { return m_status.load(); }
    // Takes a status as the one seen now; tells listeners when it changed.
    void setStatus(int status);
    // Whether a first status has been seen (always in Manual mode, where the status is set by hand).
    bool hasStatus() const { return m_mode == Mode::Manual || m_known.load(); }

    // Time between two host probes (default 10 s); a probe that has not connected within
    // min(interval, 5 s) counts as not reachable.
    void setProbeInterval(int ms);

signals:
    void statusChanged(ReachabilityMonitor *monitor);
    // The first status has been seen, whatever it is.
    void statusKnown(ReachabilityMonitor *monitor);

private:
    void evaluateSystemInformation();
    void probe();
    void probeDone(bool reachable);

    QUrl m_host;
    Mode m_mode;
    std::atomic<int> m_status{NotReachable};
    std::atomic<bool> m_known{false};
    bool m_watching = false;
    bool m_useSystem = false;
    int m_probeIntervalMs = 10000;
    QTimer m_probeTimer;
    QTimer m_connectTimer;
    QPointer<QTcpSocket> m_socket;
};
