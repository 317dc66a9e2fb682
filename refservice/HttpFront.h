#pragma once

#include <QAbstractHttpServer>

namespace refservice {

class Server;

// Qt HttpServer's request parsing and TLS in front of the Server. The server writes its answers
// to the socket itself: that is what lets a fault delay an answer without blocking, cut a body
// short or close the connection without a word.
class HttpFront : public QAbstractHttpServer
{
public:
    HttpFront(Server *server, QObject *parent) : QAbstractHttpServer(parent), m_server(server) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Server *m_server;
};

} // namespace refservice
