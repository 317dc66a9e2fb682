/*
 * Builds the network managers and TLS configurations that HTTP calls run on, and remembers for
 * each origin whether a connection was left open. The system's CA list is shared by the whole
 * process behind a mutex; the configuration, the certificates read from files and the open origins
 * are kept per session without a lock, so they belong to the session's thread.
 */
#include "platform/net/HttpSession.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <future>
#include <mutex>
#include <system_error>

namespace {

// Cookies are handled by hand: this jar neither keeps nor offers any.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
};

} // namespace

HttpSession::HttpSession(QObject *parent) : QObject(parent), m_manager(makeManager(this)) {}

HttpSession::~HttpSession() = default;

QNetworkAccessManager *HttpSession::makeManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setCookieJar(new NoCookieJar(manager));
    manager->setCache(nullptr);
    return manager;
}

namespace {

// Reading the system's list costs a few hundred milliseconds: once per process, on a thread of its
// own when asked ahead.
std::shared_future<QList<QSslCertificate>> systemCertificates()
{
    static std::mutex mutex;
    static std::shared_future<QList<QSslCertificate>> list;
    std::lock_guard<std::mutex> lock(mutex);
    if (!list.valid()) {
        try {
            list = std::async(std::launch::async, [] { return QSslConfiguration::systemCaCertificates(); }).share();
        } catch (const std::system_error &) {
            // No thread could be started: the list is read here, under the lock, and wrapped in a
            // ready future so that callers see no difference.
            std::promise<QList<QSslCertificate>> here;
            here.set_value(QSslConfiguration::systemCaCertificates());
            list = here.get_future().share();
        }
    }
    return list;
}

} // namespace

void HttpSession::prepareSystemCertificates()
{
    // The copy dropped here does not block, because the static future still holds the shared
    // state.
    systemCertificates();
}

QSslConfiguration HttpSession::baseConfiguration(const QList<QSslCertificate> &extraCas)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Setting CA certificates replaces the default set, so the system's list is put back in front
    // of the extra ones. get() blocks until that list has been read; without extra CAs there is no
    // wait.
    if (!extraCas.isEmpty())
        conf.setCaCertificates(systemCertificates().get() + extraCas);
    return conf;
}

QSslConfiguration HttpSession::tlsConfiguration(const QList<QSslCertificate> &extraCas)
{
    // Only the last set is kept: asking for A, B and A again builds three times. The flag tells a
    // first call with no extra CAs from a cached empty set.
    if (!m_hasConfiguration || extraCas != m_configuredCas) {
        m_configuration = baseConfiguration(extraCas);
        // The manager's later connections resume the TLS session of the first.
        m_configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
        m_configuredCas = extraCas;
        m_hasConfiguration = true;
    }
    return m_configuration;
}

const QList<QSslCertificate> &HttpSession::caFilesCertificates(const QStringList &files)
{
    // The same file names in the same order return the cached certificates without touching the
    // disk. Another list refills the member that earlier returned references point to.
    if (!m_hasFiles || files != m_files) {
        m_fileCertificates.clear();
        for (const QString &file : files)
            m_fileCertificates += QSslCertificate::fromPath(file, QSsl::Pem);
        m_files = files;
        m_hasFiles = true;
    }
    return m_fileCertificates;
}

namespace {

QString originOf(const QUrl &url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(
               url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

} // namespace

bool HttpSession::hasOpenConnection(const QUrl &url) const
{
    return m_openOrigins.contains(originOf(url));
}

void HttpSession::setOpenConnection(const QUrl &url, bool open)
{
    if (open)
        m_openOrigins.insert(originOf(url));
    else
        m_openOrigins.remove(originOf(url));
}
