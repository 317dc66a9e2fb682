#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace refservice {

// The signed-in sessions: each is a pair of random cookie values that the service hands out at
// sign-in and expects back in the "Cookie" header. A session ends after its lifetime without use
// (each authenticated call renews it) or when all sessions are expired at once. Time comes from the
// caller (the service's clock), so tests end sessions by moving that clock.
class Sessions
{
public:
    explicit Sessions(int lifetimeSecs) : m_lifetimeSecs(lifetimeSecs) {}

    struct Cookies
    {
        QByteArray sessionId; // value of "ASP.NET_SessionId"
        QByteArray auth;      // value of ".ASPXAUTH"
    };

    Cookies create(const QString &userName, const QDateTime &now);
    // The user of the session named by a "Cookie" header, when it is alive at `now`; renews it.
    std::optional<QString> userOf(const QByteArray &cookieHeader, const QDateTime &now);
    int lifetimeSecs() const { return m_lifetimeSecs; }
    void expireAll();

    // The cookie text the app builds from the two "Set-Cookie" fields of a sign-in.
    static QString cookieText(const Cookies &cookies);
    static QList<QByteArray> setCookieFields(const Cookies &cookies);

private:
    struct Entry
    {
        QString userName;
        QByteArray sessionId;
        QDateTime expiry; // the session is alive while the clock is before this
    };
    int m_lifetimeSecs;
    QHash<QByteArray, Entry> m_byAuth;
};

} // namespace refservice
