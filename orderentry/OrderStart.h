#pragma once

#include "orderentry/AllocationRefresh.h"
#include "orderentry/FsaLookup.h"
#include "orderentry/OrderInProgress.h"

#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

class AppDelegate;
class CheckingInternet;
class ManagedObjectContext;
class Presenter;

// The order start of the order list and the HCP detail screen (`prepareOrderContext`): resets the
// order in progress, refreshes the allocations when the service is reachable, stages the lines and
// fills mode, ship-to, territory and carrier. The screen calls it from the action that leads to the
// order screen, performs the transition in the completion and hands the context's order and flag
// to the order screen in its prepareForSegue. Runs on the UI thread and never waits on it.
class OrderStart : public QObject
{
    Q_OBJECT
public:
    // The deep connectivity decision: calls back (later, on `context`'s thread) with reachable or not.
    using Connectivity = std::function<void(QObject *context, std::function<void(bool reachable)>)>;

    struct Services
    {
        AppState *state = nullptr;
        UserDefaults *defaults = nullptr;
        ManagedObjectContext *context = nullptr;
        Presenter *presenter = nullptr;
        Connectivity connectivity;    // empty: the service counts as unreachable
        AllocationRefresh::Send send; // empty: serviceRequest on "KTR_globalBaseUrl"
        OrderInProgress::Clock clock; // empty: the system clock
        QTimeZone deviceZone = QTimeZone::systemTimeZone();
        QString documentsDirectory; // where the allocation data file is
    };

    // The three starts, by their transitions: "_newordersegue", "_viewOrderDetails", "_createOrderFromHcp".
    enum class Path { NewRequest, StoredOrder, FromHcp };
    static std::optional<Path> pathOfSegue(const QString &identifier);

    // What the start leaves for the order screen.
    struct Context
    {
        Path path = Path::NewRequest;
        ManagedObjectPtr moDATA;       // the stored order (StoredOrder): the order screen's `moDATA`
        bool disbursementView = false; // a stored disbursement opened read-only: `disbursementView` "YES"
        bool reachable = false;        // what the connectivity decision said (not asked for a read-only order)
        std::optional<AllocationRefresh::Outcome> refresh; // when a refresh ran
        FsaLookup::Result fsa;                             // the postal-area lookup (`fsaFoundList`), when one ran
        int stagedRows = 0;                                // ActiveOrder rows staged
    };
    using Done = std::function<void(const Context &)>;

    // The connectivity decision of the app: proving, behind its own overlay.
    static Connectivity connectivityOf(CheckingInternet *checkingInternet);
    // What a screen's order start uses of the app: its state, settings, store context, presenter
    // and documents folder, with the connectivity given (else the decision of `checking`) and the
    // send given (else the service call).
    static Services servicesOf(AppDelegate *app, CheckingInternet *checking, Connectivity connectivity = {},
                               AllocationRefresh::Send send = {});

    explicit OrderStart(Services services, QObject *parent = nullptr);

    OrderInProgress &record() { return m_record; }

    // Starts `path`: `subject` is the stored order (StoredOrder) or the HealthCareProfessional
    // (FromHcp), unused for a new request. `reachable` is a connectivity answer the screen already
    // holds; without it the decision is asked. `done` runs once, when the order screen may open
    // (at once for a read-only order). False, and nothing happens, while a start is running or
    // when the subject is missing.
    bool prepareOrderContext(Path path, const ManagedObjectPtr &subject, Done done,
                             std::optional<bool> reachable = std::nullopt);
    bool isBusy() const { return m_busy; }

    // The ship-to of an order from an HCP: the sixteen texts of the HCP, "" where it has none.
    static QVariantMap hcpDictionaryOf(const ManagedObjectPtr &hcp);
    // The repeat choice and notifications a reopened draft was saved with.
    static OrderInProgress::OrderOptions draftOptionsOf(const ManagedObjectPtr &draft);
    // The ship-to of a reopened draft, from its shipping columns, its suite included.
    static QVariantMap draftDictionaryOf(const ManagedObjectPtr &draft);

private:
    void withConnectivity(std::optional<bool> known, std::function<void(bool)> then);
    // The refresh when reachable; `then` continues the start.
    void refreshStep(AllocationRefresh::Caller caller, const QString &hcpId, bool reachable, Context context,
                     std::function<void(Context)> then);
    void startNewRequest(Context context, std::optional<bool> reachable);
    void reopenDraft(const ManagedObjectPtr &draft, Context context, std::optional<bool> reachable);
    void startFromHcp(const ManagedObjectPtr &hcp, Context context, std::optional<bool> reachable);
    void finish(const Context &context);

    Services m_services;
    OrderInProgress m_record;
    AllocationRefresh m_refresh;
    bool m_busy = false;
    Done m_done;
};
