#include "browse/OrderViewController.h"

#include "app/AppDelegate.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/ui/SyncBadge.h"
#include "browse/BrowseLog.h"
#include "browse/OrderDuplicates.h"
#include "browse/OrderListFetch.h"
#include "browse/OrderListRows.h"
#include "browse/OrderStatusGroups.h"
#include "orderentry/OrderInProgress.h"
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
    : ViewController(app, parent), m_app(app), m_options(std::move(options))
{
    m_table = new TableModel(this);
    connect(m_table, &TableModel::rowActivated, this, &OrderViewController::tableView_didSelectRowAtIndexPath);
    m_searchBar = new ListSearchBar([this] { rebuildResults(); }, this);
    connect(m_searchBar, &ListSearchBar::changed, this, &OrderViewController::searchBarChanged);
    connect(m_searchBar, &ListSearchBar::textChanged, this, &OrderViewController::searchTextChanged);
    connect(m_table, &TableModel::viewActivated, this, [this](int section, int, int tag) {
        if (tag == OrderListRows::ViewDetailsButton)
            goToDetails(section);
    });
    if (!m_app)
        return;
    m_checking = m_options.checking;
    if (!m_checking) {
        m_ownedChecking = std::make_unique<CheckingInternet>(m_app, m_app->mainReachability(), m_app->presenter(),
                                                             CheckingInternet::Probe::fromBuild());
        m_checking = m_ownedChecking.get();
    }
    m_toolbar = new OfflineToolbar(m_checking, OfflineToolbar::Variant::Canonical, this);
    for (auto changed : {&OfflineToolbar::hiddenChanged, &OfflineToolbar::barTintChanged, &OfflineToolbar::tintChanged})
        connect(m_toolbar, changed, this, &OrderViewController::toolbarChanged);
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

QString OrderViewController::cancelTitle() const
{
    return tr("Cancel");
}

bool OrderViewController::offlineToolbarHidden() const
{
    return !m_toolbar || m_toolbar->hidden();
}

QColor OrderViewController::offlineBarTint() const
{
    return m_toolbar ? m_toolbar->barTint() : QColor();
}

QColor OrderViewController::offlineTint() const
{
    return m_toolbar ? m_toolbar->tint() : QColor();
}

// ---- lifecycle

void OrderViewController::viewDidLoad()
{
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    const QString environment = m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment));
    m_searchBarTint = ListSearchBar::tintOf(environment);
    m_searchBar->setScopeTitles(OrderListRows::scopeTitles(m_app->globalClientName()));

    fetchedResultsController();
    reloadData();

    // A plain marker on the first segment, drawn without its number.
    setBadgeNumber_forSegmentAtIndex(1, 0);

    m_storagePivot = m_app->storagePivot();
    OrderStart::Services services;
    services.state = m_app;
    services.defaults = &m_app->defaults();
    services.context = m_managedObjectContext;
    services.presenter = m_app->presenter();
    services.connectivity = m_options.connectivity ? m_options.connectivity : OrderStart::connectivityOf(m_checking);
    services.send = m_options.send;
    services.documentsDirectory = m_app->applicationDocumentsDirectory();
    m_orderStart = std::make_unique<OrderStart>(std::move(services));

    if (m_toolbar)
        m_toolbar->observeReachability();
}

void OrderViewController::viewWillAppear()
{
    if (!m_app)
        return;
    m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    RemoveDuplicates();
    if (m_managedObjectContext) {
        FetchRequest drafts(QStringLiteral("Order"));
        drafts.setPredicate(Predicate::equals(QStringLiteral("status"), QStringLiteral("DRAFT")));
        // A count the store cannot give (-1) changes nothing.
        if (m_managedObjectContext->count(drafts) == 0)
            setBadgeNumber_forSegmentAtIndex(0, OrderStatusGroups::kDraft);
    }
    updateSyncBadge();
    updateOrderUIWithReachability(false);
    // Built once per appearance, and only when the orders changed since the list last showed (a
    // change while it was away, or the duplicates just removed); a list left as it was keeps its
    // place and its rows.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setActive(true);
    if (m_needsReload)
        reloadData();
    m_showing = true;
}

void OrderViewController::viewDidDisappear()
{
    clearBadges();
    m_showing = false;
    if (m_fetchedResultsController)
        m_fetchedResultsController->setActive(false);
}

void OrderViewController::ordersDidChange()
{
    if (m_showing)
        reloadData();
    else
        m_needsReload = true;
}

void OrderViewController::ordersWentStale()
{
    // Nothing is held for a list nobody sees; its next appearance reads the orders again.
    m_orders.clear();
    m_needsReload = true;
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

FetchedResultsController *OrderViewController::fetchedResultsController()
{
    if (m_fetchedResultsController || !m_managedObjectContext)
        return m_fetchedResultsController;
    FetchedResultsController::deleteCacheWithName(OrderListFetch::kCacheName);
    m_fetchedResultsController = new FetchedResultsController(
        m_managedObjectContext, OrderListFetch::request(m_searchBar->scope(), m_searchBar->text()), QString(),
        OrderListFetch::kCacheName, this);
    // Whatever changed among the stored orders, the table is laid out again, so no section ever
    // shows another order than the one it is addressed by; while the list is not showing, a
    // change only marks it for its next appearance.
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this,
            &OrderViewController::ordersDidChange);
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidBecomeStale, this,
            &OrderViewController::ordersWentStale);
    m_fetchedResultsController->setActive(m_showing);
    QString error;
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcBrowse) << "the orders could not be fetched:" << error;
    return m_fetchedResultsController;
}

void OrderViewController::dropFetchedResults()
{
    FetchedResultsController::deleteCacheWithName(OrderListFetch::kCacheName);
    delete m_fetchedResultsController;
    m_fetchedResultsController = nullptr;
}

void OrderViewController::rebuildResults()
{
    dropFetchedResults();
    reloadData();
}

void OrderViewController::reloadData()
{
    m_needsReload = false;
    FetchedResultsController *controller = fetchedResultsController();
    if (controller && controller->isStale())
        controller->performFetch();
    m_orders = controller ? controller->fetchedObjects() : QList<ManagedObjectPtr>();
    // The number of lines of every order in one query; the sections themselves are made when
    // drawn, a few orders at a time.
    const QList<int> lineCounts =
        m_managedObjectContext && !m_orders.isEmpty()
            ? m_managedObjectContext->relatedCounts(m_orders, QStringLiteral("toOrderDetails"))
            : QList<int>();
    QList<TableModel::SectionShape> shapes;
    shapes.reserve(m_orders.size());
    for (qsizetype i = 0; i < m_orders.size(); ++i)
        shapes.append({OrderListRows::sectionKey(*m_orders[i]), qMax(0, lineCounts.value(i)) + 2});
    m_table->setSections(shapes, [this](int first, int count) { return makeSections(first, count); });
}

QList<TableSection> OrderViewController::makeSections(int first, int count) const
{
    const QList<ManagedObjectPtr> orders = m_orders.mid(first, count);
    if (orders.isEmpty() || !m_managedObjectContext)
        return {};
    // The lines of these orders together, not one query per order.
    const QList<QList<ManagedObjectPtr>> lines =
        m_managedObjectContext->relatedObjectsOfEach(orders, QStringLiteral("toOrderDetails"));
    QList<TableSection> sections;
    sections.reserve(orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i)
        sections.append(OrderListRows::section(*orders[i], lines.value(i)));
    return sections;
}

ManagedObjectPtr OrderViewController::orderAtSection(int section) const
{
    return section >= 0 && section < m_orders.size() ? m_orders.at(section) : ManagedObjectPtr();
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
    if (index < 0 || index >= m_searchBar->scopeTitles().size())
        return;
    if (m_segmentBadgeNumbers.isEmpty())
        m_segmentBadgeNumbers = QList<uint>(m_searchBar->scopeTitles().size(), 0);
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
    if (order->value(QStringLiteral("status")).toString() == QLatin1String("CallReport")) {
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

void OrderViewController::presentRequestTypeSheet()
{
    Presenter *presenter = m_app ? m_app->presenter() : nullptr;
    if (!presenter || m_sheetShown)
        return;
    m_sheetShown = true;
    QPointer<OrderViewController> self(this);
    auto chose = [self](std::optional<QString> mode) {
        if (!self)
            return;
        self->m_sheetShown = false;
        if (!mode)
            return;
        self->m_app->setGlobalMode(*mode);
        // Performed from code: the sheet is not asked again.
        self->startOrder(OrderStart::Path::NewRequest, {}, kNewOrderSegue);
    };
    // Without an anchor the sheet is centred on the screen, in either orientation.
    presenter->presentActionSheet(
        tr("Select request type:"), tr("Please click to select request type."),
        {{tr("Delivery"), Presenter::ActionStyle::Default, [chose] { chose(QString()); }},
         {tr("Disbursement"), Presenter::ActionStyle::Default, [chose] { chose(OrderInProgress::kDisbursement); }},
         {tr("Cancel"), Presenter::ActionStyle::Cancel, [chose] { chose(std::nullopt); }}});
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
    if (m_toolbar)
        m_toolbar->update(prove);
}

void OrderViewController::updateSyncBadge()
{
    if (!m_app)
        return;
    QPointer<AppDelegate> app = m_app;
    SharedUi::SyncBadgeSources sources;
    sources.presenter = m_app->presenter();
    sources.pendingOrderCount = [app] { return app ? app->pendingOrderCount() : -1; };
    SharedUi::updateSyncBadge(sources, SharedUi::SyncBadgeRule::Canonical);
}
