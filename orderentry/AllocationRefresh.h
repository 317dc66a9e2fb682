#pragma once

#include "app/net/ServiceRequest.h"

#include <QObject>
#include <QPointer>

#include <QJsonObject>
#include <QList>

#include <functional>

class AppState;
class ManagedObjectContext;
class Presenter;
class QThread;
class UserDefaults;

// The live allocation refresh of an order start and a template load (`getAllocationDetailData`):
// asks the service for the rep's allocations behind the overlay "Updating allocation, please wait"
// and, only on a valid answer, replaces every Allocation row in one save. Any other outcome keeps
// the rows there were. Completion-driven: nothing waits on the UI thread, and the answer is read
// and written off it, on a connection of its own, whose save the UI thread's context then takes in.
class AllocationRefresh : public QObject
{
    Q_OBJECT
public:
    // Whose member runs: the request and the outcome handling differ by caller.
    enum class Caller { OrderViewController, HcpDetailController, TemplateSelection };

    enum class Result {
        Replaced,      // a valid answer: the rows are now the service's
        NoData,        // no body, a failed transport, an answer without territories: rows kept
        NoTerritories, // an answer whose "Territories" is an empty array: rows kept
        EndedSession,  // a body that is not JSON: rows kept, "Ended Session" shown
    };
    struct Outcome
    {
        Result result = Result::NoData;
        int rows = 0; // the rows inserted (Replaced)
        bool saved = false;
    };

    using Send = std::function<void(const ServiceCall &call, QObject *context, ServiceCompletion completion)>;
    using Done = std::function<void(const Outcome &)>;

    AllocationRefresh(ManagedObjectContext *context, AppState *state, Presenter *presenter, Send send,
                      QObject *parent = nullptr);
    // A refresh whose owner goes before its overlay does takes the overlay down with it.
    ~AllocationRefresh() override;

    // serviceRequest on the base URL the setting "KTR_globalBaseUrl" holds when the call is made.
    static Send serviceSender(UserDefaults &defaults, ServiceTransport transport = ServiceTransport::fromBuild());

    // The request of a caller; the HCP detail screen asks per HCP when the client option says so.
    static ServiceCall callFor(Caller caller, bool allocationByHcp, const QString &hcpShipToAddressId);

    // Runs the refresh; `done` runs once, after the outcome is handled (the overlay goes 0.4 s
    // later). False, and nothing happens, while a refresh is running.
    bool getAllocationDetailData(Caller caller, const QString &hcpShipToAddressId, Done done);
    bool isRunning() const { return m_running; }

    // The outcome handling of a finished call, without the overlay, all on the calling thread.
    Outcome handleResponse(Caller caller, const ServiceResponse &response);

private:
    // What an answer says, read on any thread: Replaced with the rows to write for a valid one.
    struct Reading
    {
        Result result = Result::NoData;
        QList<QJsonObject> allocations;
    };
    struct Work;

    static Reading read(const ServiceResponse &response);
    static Reading readAnswer(const QByteArray &data);
    // The messages an outcome shows, on the UI thread.
    void announce(Caller caller, Result result);
    // Reads and writes a valid-looking answer off the UI thread; false when the store cannot be
    // opened from another thread, and nothing started.
    bool startWorker(Caller caller, const ServiceResponse &response, Done done);
    void complete(const Outcome &outcome, const Done &done);

    ManagedObjectContext *m_context;
    AppState *m_state;
    Presenter *m_presenter;
    Send m_send;
    QThread *m_worker = nullptr;
    bool m_running = false;
    bool m_overlayUp = false; // its overlay shows, or its dismissal is on the way
};
