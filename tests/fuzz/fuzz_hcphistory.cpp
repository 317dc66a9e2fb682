// The rows of the HCP detail's two order histories from the service's answer: any body gives rows
// or none, each order's row comes before its lines, and every row makes a cell.

#include "FuzzSupport.h"

#include "browse/HcpHistory.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const QDateTime now(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);
    const auto rows = HcpHistory::rowsOf(body, now);

    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        FUZZ_CHECK(!rows, QString::fromUtf8(body));
    if (!rows)
        return 0;
    FUZZ_CHECK(!rows->isEmpty(), QString());
    // An order's row first; a line only ever follows an order or another line.
    FUZZ_CHECK(rows->first().value(0) == HcpHistory::kOrderRow, rows->first().join(QLatin1Char('|')));
    for (const HcpHistory::Row &row : *rows) {
        const QString kind = row.value(0);
        FUZZ_CHECK(kind == HcpHistory::kOrderRow || kind == HcpHistory::kLineRow, kind);
        FUZZ_CHECK(row.size() == (kind == HcpHistory::kOrderRow ? 6 : 4), row.join(QLatin1Char('|')));
        if (kind == HcpHistory::kOrderRow) {
            bool number = false;
            const int days = row.at(5).toInt(&number);
            FUZZ_CHECK(number && days >= 0, row.at(5));
        }
        for (const auto kind : {HcpHistory::Kind::Orders, HcpHistory::Kind::OnlineOrders}) {
            const TableRow cell = HcpHistory::tableRow(kind, row);
            FUZZ_CHECK(!cell.cellIdentifier.isEmpty(), row.join(QLatin1Char('|')));
        }
    }
    // The same answer gives the same rows.
    FUZZ_CHECK(HcpHistory::rowsOf(body, now) == rows, QString());
    return 0;
}
