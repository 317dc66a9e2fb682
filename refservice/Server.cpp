/*
 * Takes each HTTPS request from Qt's parser to the Service and writes the reply to the socket
 * itself. HttpFront hands every request to Server::answer, which records it, picks the fault set
 * for its path and decides whether the reply is computed now, later or not at all. Tests call in
 * from other threads while answers are made on the server's thread, so m_mutex guards the service,
 * the clock, the faults, the request log and the error text. ServerThread gives a Server its own
 * event loop and takes it down again in order.
 */
#include "refservice/Server.h"

#include "refservice/HttpFront.h"
#include "refservice/Service.h"

#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcRefService)

namespace refservice {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// The head of an HTTP/1.1 answer announcing `length` body bytes.
QByteArray head(const Answer &a, qsizetype length, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonPhrase(a.status) + "\r\n";
    out += "Content-Type: " + a.contentType + "\r\n";
    // The length comes from the caller, not from the answer's body, so the caller decides how many
    // bytes follow.
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Cache-Control: no-cache, no-store\r\n";
    // One line per pair, so several Set-Cookie fields stay separate.
    for (const auto &[name, value] : a.headers)
        out += name + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    return out + "\r\n";
}

// Nothing means the file could not be opened; an empty file gives an empty array instead.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

// Returning true tells the base class that the request is taken. Unknown paths are accepted too,
// as the Service answers them with its own 404.
bool HttpFront::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_server->answer(request, socket);
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_server->answer(request, socket);
}

// Both setFault and requests(path) go through this, so their names match the path as received.
// Letter case is kept, and an empty path becomes "/".
QString normalisedPath(const QString &path)
{
    const QString trimmed = path.trimmed();
    return trimmed.startsWith(QLatin1Char('/')) ? trimmed : QLatin1Char('/') + trimmed;
}

// m_clock reads m_options.clock, so m_options has to stay declared before m_clock in the class.
Server::Server(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(std::make_shared<Clock>(m_options.clock))
{
}

// Defined here because the unique_ptr needs the complete Service type to delete it, and the header
// just declares that class.
Server::~Server() = default;

bool Server::listen(quint16 port)
{
    // Takes m_mutex itself, so it must not be called while the lock is held: QMutex is not
    // recursive by default.
    auto fail = [this](const QString &why) {
        QMutexLocker lock(&m_mutex);
        m_error = why;
        qCWarning(lcRefService).noquote() << why;
        return false;
    };
    const std::optional<QByteArray> certPem = readFile(m_options.certFile);
    const std::optional<QByteArray> keyPem = readFile(m_options.keyFile);
    if (!certPem || !keyPem)
        return fail(
            QStringLiteral("cannot read the certificate %1 or the key %2").arg(m_options.certFile, m_options.keyFile));
    const QSslCertificate cert(*certPem, QSsl::Pem);
    // QSslKey has to be told the algorithm, so the key is tried as RSA first and then as EC.
    QSslKey key(*keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(*keyPem, QSsl::Ec, QSsl::Pem);
    if (cert.isNull() || key.isNull())
        return fail(QStringLiteral("the certificate or the key is not a PEM file"));

    std::optional<Dataset> data;
    // A data file takes precedence over the generator, and the demo is used when neither is set.
    if (!m_options.dataFile.isEmpty()) {
        const std::optional<QByteArray> json = readFile(m_options.dataFile);
        QString why = QStringLiteral("cannot read it");
        if (json)
            data = Dataset::fromJson(*json, &why);
        if (!data)
            return fail(QStringLiteral("the data file %1 is not usable: %2").arg(m_options.dataFile, why));
    } else {
        const QDateTime today = now().toLocalTime();
        data = m_options.generate.active() ? generateDataset(m_options.generate, today) : demoDataset(today);
    }
    // The answers are rendered before anyone asks, so that a large one leaves at once.
    auto service = std::make_unique<Service>(std::move(*data), m_options.sessionLifetimeSecs, m_clock);
    service->setOrderRules(m_options.orderRules);
    service->prepareAnswers();
    {
        // The service is built completely before it is put in place under the lock, so another
        // thread finds either no service or a ready one.
        QMutexLocker lock(&m_mutex);
        m_service = std::move(service);
    }

    // Listening starts after m_service is set, because answer() uses it without checking for null.
    m_front = new HttpFront(this, this);
    m_front->sslSetup(cert, key, QSsl::TlsV1_2OrLater);
    // With port 0 the system picks a free port, and the number returned is the real one. A result
    // of 0 means that listening failed.
    const quint16 bound = m_front->listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        delete m_front;
        m_front = nullptr;
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    }
    m_port = bound;
    return true;
}

QString Server::errorString() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

// Read without the lock because m_port is atomic; it is 0 until listen() has succeeded.
quint16 Server::port() const
{
    return m_port;
}

QString Server::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString Server::baseUrl() const
{
    return QStringLiteral("https://") + host();
}

// A fault with remaining 0 applies to no request, so it removes whatever was set for the path. Any
// other replaces the earlier fault, including its countdown.
void Server::setFault(const QString &path, const Fault &fault)
{
    QMutexLocker lock(&m_mutex);
    if (fault.remaining == 0)
        m_faults.remove(normalisedPath(path));
    else
        m_faults.insert(normalisedPath(path), fault);
}

void Server::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

QList<ReceivedRequest> Server::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Filters a copy of the log. The other overload takes the lock, so this one must not hold it.
QList<ReceivedRequest> Server::requests(const QString &path) const
{
    const QString wanted = normalisedPath(path);
    QList<ReceivedRequest> out;
    for (const ReceivedRequest &r : requests())
        if (r.path == wanted)
            out.append(r);
    return out;
}

void Server::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void Server::expireSessions()
{
    QMutexLocker lock(&m_mutex);
    if (m_service)
        m_service->sessions().expireAll();
}

// The session is created under the name as the dataset spells it, not as the caller typed it. The
// clock is asked directly, since now() would lock m_mutex a second time and hang.
QString Server::createSession(const QString &userName)
{
    QMutexLocker lock(&m_mutex);
    if (!m_service || !m_service->data().rep(userName))
        return {};
    return Sessions::cookieText(
        m_service->sessions().create(m_service->data().rep(userName)->userName, m_clock->now()));
}

// Moves the service's time alone; the delays of faults run on QTimer and still take real time.
void Server::advanceClock(std::chrono::milliseconds by)
{
    QMutexLocker lock(&m_mutex);
    m_clock->advance(by);
}

QDateTime Server::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_clock->now();
}

std::chrono::seconds Server::sessionLifetime() const
{
    return std::chrono::seconds(m_options.sessionLifetimeSecs);
}

// Orders and disbursements share one list and are told apart by kind. The user name is compared
// without regard to case.
QJsonArray Server::ordersOf(const QString &userName) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray out;
    if (m_service)
        for (const HeldOrder &o : m_service->data().orders)
            if (o.kind == HeldOrder::Kind::Order && o.repUserName.compare(userName, Qt::CaseInsensitive) == 0)
                out.append(o.wire);
    return out;
}

QJsonArray Server::disbursementsOf(const QString &userName) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray out;
    if (m_service)
        for (const HeldOrder &o : m_service->data().orders)
            if (o.kind == HeldOrder::Kind::Disbursement && o.repUserName.compare(userName, Qt::CaseInsensitive) == 0)
                out.append(o.wire);
    return out;
}

// Rebuilds each order's reference from its wire fields: refprefix "SR" and reference 100041 give
// "SR:100041", which must match exactly.
QJsonObject Server::elementsOf(const QString &reference) const
{
    QMutexLocker lock(&m_mutex);
    if (m_service)
        for (const HeldOrder &o : m_service->data().orders)
            if (QStringLiteral("%1:%2")
                    .arg(o.wire.value(QLatin1String("refprefix")).toString())
                    .arg(o.wire.value(QLatin1String("reference")).toInteger())
                == reference)
                return o.elements;
    return {};
}

void Server::setOrderRules(const OrderRules &rules)
{
    QMutexLocker lock(&m_mutex);
    // Kept in the options as well, so rules set before listen() reach the service it creates.
    m_options.orderRules = rules;
    if (m_service)
        m_service->setOrderRules(rules);
}

QList<RefusedOrder> Server::refusedOrders() const
{
    QMutexLocker lock(&m_mutex);
    return m_service ? m_service->refusedOrders() : QList<RefusedOrder>();
}

void Server::clearRefusedOrders()
{
    QMutexLocker lock(&m_mutex);
    if (m_service)
        m_service->clearRefusedOrders();
}

QJsonObject Server::allocationOf(const QString &userName) const
{
    QMutexLocker lock(&m_mutex);
    return m_service ? m_service->allocationOf(userName) : QJsonObject();
}

QJsonArray Server::inventoryOf(const QString &userName) const
{
    QMutexLocker lock(&m_mutex);
    const Rep *rep = m_service ? m_service->data().rep(userName) : nullptr;
    return rep ? rep->inventory : QJsonArray();
}

// Runs on the server's thread. compute makes the answer, send writes it, and deliver joins the two
// or drops the connection; the end of the method picks when they run.
void Server::answer(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ReceivedRequest received;
    received.path = request.url().path();
    received.method = methodName(request.method());
    received.body = request.body();
    for (const auto &[name, value] : request.headers()) {
        // Names are lower-cased for lookup, and a repeated header is joined into one value: "a"
        // and "b" become "a, b".
        const QByteArray key = name.toLower();
        const auto it = received.headers.find(key);
        received.headers.insert(key, it == received.headers.end() ? value : *it + ", " + value);
    }
    qCDebug(lcRefService).noquote() << received.method << received.path;

    std::optional<Fault> fault;
    {
        // Logging and counting down share one lock, so setFault or clearFaults from another thread
        // cannot fall between them.
        QMutexLocker lock(&m_mutex);
        m_requests.append(received);
        if (const auto it = m_faults.find(received.path); it != m_faults.end()) {
            // Copied before the countdown, as erase would destroy it. With remaining 2 the first
            // request leaves 1 and the second erases the entry after taking its copy; -1 is not
            // counted down.
            fault = *it;
            if (it->remaining > 0 && --it->remaining == 0)
                m_faults.erase(it);
        }
    }
    const Fault f = fault.value_or(Fault());
    const bool close = received.headers.value("connection").toLower() == "close";

    // What the answer is, decided when it leaves (a delayed endpoint sees the state of that
    // moment), unless the fault makes the endpoint run at once and only its answer late.
    const auto compute = [this, received, f] {
        Answer a;
        if (f.body) {
            a.body = *f.body;
            a.contentType = f.contentType.isEmpty() ? QByteArray("application/json") : f.contentType;
        } else {
            // Held while the endpoint runs, so tests reading orders or stock from another thread
            // see the state before or after a request, not halfway. A fault with a body skips both
            // the lock and the service.
            QMutexLocker lock(&m_mutex);
            a = m_service->handle(received.method, received.path, received.headers.value("cookie"), received.body);
        }
        // Applied last, so it overrides the endpoint's status as well as that of a replaced body.
        if (f.status != 0)
            a.status = f.status;
        return a;
    };
    // The client may have gone by the time a timer fires. QPointer then reads as null and the
    // answer is discarded.
    const auto send = [socket = QPointer<QTcpSocket>(socket), f, close](const Answer &a) {
        if (!socket)
            return;
        // Half is rounded down: of a 5-byte body 2 bytes are sent while the head announces 5.
        // disconnectFromHost still writes out what is pending before it closes.
        if (f.truncate) {
            socket->write(head(a, a.body.size(), true) + a.body.left(a.body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        // Head and body apart: a large prepared body is not copied once more on its way out.
        socket->write(head(a, a.body.size(), close));
        socket->write(a.body);
        if (close)
            socket->disconnectFromHost();
    };
    auto deliver = [socket = QPointer<QTcpSocket>(socket), f, compute, send]() {
        // abort closes the socket at once, without sending anything, and compute is not called, so
        // the endpoint does not run.
        if (f.drop) {
            if (socket)
                socket->abort();
            return;
        }
        send(compute());
    };
    // lateMs goes before delayMs: when both are set, the delay is ignored. A drop has no answer to
    // hold back, so it skips this branch but still honours delayMs.
    if (f.lateMs > 0 && !f.drop) {
        const Answer a = compute();
        // With this as its context, the timer is cancelled if the Server is destroyed first.
        QTimer::singleShot(f.lateMs, this, [send, a] { send(a); });
    } else if (f.delayMs > 0) {
        QTimer::singleShot(f.delayMs, this, deliver);
    } else {
        deliver();
    }
}

// The Server gets no parent, because moveToThread refuses an object that has one.
ServerThread::ServerThread(Server::Options options) : m_server(new Server(std::move(options)))
{
    m_thread.setObjectName(QStringLiteral("refservice"));
}

ServerThread::~ServerThread()
{
    if (m_thread.isRunning()) {
        // The thread's TLS connections end with the server; OpenSSL's state of the thread goes with
        // them, before the thread ends (see Crypto::releaseThreadState).
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                // Deleted on its own thread, since its sockets and timers belong there. The
                // blocking call keeps the destructor waiting until this is done.
                delete m_server;
                Crypto::releaseThreadState();
            },
            Qt::BlockingQueuedConnection);
        // The thread has to be finished before m_thread is destroyed; destroying a running QThread
        // aborts the program.
        m_thread.quit();
        m_thread.wait();
    } else {
        // The thread was not started, so no event loop could run the deletion.
        delete m_server;
    }
}

// listen() has to run on the server's thread, where its sockets will live, so it is queued there
// and waited for. The wait also keeps the reference to ok valid. Calling this from the server's
// own thread would deadlock. After a failed listen the thread keeps running until the destructor
// stops it.
bool ServerThread::start(quint16 port)
{
    m_server->moveToThread(&m_thread);
    m_thread.start();
    bool ok = false;
    QMetaObject::invokeMethod(
        m_server, [this, port, &ok] { ok = m_server->listen(port); }, Qt::BlockingQueuedConnection);
    return ok;
}

Server *ServerThread::server()
{
    return m_server;
}

} // namespace refservice
