#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QTcpSocket>

#include <functional>

// A scripted HTTP/1.1 server on a loopback address (plain or TLS with the development certificates):
// records each request as received, and answers it with whatever the script writes.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers; // names as sent
        QByteArray body;
        QList<QByteArray> values(const QByteArray &name) const;
        bool has(const QByteArray &name) const { return !values(name).isEmpty(); }
    };
    using Script = std::function<void(QTcpSocket *socket, const Request &request)>;

    // TLS with this certificate and key when given; plain HTTP otherwise.
    explicit TestHttpServer(const QString &certFile = {}, const QString &keyFile = {});
    // On 127.0.0.1 by default; another loopback address (127.0.0.2) stands for another host.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    QString baseUrl() const;
    quint16 port() const;
    void setScript(Script script) { m_script = std::move(script); }

    QList<Request> requests;
    int connections = 0;

    // Script helpers.
    static QByteArray answer(int status, const QByteArray &body, const QList<QByteArray> &extraHeaders = {});
    static Script reply(int status, const QByteArray &body, const QList<QByteArray> &extraHeaders = {});
    static Script stall();
    static Script drop();

private:
    void onConnection();
    void readFrom(QTcpSocket *socket);

    QSslServer m_tls;
    QTcpServer m_plain;
    bool m_useTls = false;
    Script m_script;
};
