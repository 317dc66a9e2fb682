/*
 * Lists the stored HCPs by last name in titled sections and opens the detail screen of a touched
 * one. Three lists run in parallel by section: the title, the store ids and the objects, the last
 * null until a section is read. fetchHcps fills them, reloadData hands the table only the titles
 * and counts, and the table's callback reads a section when it is drawn. A store change rebuilds
 * the list at once while it shows, otherwise at its next appearance. A touch sets m_selected
 * first, since the draft guard and the hand-over to the detail screen both read it.
 */
#include "browse/HcpListViewController.h"

#include "app/AppDelegate.h"
#include "app/config/BuildInfo.h"
#include "app/store/HealthCareProfessional.h"
#include "app/ui/Messages.h"
#include "app/ui/ScreenScaffold.h"
#include "browse/BrowseLog.h"
#include "browse/BrowseViewTag.h"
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
    : SearchListViewController(app, options.checking, parent), m_options(std::move(options))
{
    connect(m_table, &TableModel::rowActivated, this, &HcpListViewController::tableView_didSelectRowAtIndexPath);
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

// ---- lifecycle

void HcpListViewController::viewDidLoad()
{
    // Without an app there is no store context, no search bar set-up and no first load, so the
    // table keeps no rows.
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    // Set up ahead of the first reload, whose predicate reads the bar's scope and text.
    setUpSearchBar(m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment)),
                   HealthCareProfessional::searchScopeTitles());
    if (m_managedObjectContext)
        connect(m_managedObjectContext, &ManagedObjectContext::objectsDidChange, this,
                &HcpListViewController::storeChanged);
    // The first build happens here although the list does not show yet. It leaves m_needsReload
    // false, so the first appearance does not build again unless the store changed in between.
    reloadData();
}

void HcpListViewController::viewWillAppear()
{
    updateHcpListUIWithReachability(false);
    // A change while the list was away is built now, once.
    if (m_needsReload)
        reloadData();
    m_showing = true;
}

void HcpListViewController::viewDidDisappear()
{
    // Not showing: a change of the HCPs only marks the list for its next appearance.
    m_showing = false;
}

void HcpListViewController::storeChanged(const StoreChanges &changes)
{
    // Changes of other entities leave the rows and the read objects as they are.
    if (!changes.touches(QStringLiteral("HealthCareProfessional")))
        return;
    // While away, three changes in a row set the same flag three times and cost one rebuild in
    // viewWillAppear.
    if (m_showing) {
        reloadData();
        return;
    }
    // Nothing is held for a list nobody sees.
    m_needsReload = true;
    // Only the objects are let go. Each section keeps its length and its ids, so the row counts
    // the table knows still hold and hcpAt can read an object again if it is asked before the
    // rebuild.
    for (QList<ManagedObjectPtr> &section : m_hcps)
        section.fill(ManagedObjectPtr());
}

void HcpListViewController::viewDidAppear()
{
    updateSyncBadge();
}

bool HcpListViewController::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    // Only the detail segue is guarded; it needs a selected HCP and a store to look for drafts in.
    if (identifier != kDetailSegue)
        return true;
    if (!m_selected || !m_managedObjectContext)
        return false;
    const QString addressId = m_selected->value(QStringLiteral("shiptoaddressid")).toString();
    // The draft is looked up by the HCP's ship-to address id, not by the HCP itself.
    if (!HealthCareProfessional::hasDraftInProgress(*m_managedObjectContext, addressId))
        return true;
    // The segue is refused even when there is no presenter to show the message.
    if (Presenter *presenter = m_app ? m_app->presenter() : nullptr)
        SharedUi::basicMessage(*presenter, tr("HCP Cannot Be Selected"),
                               tr("A Current Draft Is In Progress for this HCP."), tr("OK"));
    return false;
}

void HcpListViewController::prepareForSegue(const QString &identifier, ViewController *destination)
{
    // Runs for each segue prepared here, before the identifier is looked at, so leaving by another
    // segue clears the order values too.
    if (m_app) {
        OrderInProgress record(*m_app, m_app->defaults());
        record.clearOrderValues(OrderInProgress::Starter::HcpListViewController);
    }
    if (identifier != kDetailSegue || !m_selected)
        return;
    // The detail screen gets both the object and the fixed array of texts made from it; a
    // destination of another type gets neither.
    if (auto *detail = qobject_cast<HcpDetailController *>(destination)) {
        detail->setMoDATAHCP(m_selected);
        detail->setCurrentHCPINFO(HcpRows::currentHcpInfo(*m_selected));
    }
}

// ---- fetch and table

void HcpListViewController::fetchHcps()
{
    // Emptied before the context is checked, so a list without a store ends up empty and does not
    // keep rows of an earlier fetch.
    m_sectionNames.clear();
    m_hcpIds.clear();
    m_hcps.clear();
    if (!m_managedObjectContext)
        return;
    FetchRequest request(QStringLiteral("HealthCareProfessional"));
    request.setSortDescriptors({{QStringLiteral("lastname"), true, SortDescriptor::Comparison::Default}});
    request.setPredicate(HealthCareProfessional::searchPredicate(searchBar().scope(), searchBar().text()));
    // A name seen again later joins its first section, so every name has exactly one section.
    QHash<QString, int> byName;
    // Returns the section of a title and makes it at first sight, appending to all three lists at
    // once so that one index fits them all. Titles arriving as A, B, A give sections A = 0 and B =
    // 1; the third HCP joins section 0, which then holds two.
    auto sectionOf = [&](const QString &name) {
        auto it = byName.find(name);
        if (it == byName.end()) {
            it = byName.insert(name, int(m_sectionNames.size()));
            m_sectionNames.append(name);
            m_hcpIds.append(QList<qint64>());
            m_hcps.append(QList<ManagedObjectPtr>());
        }
        return it.value();
    };
    // The ids and last names of every HCP in one query; an HCP is read when its section is drawn.
    QList<qint64> ids;
    QList<QVariantList> names;
    // The short route needs a context without unsaved changes. If the query itself fails, control
    // also falls through to the fetch of whole objects below.
    if (!m_managedObjectContext->hasChanges()
        && m_managedObjectContext->fetchValues(request, {QStringLiteral("lastname")}, &ids, &names)) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // A missing last name, or an empty value list, is passed on as an empty text, so the
            // HCP still gets a section and a row.
            const QVariant last = names[i].value(0);
            const int section = sectionOf(
                HealthCareProfessional::sectionTitleOf(last.isValid() && !last.isNull() ? last.toString() : QString()));
            m_hcpIds[section].append(ids[i]);
            // The null holds the HCP's place: ids and objects of a section must stay equally long,
            // because readSection pairs them by position.
            m_hcps[section].append(ManagedObjectPtr());
        }
        return;
    }
    // Changes not saved yet are seen only by a fetch of the objects.
    QString error;
    // A failed fetch is logged, and the list is built from whatever came back.
    const QList<ManagedObjectPtr> hcps = m_managedObjectContext->fetch(request, &error);
    if (!error.isEmpty())
        qCWarning(lcBrowse) << "the HCPs could not be fetched:" << error;
    for (const ManagedObjectPtr &hcp : hcps) {
        const int section = sectionOf(HealthCareProfessional::sectionTitle(*hcp));
        m_hcpIds[section].append(hcp->storeId());
        m_hcps[section].append(hcp);
    }
}

void HcpListViewController::rebuildResults()
{
    FetchedResultsController::deleteCacheWithName(kCacheName);
    // Another search or scope is another list: it starts at its top, not at the old list's place.
    m_table->setSections(QList<TableSection>());
    reloadData();
}

void HcpListViewController::reloadData()
{
    // Cleared here and not in viewWillAppear, so a reload from any caller settles a waiting
    // change.
    m_needsReload = false;
    fetchHcps();
    QList<TableModel::SectionShape> shapes;
    shapes.reserve(m_sectionNames.size());
    // The count given here must equal the number of rows the callback later builds for the
    // section.
    for (qsizetype s = 0; s < m_sectionNames.size(); ++s)
        shapes.append({m_sectionNames[s], int(m_hcpIds[s].size())});
    // A letter's rows are made when one of them is drawn.
    m_table->setSections(
        shapes,
        [this](int first, int count) {
            // Runs later, whenever the table needs sections first to first + count - 1, and reads
            // the members as they are then; hence the lists and the table's shapes are replaced
            // together.
            QList<TableSection> sections;
            for (int s = first; s < first + count; ++s) {
                readSection(s);
                TableSection section(m_sectionNames.value(s).toUpper());
                section.headerHeight = kRowHeaderHeight;
                for (const ManagedObjectPtr &hcp : std::as_const(m_hcps[s])) {
                    // An HCP that could not be read still gives a row, with just its cell
                    // identifier, so that the rows match the announced count.
                    TableRow row;
                    row.cellIdentifier = QStringLiteral("_hcplist");
                    if (hcp) {
                        row.set(BrowseViewTag::HcpName, HealthCareProfessional::rowTitle(*hcp))
                            .set(BrowseViewTag::HcpAddress, HealthCareProfessional::rowDetail(*hcp));
                        row.height = HealthCareProfessional::rowHeight(*hcp);
                    }
                    section.rows.append(row);
                }
                sections.append(section);
            }
            return sections;
        },
        1);
    // Sent last, when the section names and the table already agree.
    emit sectionIndexChanged();
}

void HcpListViewController::readSection(int section) const
{
    if (section < 0 || section >= m_hcps.size() || !m_managedObjectContext)
        return;
    m_managedObjectContext->readMissing(QStringLiteral("HealthCareProfessional"), m_hcpIds[section], m_hcps[section], 0,
                                        int(m_hcps[section].size()));
}

ManagedObjectPtr HcpListViewController::hcpAt(int section, int row) const
{
    // A place outside the list gives null. A place inside can give null too, when its object could
    // not be read, so callers check the result.
    if (section < 0 || section >= m_hcps.size() || row < 0 || row >= m_hcps[section].size())
        return {};
    readSection(section);
    return m_hcps[section][row];
}

QStringList HcpListViewController::sectionIndexTitles() const
{
    // The search symbol takes entry 0 and shifts the sections by one. With sections A, B and C
    // there are four entries: entry 2 is B, section 1, while entries 0 and 4 give -1 in
    // sectionForSectionIndexTitle.
    return QStringList{kSearchIndexTitle} + m_sectionNames;
}

int HcpListViewController::sectionForSectionIndexTitle(int index) const
{
    // One index title per section, in section order.
    if (index < 1 || index - 1 >= m_sectionNames.size())
        return -1;
    return index - 1;
}

// ---- selection

void HcpListViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    // Replaces the earlier selection even when nothing is found, so no old HCP stays selected.
    m_selected = hcpAt(section, row);
    if (!m_selected)
        return;
    performSegueFromControl(kDetailSegue, this);
}

// ---- shared families

void HcpListViewController::updateHcpListUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}
