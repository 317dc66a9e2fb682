/*
 * Turns service answers and stored allocations into the tables and the grid of the report screens.
 * The allocation screen writes a valid answer to the store and then lists what the store holds, so
 * online and offline share one listing. The usage and team screens share ListedReport::fetch,
 * which takes the call, the records and the sections from the subclass, in that order. The
 * facility screen chains two requests, the first supplying the product ids of the second, and
 * builds its content on a pool thread. Loading has to end on each way out, because retry does
 * nothing while it is on.
 */
#include "reports/ReportScreens.h"

#include "app/AppDelegate.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"
#include "reports/ReportsViewTag.h"
#include "sync/download/AllocationMapper.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qreal kSectionHeaderHeight = 44;

// Types are compared first and products only within equal types, both without regard to case. A
// missing field compares as empty text and so comes first.
bool sortByTypeThenProduct(const QVariantMap &a, const QVariantMap &b)
{
    const QString type = QStringLiteral("type");
    const QString product = QStringLiteral("ProductName");
    if (const int c = QString::compare(a.value(type).toString(), b.value(type).toString(), Qt::CaseInsensitive))
        return c < 0;
    return QString::compare(a.value(product).toString(), b.value(product).toString(), Qt::CaseInsensitive) < 0;
}

TableRow textRow(const QString &identifier, const QString &text, const QString &detail, const QVariantMap &record)
{
    TableRow row;
    row.cellIdentifier = identifier;
    row.set(ReportsViewTag::LevelText, text).set(ReportsViewTag::LevelDetail, detail);
    row.payload = record;
    return row;
}

// A section whose rows are all gone still shows its title: a row of no height carries it.
TableSection titledSection(const QString &name, QList<TableRow> rows)
{
    if (rows.isEmpty()) {
        TableRow placeholder;
        placeholder.cellIdentifier = QStringLiteral("_sectionTitle");
        placeholder.height = 0;
        rows.append(placeholder);
    }
    // Only the shown title is upper-cased; grouping was done on the name as it came, so East and
    // EAST are two sections with the same title.
    TableSection section(name.toUpper(), rows);
    section.headerHeight = kSectionHeaderHeight;
    return section;
}

} // namespace

// ---- territory allocation

myAllocationViewController::myAllocationViewController(AppDelegate *app, Options options, QObject *parent)
    : ReportScreen(app, std::move(options), parent)
{
}

QString myAllocationViewController::title() const
{
    return tr("Territory Allocation");
}

void myAllocationViewController::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    // Set here because this screen does not go through openWhenOnline: offline it still has stored
    // rows to list, where the others stop.
    setRetry([this] { refresh(); });
    refresh();
}

void myAllocationViewController::refresh()
{
    // getAllocationData2 ends this loading state, offline and online alike, so each branch below
    // has to reach it.
    setLoading(true, tr("Updating allocation, please wait"));
    m_connectivity(this, [this](bool online) {
        if (!online) {
            // The stored rows are what the report has offline: listed, and nothing said against
            // them; "No Records Found!" only when there are none.
            setNoCloud(true);
            getAllocationData2();
            if (!m_storeRcdsJSON.isEmpty()) {
                if (Presenter *p = presenter())
                    SharedUi::dismiss(*p);
            } else {
                endWithRecords(false);
            }
            return;
        }
        m_send(ServiceCall::getAllocationByRepId(), this,
               [this](const ServiceResponse &response) { refreshed(response); });
    });
}

// The store is written before getAllocationData2 reads it back, so the table shows the new rows at
// once. An ended session, a failure or an answer without territories leaves the store untouched,
// and the same listing then shows the older rows.
void myAllocationViewController::refreshed(const ServiceResponse &response)
{

    if (response.outcome == ServiceOutcome::EndedSession) {
        if (Presenter *p = presenter(); p && isShowing())
            SharedUi::showEndedSessionAlert(*p);
    } else if (response.outcome == ServiceOutcome::Answer && response.data) {
        // A body that is not a JSON object arrives here as an empty object, not as an error, which
        // is why hasTerritories is tested before anything is replaced.
        const AllocationMapper::Selection selection =
            AllocationMapper::select(QJsonDocument::fromJson(*response.data).object());
        // Only an answer that names its territories replaces what order entry reads.
        ManagedObjectContext *context = app() ? app()->managedObjectContext() : nullptr;
        if (context && selection.hasTerritories)
            AllocationMapper::replaceAllocations(*context, selection.allocations);
    }
    // A failed refresh leaves the stored rows, listed under the failure message.
    getAllocationData2();
    // Whether there are records is judged by the stored rows just listed, not by the answer. A
    // header row exists only beside at least one product, so counting headers does not mislead.
    endWithOutcome(response, !m_storeRcdsJSON.isEmpty());
}

void myAllocationViewController::getAllocationData2()
{
    m_storeRcdsJSON.clear();
    m_arraySectionCount.clear();
    ManagedObjectContext *context = app() ? app()->managedObjectContext() : nullptr;
    const ReportRows::Rows products = context ? ReportRows::storedAllocationRows(*context) : ReportRows::Rows();
    QList<TableSection> sections;
    for (auto &[name, rows] : groupByName(products, QStringLiteral("territoryid"))) {
        m_arraySectionCount.append(name);
        QVariantMap header{{QStringLiteral("type"), QStringLiteral("TYPEH")},
                           {QStringLiteral("territoryid"), name},
                           {QStringLiteral("ProductName"), tr("Product")},
                           {QStringLiteral("Total"), tr("Total")},
                           {QStringLiteral("Used"), tr("Used")},
                           {QStringLiteral("Remaining"), tr("Remaining")},
                           {QStringLiteral("Percentage"), tr("% Used")},
                           {QStringLiteral("Stock"), tr("Stock")}};
        // Appended last, the header is moved by the sort on its type text alone; where it lands
        // depends on how TYPEH compares with the types of the stored rows.
        rows.append(header);
        std::stable_sort(rows.begin(), rows.end(), sortByTypeThenProduct);
        QList<TableRow> tableRows;
        for (const QVariantMap &r : rows) {
            const bool isHeader = r.value(QStringLiteral("type")) == QLatin1String("TYPEH");
            TableRow row;
            row.cellIdentifier = isHeader ? QStringLiteral("_AllocationHeader") : QStringLiteral("_Allocation");
            // Header and product cells use the same column offsets on different bases, so one
            // chain of set calls serves both and a new column is added to it once.
            const int base = isHeader ? ReportsViewTag::AllocationHeaderBase : ReportsViewTag::AllocationRowBase;
            row.set(base + ReportsViewTag::ProductColumn, r.value(QStringLiteral("ProductName")))
                .set(base + ReportsViewTag::TotalColumn, r.value(QStringLiteral("Total")))
                .set(base + ReportsViewTag::UsedColumn, r.value(QStringLiteral("Used")))
                .set(base + ReportsViewTag::RemainingColumn, r.value(QStringLiteral("Remaining")))
                .set(base + ReportsViewTag::PercentageColumn, r.value(QStringLiteral("Percentage")))
                .set(base + ReportsViewTag::StockColumn, r.value(QStringLiteral("Stock")));
            row.payload = r;
            tableRows.append(row);
            // Kept in display order across territories, headers included: two territories with 3
            // and 2 products give 4 + 3 = 7 rows.
            m_storeRcdsJSON.append(r);
        }
        sections.append(titledSection(name, tableRows));
    }
    m_table->setSections(sections);
    setLoading(false);
}

// ---- usage and team

void ListedReport::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    openWhenOnline(loadingText(), [this] { fetch(); });
}

// The lists are emptied before the request, so an ended session or a failure ends with an empty
// table, not the rows of an earlier fetch. recordsOf fills both the records and, through the
// pointer, the section names, so it has to run before sections().
void ListedReport::fetch()
{
    m_storeRcdsJSON.clear();
    m_arraySectionCount.clear();
    m_send(call(), this, [this](const ServiceResponse &response) {
        // Null once the screen has been left: messages are skipped, yet the records and the table
        // are still filled.
        Presenter *p = isShowing() ? presenter() : nullptr;
        if (p && !serviceCallFailed(response)) {
            outcomeMessages(response);
            // This progress overlay is closed by endWithOutcome below; a failed call never opens
            // it, since its message stands in the screen.
            p->showProgress(tr("Completing Process..."));
        }
        if (response.outcome == ServiceOutcome::EndedSession && p)
            SharedUi::showEndedSessionAlert(*p);
        else if (response.outcome == ServiceOutcome::Answer && response.data)
            m_storeRcdsJSON = recordsOf(*response.data, &m_arraySectionCount);
        m_table->setSections(sections());
        setLoading(false);
        endWithOutcome(response, !m_storeRcdsJSON.isEmpty());
    });
}

myUsageViewController::myUsageViewController(AppDelegate *app, Options options, QObject *parent)
    : ListedReport(app, std::move(options), parent)
{
}

QString myUsageViewController::title() const
{
    return tr("My Usage");
}

QString myUsageViewController::loadingText() const
{
    return tr("Loading Usage...");
}

ServiceCall myUsageViewController::call() const
{
    return ServiceCall::getUsageReportData();
}

void myUsageViewController::outcomeMessages(const ServiceResponse &response)
{
    Presenter *p = presenter();
    if (!p)
        return;
    if (response.body.trimmed() == "null")
        SharedUi::dismissNoRecords(*p);
}

ReportRows::Rows myUsageViewController::recordsOf(const QByteArray &body, QStringList *names) const
{
    return ReportRows::usageRows(body, names);
}

QList<TableSection> myUsageViewController::sections() const
{
    QList<TableSection> sections;
    for (auto &[name, rows] : groupByName(m_storeRcdsJSON, QStringLiteral("territoryid"))) {
        // Year to date, then the current allocation, then the months in the answer's order.
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            // Rows of equal type tie here, and only a stable sort keeps ties in the order they
            // came.
            return QString::compare(a.value(QStringLiteral("type")).toString(),
                                    b.value(QStringLiteral("type")).toString(), Qt::CaseInsensitive)
                   < 0;
        });
        QList<TableRow> tableRows;
        for (const QVariantMap &r : std::as_const(rows))
            tableRows.append(textRow(QStringLiteral("_Level1"), r.value(QStringLiteral("YTD")).toString(),
                                     r.value(QStringLiteral("YTDUsage")).toString(), r));
        sections.append(titledSection(name, tableRows));
    }
    return sections;
}

myTeamViewController::myTeamViewController(AppDelegate *app, Options options, QObject *parent)
    : ListedReport(app, std::move(options), parent)
{
}

QString myTeamViewController::title() const
{
    return tr("My Team");
}

QString myTeamViewController::loadingText() const
{
    return tr("Loading Team...");
}

ServiceCall myTeamViewController::call() const
{
    return ServiceCall::getTeamReport();
}

ReportRows::Rows myTeamViewController::recordsOf(const QByteArray &body, QStringList *names) const
{
    return ReportRows::teamRows(body, names);
}

QList<TableSection> myTeamViewController::sections() const
{
    // Every territory has its section, members or not; two of the same name share one.
    QStringList names;
    for (const QString &name : m_arraySectionCount)
        if (!names.contains(name))
            names.append(name);
    QList<TableSection> sections;
    for (const QString &name : std::as_const(names)) {
        ReportRows::Rows members;
        // Names match exactly, case included. With the names East, West, East the loop runs for
        // East once and collects the members of both territories; a row whose name is not in the
        // list is not shown.
        for (const QVariantMap &r : m_storeRcdsJSON)
            if (r.value(QStringLiteral("territoryid")).toString() == name)
                members.append(r);
        // Sorted on the names as received, before the upper-casing below: Zoe comes before adam,
        // so the table reads ZOE, ADAM.
        ReportRows::sortTeamSection(members);
        QList<TableRow> tableRows;
        for (const QVariantMap &r : std::as_const(members))
            tableRows.append(textRow(QStringLiteral("_Level1"), r.value(QStringLiteral("Name")).toString().toUpper(),
                                     r.value(QStringLiteral("Phone")).toString().toUpper(), r));
        sections.append(titledSection(name, tableRows));
    }
    return sections;
}

// ---- orders by facility

namespace {

// One column of the grid. title is the translatable heading, measured the fixed text whose width
// columnWidth starts from, extra the pixels added to it (negative for narrow columns), and key the
// record field shown in the cells.
struct FacilityColumn
{
    const char *title;
    const char *measured;
    int extra;
    const char *key;
};

// The order here is the order of the columns in the grid. The array's size is kColumns: an entry
// too many does not compile, one too few leaves a zeroed column at the end. The context in each
// QT_TRANSLATE_NOOP must stay the class name, or tr() in columnTitle would not find the
// translation.
const FacilityColumn kFacilityColumns[myFacilityViewController::kColumns] = {
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Facility Name"), "Facility Name", 150, "DetailsFacilityName"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Product Name"), "Product Name", 150, "ProductName"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Date Created"), "Date Created", 30, "DateCreated"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Reference"), "Reference", 100, "Reference"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Territory Name"), "Territory Name", 30, "Territory"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Product Code"), "Product Code", 150, "ProductCode"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Product Desc"), "Product Desc", 150, "ProductDesc"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Qty Ordered"), "Qty Ordered", -20, "QtyOrdered"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "ShipName"), "ShipName", 150, "ShipName"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Client ID"), "Client ID", 30, "FinderID"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Status"), "Status", 150, "Status"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shippping Address1"), "Shippping Address1", 120,
     "DetailsAddressLine1"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shippping Address2"), "Shippping Address2", 120,
     "DetailsAddressLine2"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shippping Address3"), "Shippping Address3", 120,
     "DetailsAddressLine3"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shippping City"), "Shippping City", 80, "DetailsCity"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shippping Province"), "Shippping Province", -20, "DetailsProvince"},
    {QT_TRANSLATE_NOOP("myFacilityViewController", "Shipping Postal Code"), "Shippping PostalCode", -20,
     "DetailsPostalCode"},
};

} // namespace

myFacilityViewController::myFacilityViewController(AppDelegate *app, Options options, QObject *parent)
    : ReportScreen(app, std::move(options), parent), m_grid(new FacilityGrid(kColumns, this)),
      m_titles(new FacilityGrid(kColumns, this))
{
    // The titles and their widths before any answer.
    showTitles(buildFacilityContent(QByteArray()));
}

// No signal is sent, because the constructor calls this before anything can be connected; the
// gridChanged of doLayoutForOrientation follows in viewDidLoad.
void myFacilityViewController::showTitles(FacilityContent content)
{
    m_columns = std::move(content.columns);
    m_titles->setRows({content.titles});
}

QString myFacilityViewController::title() const
{
    return tr("Orders by Facility");
}

QString myFacilityViewController::columnTitle(int column)
{
    return column >= 0 && column < kColumns ? tr(kFacilityColumns[column].title) : QString();
}

// A title measuring 90 pixels with an extra of 30 gives 90 + 30 + 5 = 125. With an extra of -20 it
// gives 75, less than the title itself, which is why buildFacilityContent widens the result. A
// column out of range has width 0.
double myFacilityViewController::columnWidth(int column)
{
    if (column < 0 || column >= kColumns)
        return 0;
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    const qreal measured = QFontMetricsF(font).horizontalAdvance(QLatin1String(kFacilityColumns[column].measured));
    return double(float(measured + kFacilityColumns[column].extra + 5));
}

// Works from its argument and static data alone, without touching a screen, so the pool thread can
// run it. Sorting comes before the cells are made, which keeps cell row n and record n the same
// order line. An empty body gives no cells but still the titles and widths, which the constructor
// relies on.
FacilityContent buildFacilityContent(const QByteArray &body)
{
    FacilityContent content;
    content.records = ReportRows::facilityRecords(body);
    ReportRows::sortFacilityRecords(content.records);
    content.cells.reserve(content.records.size());
    for (const QVariantMap &record : std::as_const(content.records)) {
        QStringList row;
        row.reserve(myFacilityViewController::kColumns);
        for (int c = 0; c < myFacilityViewController::kColumns; ++c) {
            const QString value = record.value(QLatin1String(kFacilityColumns[c].key)).toString();
            // The three leading spaces belong to the cell only: the record keeps the bare name.
            row.append(c == 0 ? QStringLiteral("   ") + value : value);
        }
        content.cells.append(row);
    }
    // A column is at least as wide as its rule says, and as wide as its shown title and its texts
    // need: nothing in the grid is cut short.
    QFont bold;
    bold.setPixelSize(16);
    bold.setBold(true);
    QFont regular;
    regular.setPixelSize(16);
    constexpr double padding = 12;
    QList<double> minimum;
    for (int c = 0; c < myFacilityViewController::kColumns; ++c) {
        content.titles.append(myFacilityViewController::columnTitle(c));
        minimum.append(myFacilityViewController::columnWidth(c));
    }
    // Each pass takes the widths so far as its floor: the rule, then the bold title, then the
    // regular cell texts. A rule of 75 with a title needing 102 and cells needing 60 ends at 102.
    minimum = FacilityGrid::widths({content.titles}, myFacilityViewController::kColumns, bold, padding, minimum);
    const QList<double> widths =
        FacilityGrid::widths(content.cells, myFacilityViewController::kColumns, regular, padding, minimum);
    for (int c = 0; c < myFacilityViewController::kColumns; ++c)
        content.columns.append(QVariantMap{{QStringLiteral("title"), content.titles.at(c)},
                                           {QStringLiteral("width"), std::ceil(widths.at(c))}});
    return content;
}

QVariantList myFacilityViewController::gridRows() const
{
    QVariantList out;
    for (const QStringList &row : m_grid->rows())
        out.append(row);
    return out;
}

void myFacilityViewController::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    doLayoutForOrientation();
    // No overlay while the two requests run.
    openWhenOnline(QString(), [this] { getCurrentProductsFromAllocation(); });
}

void myFacilityViewController::didRotateFromInterfaceOrientation(int)
{
    doLayoutForOrientation();
}

void myFacilityViewController::doLayoutForOrientation()
{
    const int o = interfaceOrientation();
    // Both portrait orientations leave 5 and everything else 260, the value the screen also starts
    // with.
    m_bottomInset = o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation ? 5 : 260;
    emit gridChanged();
}

// First of the two requests. Only a failed call stops the chain: after an ended session or an
// answer offering nothing, the second request still goes out, with whatever ids are held.
void myFacilityViewController::getCurrentProductsFromAllocation()
{
    ServiceCall call = ServiceCall::getAllocationByRepId();
    call.trustRule = true; // this screen's session checks the server's trust
    m_send(call, this, [this](const ServiceResponse &response) {
        if (serviceCallFailed(response)) {
            // Without the products there is nothing to ask for: the report says the service
            // could not be reached, never that it has no records.
            setLoading(false);
            showFailure();
            return;
        }
        if (response.outcome == ServiceOutcome::EndedSession) {
            // Remembered so that the second request, which may meet the same ended session, does
            // not raise a second alert.
            m_endedSessionTold = true;
            if (Presenter *p = presenter(); p && isShowing())
                SharedUi::showEndedSessionAlert(*p);
        } else if (response.outcome == ServiceOutcome::Answer && response.data) {
            m_arrayProductsID = ReportRows::offeredProductIds(*response.data);
        }
        getOrdersByFacilityDataAsync();
    });
}

void myFacilityViewController::getOrdersByFacilityDataAsync()
{
    m_send(ServiceCall::orderDetailsByProductReport(m_arrayProductsID.join(QLatin1Char(','))), this,
           [this](const ServiceResponse &response) {
               Presenter *p = isShowing() ? presenter() : nullptr;
               // An empty body counts as a failure even with status 200, because it would
               // otherwise be read as a report without records. This test comes before the
               // ended-session one, so any status but 200 ends as a failure whatever the outcome
               // says.
               if (response.transportError || response.statusCode != 200 || response.body.isEmpty()) {
                   setLoading(false);
                   showFailure();
                   return;
               }
               if (response.outcome == ServiceOutcome::EndedSession) {
                   // The sign-in page is an ended session, not a report without records; told once.
                   setLoading(false);
                   if (p && !m_endedSessionTold)
                       SharedUi::showEndedSessionAlert(*p);
                   return;
               }
               // The records, their order, their cells and the columns' widths are made off the
               // UI thread: a large answer never holds the window (or the way back) while it is read.
               QPointer<myFacilityViewController> self(this);
               // A copy, because the response is only a reference and the work outlives this
               // callback; QByteArray shares its data, so nothing large is duplicated.
               const QByteArray body = response.body;
               QThreadPool::globalInstance()->start([self, body] {
                   auto built = std::make_shared<FacilityContent>(buildFacilityContent(body));
                   // Delivered through the application object: the screen may be gone by then,
                   // which only the UI thread may tell.
                   QMetaObject::invokeMethod(
                       QCoreApplication::instance(),
                       [self, built] {
                           // The queued call runs once, so the content can be moved out of the
                           // shared block instead of copied.
                           if (self)
                               self->showContent(std::move(*built));
                       },
                       Qt::QueuedConnection);
               });
           });
}

// Runs on the UI thread. The columns and both models are set before gridChanged, so a view that
// reacts to it reads widths and cells of the same answer.
void myFacilityViewController::showContent(FacilityContent content)
{
    m_storeRcdsJSON = std::move(content.records);
    m_columns = std::move(content.columns);
    m_titles->setRows({content.titles});
    m_grid->setRows(std::move(content.cells));
    emit gridChanged();
    setLoading(false);
    // Asked of the member, since content.records has been moved from.
    endWithRecords(!m_storeRcdsJSON.isEmpty());
}
