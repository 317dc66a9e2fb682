#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// A fetch condition, built with the static functions and the &&, || and ! operators. It always
// becomes SQL with bound parameters: no value, search text or pattern is ever part of the SQL text.
// A key may go through one to-one relationship ("toOrderHeader.projectcode").
// A null value never equals anything but null; "!=" is true for a null attribute, and so is
// NOT of any test on it.
class Predicate
{
public:
    enum Option { NoOptions = 0x0, CaseInsensitive = 0x1, DiacriticInsensitive = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    enum class Kind { None, True, Compare, In, NoneIn, Contains, BeginsWith, EndsWith, Like, Matches, And, Or, Not };
    enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    // The empty predicate: every object matches.
    Predicate() = default;

    static Predicate equals(const QString &key, const QVariant &value, Options options = NoOptions);
    static Predicate notEquals(const QString &key, const QVariant &value, Options options = NoOptions);
    static Predicate lessThan(const QString &key, const QVariant &value);
    static Predicate lessThanOrEqual(const QString &key, const QVariant &value);
    static Predicate greaterThan(const QString &key, const QVariant &value);
    static Predicate greaterThanOrEqual(const QString &key, const QVariant &value);
    // "key IN list"; a null entry in the list matches a null attribute.
    static Predicate in(const QString &key, const QVariantList &values, Options options = NoOptions);
    // "NONE key IN list": true when the attribute equals none of them (also when it is null).
    static Predicate noneIn(const QString &key, const QVariantList &values, Options options = NoOptions);
    // Substring tests; "%", "_" and "\" are plain characters here. A null text matches nothing and
    // an empty one every non-null attribute.
    static Predicate contains(const QString &key, const QString &text, Options options = NoOptions);
    static Predicate beginsWith(const QString &key, const QString &text, Options options = NoOptions);
    static Predicate endsWith(const QString &key, const QString &text, Options options = NoOptions);
    // "*" matches any run of characters and "?" any one; everything else matches itself.
    static Predicate like(const QString &key, const QString &pattern, Options options = NoOptions);
    // The whole attribute text matches the regular expression (QRegularExpression syntax).
    static Predicate matches(const QString &key, const QString &pattern, Options options = NoOptions);
    static Predicate alwaysTrue();

    // Every one of the predicates (empty ones left out), and any one of them (as ||: an empty one
    // matches every object). Built as one node, however many there are.
    static Predicate allOf(const QList<Predicate> &predicates);
    static Predicate anyOf(const QList<Predicate> &predicates);

    // Chains of one operator stay one node with a child per operand, so a long chain is never a
    // deep tree (nothing that walks it recurses once per operand).
    friend Predicate operator&&(const Predicate &a, const Predicate &b);
    friend Predicate operator||(const Predicate &a, const Predicate &b);
    friend Predicate operator!(const Predicate &a);

    bool isEmpty() const { return !m_node; }
    // A readable form for logs and test messages.
    QString description() const;

    struct Node
    {
        Kind kind = Kind::None;
        Comparison comparison = Comparison::Equal;
        QString key;
        QVariant value;
        QVariantList values;
        Options options;
        QList<Predicate> children; // two or more for And and Or, one for Not
    };
    const Node *node() const { return m_node.get(); }

private:
    static Predicate make(Node node);
    static Predicate chain(Kind kind, const QList<Predicate> &operands);
    std::shared_ptr<const Node> m_node;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Predicate::Options)
