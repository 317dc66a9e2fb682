#pragma once

#include "app/net/ServiceCall.h"
#include "platform/ui/TableModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The HCP detail screen's two order histories: the call, the rows from the service's answer and
// their cells. Nothing of a history is stored.
namespace HcpHistory {

enum class Kind { Orders, OnlineOrders };

// How a load ended: rows came, the service has no orders for the HCP (an empty list or null), the
// call failed on its way (no answer, a cut answer, a status other than 200), the service's
// identity could not be verified (its certificate), or the session ended.
enum class End { Rows, NoOrders, Failed, Unverified, EndedSession };

// The table sections the histories fill.
inline constexpr int kOrderSection = 3;
inline constexpr int kOnlineOrderSection = 4;
int sectionOf(Kind kind);

// A row: its kind first ("TYPE1" for an order, "TYPE2" for a line item), then its texts.
using Row = QStringList;
inline const QString kOrderRow = QStringLiteral("TYPE1");
inline const QString kLineRow = QStringLiteral("TYPE2");

// The order history asks for at most "5" (a text); both send the HCP's id.
ServiceCall callFor(Kind kind, const QString &hcpId);

// The rows of an answer in answer order: an order's row followed by one row per line item. No
// value when the body is not a JSON array or holds no order: the screen has no data.
std::optional<QList<Row>> rowsOf(const QByteArray &body, const QDateTime &now);

// Whole days between now and the date, either way, truncated; a date that is not valid counts as now.
int daysBetween(const QDateTime &now, const QDateTime &date);

// The cell of a loaded row and the placeholder of an empty history.
TableRow tableRow(Kind kind, const Row &row);
TableRow placeholderRow(Kind kind);
// The placeholder while its history loads: what it waits for, with the waiting mark
// (BrowseViewTag::OrderHistoryWaiting or OnlineHistoryWaiting set), in place of the modal overlay
// so the way back stays in reach.
TableRow loadingRow(Kind kind);
inline const QString kOrderPlaceholder = QStringLiteral("_typeD");
inline const QString kOnlineOrderPlaceholder = QStringLiteral("_typeE");

} // namespace HcpHistory
