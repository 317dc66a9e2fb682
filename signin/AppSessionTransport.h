#pragma once

#include "app/net/CheckingInternet.h"
#include "app/net/ServiceRequest.h"
#include "signin/SessionTransport.h"

#include <QObject>
#include <QPointer>

class AppDelegate;

// The session screens' way to the service: `serviceRequest` with the screens' trust rule and the
// session cookie of the credential item, and the connectivity decision of the application.
class AppSessionTransport : public QObject, public SessionTransport
{
    Q_OBJECT
public:
    explicit AppSessionTransport(AppDelegate *app, const ServiceTransport &transport = ServiceTransport::fromBuild(),
                                 const CheckingInternet::Probe &probe = CheckingInternet::Probe::fromBuild(),
                                 QObject *parent = nullptr);

    void post(const QString &baseUrl, const QString &path, const QByteArray &jsonBody, bool authenticated,
              std::function<void(const SessionReply &)> done) override;
    void checkConnectivity(bool prove, std::function<void(int status)> done) override;

private:
    QPointer<AppDelegate> m_app;
    ServiceTransport m_transport;
    CheckingInternet *m_checking = nullptr;
};
