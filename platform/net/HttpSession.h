#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

class QNetworkAccessManager;

// Calls that share one network manager: its connections are kept open between the calls and its
// TLS sessions resumed, and the trusted CA set is built once. For a run of requests to one
// service (the data download); lives on the thread that makes it, as do the calls that use it.
class HttpSession : public QObject
{
    Q_OBJECT

public:
    explicit HttpSession(QObject *parent = nullptr);
    ~HttpSession() override;

    QNetworkAccessManager *manager() const { return m_manager; }
    // The TLS configuration of a call with these extra CAs; built the first time a set is asked.
    QSslConfiguration tlsConfiguration(const QList<QSslCertificate> &extraCas);
    // The extra CAs of the build's files, read once per session.
    const QList<QSslCertificate> &caFilesCertificates(const QStringList &files);

    // Whether the last call to this origin left its connection open: a call that then meets a TLS
    // handshake is being resent on a new connection after the open one closed.
    bool hasOpenConnection(const QUrl &url) const;
    void setOpenConnection(const QUrl &url, bool open);

    // A manager with no cookie jar and no cache, as every call uses.
    static QNetworkAccessManager *makeManager(QObject *parent);
    // Starts reading the system's CA list, which a call trusting an extra CA needs, on a thread of
    // its own; the first such call waits for it, the others find it read.
    static void prepareSystemCertificates();
    // The TLS rules of every call: TLS 1.2 or later, the peer verified against the system's CAs
    // and the extra ones.
    static QSslConfiguration baseConfiguration(const QList<QSslCertificate> &extraCas);

private:
    QNetworkAccessManager *m_manager = nullptr;
    bool m_hasConfiguration = false;
    QList<QSslCertificate> m_configuredCas;
    QSslConfiguration m_configuration;
    bool m_hasFiles = false;
    QStringList m_files;
    QList<QSslCertificate> m_fileCertificates;
    QSet<QString> m_openOrigins;
};
