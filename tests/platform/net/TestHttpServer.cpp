/*
 * Runs a small HTTP/1.1 server in the event loop of the test. onConnection() takes each waiting
 * socket, readFrom() gathers its bytes until a request is whole, records it and passes it to the
 * script, which writes to the socket itself. Unfinished bytes stay in a property of their socket,
 * so connections do not mix. The port is known only after listen(), so baseUrl() and port() are
 * for use after it.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

QList<QByteArray> TestHttpServer::Request::values(const QByteArray &name) const
{
    QList<QByteArray> out;
    for (const auto &[n, v] : headers) {
        // Names are kept as sent, hence the comparison without case. A field sent twice gives two
        // values, in order.
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            out << v;
    }
    return out;
}

TestHttpServer::TestHttpServer(const QString &certFile, const QString &keyFile)
{
    // Answers 200 with "ok" until setScript() replaces it.
    m_script = reply(200, "ok");
    if (!certFile.isEmpty()) {
        m_useTls = true;
        QFile cert(certFile), key(keyFile);
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_tls.setSslConfiguration(conf);
        // A TLS connection joins the queue only after its handshake; newConnection would come too
        // early and find the queue empty.
        connect(&m_tls, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::onConnection);
    } else {
        connect(&m_plain, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
    }
}

bool TestHttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_useTls ? m_tls.listen(address, port) : m_plain.listen(address, port);
}

QString TestHttpServer::baseUrl() const
{
    const QTcpServer &server = m_useTls ? static_cast<const QTcpServer &>(m_tls) : m_plain;
    return QStringLiteral("%1://%2:%3")
        .arg(m_useTls ? "https" : "http", server.serverAddress().toString())
        .arg(server.serverPort());
}

quint16 TestHttpServer::port() const
{
    return m_useTls ? m_tls.serverPort() : m_plain.serverPort();
}

void TestHttpServer::onConnection()
{
    QTcpServer &server = m_useTls ? static_cast<QTcpServer &>(m_tls) : m_plain;
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        ++connections;
        socket->setParent(this);
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    Request r;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // value() gives an empty array where a part is absent, so a malformed request line leaves
    // method or path empty.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with end at 120 and a length of 10, the request is
    // whole at 134 bytes. Without a Content-Length the body counts as empty.
    if (buffer.size() < end + 4 + length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    r.body = buffer.mid(end + 4, length);
    // Bytes after the body belong to the next request on a connection that stays open.
    socket->setProperty("buffer", buffer.mid(end + 4 + length));
    requests.append(r);
    m_script(socket, r);
}

// Works out Content-Length itself, so extraHeaders should not bring another. It announces the
// close but leaves closing to the caller.
QByteArray TestHttpServer::answer(int status, const QByteArray &body, const QList<QByteArray> &extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    for (const QByteArray &h : extraHeaders)
        out += h + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

TestHttpServer::Script TestHttpServer::reply(int status, const QByteArray &body, const QList<QByteArray> &extraHeaders)
{
    return [=](QTcpSocket *socket, const Request &) {
        socket->write(answer(status, body, extraHeaders));
        // Closes after the written bytes are sent, unlike the abort() in drop().
        socket->disconnectFromHost();
    };
}

TestHttpServer::Script TestHttpServer::stall()
{
    return [](QTcpSocket *, const Request &) {};
}

TestHttpServer::Script TestHttpServer::drop()
{
    return [](QTcpSocket *socket, const Request &) { socket->abort(); };
}
