#include "platform/store/Predicate.h"

#include <QStringList>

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

Predicate Predicate::alwaysTrue()
{
    Node n;
    n.kind = Kind::True;
    return make(std::move(n));
}

Predicate operator&&(const Predicate &a, const Predicate &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    Predicate::Node n;
    n.kind = Predicate::Kind::And;
    n.children = {a, b};
    return Predicate::make(std::move(n));
}

Predicate operator||(const Predicate &a, const Predicate &b)
{
    if (a.isEmpty() || b.isEmpty())
        return Predicate();
    Predicate::Node n;
    n.kind = Predicate::Kind::Or;
    n.children = {a, b};
    return Predicate::make(std::move(n));
}

Predicate operator!(const Predicate &a)
{
    Predicate::Node n;
    n.kind = Predicate::Kind::Not;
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
    static const char *const ops[] = {"==", "!=", "<", "<=", ">", ">="};
    static const char *const textOps[] = {"CONTAINS", "BEGINSWITH", "ENDSWITH", "LIKE", "MATCHES"};
    switch (n.kind) {
    case Kind::None:
    case Kind::True:
        return QStringLiteral("TRUEPREDICATE");
    case Kind::Compare:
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
        return QStringLiteral("(%1 AND %2)").arg(n.children[0].description(), n.children[1].description());
    case Kind::Or:
        return QStringLiteral("(%1 OR %2)").arg(n.children[0].description(), n.children[1].description());
    case Kind::Not:
        return QStringLiteral("NOT %1").arg(n.children[0].description());
    }
    return QString();
}
