#pragma once

#include "platform/ui/TableModel.h"
#include "sync/screen/SyncViewTag.h"
#include "sync/texts/SyncTexts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The sync screen's rules and texts that need neither the store nor the network: the data-loaded
// messages, the automatic-sync prompt, the pending-orders table, the settings and profile overlay
// and the sync report. Texts go through the screen's translation context.
namespace SyncScreenRules {

// The sync's texts and their translation context (sync/texts), by the names the screen uses.
using SyncTexts::downloadName;
using SyncTexts::text;
using SyncTexts::texts;
using SyncTexts::translationContext;

struct Message
{
    QString title;
    QString message;
};

// What the screen says on appearing; nothing when data is loaded and the device is online.
std::optional<Message> dataLoadedMessage(bool dataLoaded, bool online);
// Data counts as loaded once the allocation header import left a non-empty KTR_allocationid.
bool isDataLoaded(const QString &allocationId);

// The prompt shows when online, with pending orders, automatic sync on (the state record's "TRUE"
// in any case) and no sync running.
bool shouldPromptAutoSync(bool gotInternet, int pendingOrders, bool autoSyncOn, bool syncing);

// One pending order as the table shows it.
struct PendingRow
{
    QDateTime datecreated;
    QString firstName;
    QString lastName;
    QString projectcode;
    QString status;
    struct Line
    {
        QString productName;
        QVariant quantity;
    };
    QList<Line> lines;
    QString serviceReply; // what the service answered when it refused the order in this run
    QVariant objectId;    // kept with the rows, never drawn
};

inline constexpr int textTag = SyncViewTag::Text;
inline constexpr int detailTag = SyncViewTag::Detail;
// The summary row's third view: the service's reply to a refused upload, when there is one.
inline constexpr int replyTag = SyncViewTag::Reply;
inline const QString headerCell = QStringLiteral("_orderListHDR");
inline const QString lineCell = QStringLiteral("_orderListDTL");
inline const QString summaryCell = QStringLiteral("_orderListSUM");

// Whole days from created to now on the calendar (an order of yesterday 23:59 is 0 days old until
// 24 hours have passed); 0 for an unknown date.
qint64 daysOutstanding(const QDateTime &created, const QDateTime &now);
// One section per order: the header, one row per line, the summary.
QList<TableSection> pendingSections(const QList<PendingRow> &orders, const QDateTime &now);
// Whether an upload's reply is the service's sign-in page (the session has ended) rather than
// its own words.
bool isSignInPage(const QString &reply);
// A reply body as one line of text for the pending list: markup left out (a tag never closed
// included), white space run together, at most 200 characters.
QString serviceReplyLine(const QString &reply);

// The settings block of the overlay, with the client options as the state record reads them
// (back orders: "1"; disbursements: "YES").
QString settingsBlock(const QString &clientName, const QString &baseUrl, bool backOrder, bool canDisburse);
// The profile block: every territory name on its own line.
QString profileBlock(const QStringList &territoryNames);

// The first credentials row as the records block reads it.
struct CredentialsRecord
{
    QDateTime lastDataSyncDate;
    QString receivedHcp, receivedProd, receivedTerritory, receivedAlloc, receivedOrders, receivedDisb;
};
// Without a row every value is empty. The date is shown in US Eastern time.
QString recordsBlock(const std::optional<CredentialsRecord> &record);
// The overlay's text: the three blocks joined by single spaces.
QString profileOverlayText(const QString &settings, const QString &profile, const QString &records);

// Counters of the last download.
struct SyncCounters
{
    qint64 totTime = 0, totHcp = 0, totProd = 0, totTerr = 0, totAlloc = 0, totOrders = 0, totDisb = 0, totRepinv = 0;
};
// The sync report's message.
QString reportMessage(const SyncCounters &counters);
// The six texts kept in `sync_data_report`.
QStringList syncDataReport(const SyncCounters &counters);
// The `received_*` texts by attribute name.
QList<QPair<QString, QString>> receivedTexts(const SyncCounters &counters);

// "MMM dd, yyyy HH:mm", as the table headers and the data stamp show dates.
QString shortStamp(const QDateTime &dateTime);
// "yyyy-MM-dd HH:mm:ss" in local time, the form of KTR_Last_Sync_Date.
QString lastSyncDateText(const QDateTime &dateTime);

} // namespace SyncScreenRules
