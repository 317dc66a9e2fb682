/*
 * Fills the Reports menu from one fixed table of rows and ties it to the placeholder that lies
 * over it. The container passes its own appearance steps on to the placeholder, whose appearing
 * emits a signal that comes back here and reveals the menu. Choosing a row asks for the
 * connectivity, hides the menu and starts the transition named by the row's identifier. Without an
 * app there is no placeholder and no connectivity check, but the table still fills and rows can
 * still be chosen.
 */
#include "reports/NvMenuViewController.h"

#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/ui/Messages.h"
#include "app/ui/ScreenScaffold.h"
#include "platform/ui/TableModel.h"

namespace {

// The texts are literals that are only marked for translation, so they must pass through tr()
// before they are shown. QT_TRANSLATE_NOOP3 expands to a braced pair, which is why the description
// is a nested struct of two strings.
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

// The position in this array is the table's row number. The selection handler treats row 1 as the
// allocation report, so moving or inserting entries means changing that test as well.
const MenuRow kRows[] = {
    {QT_TRANSLATE_NOOP("NvMenuViewController", "My Usage"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Product usage this year, this allocation and by month",
                        "MyUsageDescription"),
     "my_usage.png", "_myusage"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "Territory Allocation"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Allocation used and left for each product, by territory",
                        "TerritoryAllocationDescription"),
     "my_allocations.png", "_myallocation"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "My Team"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Team members and phone numbers, by territory", "MyTeamDescription"),
     "my_team.png", "_myteam"},
    {QT_TRANSLATE_NOOP("NvMenuViewController", "Orders by Facility"),
     QT_TRANSLATE_NOOP3("NvMenuViewController", "Order lines for your products, by facility",
                        "MyOrdersByFacilityDescription"),
     "facility_icon.png", "_myfacility"},
};

} // namespace

selectReport::selectReport(AppDelegate *app, CheckingInternet *checking, QObject *parent) : ViewController(app, parent)
{
    // Its check always proves, and a reachability change clears the working-offline flag first.
    m_scaffold = new ScreenScaffold(this, checking, OfflineToolbar::Variant::ReportsMenu);
}

void selectReport::viewDidLoad()
{
    // Set before loaded() is emitted, because that signal is what tells readers of
    // lbl_selectReport to read it again.
    m_label = tr("SELECT REPORT");
    emit loaded();
}

void selectReport::viewWillAppear()
{
    updateSelectUIWithReachability(false);
    updateReportsView();
}

void selectReport::updateReportsView()
{
    emit unwindToMenuSegue(this);
}

void selectReport::updateSelectUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}

NvMenuViewController::NvMenuViewController(AppDelegate *app, QObject *parent)
    : NvMenuViewController(app, Options(), parent)
{
}

NvMenuViewController::NvMenuViewController(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_table(new TableModel(this))
{
    // Connected before the test of app below, so that a menu built without an app still answers a
    // chosen row.
    connect(m_table, &TableModel::rowActivated, this, &NvMenuViewController::tableView_didSelectRowAtIndexPath);
    m_scaffold = new ScreenScaffold(this, options.checking);
    // From here on m_connectivity and m_selectReport keep their empty defaults, which is why the
    // other methods test them before use.
    if (!app)
        return;
    m_connectivity = ReportService::connectivityOf(m_scaffold->checking());
    // The placeholder gets the same checking object as the container's own scaffold, so both work
    // from one source of reachability.
    m_selectReport = new selectReport(app, m_scaffold->checking(), this);
    setOfflineToolbar(m_selectReport->offlineToolbar());
    // The container shows the placeholder's toolbar, so a change of that toolbar has to be
    // announced as the container's own.
    connect(m_selectReport, &ViewController::toolbarChanged, this, &ViewController::toolbarChanged);
    connect(m_selectReport, &selectReport::unwindToMenuSegue, this, &NvMenuViewController::unwindToMenuViewController);
}

NvMenuViewController::~NvMenuViewController() = default;

QString NvMenuViewController::title() const
{
    return tr("Reports");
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
        // The description is looked up by its source text together with its key; with the key left
        // out, the lookup would not match the entry marked in kRows.
        row.set(TitleLabel, tr(r.title))
            .set(DescriptionLabel, tr(r.description.source, r.description.comment))
            .set(ImageView, QLatin1String(r.image));
        row.height = kRowHeight;
        rows.append(row);
    }
    TableSection section(QString(), rows);
    section.headerHeight = kHeaderHeight;
    m_table->setSections({section});
    if (m_selectReport)
        m_selectReport->loadViewIfNeeded();
}

// The placeholder is the top view whenever the menu itself shows: it appears and goes with it.
void NvMenuViewController::viewWillAppear()
{
    // Opens a transition that viewDidAppear() closes; the disappearing pair works the same way
    // with false. Keep each begin matched by its end when changing these four methods.
    if (m_selectReport)
        m_selectReport->beginAppearanceTransition(true);
}

void NvMenuViewController::viewDidAppear()
{
    if (m_selectReport)
        m_selectReport->endAppearanceTransition();
}

void NvMenuViewController::viewWillDisappear()
{
    if (m_selectReport)
        m_selectReport->beginAppearanceTransition(false);
}

void NvMenuViewController::viewDidDisappear()
{
    if (m_selectReport)
        m_selectReport->endAppearanceTransition();
}

void NvMenuViewController::unwindToMenuViewController(ViewController *)
{
    setMenuRevealed(true);
}

void NvMenuViewController::setMenuRevealed(bool revealed)
{
    // Revealing a menu that already shows is normal, since each appearance of the placeholder asks
    // for it; the signal goes out only on a real change.
    if (m_menuRevealed == revealed)
        return;
    m_menuRevealed = revealed;
    emit menuRevealedChanged();
}

void NvMenuViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    // The method can be invoked from outside the table, and row indexes kRows below. With four
    // entries, rows 0 to 3 pass and row 4 is ignored.
    if (section != 0 || row < 0 || row >= int(std::size(kRows)))
        return;
    // The row is captured by value because the answer may come after this method has returned;
    // nothing below waits for it. Offline, row 0 brings the message and no refresh, while row 1
    // brings the refresh and no message. Online, each row brings only the refresh.
    if (m_connectivity)
        m_connectivity(this, [this, row](bool online) {
            // The allocation report lists the stored rows offline: nothing is said against them.
            if (!online && row != 1 && presenter())
                SharedUi::basicMessage(*presenter(), tr("No internet connection"),
                                       tr("Internet connection is required to view reporting"), QStringLiteral("OK"));
            if (online || row == 1)
                NotificationCenter::defaultCenter().post(kRefreshListNotification);
        });
    // The report becomes the top view and covers the menu, whatever the connectivity: each report
    // meets the offline state itself.
    setMenuRevealed(false);
    performSegueWithIdentifier(QLatin1String(kRows[row].identifier));
}
