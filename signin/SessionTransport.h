#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// One answer of the service as the session screens read it: the transport outcome, the status, the
// raw body and the raw "Set-Cookie" values.
struct SessionReply
{
    bool transportError = false;
    int httpStatus = 0;
    QByteArray body;
    QList<QByteArray> setCookies;
};

// How the sign-in, client configuration, recovery and help screens reach the service and the
// connectivity decision. Completions run once, later, on the caller's (UI) thread; nothing here
// waits on the UI thread.
class SessionTransport
{
public:
    virtual ~SessionTransport() = default;

    // POSTs a compact JSON body to the path joined on the base URL ("/Account/..." directly,
    // "Services/..." with a "/"), 60 s time-out; an authenticated call carries the session cookie.
    virtual void post(const QString &baseUrl, const QString &path, const QByteArray &jsonBody, bool authenticated,
                      std::function<void(const SessionReply &)> done) = 0;
    // The connectivity decision; status 0 is offline. With prove, an online answer is proved by the probe.
    virtual void checkConnectivity(bool prove, std::function<void(int status)> done) = 0;
};

// How reading the client's data file ended (the data-file reader's own statuses).
struct ClientDataFile
{
    enum class Status { Ok, Missing, Unreadable, Undecipherable, Invalid };
    Status status = Status::Missing;
    QJsonValue value;
};

// Reads and opens one data file by path with the storage pass phrase.
using ClientDataFileReader = std::function<ClientDataFile(const QString &path, const QString &passPhrase)>;
