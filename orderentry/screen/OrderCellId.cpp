/*
 * Ties the order screen's cell ids to the identifier strings its rows carry, and checks a view's
 * prototype map against that table. The view hands in prototypes keyed by number; each fault goes
 * to the current failure handler, and the usable entries come back keyed by identifier. The
 * handler is one pointer shared by the whole program, so a caller that swaps it should put the
 * returned one back.
 */
#include "orderentry/screen/OrderCellId.h"

#include <QDebug>

#include <array>

namespace OrderCellId {

namespace {

// By Id, in its order (literals: handing one out copies no text).
const std::array<QString, kCount> kNames = {
    QStringLiteral("_header"),
    QStringLiteral("_shipTo"),
    QStringLiteral("_shipToView"),
    QStringLiteral("_address"),
    QStringLiteral("_lineItem"),
    QStringLiteral("_newLineItem"),
    QStringLiteral("_instructions"),
    QStringLiteral("_carrier"),
    QStringLiteral("_shipping_notification"),
    QStringLiteral("TargetTableViewCell"),
    QStringLiteral("NewTargetTableViewCell"),
    QStringLiteral("_repeat_order"),
    QStringLiteral("_signature_request_header"),
    QStringLiteral("_signature"),
    QStringLiteral("_signature_request"),
};

void defaultFailure(const QString &problem)
{
#ifdef PILLBAY_STRICT_CELL_IDS
    qFatal("Order screen cells: %s", qPrintable(problem));
#else
    qCritical().noquote() << "Order screen cells:" << problem;
#endif
}

FailureHandler g_failure = defaultFailure;

} // namespace

QString name(Id id)
{
    const int index = int(id);
    // The range is tested before indexing because an Id can be cast from any int: -1 or kCount
    // gives a null string.
    return index >= 0 && index < kCount ? kNames[std::size_t(index)] : QString();
}

std::optional<Id> fromName(QStringView identifier)
{
    for (int i = 0; i < kCount; ++i) {
        if (kNames[std::size_t(i)] == identifier)
            return Id(i);
    }
    return std::nullopt;
}

QStringList prototypeProblems(const QVariantMap &byId)
{
    QStringList problems;
    QList<bool> covered(kCount, false);
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        bool number = false;
        const int id = it.key().toInt(&number);
        if (!number || id < 0 || id >= kCount) {
            problems.append(QStringLiteral("no cell id %1").arg(it.key()));
            continue;
        }
        // A valid key whose value holds no QObject stays uncovered, so 3 mapped to null is
        // reported below as "_address" without a prototype.
        if (it.value().value<QObject *>())
            covered[id] = true;
    }
    for (int id = 0; id < kCount; ++id) {
        if (!covered.at(id))
            problems.append(QStringLiteral("no prototype for %1").arg(name(Id(id))));
    }
    return problems;
}

void fail(const QString &problem)
{
    g_failure(problem);
}

FailureHandler setFailureHandler(FailureHandler handler)
{
    FailureHandler before = g_failure;
    // Null brings back the default, so fail() always has a function to call.
    g_failure = handler ? handler : defaultFailure;
    return before;
}

} // namespace OrderCellId

QVariantMap OrderCells::prototypes(const QVariantMap &byId) const
{
    for (const QString &problem : OrderCellId::prototypeProblems(byId))
        OrderCellId::fail(problem);
    QVariantMap result;
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        bool number = false;
        const int id = it.key().toInt(&number);
        // Where faults are only logged, bad keys still get here: "4" is stored as "_lineItem",
        // "99" is dropped.
        if (number && id >= 0 && id < OrderCellId::kCount)
            result.insert(OrderCellId::name(OrderCellId::Id(id)), it.value());
    }
    return result;
}

void OrderCells::reportUnknown(const QString &identifier) const
{
    OrderCellId::fail(QStringLiteral("no prototype for the row's cell identifier \"%1\"").arg(identifier));
}
