#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace refservice {

// A misbehaviour the service shows on one path, so tests can reach every outcome of a call.
// A fault that replaces the body or drops the connection stands for a service that failed before
// doing anything: the endpoint does not run (nothing is stored). A delay, a status alone or a
// truncation lets the endpoint run and then changes how its answer travels.
// A fault applies per request received. QNetworkAccessManager resends a request on its own, up to
// three times, when the connection closes before any answer: a drop that is to fail one call of
// such a client needs remaining -1 (then clearFaults) or 4.
struct Fault
{
    int delayMs = 0;                // answer after this delay (never blocks the server's thread)
    int status = 0;                 // 0 = the endpoint's own status
    std::optional<QByteArray> body; // replaces the endpoint's body
    QByteArray contentType;         // with body; default "application/json"
    bool truncate = false;          // announce the full length, send half, close
    bool drop = false;              // close the connection without answering
    int remaining = -1;             // how many requests it applies to; -1 = until cleared
    int lateMs = 0;                 // the endpoint runs at once, its answer leaves this much later

    // The faults tests reach most, by name: Fault::answering("{\"Territories\":null}").
    static Fault delayed(int ms);
    // The service does the work at once and its answer is slow to come back: an order it has
    // taken while the app has not yet heard of it.
    static Fault answeredLate(int ms);
    static Fault withStatus(int status);
    // Replaces the body ("[]", "null", any text); the content type defaults to application/json.
    static Fault answering(const QByteArray &body, const QByteArray &contentType = {});
    // The HTML sign-in page the service answers (status 200) once a session has ended.
    static Fault signInPage();
    static Fault dropped();
};

// One request as the service received it.
struct ReceivedRequest
{
    QString path;                          // the URL path as received: "/Services/X", "/Account/SignIn"
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QByteArray method;
};

// Turns a path as the app's code names it ("Services/X", "/Services/X", "/Account/SignIn") into
// the URL path the service sees ("/Services/X").
QString normalisedPath(const QString &path);

// Parses one fault text of the command line: "PATH:key=value,key=value" with the keys delay,
// status, body, type, truncate, drop, late and count. Returns false (and leaves the outputs alone) on a
// text it cannot read.
bool parseFaultSpec(const QString &spec, QString *path, Fault *fault);

} // namespace refservice
