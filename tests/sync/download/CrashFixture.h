#pragma once

// The data the crash test and its child process share: the kinds, two versions of each answer
// (told apart by their "Version"), the pass phrase and the pending orders kept in the store.

#include "app/datafile/EncryptedDataFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace CrashFixture {

inline QString pass()
{
    return QStringLiteral("crash-pass");
}

inline QStringList kinds()
{
    return {"HCP", "ORDER", "CLIENT", "PRODUCT", "ALLOC", "USER", "TERR", "FSA", "DISB", "REPINV"};
}

inline QString storeDirectory(const QString &dir)
{
    return dir + QStringLiteral("/store");
}

inline constexpr int pendingOrders = 5;
inline constexpr int linesPerOrder = 3;
inline constexpr int largeHcpAnswer = 60000;

// hcps: the size of the HCP answer; the writing test uses a large one, so that a kill often lands
// while bytes are going to disk.
inline QByteArray body(const QString &kind, int version, int hcps = 4000)
{
    const auto list = [&](int n, auto element) {
        QJsonArray a;
        for (int i = 0; i < n; ++i) {
            QJsonObject o = element(i);
            o.insert("Version", version);
            a.append(o);
        }
        return QJsonDocument(a).toJson(QJsonDocument::Compact);
    };
    const auto object = [&](QJsonObject o) {
        o.insert("Version", version);
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    if (kind == QLatin1String("HCP")) {
        // Written as text: building tens of thousands of JSON objects one by one takes a sanitizer
        // build many seconds, and the helper does it again at every start.
        QByteArray text("[");
        text.reserve(hcps * 160);
        for (int i = 0; i < hcps; ++i) {
            const QByteArray n = QByteArray::number(i);
            if (i > 0)
                text += ',';
            text += "{\"FirstName\":\"F" + n + "\",\"LastName\":\"L" + n + "\",\"Id\":\"P" + n + "\",\"AddressId\":" + n
                    + ",\"City\":\"Toronto\",\"PostalCode\":\"M5V 1A1\",\"AddressLine1\":\"1 King St\",\"Version\":"
                    + QByteArray::number(version) + '}';
        }
        return text + ']';
    }
    if (kind == QLatin1String("ORDER") || kind == QLatin1String("DISB"))
        return list(kind == QLatin1String("ORDER") ? 800 : 100, [](int i) {
            QJsonArray lines;
            for (int l = 0; l < 3; ++l)
                lines.append(QJsonObject{
                    {"Orderid", i}, {"ProductId", l + 1}, {"quantityordered", 2}, {"QuantityDisbursed", 1}});
            return QJsonObject{{"orderId", i},
                               {"reference", 1000 + i},
                               {"status", "Shipped"},
                               {"datecreated", "2024-01-02T03:04:05"},
                               {"orderLineItems", lines}};
        });
    if (kind == QLatin1String("ALLOC")) {
        QJsonArray allocations, offered;
        for (int p = 1; p <= 100; ++p) {
            offered.append(QJsonObject{{"ProductId", p}});
            allocations.append(
                QJsonObject{{"TerritoryId", 1}, {"ProductId", p}, {"Max", 10}, {"AvailableAllocation", 5}});
        }
        return object(
            {{"Id", 7},
             {"Territories",
              QJsonArray{QJsonObject{{"Name", "T"}, {"AvailableOrderItems", offered}, {"Allocations", allocations}}}}});
    }
    if (kind == QLatin1String("CLIENT"))
        return object({{"Id", "client"}, {"Name", "Demo"}});
    if (kind == QLatin1String("USER"))
        return object({{"Id", "rep"}, {"Name", "Jo"}});
    return list(200, [](int i) {
        return QJsonObject{
            {"Id", i}, {"Name", QStringLiteral("N%1").arg(i)}, {"FSA", "M5V"}, {"LotCode", "L"}, {"ProductId", i}};
    });
}

} // namespace CrashFixture
