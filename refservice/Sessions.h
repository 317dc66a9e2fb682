#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <optional>

namespace refservice {

// The signed-in sessions: each is a pair of random cookie values that the service hands out at
// sign-in and expects back in the "Cookie" header. A session ends after its lifetime without use
// (each authenticated call renews it) or when all sessions are expired at once.
class Sessions {
public:
    explicit Sessions(int lifetimeSecs) : m_lifetimeSecs(lifetimeSecs) {}

    struct Cookies {
        QByteArray sessionId;    // value of "ASP.NET_SessionId"
        QByteArray auth;         // value of ".ASPXAUTH"
    };

    Cookies create(const QString &userName);
    // The user of the session named by a "Cookie" header, when it is alive; renews it.
    std::optional<QString> userOf(const QByteArray &cookieHeader);
    void expireAll();

    // The cookie text the app builds from the two "Set-Cookie" fields of a sign-in.
    static QString cookieText(const Cookies &cookies);
    static QList<QByteArray> setCookieFields(const Cookies &cookies);

private:
    struct Entry {
        QString userName;
        QByteArray sessionId;
        QDeadlineTimer expiry;
    };
    int m_lifetimeSecs;
    QHash<QByteArray, Entry> m_byAuth;
};

} // namespace refservice
