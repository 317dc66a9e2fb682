/*
 * Decides whether a host is reachable from one of two sources, the system's network information or
 * its own TCP probes, and publishes the result through setStatus(). Each system change is
 * evaluated anew and either stops the probe timer or starts probing; a finished probe arms the
 * timer for the next, until stop() or until the system knows the state. A set m_socket means that
 * a probe is under way.
 */
#include "platform/net/ReachabilityMonitor.h"

#include "platform/net/NetLogging.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QTcpSocket>

namespace {

QUrl normalisedHost(const QUrl &url)
{
    if (!url.host().isEmpty())
        return url;
    // A bare "host:port" does not parse as a URL (it reads as a scheme or a path); take it as an
    // HTTPS host.
    const QString bare = url.scheme().isEmpty() ? url.path() : url.scheme() + QLatin1Char(':') + url.path();
    return bare.isEmpty() ? url : QUrl(QStringLiteral("https://") + bare);
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ReachabilityMonitor::ReachabilityMonitor(const QUrl &host, QObject *parent, Mode mode)
    : QObject(parent), m_host(normalisedHost(host)), m_mode(mode)
{
    m_probeTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    connect(&m_probeTimer, &QTimer::timeout, this, &ReachabilityMonitor::probe);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { probeDone(false); });
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    stop();
}

void ReachabilityMonitor::start()
{
    if (m_mode == Mode::Manual || m_watching)
        return;
    m_watching = true;
    if (!isLoopback(m_host.host())
        && QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &ReachabilityMonitor::evaluateSystemInformation);
        connect(QNetworkInformation::instance(), &QNetworkInformation::transportMediumChanged, this,
                &ReachabilityMonitor::evaluateSystemInformation);
    }
    evaluateSystemInformation();
}

void ReachabilityMonitor::stop()
{
    m_watching = false;
    m_useSystem = false;
    m_probeTimer.stop();
    m_connectTimer.stop();
    if (QNetworkInformation *info = QNetworkInformation::instance())
        disconnect(info, nullptr, this, nullptr);
    if (m_socket) {
        // Disconnected before the abort, so that no signal from the dying socket reaches
        // probeDone().
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void ReachabilityMonitor::setStatus(int status)
{
    // Both flags are updated before a signal goes out, so listeners already see the new state. The
    // status begins as NotReachable: a first result of NotReachable emits statusKnown alone.
    const bool changed = m_status.exchange(status) != status;
    const bool first = !m_known.exchange(true);
    if (changed)
        emit statusChanged(this);
    if (first)
        emit statusKnown(this);
}

void ReachabilityMonitor::setProbeInterval(int ms)
{
    m_probeIntervalMs = qMax(10, ms);
}

void ReachabilityMonitor::evaluateSystemInformation()
{
    if (!m_watching)
        return;
    QNetworkInformation *info = isLoopback(m_host.host()) ? nullptr : QNetworkInformation::instance();
    const auto reachability = info ? info->reachability() : QNetworkInformation::Reachability::Unknown;
    // While an armed timer or an open socket keeps the probe cycle going, another report of
    // Unknown must not start a second one.
    if (reachability == QNetworkInformation::Reachability::Unknown) {
        // The system does not know: find out ourselves.
        if (m_useSystem || (!m_probeTimer.isActive() && !m_socket)) {
            // Cleared first, because probe() returns at once while the system decides.
            m_useSystem = false;
            probe();
        }
        return;
    }
    m_useSystem = true;
    m_probeTimer.stop();
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
        setStatus(info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                                            : ReachableViaWiFi);
        break;
    default:
        setStatus(NotReachable);
        break;
    }
}

void ReachabilityMonitor::probe()
{
    if (!m_watching || m_useSystem || m_socket)
        return;
    const QString host = m_host.host();
    if (host.isEmpty()) {
        probeDone(false);
        return;
    }
    const int defaultPort = m_host.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this] { probeDone(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { probeDone(false); });
    // With the default interval of 10000 ms the limit is 5000 ms; with an interval of 2000 ms it
    // is 2000 ms.
    m_connectTimer.start(qMin(m_probeIntervalMs, 5000));
    socket->connectToHost(host, quint16(m_host.port(defaultPort)));
}

void ReachabilityMonitor::probeDone(bool reachable)
{
    m_connectTimer.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // Deleted later, since this may be running inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // A probe can end after the system has taken over: its socket is cleaned up above, but its
    // result must neither replace the system's status nor arm the timer.
    if (!m_watching || m_useSystem)
        return;
    // A TCP connection does not tell the medium, so any success is reported as ReachableViaWiFi.
    setStatus(reachable ? ReachableViaWiFi : NotReachable);
    // The interval counts from the end of a probe: with the defaults, a host that never answers is
    // tried about every 15 s.
    m_probeTimer.start(m_probeIntervalMs);
}
