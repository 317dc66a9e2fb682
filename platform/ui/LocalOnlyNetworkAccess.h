#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QUrl>

// The QML engine's own network access: an image or a document named by a text (markup in a
// service's answer, say) would otherwise be fetched outside the app's TLS and trust rule. Only the
// app's resources and local files are loaded; every other URL fails at once, with nothing sent.
class LocalOnlyNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // qrc: and file: on this machine (a local path is a file: URL); everything else is refused.
    static bool isAllowed(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

class LocalOnlyNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
