#include "sync/screen/SyncScreenRules.h"

#include "app/store/OrderCodes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace SyncScreenRules {

bool isDataLoaded(const QString &allocationId)
{
    return !allocationId.isEmpty();
}

std::optional<Message> dataLoadedMessage(bool dataLoaded, bool online)
{
    if (dataLoaded && online)
        return std::nullopt;
    if (dataLoaded)
        return Message{text("Syncing of Data Requires An Internet Connection"),
                       text("Internet connection is required to load data")};
    if (!online)
        return Message{text("Initial Load Requires An Internet Connection"),
                       text("Internet connection is required to load data")};
    return Message{text("Please load data to enable features"), text("Initial Setup Requires Loading of Data")};
}

bool shouldPromptAutoSync(bool gotInternet, int pendingOrders, bool autoSyncOn, bool syncing)
{
    return gotInternet && pendingOrders > 0 && autoSyncOn && !syncing;
}

qint64 daysOutstanding(const QDateTime &created, const QDateTime &now)
{
    if (!created.isValid() || !now.isValid())
        return 0;
    const QDateTime from = created.toLocalTime();
    const QDateTime to = now.toLocalTime();
    qint64 days = from.date().daysTo(to.date());
    // A day counts only once its time of day has come round again.
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return days;
}

QString shortStamp(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    return QLocale().toString(dateTime.toLocalTime(), QStringLiteral("MMM dd, yyyy HH:mm"));
}

QString lastSyncDateText(const QDateTime &dateTime)
{
    return QLocale::c().toString(dateTime.toLocalTime(), QStringLiteral("yyyy-MM-dd' 'HH:mm:ss"));
}

QList<TableSection> pendingSections(const QList<PendingRow> &orders, const QDateTime &now)
{
    QList<TableSection> sections;
    sections.reserve(orders.size());
    for (const PendingRow &order : orders) {
        TableSection section;
        TableRow header;
        header.cellIdentifier = headerCell;
        header.set(textTag, shortStamp(order.datecreated))
            .set(detailTag, QStringLiteral("%1, %2").arg(order.firstName.toUpper(), order.lastName.toUpper()));
        header.payload = order.objectId;
        section.rows.append(header);

        for (const PendingRow::Line &line : order.lines) {
            TableRow row;
            row.cellIdentifier = lineCell;
            const QString quantity =
                line.quantity.isValid() ? QLocale::c().toString(line.quantity.toLongLong()) : QString();
            row.set(textTag, QStringLiteral("%1 [%2]").arg(line.productName, quantity));
            row.payload = order.objectId;
            section.rows.append(row);
        }

        TableRow summary;
        summary.cellIdentifier = summaryCell;
        const QString state = order.projectcode == OrderCodes::kHeld ? text("Error") : order.status;
        summary.set(textTag, state)
            .set(detailTag,
                 QStringLiteral("%1 %2").arg(daysOutstanding(order.datecreated, now)).arg(text("DAYS OUTSTANDING")));
        if (!order.serviceReply.isEmpty()) {
            summary.set(replyTag, order.serviceReply);
            summary.height = 66; // room for the reply under the status
        }
        summary.payload = order.objectId;
        section.rows.append(summary);
        sections.append(section);
    }
    return sections;
}

bool isSignInPage(const QString &reply)
{
    // The service's refusals are short plain texts; a page of markup is its sign-in page, which
    // it answers once the session has ended.
    const QString start = reply.trimmed().left(512);
    return start.startsWith(QLatin1Char('<'))
           && (start.contains(QLatin1String("<html"), Qt::CaseInsensitive)
               || start.startsWith(QLatin1String("<!DOCTYPE html"), Qt::CaseInsensitive));
}

QString serviceReplyLine(const QString &reply)
{
    // A tag never closed (a "<" that opens a tag, as markup's own reading has it) runs to the end;
    // a lone "<" in a sentence ("quantity < 5") stays.
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|<[A-Za-z/!?][^>]*\\z"));
    constexpr qsizetype kMaxLength = 200;
    QString line = QString(reply).replace(markup, QStringLiteral(" ")).simplified();
    if (line.size() > kMaxLength) {
        qsizetype cut = kMaxLength - 1;
        if (line.at(cut - 1).isHighSurrogate())
            --cut; // never half a character
        line = line.left(cut) + QChar(0x2026);
    }
    return line;
}

QString settingsBlock(const QString &clientName, const QString &baseUrl, bool backOrder, bool canDisburse)
{
    const auto yesNo = [](bool on) { return on ? text("YES") : text("NO"); };
    // No web support is configured in this system.
    const QString webSupport = yesNo(false);
    return text("SETTINGS\n\nCLIENT NAME:  %1\nENVIRONMENT:  %2\nBACKORDER ACTIVE:  %3\n"
                "DISBURSEMENT ACTIVE:%4 \nWEB-SUPPORT ACTIVE:%5\n\n")
        .arg(clientName.toUpper(), baseUrl, yesNo(backOrder), yesNo(canDisburse), webSupport);
}

QString profileBlock(const QStringList &territoryNames)
{
    QString names;
    for (const QString &name : territoryNames)
        names += name + QStringLiteral(" \n");
    return text("PROFILE INFORMATION\n\nREP-TERRITORY(S):  %1\n\n").arg(names);
}

namespace {

// A stored count ("hcps: 20") with its label in the rep's language; a text of another form is
// shown as it is.
QString shownCount(const QString &stored)
{
    static const char *const labels[] = {"hcps: %1",   "products: %1",    "territory(s): %1", "allocated product: %1",
                                         "orders: %1", "disbursement: %1"};
    for (const char *label : labels) {
        const QString prefix = QString::fromLatin1(label).chopped(2);
        if (!stored.startsWith(prefix))
            continue;
        bool number = false;
        const qlonglong count = QStringView(stored).mid(prefix.size()).toLongLong(&number);
        if (number)
            return text(label).arg(count);
    }
    return stored;
}

} // namespace

QString recordsBlock(const std::optional<CredentialsRecord> &record)
{
    QString date;
    QStringList received(6);
    if (record) {
        if (record->lastDataSyncDate.isValid()) {
            // US Eastern time, with its abbreviation: "EST" in winter, "EDT" in summer.
            const QTimeZone eastern("America/New_York");
            const QDateTime there = record->lastDataSyncDate.toTimeZone(eastern);
            date = QLocale::c().toString(there, QStringLiteral("yyyy-MM-dd' 'HH:mm:ss")) + QLatin1Char(' ')
                   + eastern.abbreviation(there);
        }
        received = {record->receivedHcp,   record->receivedProd,   record->receivedTerritory,
                    record->receivedAlloc, record->receivedOrders, record->receivedDisb};
        for (QString &value : received)
            value = shownCount(value);
    }
    QString out = text("RECORDS RECIEVED\n\n LAST SYNC:  Time: %1\n").arg(date);
    for (const QString &value : received)
        out += QStringLiteral(" %1\n").arg(value);
    return out;
}

QString profileOverlayText(const QString &settings, const QString &profile, const QString &records)
{
    return QStringLiteral("%1 %2 %3").arg(settings, profile, records);
}

QString reportMessage(const SyncCounters &c)
{
    return text("Total Time:%1(s)\nHcp(s):%2\nProduct(s):%3\nTerritory(s):%4\nAllocated Product(s):%5\n"
                "Order(s):%6")
        .arg(c.totTime)
        .arg(c.totHcp)
        .arg(c.totProd)
        .arg(c.totTerr)
        .arg(c.totAlloc)
        .arg(c.totOrders);
}

QStringList syncDataReport(const SyncCounters &c)
{
    return {QStringLiteral("total time %1").arg(c.totTime),
            QStringLiteral("hcp(s) %1").arg(c.totHcp),
            QStringLiteral("prod(s) %1").arg(c.totProd),
            QStringLiteral("territory(s) %1").arg(c.totTerr),
            QStringLiteral("allocated product(s) %1").arg(c.totAlloc),
            QStringLiteral("order(s) %1").arg(c.totOrders)};
}

QList<QPair<QString, QString>> receivedTexts(const SyncCounters &c)
{
    return {{QStringLiteral("received_hcp"), QStringLiteral("hcps: %1").arg(c.totHcp)},
            {QStringLiteral("received_prod"), QStringLiteral("products: %1").arg(c.totProd)},
            {QStringLiteral("received_territory"), QStringLiteral("territory(s): %1").arg(c.totTerr)},
            {QStringLiteral("received_alloc"), QStringLiteral("allocated product: %1").arg(c.totAlloc)},
            {QStringLiteral("received_orders"), QStringLiteral("orders: %1").arg(c.totOrders)},
            {QStringLiteral("received_disb"), QStringLiteral("disbursement: %1").arg(c.totDisb)},
            {QStringLiteral("received_repinv"), QStringLiteral("rep inventory: %1").arg(c.totRepinv)}};
}

} // namespace SyncScreenRules
