/*
 * Gives a QML engine network access that reaches only the app's resources and files on this
 * machine. The factory makes the manager, whose createRequest passes a URL accepted by isAllowed
 * on to Qt and answers any other with a RefusedReply. That reply holds its error from construction
 * but signals it from the event loop, so a refusal looks to the caller like an ordinary failed
 * request.
 */
#include "platform/ui/LocalOnlyNetworkAccess.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

Q_LOGGING_CATEGORY(lcQmlNet, "pillbay.ui.net")

namespace {

// A reply that has failed before anything was sent: its error and end are told once the caller
// has connected to them.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setError(ContentAccessDenied, QStringLiteral("the app loads no content from the network"));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
        // The zero timer fires after createRequest has returned; signals emitted in the
        // constructor would reach nobody. With this as its context, a reply deleted before then
        // emits nothing.
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(ContentAccessDenied);
            emit finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

} // namespace

bool LocalOnlyNetworkAccessManager::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc"))
        return true;
    // A file URL naming another host is a share on the network.
    const QString host = url.host().toLower();
    return scheme == QLatin1String("file") && (host.isEmpty() || host == QLatin1String("localhost"));
}

QNetworkReply *LocalOnlyNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                            QIODevice *outgoingData)
{
    if (isAllowed(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    qCWarning(lcQmlNet) << "refused a load from the network by the interface:" << request.url().scheme()
                        << request.url().host();
    return new RefusedReply(op, request, this);
}

QNetworkAccessManager *LocalOnlyNetworkAccessFactory::create(QObject *parent)
{
    auto *manager = new LocalOnlyNetworkAccessManager(parent);
    manager->setCache(nullptr);
    return manager;
}
