/*
 * Builds immutable condition trees and renders them as readable text. Each leaf factory fills a
 * Node and hands it to make(), which freezes it behind a shared pointer, so copies of a Predicate
 * share one tree. Keys, values and patterns are stored unchecked; nothing here evaluates them. The
 * && and || operators, allOf() and anyOf() join trees through chain(), which keeps them flat, and
 * description() walks the result. A null node pointer is the empty predicate, and each operator
 * treats it by its own logic.
 */
#include "platform/store/Predicate.h"

#include <QStringList>

// The result is never empty in the sense of isEmpty(), even for a node of Kind::True.
Predicate Predicate::make(Node node)
{
    Predicate p;
    p.m_node = std::make_shared<const Node>(std::move(node));
    return p;
}

namespace {

Predicate::Node compareNode(const QString &key, Predicate::Comparison c, const QVariant &value,
                            Predicate::Options options)
{
    Predicate::Node n;
    n.kind = Predicate::Kind::Compare;
    n.comparison = c;
    n.key = key;
    n.value = value;
    n.options = options;
    return n;
}

Predicate::Node textNode(Predicate::Kind kind, const QString &key, const QString &text, Predicate::Options options)
{
    Predicate::Node n;
    n.kind = kind;
    n.key = key;
    // QVariant(QString()) would still be a valid variant, so a null text is stored as an invalid
    // one. That keeps "matches nothing" apart from the empty text, which matches every non-null
    // attribute.
    n.value = text.isNull() ? QVariant() : QVariant(text);
    n.options = options;
    return n;
}

} // namespace

Predicate Predicate::equals(const QString &key, const QVariant &value, Options options)
{
    return make(compareNode(key, Comparison::Equal, value, options));
}

Predicate Predicate::notEquals(const QString &key, const QVariant &value, Options options)
{
    return make(compareNode(key, Comparison::NotEqual, value, options));
}

Predicate Predicate::lessThan(const QString &key, const QVariant &value)
{
    return make(compareNode(key, Comparison::Less, value, NoOptions));
}

Predicate Predicate::lessThanOrEqual(const QString &key, const QVariant &value)
{
    return make(compareNode(key, Comparison::LessOrEqual, value, NoOptions));
}

Predicate Predicate::greaterThan(const QString &key, const QVariant &value)
{
    return make(compareNode(key, Comparison::Greater, value, NoOptions));
}

Predicate Predicate::greaterThanOrEqual(const QString &key, const QVariant &value)
{
    return make(compareNode(key, Comparison::GreaterOrEqual, value, NoOptions));
}

// An empty list still makes an In node; it does not collapse into the empty predicate, which would
// match every object.
Predicate Predicate::in(const QString &key, const QVariantList &values, Options options)
{
    Node n;
    n.kind = Kind::In;
    n.key = key;
    n.values = values;
    n.options = options;
    return make(std::move(n));
}

Predicate Predicate::noneIn(const QString &key, const QVariantList &values, Options options)
{
    Node n;
    n.kind = Kind::NoneIn;
    n.key = key;
    n.values = values;
    n.options = options;
    return make(std::move(n));
}

Predicate Predicate::contains(const QString &key, const QString &text, Options options)
{
    return make(textNode(Kind::Contains, key, text, options));
}

Predicate Predicate::beginsWith(const QString &key, const QString &text, Options options)
{
    return make(textNode(Kind::BeginsWith, key, text, options));
}

Predicate Predicate::endsWith(const QString &key, const QString &text, Options options)
{
    return make(textNode(Kind::EndsWith, key, text, options));
}

Predicate Predicate::like(const QString &key, const QString &pattern, Options options)
{
    return make(textNode(Kind::Like, key, pattern, options));
}

Predicate Predicate::matches(const QString &key, const QString &pattern, Options options)
{
    return make(textNode(Kind::Matches, key, pattern, options));
}

// Unlike Predicate(), this has a real node, so chain() keeps it as an operand and Not can hold it
// as its child.
Predicate Predicate::alwaysTrue()
{
    Node n;
    n.kind = Kind::True;
    return make(std::move(n));
}

Predicate Predicate::chain(Kind kind, const QList<Predicate> &operands)
{
    Node n;
    n.kind = kind;
    for (const Predicate &p : operands) {
        // Leaving out an empty operand is right for And, where "everything AND p" is p. For Or it
        // would narrow the result, so anyOf() and operator|| return before they get here with one.
        if (p.isEmpty())
            continue;
        // Nodes made here are already flat, so lifting one level of children is enough: (a && b)
        // && c becomes one And of a, b, c, while (a || b) && c keeps the Or as a single child.
        if (p.m_node->kind == kind)
            n.children.append(p.m_node->children);
        else
            n.children.append(p);
    }
    if (n.children.isEmpty())
        return Predicate();
    // A lone operand is returned as it is, which keeps the rule that And and Or have two or more
    // children.
    if (n.children.size() == 1)
        return n.children.first();
    return make(std::move(n));
}

Predicate Predicate::allOf(const QList<Predicate> &predicates)
{
    return chain(Kind::And, predicates);
}

// An empty list passes the loop and comes back from chain() as the empty predicate, so it matches
// every object, not none.
Predicate Predicate::anyOf(const QList<Predicate> &predicates)
{
    for (const Predicate &p : predicates) {
        if (p.isEmpty())
            return Predicate();
    }
    return chain(Kind::Or, predicates);
}

Predicate operator&&(const Predicate &a, const Predicate &b)
{
    return Predicate::chain(Predicate::Kind::And, {a, b});
}

Predicate operator||(const Predicate &a, const Predicate &b)
{
    if (a.isEmpty() || b.isEmpty())
        return Predicate();
    return Predicate::chain(Predicate::Kind::Or, {a, b});
}

Predicate operator!(const Predicate &a)
{
    Predicate::Node n;
    n.kind = Predicate::Kind::Not;
    // NOT of "every object" must match none, so the empty predicate is replaced by a True node;
    // this also gives Not its one child.
    n.children = {a.isEmpty() ? Predicate::alwaysTrue() : a};
    return Predicate::make(std::move(n));
}

QString Predicate::description() const
{
    if (!m_node)
        return QStringLiteral("TRUEPREDICATE");
    const Node &n = *m_node;
    auto flags = [&] {
        QString f;
        if (n.options & CaseInsensitive)
            f += QLatin1Char('c');
        if (n.options & DiacriticInsensitive)
            f += QLatin1Char('d');
        return f.isEmpty() ? QString() : QStringLiteral("[%1]").arg(f);
    };
    auto quoted = [](const QVariant &v) {
        return v.isValid() ? QStringLiteral("\"%1\"").arg(v.toString()) : QStringLiteral("nil");
    };
    auto list = [&] {
        QStringList parts;
        for (const QVariant &v : n.values)
            parts << quoted(v);
        return QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")));
    };
    // Indexed by the value of Comparison, so both must keep the same order.
    static const char *const ops[] = {"==", "!=", "<", "<=", ">", ">="};
    // Indexed by the distance from Kind::Contains (EndsWith is 2), so these five kinds must stay
    // adjacent and in this order.
    static const char *const textOps[] = {"CONTAINS", "BEGINSWITH", "ENDSWITH", "LIKE", "MATCHES"};
    switch (n.kind) {
    case Kind::None:
    case Kind::True:
        return QStringLiteral("TRUEPREDICATE");
    case Kind::Compare:
        // One arg() call fills all four places in a single pass, so a "%1" inside a key or value
        // stays plain text. A case-insensitive equals("name", "x") reads: name ==[c] "x".
        return QStringLiteral("%1 %2%3 %4").arg(n.key, QLatin1String(ops[int(n.comparison)]), flags(), quoted(n.value));
    case Kind::In:
        return QStringLiteral("%1 IN%2 %3").arg(n.key, flags(), list());
    case Kind::NoneIn:
        return QStringLiteral("NONE %1 IN%2 %3").arg(n.key, flags(), list());
    case Kind::Contains:
    case Kind::BeginsWith:
    case Kind::EndsWith:
    case Kind::Like:
    case Kind::Matches:
        return QStringLiteral("%1 %2%3 %4")
            .arg(n.key, QLatin1String(textOps[int(n.kind) - int(Kind::Contains)]), flags(), quoted(n.value));
    case Kind::And:
    case Kind::Or: {
        QStringList parts;
        for (const Predicate &child : n.children)
            parts << child.description();
        return QStringLiteral("(%1)").arg(parts.join(QLatin1String(n.kind == Kind::And ? " AND " : " OR ")));
    }
    case Kind::Not:
        // And and Or children bring their own parentheses, so the NOT visibly covers the whole
        // group.
        return QStringLiteral("NOT %1").arg(n.children[0].description());
    }
    return QString();
}
