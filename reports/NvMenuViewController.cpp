#include "reports/NvMenuViewController.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/net/CheckingInternet.h"
#include "app/net/OfflineToolbar.h"
#include "app/ui/Messages.h"
#include "platform/ui/TableModel.h"

namespace {

struct MenuRow
{
    const char *title;
    // The description and, as the translators' comment, its key.
    struct
    {
        const char *source;
        const char *comment;
    } description;
    const char *image;
    const char *identifier;
};

const MenuRow kRows[] = {
    {QT_TRANSLATE_NOOP("NvMenuViewController", "My Usage"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Your product usage: this year, this allocation and month by month",
                        "MyUsageDescription"),
     "my_usage.png", "_myusage"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "Territory Allocation"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Allocation used and remaining per product in each of your territories",
                        "TerritoryAllocationDescription"),
     "my_allocations.png", "_myallocation"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "My Team"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "The members of your territories and their phone numbers",
                        "MyTeamDescription"),
     "my_team.png", "_myteam"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "Orders by Facility"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "The order lines of your products, by facility and date",
                        "MyOrdersByFacilityDescription"),
     "facility_icon.png", "_myfacility"},
};

} // namespace

NvMenuViewController::NvMenuViewController(AppDelegate *app, QObject *parent)
    : NvMenuViewController(app, Options(), parent)
{
}

NvMenuViewController::NvMenuViewController(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_table(new TableModel(this))
{
    connect(m_table, &TableModel::rowActivated, this, &NvMenuViewController::tableView_didSelectRowAtIndexPath);
    if (!app)
        return;
    m_checking = options.checking;
    if (!m_checking) {
        m_ownedChecking = std::make_unique<CheckingInternet>(app, app->mainReachability(), app->presenter(),
                                                             CheckingInternet::Probe::fromBuild());
        m_checking = m_ownedChecking.get();
    }
    m_connectivity = ReportService::connectivityOf(m_checking);
    m_toolbar = new OfflineToolbar(m_checking, OfflineToolbar::Variant::ReportsMenu, this);
    connect(m_toolbar, &OfflineToolbar::hiddenChanged, this, &NvMenuViewController::toolbarChanged);
}

NvMenuViewController::~NvMenuViewController() = default;

QString NvMenuViewController::title() const
{
    return tr("Reports");
}

bool NvMenuViewController::offlineToolbarHidden() const
{
    return !m_toolbar || m_toolbar->hidden();
}

QStringList NvMenuViewController::cellIdentifiers()
{
    QStringList ids;
    for (const MenuRow &row : kRows)
        ids.append(QLatin1String(row.identifier));
    return ids;
}

void NvMenuViewController::viewDidLoad()
{
    QList<TableRow> rows;
    for (const MenuRow &r : kRows) {
        TableRow row;
        row.cellIdentifier = QLatin1String(r.identifier);
        row.set(TitleLabel, tr(r.title))
            .set(DescriptionLabel, tr(r.description.source, r.description.comment))
            .set(ImageView, QLatin1String(r.image));
        row.height = kRowHeight;
        rows.append(row);
    }
    TableSection section(QString(), rows);
    section.headerHeight = kHeaderHeight;
    m_table->setSections({section});
    if (m_toolbar)
        m_toolbar->observeReachability();
}

void NvMenuViewController::viewWillAppear()
{
    if (m_toolbar)
        m_toolbar->update(false);
}

void NvMenuViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    if (section != 0 || row < 0 || row >= int(std::size(kRows)))
        return;
    if (m_connectivity)
        m_connectivity(this, [this, row](bool online) {
            if (!online && presenter())
                SharedUi::basicMessage(*presenter(), tr("No internet connection"),
                                       tr("Internet connection is required to view reporting"), QStringLiteral("OK"));
            if (online || row == 1)
                NotificationCenter::defaultCenter().post(kRefreshListNotification);
        });
    // The row's transition runs whatever the connectivity: each report meets the offline state itself.
    performSegueWithIdentifier(QLatin1String(kRows[row].identifier));
}
