#include "orderentry/AllocationRefresh.h"

#include "app/AppState.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "orderentry/OrderEntryLog.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "sync/download/AllocationMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Deletes the previous rows and inserts the answer's, written in one save.
AllocationRefresh::Outcome replaceAllocations(ManagedObjectContext &context, const QList<QJsonObject> &allocations)
{
    const AllocationMapper::Replacement replacement = AllocationMapper::replaceAllocations(context, allocations);
    if (!replacement.saved)
        qCWarning(lcOrderEntry) << "the refreshed allocations could not be saved:" << replacement.error;
    AllocationRefresh::Outcome outcome;
    outcome.result = AllocationRefresh::Result::Replaced;
    outcome.rows = replacement.rows;
    outcome.saved = replacement.saved;
    return outcome;
}

} // namespace

AllocationRefresh::AllocationRefresh(ManagedObjectContext *context, AppState *state, Presenter *presenter, Send send,
                                     QObject *parent)
    : QObject(parent), m_context(context), m_state(state), m_presenter(presenter), m_send(std::move(send))
{
}

AllocationRefresh::Send AllocationRefresh::serviceSender(UserDefaults &defaults, ServiceTransport transport)
{
    UserDefaults *settings = &defaults;
    return [settings, transport](const ServiceCall &call, QObject *context, ServiceCompletion completion) {
        serviceRequest(settings->stringForKey(QStringLiteral("KTR_globalBaseUrl")), call, context,
                       std::move(completion), transport);
    };
}

AllocationRefresh::~AllocationRefresh()
{
    if (m_overlayUp && m_presenter)
        m_presenter->dismissProgressShowing(tr("Updating allocation, please wait"));
}

ServiceCall AllocationRefresh::callFor(Caller caller, bool allocationByHcp, const QString &hcpShipToAddressId)
{
    if (caller == Caller::HcpDetailController && allocationByHcp)
        return ServiceCall::getAllocationByRepAndHcpId(hcpShipToAddressId);
    return ServiceCall::getAllocationByRepId();
}

bool AllocationRefresh::getAllocationDetailData(Caller caller, const QString &hcpShipToAddressId, Done done)
{
    if (m_running)
        return false;
    m_running = true;
    if (m_presenter) {
        m_presenter->showProgress(tr("Updating allocation, please wait"));
        m_overlayUp = true;
    }
    const bool byHcp = m_state && m_state->globalClientOptionAllocationByHcpOn();
    m_send(callFor(caller, byHcp, hcpShipToAddressId), this,
           [this, caller, done = std::move(done)](const ServiceResponse &response) {
               const Outcome outcome = handleResponse(caller, response);
               if (m_presenter)
                   SharedUi::dismissLater(*m_presenter, this, [this](Presenter &presenter) {
                       m_overlayUp = false;
                       presenter.dismissProgress();
                   });
               m_running = false;
               if (done)
                   done(outcome);
           });
    return true;
}

AllocationRefresh::Outcome AllocationRefresh::handleResponse(Caller caller, const ServiceResponse &response)
{
    Outcome outcome;
    if (response.outcome == ServiceOutcome::EndedSession) {
        outcome.result = Result::EndedSession;
        if (m_presenter)
            SharedUi::showEndedSessionAlert(*m_presenter);
        return outcome;
    }
    if (response.outcome != ServiceOutcome::Answer || !response.data)
        return outcome;
    const QJsonDocument doc = QJsonDocument::fromJson(*response.data);
    // A null, missing or malformed "Territories" is no data: the service signals an ended
    // session only by its sign-in page.
    const QJsonValue territories = doc.object().value(QLatin1String("Territories"));
    if (!doc.isObject() || !territories.isArray())
        return outcome;
    if (territories.toArray().isEmpty()) {
        outcome.result = Result::NoTerritories;
        if (caller == Caller::OrderViewController && m_presenter)
            SharedUi::basicMessage(*m_presenter, tr("No territories defined"), tr("Please Reload Data"),
                                   QStringLiteral("OK"));
        return outcome;
    }
    const AllocationMapper::Selection selection = AllocationMapper::select(doc.object());
    if (!selection.hasTerritories || !m_context)
        return outcome;
    return replaceAllocations(*m_context, selection.allocations);
}
