// The sync screen's pending-orders table, its settings and profile overlay and its sync report.
#include "sync/screen/SyncViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/store/PendingOrders.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/TableModel.h"
#include "sync/download/DataDownload.h"
#include "sync/screen/SyncScreenRules.h"

#include <QLoggingCategory>

// Store changes drive the pending list: the fetch controller's change signal refreshes the stamps
// and rebuilds the table from the pending orders, and each rebuild ends in pendingOrdersChanged.
// The functions here gather values from the store, the app delegate and the download, then hand
// them to SyncScreenRules, which turns them into sections and display text. The overlay is a shown
// flag plus a text, both announced by one signal, so the text must be in place before that signal
// goes out. The report reads the counters and time held by the download object and stores nothing
// itself.
Q_DECLARE_LOGGING_CATEGORY(lcSyncScreen)

FetchedResultsController *SyncViewController_iPad::fetchedResultsController()
{
    // Built once and then reused. Without a context nothing is cached, so a later call tries
    // again.
    if (m_fetchedResultsController)
        return m_fetchedResultsController;
    ManagedObjectContext *context = m_app->managedObjectContext();
    if (!context)
        return nullptr;
    FetchedResultsController::deleteCacheWithName(QString());
    FetchRequest request(QStringLiteral("Order"));
    request.setPredicate(PendingOrders::predicate());
    request.setSortDescriptors({{QStringLiteral("reference"), true}});
    request.setFetchBatchSize(100);
    // The screen is the parent and so deletes the controller; the member is a plain pointer that
    // must not be deleted separately.
    m_fetchedResultsController = new FetchedResultsController(context, request, QString(), QString(), this);
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this, [this] {
        showStamps();
        reloadPendingTable();
    });
    QString error;
    // A failed fetch is only logged. The controller stays cached and is still returned, so later
    // calls do not repeat the fetch.
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcSyncScreen) << "the pending orders could not be read:" << error;
    return m_fetchedResultsController;
}

// Rebuilds all rows instead of patching the changed ones, so a new service reply shows only after
// another call.
void SyncViewController_iPad::reloadPendingTable()
{
    QList<SyncScreenRules::PendingRow> rows;
    for (const ManagedObjectPtr &order : pendingOrderObjects()) {
        SyncScreenRules::PendingRow row;
        row.datecreated = order->value(QStringLiteral("datecreated")).toDateTime();
        row.firstName = order->value(QStringLiteral("shipping_firstname")).toString();
        row.lastName = order->value(QStringLiteral("shipping_lastname")).toString();
        row.projectcode = order->value(QStringLiteral("projectcode")).toString();
        row.status = order->value(QStringLiteral("status")).toString();
        // An order without a stored reply gets an empty string here, and the lookup adds no entry
        // to the hash.
        row.serviceReply = m_serviceReplies.value(order->storeId());
        row.objectId = order->storeId();
        for (const ManagedObjectPtr &line : order->objects(QStringLiteral("toOrderDetails"))) {
            // Null and deleted lines are left out. An order whose lines are all skipped still gets
            // its row, with an empty line list.
            if (line && !line->isDeleted())
                row.lines.append({line->value(QStringLiteral("stored_product_name")).toString(),
                                  line->value(QStringLiteral("quantityordered"))});
        }
        rows.append(row);
    }
    // The new sections are set before the signal, so a listener that reads the table finds the
    // rebuilt list.
    m_pendingTable->setSections(SyncScreenRules::pendingSections(rows, now()));
    emit pendingOrdersChanged();
}

void SyncViewController_iPad::dspProfile()
{
    ManagedObjectContext *context = m_app->managedObjectContext();
    const QString settings =
        SyncScreenRules::settingsBlock(m_app->globalClientName(), m_globalBaseUrl, m_app->globalClientOptionBOOn(),
                                       m_app->globalClientOptionCanDisburseOn());

    QStringList territories;
    for (const ManagedObjectPtr &territory : context->fetch(FetchRequest(QStringLiteral("Territory"))))
        territories.append(territory->value(QStringLiteral("name")).toString());
    // The profile text is replaced and announced on every call, even when the overlay below turns
    // out unchanged.
    m_text = SyncScreenRules::profileBlock(territories);
    emit textChanged();

    FetchRequest credentials(QStringLiteral("Tokenized_Credentials"));
    credentials.setFetchLimit(1);
    // Stays empty when the store has no credentials row, which lets recordsBlock tell "no record"
    // from a record with blank fields.
    std::optional<SyncScreenRules::CredentialsRecord> record;
    const QList<ManagedObjectPtr> rows = context->fetch(credentials);
    if (!rows.isEmpty()) {
        const ManagedObjectPtr &row = rows.first();
        // Holds the row by reference, so it may be used only inside this block. A missing value
        // becomes an empty string.
        const auto value = [&row](const char *key) { return row->value(QLatin1String(key)).toString(); };
        record = SyncScreenRules::CredentialsRecord{row->value(QStringLiteral("last_data_sync_date")).toDateTime(),
                                                    value("received_hcp"),
                                                    value("received_prod"),
                                                    value("received_territory"),
                                                    value("received_alloc"),
                                                    value("received_orders"),
                                                    value("received_disb")};
    }
    const QString overlay =
        SyncScreenRules::profileOverlayText(settings, m_text, SyncScreenRules::recordsBlock(record));

    // Showing the overlay only shows: the allocation rows are not imported again here. The view
    // draws it over the screen and closes it on a tap (hideProfile).
    if (m_profileShown && m_profileOverlayText == overlay)
        return;
    // Reached when the overlay is hidden or its text differs. If it is already open and a
    // territory was added, the flag stays true but the signal still goes out, so the new text is
    // picked up.
    m_profileOverlayText = overlay;
    m_profileShown = true;
    emit profileShownChanged();
}

void SyncViewController_iPad::hideProfile()
{
    if (!m_profileShown)
        return;
    // The text is kept. The next dspProfile still shows the overlay when the text is identical,
    // because its early return also needs this flag to be true.
    m_profileShown = false;
    emit profileShownChanged();
}

SyncScreenRules::SyncCounters SyncViewController_iPad::syncCounters(qint64 totTime, const ImportCounters &imported)
{
    SyncScreenRules::SyncCounters counters;
    // The duration is passed in separately; the other fields are copied from the import counters.
    counters.totTime = totTime;
    counters.totHcp = imported.tot_hcp;
    counters.totProd = imported.tot_prod;
    counters.totTerr = imported.tot_terr;
    counters.totAlloc = imported.tot_alloc;
    counters.totOrders = imported.tot_orders;
    counters.totDisb = imported.tot_disb;
    counters.totRepinv = imported.tot_repinv;
    return counters;
}

void SyncViewController_iPad::showAlert()
{
    // The download object is created here if no sync has needed it yet. This is a reference into
    // it, not a copy.
    const ImportCounters &imported = download()->counters();
    // The report tells the last run; what it received was kept when that run ended, with its time.
    const QString message = imported.noAllocationFound == 1
                                ? SyncScreenRules::text("Warning! No Allocation Records Recieved.")
                                : SyncScreenRules::reportMessage(syncCounters(download()->tot_time(), imported));
    // The title is the same in both cases: a noAllocationFound of 1 swaps only the message, while
    // 0 gives the counter report.
    basicMessage(SyncScreenRules::text("Data Load Complete"), message, QStringLiteral("OK"));
}
