/*
 * Fetches the rep's allocations and swaps them for the stored ones, one refresh at a time.
 * getAllocationDetailData raises the overlay and sends the call; the answer goes to startWorker,
 * which parses and writes on a second thread, or, when that cannot start, to handleResponse on the
 * calling thread. Both ways share readAnswer, replaceAllocations and announce, and both end in
 * complete, which frees the object for the next refresh and calls Done. A shared Work carries the
 * data between the threads; the thread's end is the hand-over, so it needs no lock.
 */
#include "orderentry/AllocationRefresh.h"

#include "app/AppState.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/Presenter.h"
#include "sync/download/AllocationMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>

namespace {

// Deletes the previous rows and inserts the answer's, written in one save.
AllocationRefresh::Outcome replaceAllocations(ManagedObjectContext &context, const QList<QJsonObject> &allocations)
{
    const AllocationMapper::Replacement replacement = AllocationMapper::replaceAllocations(context, allocations);
    AllocationRefresh::Outcome outcome;
    // Replaced tells only that the answer was valid; whether the save went through is told by
    // `saved`.
    outcome.result = AllocationRefresh::Result::Replaced;
    outcome.rows = replacement.rows;
    outcome.saved = replacement.saved;
    return outcome;
}

} // namespace

// One answer read and written on the worker's thread; the UI thread reads it once the thread ends.
struct AllocationRefresh::Work
{
    const ManagedObjectModel *model = nullptr;
    QString storePath;
    QByteArray data;
    Reading reading;
    Outcome outcome;
    // Ids rather than objects, because the worker's context is gone by the time the UI thread
    // merges.
    StoreChangeIds saved;
};

// Nothing passed in is owned. A null context means no write, a null state the by-rep request, a
// null presenter no overlay or messages; `send` must be callable.
AllocationRefresh::AllocationRefresh(ManagedObjectContext *context, AppState *state, Presenter *presenter, Send send,
                                     QObject *parent)
    : QObject(parent), m_context(context), m_state(state), m_presenter(presenter), m_send(std::move(send))
{
}

AllocationRefresh::Send AllocationRefresh::serviceSender(UserDefaults &defaults, ServiceTransport transport)
{
    // A pointer, so the URL is looked up at each call; the settings must outlive the returned
    // sender.
    UserDefaults *settings = &defaults;
    return [settings, transport](const ServiceCall &call, QObject *context, ServiceCompletion completion) {
        serviceRequest(settings->stringForKey(QStringLiteral("KTR_globalBaseUrl")), call, context,
                       std::move(completion), transport);
    };
}

AllocationRefresh::~AllocationRefresh()
{
    // A write under way ends first (its rows are the service's either way); what it wrote reaches
    // the UI thread's context when the store is next read.
    if (m_worker) {
        // A QThread must not be deleted while it runs, and this one has no parent to delete it.
        // The queued finished handler goes with this object, so Done is not called.
        m_worker->wait();
        delete m_worker;
    }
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
    // A refused call shows no overlay and never runs its Done.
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
               // startWorker gets a copy of `done`, so the fallback still has it. When the worker
               // starts, its finished handler calls complete, so just one of the two ways does.
               if (!startWorker(caller, response, done))
                   complete(handleResponse(caller, response), done);
           });
    return true;
}

void AllocationRefresh::complete(const Outcome &outcome, const Done &done)
{
    if (m_presenter)
        SharedUi::dismissLater(*m_presenter, this, [this](Presenter &presenter) {
            // Lowered when the overlay really goes, not when that is scheduled: the destructor
            // relies on it in between.
            m_overlayUp = false;
            presenter.dismissProgress();
        });
    // Lowered before Done runs, so isRunning is already false inside it.
    m_running = false;
    if (done)
        done(outcome);
}

bool AllocationRefresh::startWorker(Caller caller, const ServiceResponse &response, Done done)
{
    if (response.outcome != ServiceOutcome::Answer || !response.data || !m_context)
        return false;
    const PersistentStoreCoordinator *coordinator = m_context->persistentStoreCoordinator();
    // The worker opens the same store by its path; without one, handleResponse writes through the
    // UI thread's context.
    if (!coordinator || !coordinator->isOpen() || coordinator->storePath().isEmpty())
        return false;
    auto work = std::make_shared<Work>();
    work->model = &m_context->model();
    work->storePath = coordinator->storePath();
    work->data = *response.data;
    m_worker = QThread::create([work] {
        work->reading = readAnswer(work->data);
        work->data.clear();
        // Leaves before the store is opened, so the kept rows are not touched.
        if (work->reading.result != Result::Replaced)
            return;
        // Its commit waits for the disk here: left to the next commit of the UI thread's connection,
        // the journal's flush would hold that one up instead.
        PersistentStoreCoordinator own(*work->model);
        own.addStore(work->storePath);
        ManagedObjectContext context(&own);
        // Connected before the write, or its ids would be missed. With no receiver object the
        // handler runs directly on the worker's thread.
        QObject::connect(&context, &ManagedObjectContext::objectsDidChange,
                         [work](const StoreChanges &changes) { work->saved = changes.ids(); });
        work->outcome = replaceAllocations(context, work->reading.allocations);
        work->reading.allocations.clear();
    });
    m_worker->setObjectName(QStringLiteral("Allocation Refresh"));
    // `this` as receiver brings the handler to this object's thread, the only one that touches the
    // members.
    connect(m_worker, &QThread::finished, this, [this, caller, work, done = std::move(done)] {
        // The signal comes just before the thread has fully ended; the wait closes that gap before
        // the deletion.
        m_worker->wait();
        m_worker->deleteLater();
        m_worker = nullptr;
        // Merged before Done, so the next step reads the new rows.
        if (!work->saved.isEmpty() && m_context)
            m_context->mergeChanges(work->saved);
        announce(caller, work->reading.result);
        Outcome outcome = work->outcome;
        // When nothing was written, work->outcome still holds its defaults, so the result comes
        // from the reading.
        outcome.result = work->reading.result;
        complete(outcome, done);
    });
    m_worker->start();
    return true;
}

AllocationRefresh::Reading AllocationRefresh::read(const ServiceResponse &response)
{
    Reading reading;
    if (response.outcome == ServiceOutcome::EndedSession) {
        reading.result = Result::EndedSession;
        return reading;
    }
    if (response.outcome != ServiceOutcome::Answer || !response.data)
        return reading;
    return readAnswer(*response.data);
}

AllocationRefresh::Reading AllocationRefresh::readAnswer(const QByteArray &data)
{
    Reading reading;
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    // A null, missing or malformed "Territories" is no data: the service signals an ended
    // session only by its sign-in page.
    const QJsonValue territories = doc.object().value(QLatin1String("Territories"));
    // {"Territories": null} ends here as NoData, while {"Territories": []} goes on to
    // NoTerritories.
    if (!doc.isObject() || !territories.isArray())
        return reading;
    if (territories.toArray().isEmpty()) {
        reading.result = Result::NoTerritories;
        return reading;
    }
    AllocationMapper::Selection selection = AllocationMapper::select(doc.object());
    if (!selection.hasTerritories)
        return reading;
    reading.result = Result::Replaced;
    reading.allocations = std::move(selection.allocations);
    return reading;
}

void AllocationRefresh::announce(Caller caller, Result result)
{
    // NoData shows no message for any caller, and NoTerritories only for the order screen; the
    // others learn it from the Outcome.
    if (!m_presenter)
        return;
    if (result == Result::EndedSession)
        SharedUi::showEndedSessionAlert(*m_presenter);
    else if (result == Result::NoTerritories && caller == Caller::OrderViewController)
        SharedUi::basicMessage(*m_presenter, tr("No territories defined"), tr("Please Reload Data"),
                               QStringLiteral("OK"));
}

AllocationRefresh::Outcome AllocationRefresh::handleResponse(Caller caller, const ServiceResponse &response)
{
    Reading reading = read(response);
    announce(caller, reading.result);
    Outcome outcome;
    if (reading.result != Result::Replaced) {
        outcome.result = reading.result;
        return outcome;
    }
    // With no context to write to, even a valid answer is reported as the default NoData.
    if (!m_context)
        return outcome;
    return replaceAllocations(*m_context, reading.allocations);
}
