#include "reports/ReportScreens.h"

#include "app/AppDelegate.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"
#include "reports/ReportsLog.h"
#include "sync/download/AllocationMapper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

constexpr qreal kSectionHeaderHeight = 44;

bool sortByTypeThenProduct(const QVariantMap &a, const QVariantMap &b)
{
    const QString type = QStringLiteral("type");
    const QString product = QStringLiteral("ProductName");
    if (const int c = QString::compare(a.value(type).toString(), b.value(type).toString(), Qt::CaseInsensitive))
        return c < 0;
    return QString::compare(a.value(product).toString(), b.value(product).toString(), Qt::CaseInsensitive) < 0;
}

// Every attribute a reader of Allocation needs (order entry's caps and this report's usage), as
// the service sent them; the report shows its own rules for negative values.
ImportRow fullAllocationRow(const QJsonObject &allocation)
{
    ImportRow row = AllocationMapper::allocationRow(allocation, AllocationMapper::Fields::OrderEntry);
    for (const auto &[attribute, key] : {std::pair{"totalmax", "TotalMax"},
                                         {"quantity_used", "QuantityUsed"},
                                         {"percentage_used", "PercentageUsed"},
                                         {"hasavailableinventory", "HasAvailableInventory"}})
        row.append({QLatin1String(attribute), ImportValues::number(allocation, key)});
    return row;
}

// Replaces every Allocation row by the answer's in one save; false (and the old rows kept) when
// the save fails.
bool replaceAllocations(ManagedObjectContext &context, const QJsonObject &answer)
{
    const AllocationMapper::Selection selection = AllocationMapper::select(answer);
    context.deleteAll(QStringLiteral("Allocation"));
    for (const QJsonObject &allocation : selection.allocations) {
        ManagedObjectPtr row = context.insertObject(QStringLiteral("Allocation"));
        if (!row)
            continue;
        for (const auto &[attribute, value] : fullAllocationRow(allocation))
            if (value.isValid())
                row->setValue(attribute, value);
    }
    QString error;
    if (context.save(&error))
        return true;
    qCWarning(lcReports) << "the refreshed allocations could not be saved:" << error;
    context.rollback();
    return false;
}

TableRow textRow(const QString &identifier, const QString &text, const QString &detail, const QVariantMap &record)
{
    TableRow row;
    row.cellIdentifier = identifier;
    row.set(1, text).set(2, detail);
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
    setLoading(true);
    m_connectivity(this, [this](bool online) {
        if (!online) {
            setNoCloud(true);
            getAllocationData2();
            return;
        }
        if (Presenter *p = presenter())
            p->showProgress(tr("Updating allocation, please wait"));
        m_send(ServiceCall::getAllocationByRepId(), this,
               [this](const ServiceResponse &response) { refreshed(response); });
    });
}

void myAllocationViewController::refreshed(const ServiceResponse &response)
{
    if (response.outcome == ServiceOutcome::EndedSession) {
        if (Presenter *p = presenter())
            SharedUi::showEndedSessionAlert(*p);
    } else if (response.outcome == ServiceOutcome::Answer && response.data) {
        const QJsonDocument doc = QJsonDocument::fromJson(*response.data);
        const QJsonValue territories = doc.object().value(QLatin1String("Territories"));
        // Only an answer that names its territories replaces what order entry reads.
        ManagedObjectContext *context = app() ? app()->managedObjectContext() : nullptr;
        if (context && territories.isArray() && !territories.toArray().isEmpty())
            replaceAllocations(*context, doc.object());
    }
    getAllocationData2();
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
        rows.append(header);
        std::stable_sort(rows.begin(), rows.end(), sortByTypeThenProduct);
        QList<TableRow> tableRows;
        for (const QVariantMap &r : rows) {
            const bool isHeader = r.value(QStringLiteral("type")) == QLatin1String("TYPEH");
            TableRow row;
            row.cellIdentifier = isHeader ? QStringLiteral("_AllocationHeader") : QStringLiteral("_Allocation");
            const int base = isHeader ? 200 : 100;
            row.set(base + 1, r.value(QStringLiteral("ProductName")))
                .set(base + 2, r.value(QStringLiteral("Total")))
                .set(base + 3, r.value(QStringLiteral("Used")))
                .set(base + 7, r.value(QStringLiteral("Remaining")))
                .set(base + 4, r.value(QStringLiteral("Percentage")))
                .set(base + 5, r.value(QStringLiteral("Stock")));
            row.payload = r;
            tableRows.append(row);
            m_storeRcdsJSON.append(r);
        }
        sections.append(titledSection(name, tableRows));
    }
    m_table->setSections(sections);
    setLoading(false);
    endWithRecords(!m_storeRcdsJSON.isEmpty());
}

// ---- usage

myUsageViewController::myUsageViewController(AppDelegate *app, Options options, QObject *parent)
    : ReportScreen(app, std::move(options), parent)
{
}

QString myUsageViewController::title() const
{
    return tr("My Usage");
}

void myUsageViewController::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    setLoading(true);
    m_connectivity(this, [this](bool online) {
        if (!online) {
            setNoCloud(true);
            setLoading(false);
            return;
        }
        if (Presenter *p = presenter())
            p->showProgress(tr("Loading Usage..."));
        getUsageData();
    });
}

void myUsageViewController::getUsageData()
{
    m_storeRcdsJSON.clear();
    m_arraySectionCount.clear();
    m_send(ServiceCall::getUsageReportData(), this, [this](const ServiceResponse &response) {
        Presenter *p = presenter();
        if (p && (response.transportError || response.statusCode != 200))
            SharedUi::dismissError(*p);
        else if (p && response.body.trimmed() == "null")
            SharedUi::dismissNoRecords(*p);
        if (p)
            p->showProgress(QStringLiteral("Completing Process..."));
        if (response.outcome == ServiceOutcome::EndedSession && p)
            SharedUi::showEndedSessionAlert(*p);
        else if (response.outcome == ServiceOutcome::Answer && response.data)
            m_storeRcdsJSON = ReportRows::usageRows(*response.data, &m_arraySectionCount);
        QList<TableSection> sections;
        for (auto &[name, rows] : groupByName(m_storeRcdsJSON, QStringLiteral("territoryid"))) {
            std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
                return QString::compare(a.value(QStringLiteral("type")).toString(),
                                        b.value(QStringLiteral("type")).toString(), Qt::CaseInsensitive)
                       < 0;
            });
            QList<TableRow> tableRows;
            for (const QVariantMap &r : rows)
                tableRows.append(textRow(QStringLiteral("_Level1"), r.value(QStringLiteral("YTD")).toString(),
                                         r.value(QStringLiteral("YTDUsage")).toString(), r));
            sections.append(titledSection(name, tableRows));
        }
        m_table->setSections(sections);
        setLoading(false);
        endWithRecords(!m_storeRcdsJSON.isEmpty());
    });
}

// ---- team

myTeamViewController::myTeamViewController(AppDelegate *app, Options options, QObject *parent)
    : ReportScreen(app, std::move(options), parent)
{
}

QString myTeamViewController::title() const
{
    return tr("My Team");
}

void myTeamViewController::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    setLoading(true);
    m_connectivity(this, [this](bool online) {
        if (!online) {
            setNoCloud(true);
            setLoading(false);
            return;
        }
        if (Presenter *p = presenter())
            p->showProgress(tr("Loading Team..."));
        getMyTeamData();
    });
}

void myTeamViewController::getMyTeamData()
{
    m_storeRcdsJSON.clear();
    m_arraySectionCount.clear();
    m_send(ServiceCall::getTeamReport(), this, [this](const ServiceResponse &response) {
        Presenter *p = presenter();
        if (p)
            p->showProgress(QStringLiteral("Completing Process..."));
        if (response.outcome == ServiceOutcome::EndedSession && p)
            SharedUi::showEndedSessionAlert(*p);
        else if (response.outcome == ServiceOutcome::Answer && response.data)
            m_storeRcdsJSON = ReportRows::teamRows(*response.data, &m_arraySectionCount);
        // Every territory has its section, members or not; two of the same name share one.
        ReportRows::Rows placeholders;
        for (const QString &name : std::as_const(m_arraySectionCount))
            placeholders.append(QVariantMap{{QStringLiteral("territoryid"), name}});
        QList<TableSection> sections;
        for (const auto &[name, unused] : groupByName(placeholders, QStringLiteral("territoryid"))) {
            ReportRows::Rows members;
            for (const QVariantMap &r : std::as_const(m_storeRcdsJSON))
                if (r.value(QStringLiteral("territoryid")).toString() == name)
                    members.append(r);
            ReportRows::sortTeamSection(members);
            QList<TableRow> tableRows;
            for (const QVariantMap &r : std::as_const(members))
                tableRows.append(textRow(QStringLiteral("_Level1"),
                                         r.value(QStringLiteral("Name")).toString().toUpper(),
                                         r.value(QStringLiteral("Phone")).toString().toUpper(), r));
            sections.append(titledSection(name, tableRows));
        }
        m_table->setSections(sections);
        setLoading(false);
        endWithRecords(!m_storeRcdsJSON.isEmpty());
    });
}

// ---- orders by facility

namespace {

struct FacilityColumn
{
    const char *title;
    const char *measured;
    int extra;
    const char *key;
};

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
    : ReportScreen(app, std::move(options), parent)
{
}

QString myFacilityViewController::title() const
{
    return tr("Orders by Facility");
}

QString myFacilityViewController::columnTitle(int column)
{
    return column >= 0 && column < kColumns ? tr(kFacilityColumns[column].title) : QString();
}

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

QVariantList myFacilityViewController::columns() const
{
    QVariantList out;
    for (int c = 0; c < kColumns; ++c)
        out.append(QVariantMap{{QStringLiteral("title"), columnTitle(c)}, {QStringLiteral("width"), columnWidth(c)}});
    return out;
}

QVariantList myFacilityViewController::gridRows() const
{
    QVariantList out;
    for (const QVariantMap &record : m_storeRcdsJSON) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c) {
            const QString value = record.value(QLatin1String(kFacilityColumns[c].key)).toString();
            cells.append(c == 0 ? QStringLiteral("   ") + value : value);
        }
        out.append(cells);
    }
    return out;
}

void myFacilityViewController::viewDidLoad()
{
    if (!app())
        return;
    m_globalBaseUrl = app()->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    doLayoutForOrientation();
    setLoading(true);
    m_connectivity(this, [this](bool online) {
        if (!online) {
            setNoCloud(true);
            setLoading(false);
            return;
        }
        getCurrentProductsFromAllocation();
    });
}

void myFacilityViewController::didRotateFromInterfaceOrientation(int)
{
    doLayoutForOrientation();
}

void myFacilityViewController::doLayoutForOrientation()
{
    const int o = interfaceOrientation();
    m_bottomInset = o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation ? 5 : 260;
    emit gridChanged();
}

void myFacilityViewController::getCurrentProductsFromAllocation()
{
    ServiceCall call = ServiceCall::getAllocationByRepId();
    call.trustRule = true; // this screen's session checks the server's trust
    m_send(call, this, [this](const ServiceResponse &response) {
        if (response.outcome == ServiceOutcome::EndedSession) {
            if (Presenter *p = presenter())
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
               setLoading(false);
               Presenter *p = presenter();
               if (response.transportError || response.statusCode != 200 || response.body.isEmpty()) {
                   if (p)
                       p->showBanner(tr("Error"), tr("Server could not be contacted in this moment. Please try later"),
                                     Presenter::BannerType::Error, 3000);
                   return;
               }
               m_storeRcdsJSON = ReportRows::facilityRecords(response.body);
               ReportRows::sortFacilityRecords(m_storeRcdsJSON);
               emit gridChanged();
               endWithRecords(!m_storeRcdsJSON.isEmpty());
           });
}
