#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

// A listener on the loopback address that counts the connections made to it and closes each at
// once: a test points a URL at it to show that nothing was fetched.
class ConnectionCounter : public QTcpServer
{
public:
    ConnectionCounter()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++m_connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }

    bool listenOnLoopback() { return listen(QHostAddress::LocalHost); }
    int connections() const { return m_connections; }
    void reset() { m_connections = 0; }

private:
    int m_connections = 0;
};

} // namespace testsupport
