// The rows of the Home table and the four reports from the service's answers: any body gives rows
// (or none where the answer has nothing), a header leads where one is promised, and the sorts
// leave their rows in order.

#include "FuzzSupport.h"

#include "reports/HomeRows.h"
#include "reports/ReportRows.h"

namespace {

// A value as the Home table compares it (a number in its shortest exact form).
QString text(const QVariantMap &row, const char *key)
{
    const QVariant v = row.value(QLatin1String(key));
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

QString plain(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

// Each row is not before the one ahead of it.
template<typename Before> bool ordered(const QList<QVariantMap> &rows, Before before)
{
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (before(rows.at(i), rows.at(i - 1)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);

    if (auto rows = HomeRows::allocationRows(body)) {
        for (const QVariantMap &row : *rows) {
            const QString type = text(row, "Row_Type");
            FUZZ_CHECK(type == QLatin1String("Header") || type == QLatin1String("Content"), type);
        }
        HomeRows::sortAllocationRows(*rows);
        FUZZ_CHECK(
            ordered(*rows,
                    [](const QVariantMap &a, const QVariantMap &b) {
                        const int t =
                            QString::compare(text(a, "territory_name"), text(b, "territory_name"), Qt::CaseInsensitive);
                        return t < 0
                               || (t == 0
                                   && QString::compare(text(a, "Name"), text(b, "Name"), Qt::CaseInsensitive) < 0);
                    }),
            QString::fromUtf8(body));
    }

    HomeRows::Rows lots = HomeRows::inventoryRows(body);
    FUZZ_CHECK(!lots.isEmpty() && text(lots.first(), "Row_Type") == QLatin1String("Header"), QString::fromUtf8(body));
    HomeRows::sortInventoryRows(lots);
    FUZZ_CHECK(ordered(lots,
                       [](const QVariantMap &a, const QVariantMap &b) {
                           return QString::compare(text(a, "Name"), text(b, "Name"), Qt::CaseInsensitive) < 0;
                       }),
               QString());

    QStringList usageNames;
    const ReportRows::Rows usage = ReportRows::usageRows(body, &usageNames);
    QStringList teamNames;
    ReportRows::Rows team = ReportRows::teamRows(body, &teamNames);
    ReportRows::sortTeamSection(team);
    FUZZ_CHECK(ordered(team,
                       [](const QVariantMap &a, const QVariantMap &b) {
                           const int n = QString::compare(plain(a, "Name"), plain(b, "Name"), Qt::CaseSensitive);
                           return n < 0
                                  || (n == 0
                                      && QString::compare(plain(a, "Phone"), plain(b, "Phone"), Qt::CaseInsensitive)
                                             < 0);
                       }),
               QString());
    (void)ReportRows::offeredProductIds(body);
    ReportRows::Rows records = ReportRows::facilityRecords(body);
    ReportRows::sortFacilityRecords(records);
    for (const QVariantMap &row : usage + team + records) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            (void)ReportRows::textOf(it.value());
    }
    return 0;
}
