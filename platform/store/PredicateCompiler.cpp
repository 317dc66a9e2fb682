/*
 * Walks a predicate tree in two ways, writing SQL for stored rows or testing one object in memory,
 * so a rule changed on one side has to change on the other. where() hands the tree to Builder,
 * whose node() recurses through And, Or and Not down to leaf(), which resolves the key and writes
 * one test. A value joins the bind list as its placeholder is written, so text and binds must grow
 * in the same order. evaluate() takes the same tree to evaluateLeaf(), while orderBy() and
 * compare() are the matching pair for sorts.
 */
#include "platform/store/PredicateCompiler.h"

#include "platform/store/StoreValues.h"
#include "platform/store/TextFolding.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using StoreValues::quoted;

namespace PredicateCompiler {

namespace {

using Kind = Predicate::Kind;
using Cmp = Predicate::Comparison;

// Gives the TextFolding flags for a leaf. Zero means compare as stored, and the SQL then names the
// bare column instead of a pb_fold() call.
int foldFlags(const Predicate::Node &n, AttributeType type)
{
    if (type != AttributeType::Text)
        return 0;
    int f = 0;
    if (n.options & Predicate::CaseInsensitive)
        f |= TextFolding::CaseInsensitive;
    if (n.options & Predicate::DiacriticInsensitive)
        f |= TextFolding::DiacriticInsensitive;
    return f;
}

// The stored form of a predicate value for an attribute; ok false when it cannot be one.
QVariant operand(AttributeType type, const QVariant &value, bool *ok)
{
    // A floating-point value skips coercion against an integer attribute, so a test such as n <
    // 2.5 is made with 2.5 itself and a row holding 2 passes.
    if (type == AttributeType::Integer && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
        *ok = true;
        return value.toDouble();
    }
    return StoreValues::toStorage(type, StoreValues::coerce(type, value, ok));
}

// Null and non-text values pass through unchanged, so an invalid QVariant still means null after
// folding and callers can test isValid() on the result.
QVariant folded(const QVariant &stored, int flags)
{
    if (!flags || stored.typeId() != QMetaType::QString)
        return stored;
    return TextFolding::fold(stored.toString(), flags);
}

bool isTextKind(Kind k)
{
    return k == Kind::Contains || k == Kind::BeginsWith || k == Kind::EndsWith || k == Kind::Like || k == Kind::Matches;
}

// The attribute a key ends at, and the to-one relationships it goes through.
struct Path
{
    // In key order, the first hop starting at the fetched entity. These point into the model's
    // descriptions, so a Path must not outlive the model.
    QVector<const RelationshipDescription *> hops;
    const EntityDescription *entity = nullptr;
    int attribute = -1;
    const RelationshipDescription *toOne = nullptr; // set instead of attribute when the key ends at one
};

// Follows a dotted key one relationship at a time. Each part before the last must be a to-one
// relationship; the last may be an attribute or a to-one relationship, and the attribute wins if
// both have the name. On failure the error names the whole key and the entity the search began at,
// not the part that failed.
bool resolve(const ManagedObjectModel &model, const EntityDescription &entity, const QString &key, Path *path,
             QString *error)
{
    const EntityDescription *e = &entity;
    const QStringList parts = key.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() - 1; ++i) {
        const int r = e->relationshipIndex(parts[i]);
        if (r < 0 || e->relationships()[r].toMany) {
            *error = QStringLiteral("unknown key %1 in %2").arg(key, entity.name());
            return false;
        }
        path->hops.append(&e->relationships()[r]);
        e = &model.entityAt(e->relationships()[r].destinationIndex);
    }
    path->entity = e;
    path->attribute = e->attributeIndex(parts.last());
    const int r = e->relationshipIndex(parts.last());
    if (path->attribute < 0 && r >= 0 && !e->relationships()[r].toMany) {
        path->toOne = &e->relationships()[r];
        return true;
    }
    if (path->attribute < 0) {
        *error = QStringLiteral("unknown key %1 in %2").arg(key, entity.name());
        return false;
    }
    return true;
}

// The terms joined pairwise, round after round: parentheses nest only as deep as the log of their
// number, within SQLite's parser stack and expression depth however many terms a search makes.
QString balanced(QStringList terms, QLatin1String op)
{
    while (terms.size() > 1) {
        QStringList joined;
        joined.reserve((terms.size() + 1) / 2);
        // Neighbours are joined in order, so the placeholders keep the order of their binds. Five
        // terms a to e become (a b), (c d), e, then ((a b) (c d)), e, then one term: three levels
        // of parentheses, where a plain chain would need four.
        for (qsizetype i = 0; i + 1 < terms.size(); i += 2)
            joined.append(QLatin1Char('(') + terms.at(i) + op + terms.at(i + 1) + QLatin1Char(')'));
        // With an odd count the last term has no partner and moves to the next round as it is,
        // still in last place.
        if (terms.size() % 2)
            joined.append(terms.constLast());
        terms = std::move(joined);
    }
    return terms.isEmpty() ? QStringLiteral("1") : terms.constFirst();
}

struct Builder
{
    const ManagedObjectModel &model;
    Sql *out;
    QString *error;

    // Call it exactly once for each placeholder, in the order the placeholders stand in the final
    // text, because SQLite matches them by position only.
    QString bind(const QVariant &v)
    {
        out->binds.append(v);
        return QStringLiteral("?");
    }

    // Writes the test on the entity where the key ends, then wraps it in one subquery per hop.
    // Only the innermost test binds values, so the wrapping cannot disturb the bind order.
    bool leaf(const Predicate::Node &n, const EntityDescription &entity, QString *sql)
    {
        Path path;
        if (!resolve(model, entity, n.key, &path, error))
            return false;
        QString test;
        if (path.toOne) {
            if (!relationshipTest(n, *path.toOne, &test))
                return false;
        } else {
            // Text operations need a text attribute, and a text list can only be compared as a
            // whole. Refusing here spares attributeTest() from checking types again.
            const AttributeDescription &attr = path.entity->attributes()[path.attribute];
            if ((isTextKind(n.kind) && attr.type != AttributeType::Text)
                || (attr.type == AttributeType::TextList && n.kind != Kind::Compare)) {
                *error = QStringLiteral("%1 cannot be tested that way").arg(n.key);
                return false;
            }
            if (!attributeTest(n, attr, &test))
                return false;
        }
        // The hops are taken last to first, because the test belongs to the last entity. For a key
        // a.b.name the test on name is wrapped by b and the result by a. A row whose relationship
        // is null yields NULL from IN and is not selected, even when the inner test is a !=
        // comparison.
        for (auto it = path.hops.crbegin(); it != path.hops.crend(); ++it) {
            const EntityDescription &dest = model.entityAt((*it)->destinationIndex);
            test = QStringLiteral("%1 IN (SELECT \"Z_PK\" FROM %2 WHERE %3)")
                       .arg(quoted((*it)->name), quoted(dest.name()), test);
        }
        *sql = test;
        return true;
    }

    // A to-one relationship compared with an object or with nil.
    bool relationshipTest(const Predicate::Node &n, const RelationshipDescription &rel, QString *sql)
    {
        const bool equal = n.comparison == Cmp::Equal;
        if (n.kind != Kind::Compare || !(equal || n.comparison == Cmp::NotEqual)) {
            *error = QStringLiteral("%1 can only be compared with == or !=").arg(n.key);
            return false;
        }
        const QString col = quoted(rel.name);
        const ManagedObjectPtr target = n.value.value<ManagedObjectPtr>();
        // An invalid value stands for nil. A saved object is compared by its store id, where 0
        // means not saved yet. IS NOT is used rather than <> so that a row with a null
        // relationship counts as different from the object instead of yielding NULL.
        if (!n.value.isValid())
            *sql = col + (equal ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
        else if (target && target->storeId())
            *sql = QStringLiteral("%1 %2 %3").arg(col, QLatin1String(equal ? "=" : "IS NOT"), bind(target->storeId()));
        else
            *sql = equal ? QStringLiteral("0") : QStringLiteral("1"); // no stored row points to an unsaved object
        return true;
    }

    // Writes the SQL for one attribute in two stages: comparisons and lists first, which have
    // their own rules for null, then the text operations, which are false for a null operand.
    bool attributeTest(const Predicate::Node &n, const AttributeDescription &attr, QString *sql)
    {
        const QString col = quoted(attr.name);
        const int f = foldFlags(n, attr.type);
        // The column is folded for each row, while the operand is folded once before it is bound.
        // Both must use the same flags or equal texts would not meet.
        const QString lhs = f ? QStringLiteral("pb_fold(%1, %2)").arg(col).arg(f) : col;
        bool ok = true;
        switch (n.kind) {
        case Kind::Compare: {
            // An operand that has no stored form for this type equals no row, so != is true for
            // every row and the other comparisons are false. evaluateLeaf() does the same.
            const QVariant v = folded(operand(attr.type, n.value, &ok), f);
            if (!ok) {
                *sql = n.comparison == Cmp::NotEqual ? QStringLiteral("1") : QStringLiteral("0");
            } else if (!v.isValid()) {
                // Indexed by the number of the comparison, as ops is below, so both tables must
                // keep the order of the enumerators. Ordering against null is false for every row.
                static const char *const nullTests[] = {"%1 IS NULL", "%1 IS NOT NULL", "0", "0", "0", "0"};
                *sql = QString::fromLatin1(nullTests[int(n.comparison)]).arg(col);
                // Few rows have a value where only those are indexed: said so, SQLite reads the
                // index rather than every row in the order of their keys.
                if (n.comparison == Cmp::NotEqual && attr.index == AttributeIndex::WhereSet)
                    *sql = QStringLiteral("unlikely(%1)").arg(*sql);
            } else {
                // IS NOT makes a null column differ from any value: a null row passes != 5, where
                // <> would give NULL and drop it.
                static const char *const ops[] = {"=", "IS NOT", "<", "<=", ">", ">="};
                *sql = QStringLiteral("%1 %2 %3").arg(lhs, QLatin1String(ops[int(n.comparison)]), bind(v));
            }
            return true;
        }
        case Kind::In:
        case Kind::NoneIn: {
            QStringList marks;
            bool hasNull = false;
            // Items that cannot be stored for this type are skipped, since they could match
            // nothing. Null is kept apart because x IN (NULL) is never true in SQL and needs its
            // own IS NULL test.
            for (const QVariant &item : n.values) {
                const QVariant v = folded(operand(attr.type, item, &ok), f);
                if (!ok)
                    continue;
                if (!v.isValid())
                    hasNull = true;
                else
                    marks << bind(v);
            }
            QStringList alternatives;
            if (!marks.isEmpty())
                alternatives << QStringLiteral("%1 IN (%2)").arg(lhs, marks.join(QLatin1Char(',')));
            if (hasNull)
                alternatives << QStringLiteral("%1 IS NULL").arg(col);
            // With no usable item, In becomes 0 and NoneIn becomes NOT COALESCE(0, 0), true for
            // every row. COALESCE matters for a null column too: NULL IN (1,2) is NULL, which has
            // to count as not found for NoneIn to accept the row.
            const QString in = alternatives.isEmpty()
                                   ? QStringLiteral("0")
                                   : QStringLiteral("(%1)").arg(alternatives.join(QLatin1String(" OR ")));
            *sql = n.kind == Kind::In ? in : QStringLiteral("NOT COALESCE(%1, 0)").arg(in);
            return true;
        }
        default:
            break;
        }
        if (!n.value.isValid()) {
            *sql = QStringLiteral("0");
            return true;
        }
        const QString text = n.value.toString();
        switch (n.kind) {
        case Kind::Contains:
            // Without flags SQLite's own instr() does the search and no call into pb_contains() is
            // needed. Otherwise the operand is bound already folded, and the function receives the
            // flags to treat the row's text alike.
            if (!f)
                *sql = QStringLiteral("instr(%1, %2) > 0").arg(col, bind(text));
            else
                *sql = QStringLiteral("pb_contains(%1, %2, %3)").arg(col, bind(TextFolding::fold(text, f))).arg(f);
            return true;
        case Kind::BeginsWith:
        case Kind::EndsWith:
        case Kind::Like: {
            static const char *const names[] = {"pb_beginswith", "pb_endswith", "pb_like"};
            // The number picks the function name from the table above, so both must list the three
            // kinds in the same order.
            const int which = n.kind == Kind::BeginsWith ? 0 : (n.kind == Kind::EndsWith ? 1 : 2);
            *sql = QStringLiteral("%1(%2, %3, %4)")
                       .arg(QLatin1String(names[which]), col, bind(TextFolding::fold(text, f)))
                       .arg(f);
            return true;
        }
        // The pattern is bound unfolded, because folding the case of a regular expression could
        // change its meaning, as from \D to \d. The flags are applied when it is compiled.
        case Kind::Matches:
            *sql = QStringLiteral("pb_matches(%1, %2, %3)").arg(col, bind(text)).arg(f);
            return true;
        default:
            break;
        }
        *error = QStringLiteral("unsupported predicate");
        return false;
    }

    // Each call leaves a complete expression in sql that can stand as an operand of NOT, AND or
    // OR. It stops at the first failure; binds added before that stay in the list, so the output
    // is of no use after false.
    bool node(const Predicate &p, const EntityDescription &entity, QString *sql)
    {
        const Predicate::Node *n = p.node();
        if (!n || n->kind == Kind::None || n->kind == Kind::True) {
            *sql = QStringLiteral("1");
            return true;
        }
        switch (n->kind) {
        case Kind::And:
        case Kind::Or: {
            QStringList parts;
            parts.reserve(n->children.size());
            // Children are compiled in order and balanced() keeps that order, which is what lines
            // their binds up with the placeholders.
            for (const Predicate &child : n->children) {
                QString part;
                if (!node(child, entity, &part))
                    return false;
                parts.append(part);
            }
            *sql = balanced(std::move(parts), QLatin1String(n->kind == Kind::And ? " AND " : " OR "));
            return true;
        }
        case Kind::Not: {
            QString a;
            // A Not node must have one child; it is read without a check, here and in evaluate().
            if (!node(n->children[0], entity, &a))
                return false;
            // A test on a null attribute is false, so its negation is true (two-valued logic).
            *sql = QStringLiteral("(NOT COALESCE(%1, 0))").arg(a);
            return true;
        }
        default:
            return leaf(*n, entity, sql);
        }
    }
};

// Applies the rules of leaf() and attributeTest() to an object's current values. It returns a
// plain bool where SQL may have NULL, so NULL there corresponds to false here.
bool evaluateLeaf(const Predicate::Node &n, const ManagedObject &object)
{
    const EntityDescription *e = &object.entity();
    const ManagedObject *current = &object;
    ManagedObjectPtr hold;
    const QStringList parts = n.key.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() - 1; ++i) {
        // hold owns the object that current points to. The next object is fetched through current
        // before the assignment releases the old one, so the order within this statement matters.
        hold = current->object(parts[i]);
        // A missing object on the way makes the test false whatever the comparison, as the IN
        // subquery does for a null relationship.
        if (!hold)
            return false;
        current = hold.data();
        e = &current->entity();
    }
    const int index = e->attributeIndex(parts.last());
    if (index < 0) {
        if (n.kind != Kind::Compare || e->relationshipIndex(parts.last()) < 0)
            return false;
        const ManagedObjectPtr target = current->object(parts.last());
        const bool equal = n.value.isValid() ? target == n.value.value<ManagedObjectPtr>() : !target;
        return n.comparison == Cmp::Equal ? equal : !equal;
    }
    const AttributeDescription &attr = e->attributes()[index];
    const int f = foldFlags(n, attr.type);
    // Both sides are brought to stored form and folded before comparing, so a value compares here
    // as its column would in SQL.
    const QVariant lhs = folded(StoreValues::toStorage(attr.type, current->value(index)), f);
    bool ok = true;
    switch (n.kind) {
    case Kind::Compare: {
        const QVariant v = folded(operand(attr.type, n.value, &ok), f);
        if (!ok)
            return n.comparison == Cmp::NotEqual;
        if (n.comparison == Cmp::Equal || n.comparison == Cmp::NotEqual) {
            // Null equals only null. With null against 5 the validity differs, so equal is false
            // and != is true, the same result as IS NOT.
            const bool equal = (!v.isValid() || !lhs.isValid()) ? (v.isValid() == lhs.isValid())
                                                                : StoreValues::compareStored(lhs, v) == 0;
            return (n.comparison == Cmp::Equal) == equal;
        }
        if (!v.isValid() || !lhs.isValid())
            return false;
        const int c = StoreValues::compareStored(lhs, v);
        switch (n.comparison) {
        case Cmp::Less:
            return c < 0;
        case Cmp::LessOrEqual:
            return c <= 0;
        case Cmp::Greater:
            return c > 0;
        default:
            return c >= 0;
        }
    }
    case Kind::In:
    case Kind::NoneIn: {
        bool found = false;
        for (const QVariant &item : n.values) {
            const QVariant v = folded(operand(attr.type, item, &ok), f);
            if (!ok)
                continue;
            // A null item matches only a null attribute, and a null attribute matches nothing else
            // in the list.
            if (!v.isValid() ? !lhs.isValid() : (lhs.isValid() && StoreValues::compareStored(lhs, v) == 0)) {
                found = true;
                break;
            }
        }
        return n.kind == Kind::In ? found : !found;
    }
    default:
        break;
    }
    if (!n.value.isValid() || !lhs.isValid())
        return false;
    // Read again without folding, because contains, beginsWith, endsWith and the regular
    // expression take the flags themselves. wildcardMatch takes none, so for Like both sides are
    // folded first.
    const QString text = StoreValues::toStorage(attr.type, current->value(index)).toString();
    const QString operandText = n.value.toString();
    switch (n.kind) {
    case Kind::Contains:
        return TextFolding::contains(text, TextFolding::fold(operandText, f), f);
    case Kind::BeginsWith:
        return TextFolding::beginsWith(text, TextFolding::fold(operandText, f), f);
    case Kind::EndsWith:
        return TextFolding::endsWith(text, TextFolding::fold(operandText, f), f);
    case Kind::Like:
        return TextFolding::wildcardMatch(TextFolding::fold(text, f), TextFolding::fold(operandText, f));
    case Kind::Matches:
        return TextFolding::matchesWholeText(text, TextFolding::wholeTextRegex(operandText, f), f);
    default:
        return false;
    }
}

// Uses the same TextFolding functions that registerAll() installs as PB_NOCASE and PB_LOCALIZED. A
// comparison added here needs a collation there and a COLLATE clause in orderBy().
int compareText(SortDescriptor::Comparison c, const QString &a, const QString &b)
{
    switch (c) {
    case SortDescriptor::Comparison::CaseInsensitive:
        return TextFolding::caseInsensitiveCompare(a, b);
    case SortDescriptor::Comparison::LocalizedStandard:
        return TextFolding::localizedStandardCompare(a, b);
    default:
        return TextFolding::binaryCompare(a, b);
    }
}

} // namespace

// The bind list is appended to, not cleared, while the text is replaced. Pass a fresh Sql, or one
// whose binds belong to placeholders earlier in the final statement.
bool where(const Predicate &predicate, const ManagedObjectModel &model, const EntityDescription &entity, Sql *out,
           QString *error)
{
    Builder b{model, out, error};
    return b.node(predicate, entity, &out->text);
}

// Accepts only attributes of the entity itself, not dotted keys or relationships.
bool orderBy(const QList<SortDescriptor> &sort, const EntityDescription &entity, QString *out, QString *error)
{
    QStringList terms;
    for (const SortDescriptor &s : sort) {
        const int i = entity.attributeIndex(s.key);
        if (i < 0) {
            *error = QStringLiteral("unknown sort key %1 in %2").arg(s.key, entity.name());
            return false;
        }
        QString term = quoted(s.key);
        // A collation affects text alone, so other types keep SQLite's order by value whatever the
        // descriptor says.
        if (entity.attributes()[i].type == AttributeType::Text) {
            if (s.comparison == SortDescriptor::Comparison::CaseInsensitive)
                term += QLatin1String(" COLLATE PB_NOCASE");
            else if (s.comparison == SortDescriptor::Comparison::LocalizedStandard)
                term += QLatin1String(" COLLATE PB_LOCALIZED");
        }
        terms << term + (s.ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    }
    // The row id settles ties, so the order is complete and repeated fetches agree. It is
    // ascending even when the other terms descend, and is the whole order when sort is empty.
    terms << QStringLiteral("\"Z_PK\" ASC");
    *out = terms.join(QLatin1String(", "));
    return true;
}

// Negation can be a plain ! here because each leaf already gives true or false; the SQL needs
// COALESCE for the same effect.
bool evaluate(const Predicate &predicate, const ManagedObject &object)
{
    const Predicate::Node *n = predicate.node();
    if (!n)
        return true;
    switch (n->kind) {
    case Kind::None:
    case Kind::True:
        return true;
    case Kind::And:
        return std::all_of(n->children.cbegin(), n->children.cend(),
                           [&](const Predicate &child) { return evaluate(child, object); });
    case Kind::Or:
        return std::any_of(n->children.cbegin(), n->children.cend(),
                           [&](const Predicate &child) { return evaluate(child, object); });
    case Kind::Not:
        return !evaluate(n->children[0], object);
    default:
        return evaluateLeaf(*n, object);
    }
}

// Both objects must be of the same entity, since the attribute index found in the first one is
// used to read the second. Keys that orderBy() would refuse are passed over.
int compare(const QList<SortDescriptor> &sort, const ManagedObject &a, const ManagedObject &b)
{
    for (const SortDescriptor &s : sort) {
        const int i = a.entity().attributeIndex(s.key);
        if (i < 0)
            continue;
        const AttributeType type = a.entity().attributes()[i].type;
        const QVariant x = StoreValues::toStorage(type, a.value(i));
        const QVariant y = StoreValues::toStorage(type, b.value(i));
        int c = 0;
        // A valid value counts 1 and null 0, so null against a value gives -1 and sorts first.
        // Descending turns the sign and puts null last, as SQLite does.
        if (!x.isValid() || !y.isValid())
            c = int(x.isValid()) - int(y.isValid());
        else if (type == AttributeType::Text)
            c = compareText(s.comparison, x.toString(), y.toString());
        else
            c = StoreValues::compareStored(x, y);
        if (c)
            return s.ascending ? c : -c;
    }
    // Stored rows in row order, then pending ones (the caller keeps them in insertion order).
    const qint64 ia = a.storeId() ? a.storeId() : std::numeric_limits<qint64>::max();
    // A pending object has id 0 and is ranked at the maximum, after any stored row: 7 against 0
    // gives -1. Two pending objects give 0, so only a stable sort keeps their order.
    const qint64 ib = b.storeId() ? b.storeId() : std::numeric_limits<qint64>::max();
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

} // namespace PredicateCompiler
