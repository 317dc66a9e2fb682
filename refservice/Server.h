#pragma once

#include "refservice/Clock.h"
#include "refservice/DemoData.h"
#include "refservice/Fault.h"
#include "refservice/OrderRules.h"

#include <QJsonArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;

namespace refservice {

class HttpFront;
class Service;

// The reference service: a local HTTPS stand-in for the client firm's web service on 127.0.0.1.
// Every public member may be called from any thread; the answers are made on the server's thread.
class Server : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString certFile, keyFile;
        int sessionLifetimeSecs = 3600; // sessions end after this long without an authenticated call
        QString dataFile;               // a dataset written by --write-data; empty = demo (or generate)
        GeneratorCounts generate;       // used instead of the demo when active()
        // The service's time (sessions, the demo's dates, today's usage); empty = the system clock.
        // advanceClock() moves it forward from there.
        Clock::Source clock;
        // The order rules CreateOrder and CreateDisbursement apply; none by default.
        OrderRules orderRules;
    };

    explicit Server(Options options, QObject *parent = nullptr);
    ~Server() override;

    // Loads the certificate, key and data, and listens on 127.0.0.1 only. Call it on the thread the
    // server lives in. False (with errorString()) when any of them fails.
    bool listen(quint16 port = 0);
    QString errorString() const;
    quint16 port() const;
    QString host() const;    // "127.0.0.1:PORT" (what the app's build settings take as host)
    QString baseUrl() const; // "https://127.0.0.1:PORT"

    // Path as the app sends it: "Services/X", "/Account/SignIn", "/Content/Images/Pillbay.png".
    void setFault(const QString &path, const Fault &fault);
    void clearFaults();

    QList<ReceivedRequest> requests() const; // every request received, in order
    // The requests received on one path (named as setFault takes it).
    QList<ReceivedRequest> requests(const QString &path) const;
    void clearRequests();

    void expireSessions();                          // every session ends now
    QString createSession(const QString &userName); // returns the cookie text to send; empty for an unknown user

    // The service's clock. A test ends a session by moving it past the lifetime instead of waiting:
    //     server->advanceClock(server->sessionLifetime() + std::chrono::seconds(1));
    // A session is alive while less than its lifetime has passed since its last authenticated call.
    void advanceClock(std::chrono::milliseconds by);
    QDateTime now() const;
    std::chrono::seconds sessionLifetime() const;

    // The rep's orders and disbursements as the downloads answer them.
    QJsonArray ordersOf(const QString &userName) const;
    QJsonArray disbursementsOf(const QString &userName) const;
    // The value elements of the document a held order was made from, by the reference its reply
    // gave ("SR:100041"); empty for an unknown reference or an order the service made itself.
    QJsonObject elementsOf(const QString &reference) const;

    // The order rules for the orders received from now on (they start as Options::orderRules).
    void setOrderRules(const OrderRules &rules);
    // Every order and disbursement refused so far, in order: a test that runs the app asserts
    // that it stays empty, one that sends a bad order that it holds that order and its rule.
    QList<RefusedOrder> refusedOrders() const;
    void clearRefusedOrders();

    // The rep's live allocation answer and inventory lots.
    QJsonObject allocationOf(const QString &userName) const;
    QJsonArray inventoryOf(const QString &userName) const;

private:
    friend class HttpFront;
    void answer(const QHttpServerRequest &request, QTcpSocket *socket);

    Options m_options;
    mutable QMutex m_mutex;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Service> m_service;
    QHash<QString, Fault> m_faults;
    QList<ReceivedRequest> m_requests;
    QString m_error;
    HttpFront *m_front = nullptr;
    std::atomic<quint16> m_port{0};
};

// Runs a Server on its own thread so that a test whose code blocks (a worker waiting for an answer)
// still gets answers; all Server methods above are safe to call through it.
class ServerThread
{
public:
    explicit ServerThread(Server::Options options);
    ~ServerThread();
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    bool start(quint16 port = 0);
    Server *server();

private:
    QThread m_thread;
    Server *m_server;
};

} // namespace refservice
