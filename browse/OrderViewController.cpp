#include "browse/OrderViewController.h"

#include "app/AppDelegate.h"
#include "app/config/BuildInfo.h"
#include "app/store/OrderCodes.h"
#include "app/ui/ScreenScaffold.h"
#include "browse/BrowseLog.h"
#include "browse/OrderDuplicates.h"
#include "browse/OrderListFetch.h"
#include "browse/OrderListRows.h"
#include "browse/OrderStatusGroups.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/RequestTypeSheet.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

OrderViewController::OrderViewController(AppDelegate *app, QObject *parent)
    : OrderViewController(app, Options(), parent)
{
}

OrderViewController::OrderViewController(AppDelegate *app, Options options, QObject *parent)
    : SearchListViewController(app, options.checking, parent), m_options(std::move(options))
{
    connect(m_table, &TableModel::rowActivated, this, &OrderViewController::tableView_didSelectRowAtIndexPath);
    connect(m_table, &TableModel::viewActivated, this, [this](int section, int, int tag) {
        if (tag == OrderListRows::ViewDetailsButton)
            goToDetails(section);
    });
    m_requestTypeSheet = new RequestTypeSheet(this);
}

OrderViewController::~OrderViewController() = default;

QString OrderViewController::title() const
{
    return tr("Orders");
}

QString OrderViewController::searchPlaceholder() const
{
    return tr("Search By Order # or HCP Name");
}

// ---- lifecycle

void OrderViewController::viewDidLoad()
{
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    setUpSearchBar(m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment)),
                   OrderListRows::scopeTitles(m_app->globalClientName()));

    connect(m_managedObjectContext, &ManagedObjectContext::objectsDidChange, this, &OrderViewController::storeChanged);
    reloadData();

    // A plain marker on the first segment, drawn without its number.
    setBadgeNumber_forSegmentAtIndex(1, 0);

    m_storagePivot = m_app->storagePivot();
    m_orderStart = std::make_unique<OrderStart>(
        OrderStart::servicesOf(m_app, m_scaffold->checking(), m_options.connectivity, m_options.send));
}

void OrderViewController::viewWillAppear()
{
    if (!m_app)
        return;
    m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    RemoveDuplicates();
    if (m_managedObjectContext) {
        FetchRequest drafts(QStringLiteral("Order"));
        drafts.setPredicate(Predicate::equals(QStringLiteral("status"), OrderCodes::kDraft));
        // A count the store cannot give (-1) changes nothing.
        if (m_managedObjectContext->count(drafts) == 0)
            setBadgeNumber_forSegmentAtIndex(0, OrderStatusGroups::kDraft);
    }
    updateSyncBadge();
    updateOrderUIWithReachability(false);
    // Built once per appearance, and only when the orders changed since the list last showed (a
    // change while it was away, or the duplicates just removed); a list left as it was keeps its
    // place and its rows.
    if (m_needsReload || !m_fetched)
        reloadData();
    m_showing = true;
}

void OrderViewController::viewDidDisappear()
{
    clearBadges();
    m_showing = false;
}

void OrderViewController::prepareForSegue(const QString &identifier, ViewController *destination)
{
    // The order start has reset the order in progress for its two transitions already; the order
    // screen takes the stored order it opened.
    if (OrderStart::pathOfSegue(identifier)) {
        auto *orderScreen = qobject_cast<OrderDetailViewController_iPad *>(destination);
        if (orderScreen && m_orderContext) {
            orderScreen->setMoDATA(m_orderContext->moDATA);
            orderScreen->setDisbursementView(m_orderContext->disbursementView ? QStringLiteral("YES") : QString());
        }
        return;
    }
    if (!m_orderStart)
        return;
    m_orderStart->record().clearOrderValues(OrderInProgress::Starter::OrderViewController);
}

// ---- fetch and table

void OrderViewController::fetchOrders()
{
    m_fetched = true;
    m_orderIds.clear();
    m_orders.clear();
    m_keys.clear();
    if (!m_managedObjectContext)
        return;
    const FetchRequest request = OrderListFetch::request(searchBar().scope(), searchBar().text());
    // The order numbers, references and dates of every order (what keeps a section apart) in one
    // query; the orders themselves are read when their sections are drawn.
    QList<QVariantList> keys;
    if (!m_managedObjectContext->hasChanges()
        && m_managedObjectContext->fetchValues(request, OrderListRows::kKeyAttributes, &m_orderIds, &keys)) {
        m_orders = QList<ManagedObjectPtr>(m_orderIds.size());
        m_keys.reserve(keys.size());
        for (const QVariantList &values : std::as_const(keys))
            m_keys.append(OrderListRows::sectionKey(values));
        return;
    }
    // Changes not saved yet are seen only by a fetch of the objects.
    QString error;
    m_orders = m_managedObjectContext->fetch(request, &error);
    if (!error.isEmpty())
        qCWarning(lcBrowse) << "the orders could not be fetched:" << error;
    for (const ManagedObjectPtr &order : std::as_const(m_orders)) {
        m_orderIds.append(order->storeId());
        m_keys.append(OrderListRows::sectionKey(*order));
    }
}

void OrderViewController::dropFetchedResults()
{
    FetchedResultsController::deleteCacheWithName(OrderListFetch::kCacheName);
    m_fetched = false;
}

void OrderViewController::rebuildResults()
{
    dropFetchedResults();
    // Another search or scope is another list: it starts at its top, not at the old list's place.
    m_table->setSections(QList<TableSection>());
    reloadData();
}

void OrderViewController::storeChanged(const StoreChanges &changes)
{
    const bool lines = changes.touches(QStringLiteral("OrderLineItem"));
    if (!changes.touches(QStringLiteral("Order")) && !lines)
        return;
    if (lines)
        m_storedLineCounts.reset();
    if (!m_showing) {
        // Nothing is held or built for a list nobody sees; its next appearance reads it again.
        m_needsReload = true;
        m_orders.fill(ManagedObjectPtr());
        return;
    }
    // Whatever changed, the table is laid out again, so no section ever shows another order than
    // the one it is addressed by; the sections alike keep their place.
    reloadData();
}

void OrderViewController::reloadData()
{
    m_needsReload = false;
    FetchedResultsController::deleteCacheWithName(OrderListFetch::kCacheName);
    fetchOrders();
    // The number of lines of every order in one query; the sections themselves are made when
    // drawn, a few orders at a time.
    QList<int> lineCounts;
    if (m_managedObjectContext && !m_orderIds.isEmpty()) {
        if (m_orders.isEmpty() || !m_orders.first()) {
            // Read again only when lines changed: a search, a scope or an appearance with the
            // lines as they were counts from the last reading.
            QHash<qint64, int> stored;
            if (m_storedLineCounts) {
                stored = *m_storedLineCounts;
            } else {
                QString error;
                stored = m_managedObjectContext->storedRelatedCounts(QStringLiteral("Order"),
                                                                     QStringLiteral("toOrderDetails"), &error);
                // A failed reading is not kept.
                if (error.isEmpty())
                    m_storedLineCounts = stored;
            }
            lineCounts.reserve(m_orderIds.size());
            for (qint64 id : std::as_const(m_orderIds))
                lineCounts.append(stored.value(id));
        } else {
            lineCounts = m_managedObjectContext->relatedCounts(m_orders, QStringLiteral("toOrderDetails"));
        }
    }
    QList<TableModel::SectionShape> shapes;
    shapes.reserve(m_orderIds.size());
    for (qsizetype i = 0; i < m_orderIds.size(); ++i)
        shapes.append({m_keys.value(i), qMax(0, lineCounts.value(i)) + 2});
    m_table->setSections(shapes, [this](int first, int count) { return makeSections(first, count); });
}

void OrderViewController::readOrders(int first, int count) const
{
    if (m_managedObjectContext && m_orders.size() == m_orderIds.size())
        m_managedObjectContext->readMissing(QStringLiteral("Order"), m_orderIds, m_orders, first, count);
}

QList<TableSection> OrderViewController::makeSections(int first, int count) const
{
    readOrders(first, count);
    QList<ManagedObjectPtr> orders;
    for (int i = first; i < first + count && i < m_orders.size(); ++i) {
        if (m_orders[i])
            orders.append(m_orders[i]);
    }
    if (orders.isEmpty() || !m_managedObjectContext)
        return {};
    // The lines of these orders together, not one query per order.
    const QList<QList<ManagedObjectPtr>> lines =
        m_managedObjectContext->relatedObjectsOfEach(orders, QStringLiteral("toOrderDetails"));
    QList<TableSection> sections;
    sections.reserve(count);
    qsizetype k = 0;
    for (int i = first; i < first + count && i < m_orders.size(); ++i) {
        // A row gone since the list was laid out shows empty until the reload its change brings.
        if (!m_orders[i]) {
            sections.append(TableSection());
            continue;
        }
        sections.append(OrderListRows::section(*m_orders[i], lines.value(k++)));
    }
    return sections;
}

ManagedObjectPtr OrderViewController::orderAtSection(int section) const
{
    if (section < 0 || section >= m_orders.size())
        return {};
    readOrders(section, 1);
    return m_orders.at(section);
}

QList<ManagedObjectPtr> OrderViewController::orders() const
{
    readOrders(0, int(m_orders.size()));
    QList<ManagedObjectPtr> all;
    for (const ManagedObjectPtr &order : m_orders) {
        if (order)
            all.append(order);
    }
    return all;
}

void OrderViewController::RemoveDuplicates()
{
    if (!m_managedObjectContext)
        return;
    const int removed = OrderDuplicates::removeDuplicates(*m_managedObjectContext);
    if (removed > 0)
        qCInfo(lcBrowse) << "removed" << removed << "downloaded copies of orders made on the device";
}

void OrderViewController::segmentClicked(int index)
{
    searchBar_selectedScopeButtonIndexDidChange(index);
}

// ---- badges of the scope control

void OrderViewController::setBadgeNumber_forSegmentAtIndex(uint number, int index)
{
    if (index < 0 || index >= scopeTitles().size())
        return;
    if (m_segmentBadgeNumbers.isEmpty())
        m_segmentBadgeNumbers = QList<uint>(scopeTitles().size(), 0);
    m_segmentBadgeNumbers[index] = number;
    emit segmentBadgesChanged();
}

void OrderViewController::clearBadges()
{
    if (m_segmentBadgeNumbers.isEmpty())
        return;
    m_segmentBadgeNumbers.clear();
    emit segmentBadgesChanged();
}

QVariantList OrderViewController::segmentBadgeNumbers() const
{
    QVariantList numbers;
    for (uint n : m_segmentBadgeNumbers)
        numbers.append(n);
    return numbers;
}

uint OrderViewController::getBadgeNumberForSegmentAtIndex(int index) const
{
    return index >= 0 && index < m_segmentBadgeNumbers.size() ? m_segmentBadgeNumbers.at(index) : 0;
}

// ---- opening and starting orders

void OrderViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    if (row != m_table->rowCount(section) - 1)
        return;
    goToDetails(section);
}

void OrderViewController::goToDetails(int section)
{
    const ManagedObjectPtr order = orderAtSection(section);
    if (!order)
        return;
    if (order->value(QStringLiteral("status")).toString() == OrderCodes::kStatusCallReport) {
        // What is attached on the device belongs to no one call report: the view is the same
        // from every call-report order.
        performSegueWithIdentifier(kCallReportSegue);
        return;
    }
    startOrder(OrderStart::Path::StoredOrder, order, kViewOrderDetailsSegue);
}

void OrderViewController::newOrderButtonClicked(QObject *sender)
{
    if (!shouldPerformSegueWithIdentifier(kNewOrderSegue, sender))
        return;
    startOrder(OrderStart::Path::NewRequest, {}, kNewOrderSegue);
}

bool OrderViewController::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    if (identifier != kNewOrderSegue || !sender || sender->property("tag").toInt() != kNewRequestButtonTag || !m_app
        || !m_app->globalClientOptionCanDisburseOn())
        return true;
    presentRequestTypeSheet();
    return false;
}

bool OrderViewController::isRequestTypeSheetShown() const
{
    return m_requestTypeSheet->isShown();
}

void OrderViewController::presentRequestTypeSheet()
{
    // Performed from code: the sheet is not asked again.
    m_requestTypeSheet->present(tr("Select request type:"),
                                [this] { startOrder(OrderStart::Path::NewRequest, {}, kNewOrderSegue); });
}

bool OrderViewController::startOrder(OrderStart::Path path, const ManagedObjectPtr &subject, const QString &identifier)
{
    // A second tap while a start runs does nothing.
    if (!m_orderStart || m_orderStart->isBusy())
        return false;
    QPointer<OrderViewController> self(this);
    return m_orderStart->prepareOrderContext(path, subject, [self, identifier](const OrderStart::Context &context) {
        if (!self)
            return;
        self->m_orderContext = context;
        self->performSegueWithIdentifier(identifier);
    });
}

// ---- shared families

void OrderViewController::updateOrderUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}
