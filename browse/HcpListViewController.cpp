#include "browse/HcpListViewController.h"

#include "app/AppDelegate.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/store/HealthCareProfessional.h"
#include "app/ui/Messages.h"
#include "app/ui/SyncBadge.h"
#include "browse/BrowseLog.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpRows.h"
#include "orderentry/OrderInProgress.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

namespace {
const QString kCacheName = QStringLiteral("hcplist");
}

HcpListViewController::HcpListViewController(AppDelegate *app, QObject *parent)
    : HcpListViewController(app, Options(), parent)
{
}

HcpListViewController::HcpListViewController(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_app(app), m_options(std::move(options))
{
    m_table = new TableModel(this);
    connect(m_table, &TableModel::rowActivated, this, &HcpListViewController::tableView_didSelectRowAtIndexPath);
    m_searchBar = new ListSearchBar([this] { rebuildResults(); }, this);
    connect(m_searchBar, &ListSearchBar::changed, this, &HcpListViewController::searchBarChanged);
    connect(m_searchBar, &ListSearchBar::textChanged, this, &HcpListViewController::searchTextChanged);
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
        connect(m_toolbar, changed, this, &HcpListViewController::toolbarChanged);
}

HcpListViewController::~HcpListViewController() = default;

QString HcpListViewController::title() const
{
    return tr("Healthcare Professionals");
}

QString HcpListViewController::searchPlaceholder() const
{
    return tr("Search HCPs");
}

QString HcpListViewController::cancelTitle() const
{
    return tr("Cancel");
}

bool HcpListViewController::offlineToolbarHidden() const
{
    return !m_toolbar || m_toolbar->hidden();
}

QColor HcpListViewController::offlineBarTint() const
{
    return m_toolbar ? m_toolbar->barTint() : QColor();
}

QColor HcpListViewController::offlineTint() const
{
    return m_toolbar ? m_toolbar->tint() : QColor();
}

// ---- lifecycle

void HcpListViewController::viewDidLoad()
{
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    const QString environment = m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment));
    m_searchBarTint = ListSearchBar::tintOf(environment);
    m_searchBar->setScopeTitles(HealthCareProfessional::searchScopeTitles());
    if (m_toolbar)
        m_toolbar->observeReachability();
    reloadData();
}

void HcpListViewController::viewWillAppear()
{
    updateHcpListUIWithReachability(false);
    // A change while the list was away is built now, once.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setActive(true);
}

void HcpListViewController::viewDidDisappear()
{
    // Not showing: a change of the HCPs only marks the list for its next appearance.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setActive(false);
}

void HcpListViewController::viewDidAppear()
{
    updateSyncBadge();
}

bool HcpListViewController::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier != kDetailSegue)
        return true;
    if (!m_selected || !m_managedObjectContext)
        return false;
    const QString addressId = m_selected->value(QStringLiteral("shiptoaddressid")).toString();
    if (!HealthCareProfessional::hasDraftInProgress(*m_managedObjectContext, addressId))
        return true;
    if (Presenter *presenter = m_app ? m_app->presenter() : nullptr)
        SharedUi::basicMessage(*presenter, tr("HCP Cannot Be Selected"),
                               tr("A Current Draft Is In Progress for this HCP."), tr("OK"));
    return false;
}

void HcpListViewController::prepareForSegue(const QString &identifier, ViewController *destination)
{
    if (m_app) {
        OrderInProgress record(*m_app, m_app->defaults());
        record.clearOrderValues(OrderInProgress::Starter::HcpListViewController);
    }
    if (identifier != kDetailSegue || !m_selected)
        return;
    if (auto *detail = qobject_cast<HcpDetailController *>(destination)) {
        detail->setMoDATAHCP(m_selected);
        detail->setCurrentHCPINFO(HcpRows::currentHcpInfo(*m_selected));
    }
}

// ---- fetch and table

FetchedResultsController *HcpListViewController::fetchedResultsController()
{
    if (m_fetchedResultsController || !m_managedObjectContext)
        return m_fetchedResultsController;
    FetchRequest request(QStringLiteral("HealthCareProfessional"));
    request.setSortDescriptors({{QStringLiteral("lastname"), true, SortDescriptor::Comparison::Default}});
    request.setPredicate(HealthCareProfessional::searchPredicate(m_searchBar->scope(), m_searchBar->text()));
    m_fetchedResultsController =
        new FetchedResultsController(m_managedObjectContext, request, QStringLiteral("sectionTitle"), QString(), this);
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this,
            &HcpListViewController::reloadData);
    QString error;
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcBrowse) << "the HCPs could not be fetched:" << error;
    return m_fetchedResultsController;
}

void HcpListViewController::rebuildResults()
{
    FetchedResultsController::deleteCacheWithName(kCacheName);
    delete m_fetchedResultsController;
    m_fetchedResultsController = nullptr;
    reloadData();
}

void HcpListViewController::reloadData()
{
    FetchedResultsController *controller = fetchedResultsController();
    QList<TableSection> sections;
    if (controller) {
        for (const FetchedResultsController::Section &found : controller->sections()) {
            TableSection section(found.name.toUpper());
            section.headerHeight = kRowHeaderHeight;
            for (const ManagedObjectPtr &hcp : found.objects) {
                TableRow row;
                row.cellIdentifier = QStringLiteral("_hcplist");
                row.set(601, HealthCareProfessional::rowTitle(*hcp)).set(602, HealthCareProfessional::rowDetail(*hcp));
                row.height = HealthCareProfessional::rowHeight(*hcp);
                section.rows.append(row);
            }
            sections.append(section);
        }
    }
    m_table->setSections(sections);
    emit sectionIndexChanged();
}

ManagedObjectPtr HcpListViewController::hcpAt(int section, int row) const
{
    return m_fetchedResultsController ? m_fetchedResultsController->objectAtIndexPath(section, row)
                                      : ManagedObjectPtr();
}

QStringList HcpListViewController::sectionIndexTitles() const
{
    QStringList titles{kSearchIndexTitle};
    if (m_fetchedResultsController)
        titles << m_fetchedResultsController->sectionIndexTitles();
    return titles;
}

int HcpListViewController::sectionForSectionIndexTitle(int index) const
{
    // One index title per section, in section order.
    if (index < 1 || !m_fetchedResultsController || index - 1 >= m_fetchedResultsController->sections().size())
        return -1;
    return index - 1;
}

// ---- selection

void HcpListViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    m_selected = hcpAt(section, row);
    if (!m_selected)
        return;
    performSegueFromControl(kDetailSegue, this);
}

// ---- shared families

void HcpListViewController::updateHcpListUIWithReachability(bool prove)
{
    if (m_toolbar)
        m_toolbar->update(prove);
}

void HcpListViewController::updateSyncBadge()
{
    if (!m_app)
        return;
    QPointer<AppDelegate> app = m_app;
    SharedUi::SyncBadgeSources sources;
    sources.presenter = m_app->presenter();
    sources.pendingOrderCount = [app] { return app ? app->pendingOrderCount() : -1; };
    SharedUi::updateSyncBadge(sources, SharedUi::SyncBadgeRule::Canonical);
}
