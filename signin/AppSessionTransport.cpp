/*
 * Carries the session screens' posts and connectivity questions to the application's network code,
 * translating each service response into a SessionReply. Calls go through the ServiceTransport
 * given at construction.
 */
#include "signin/AppSessionTransport.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/net/ReachabilityMonitor.h"

AppSessionTransport::AppSessionTransport(AppDelegate *app, const ServiceTransport &transport,
                                         const CheckingInternet::Probe &probe, QObject *parent)
    : QObject(parent), m_app(app), m_transport(transport)
{
    // Without an application there is no checker, and checkConnectivity relies on that null.
    if (app)
        m_checking = new CheckingInternet(app, app->mainReachability(), app->presenter(), probe, this);
}

void AppSessionTransport::post(const QString &baseUrl, const QString &path, const QByteArray &jsonBody,
                               bool authenticated, std::function<void(const SessionReply &)> done)
{
    ServiceCall call;
    call.path = path;
    call.body = jsonBody;
    call.authenticated = authenticated;
    // The sign-in, recovery and configuration calls answer to the screens' trust rule.
    call.trustRule = true;
    serviceRequest(
        baseUrl, call, this,
        [done = std::move(done)](const ServiceResponse &response) {
            SessionReply reply;
            reply.transportError = response.transportError;
            reply.httpStatus = response.statusCode;
            reply.body = response.body;
            // Null means that no cookie came, and the list stays empty; an empty but non-null text
            // would still be passed on as one cookie.
            if (!response.setCookie.isNull())
                reply.setCookies = {response.setCookie};
            done(reply);
        },
        m_transport);
}

void AppSessionTransport::checkConnectivity(bool prove, std::function<void(int status)> done)
{
    // Here `done` runs before this method returns, so a caller must be ready for an immediate
    // answer.
    if (!m_checking) {
        done(0);
        return;
    }
    m_checking->doDeepCheckingInternetService(prove, this, std::move(done));
}
