/*
 * Keeps sign-ins in a hash keyed by the auth cookie's value. A sign-in stores an entry and hands
 * back both cookie values; a later request's header is searched for them, and both must match
 * before the user is named and the expiry moved on. An entry leaves the hash when a request finds
 * it expired or when all are cleared.
 */
#include "refservice/Sessions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace refservice {

namespace {

QByteArray randomToken(int bytes)
{
    // Bytes start unset because the next line fills them all. Hex doubles the length: 12 bytes
    // give 24 characters.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toHex().toUpper();
}

// The value of one cookie in a "Cookie" header. The app's cookie text joins its parts with "; "
// and may carry stray blanks, so the name is searched for at any part boundary.
QByteArray cookieValue(const QByteArray &header, const QByteArray &name)
{
    // The names hold dots, hence the escaping. An empty value does not match, so it reads like a
    // missing cookie.
    const QRegularExpression re(
        QStringLiteral("(?:^|[;,\\s])%1=([^;,\\s]+)").arg(QRegularExpression::escape(QString::fromLatin1(name))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

} // namespace

Sessions::Cookies Sessions::create(const QString &userName, const QDateTime &now)
{
    Cookies c{randomToken(12).toLower(), randomToken(48)};
    m_byAuth.insert(c.auth, Entry{userName, c.sessionId, now.addSecs(m_lifetimeSecs)});
    return c;
}

std::optional<QString> Sessions::userOf(const QByteArray &cookieHeader, const QDateTime &now)
{
    const QByteArray auth = cookieValue(cookieHeader, ".ASPXAUTH");
    const auto it = m_byAuth.find(auth);
    if (auth.isEmpty() || it == m_byAuth.end())
        return std::nullopt;
    // The expiry instant itself is too late: with 3600 seconds from 12:00:00, 12:59:59 passes and
    // 13:00:00 does not.
    const bool expired = now >= it->expiry;
    if (expired || cookieValue(cookieHeader, "ASP.NET_SessionId") != it->sessionId) {
        // A wrong session id alone leaves the entry, so the right pair still works afterwards.
        if (expired)
            m_byAuth.erase(it);
        return std::nullopt;
    }
    it->expiry = now.addSecs(m_lifetimeSecs);
    return it->userName;
}

void Sessions::expireAll()
{
    m_byAuth.clear();
}

QString Sessions::cookieText(const Cookies &cookies)
{
    return QStringLiteral("ASP.NET_SessionId=%1; Culture=en-CA; .ASPXAUTH=%2")
        .arg(QString::fromLatin1(cookies.sessionId), QString::fromLatin1(cookies.auth));
}

QList<QByteArray> Sessions::setCookieFields(const Cookies &cookies)
{
    return {"ASP.NET_SessionId=" + cookies.sessionId + "; path=/; HttpOnly",
            ".ASPXAUTH=" + cookies.auth + "; path=/; HttpOnly"};
}

} // namespace refservice
