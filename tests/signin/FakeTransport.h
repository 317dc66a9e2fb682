#pragma once

#include "signin/SessionTransport.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>

// A scripted service for the screens' tests: the connectivity status and one reply per path, handed
// over later on the event loop like the real ones. A held path keeps its reply until released.
class FakeTransport : public SessionTransport
{
public:
    struct Post
    {
        QString baseUrl;
        QString path;
        QJsonObject body;
        bool authenticated;
    };

    int status = 1;
    QHash<QString, SessionReply> replies; // a path without a reply gets a transport error
    QList<Post> posts;
    QList<bool> proves;
    QSet<QString> held;

    void post(const QString &baseUrl, const QString &path, const QByteArray &jsonBody, bool authenticated,
              std::function<void(const SessionReply &)> done) override
    {
        posts.append({baseUrl, path, QJsonDocument::fromJson(jsonBody).object(), authenticated});
        SessionReply reply;
        reply.transportError = true;
        reply = replies.value(path, reply);
        if (held.contains(path)) {
            m_waiting.insert(path, [done, reply] { done(reply); });
            return;
        }
        QTimer::singleShot(0, [done, reply] { done(reply); });
    }
    void checkConnectivity(bool prove, std::function<void(int)> done) override
    {
        proves.append(prove);
        QTimer::singleShot(0, [done, s = status] { done(s); });
    }

    void release(const QString &path)
    {
        held.remove(path);
        if (auto f = m_waiting.take(path))
            f();
    }
    QStringList paths() const
    {
        QStringList p;
        for (const Post &post : posts)
            p << post.path;
        return p;
    }

    static SessionReply text(const QByteArray &body, int status = 200, QList<QByteArray> cookies = {})
    {
        SessionReply r;
        r.transportError = false;
        r.httpStatus = status;
        r.body = body;
        r.setCookies = std::move(cookies);
        return r;
    }

private:
    QHash<QString, std::function<void()>> m_waiting;
};
