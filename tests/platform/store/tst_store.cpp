/*
 * Checks an object store by writing data through a context and reading it back, before the save
 * from pending objects and afterwards from the SQLite file. Many tests share one small table of
 * people and a helper that turns fetched objects into sorted names, so an expected result is a
 * plain list of texts. A store is usually opened on a path of its own, and an inner block closes
 * it so that a later context must read the file. Raw SQLite connections and stat calls look at the
 * same file from outside, for locks, query plans, versions and permissions. Refusals are tested
 * through both the returned value and the warning that must be logged.
 */
#include "StoreFixture.h"

#include "platform/store/FetchedResultsController.h"
#include "platform/store/PredicateCompiler.h"
#include "platform/store/TextFolding.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sys/stat.h>

namespace {

using P = Predicate;

// An open store of a model of the test's own.
struct StoreOf
{
    // Must stay declared before the context, which is built with a pointer to it. Members are
    // created in this order and destroyed in reverse, so the coordinator outlives the context.
    PersistentStoreCoordinator coordinator;
    ManagedObjectContext context;

    StoreOf(const ManagedObjectModel &model, const QString &path) : coordinator(model), context(&coordinator)
    {
        coordinator.addStore(path);
    }
};

// Both folding options together; rows named with [cd] use it.
const P::Options CD = P::CaseInsensitive | P::DiacriticInsensitive;

// One row of test data. A null name or city means that the attribute is nil, and n is a QVariant
// so that a row can also have no number.
struct Person
{
    const char *name;
    const char *city;
    QVariant n;
};

// The rows are picked so that a wrong comparison changes a result: the same name with and without
// an accent, the characters that LIKE or SQL treat specially (percent, underscore, backslash,
// quote), a nil in each column, and numbers on both sides of zero. Many expected lists below
// depend on these nine rows, so a row added here has to be added to them as well.
const Person kPeople[] = {
    {"Émile Zola", "Montréal", 10},   {"emile", "montreal", 2},
    {"ADAMS", "Ottawa", 30},          {"O'Brien", "Québec", 5},
    {"50% off", "Toronto", -1},       {"under_score", nullptr, 0},
    {"back\\slash", "Laval", 100},    {"SR9", "x", 9},
    {nullptr, "Nowhere", QVariant()},
};

// Inserts the rows in table order and leaves them pending; the caller decides whether to save.
void addPeople(ManagedObjectContext &ctx)
{
    for (const Person &p : kPeople) {
        auto o = ctx.insertObject(QStringLiteral("Person"));
        // A null QString is stored as nil, while QString::fromUtf8 of an empty text would be a
        // value. The null pointer therefore has to be told apart here.
        o->setValue(QStringLiteral("name"), p.name ? QString::fromUtf8(p.name) : QString());
        o->setValue(QStringLiteral("city"), p.city ? QString::fromUtf8(p.city) : QString());
        o->setValue(QStringLiteral("n"), p.n);
    }
}

// Turns objects into their names. Sorting makes the result independent of fetch order; tests of
// the order itself pass false, as the sort would hide a wrong one.
QStringList names(const QList<ManagedObjectPtr> &objects, bool sorted = true)
{
    QStringList list;
    for (const ManagedObjectPtr &o : objects) {
        const QVariant v = o->value(QStringLiteral("name"));
        // A nil name gets a visible mark, so that the nameless row can be told from a row with an
        // empty name.
        list << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
    }
    if (sorted)
        list.sort();
    return list;
}

// Fetches with the predicate alone, with no sort order, which is why the names are sorted before
// they are compared.
QStringList fetchNames(ManagedObjectContext &ctx, const Predicate &p)
{
    FetchRequest r(QStringLiteral("Person"));
    r.setPredicate(p);
    return names(ctx.fetch(r));
}

// Permission bits of a path. The mask drops the file type bits, so a regular file with mode
// 0100600 gives 0600.
mode_t modeOf(const QString &path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

class tst_store : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the paths handed out, so that no two calls of freshPath on this object give the same
    // one.
    int m_n = 0;
    // The first call gives "s1/store.sqlite", the next "s2/store.sqlite". The subfolder is not
    // created here: opening the store does that, and a test that writes the file itself must make
    // the folder first.
    QString freshPath() { return m_dir.filePath(QStringLiteral("s%1/store.sqlite").arg(++m_n)); }

private slots:
    void initTestCase()
    {
        // Sends the standard locations of Qt to test folders, so that nothing in the user's own
        // data is touched.
        QStandardPaths::setTestModeEnabled(true);
        // Only the debug messages are switched off. The warnings must still come through, because
        // tests wait for them with ignoreMessage.
        QLoggingCategory::setFilterRules(QStringLiteral("pillbay.store.debug=false"));
        QVERIFY(m_dir.isValid());
    }

    // Expected names stand in the order of QStringList::sort, which compares code units: digits,
    // then "<null>", capitals, small letters and last "É". A new row must list its names in that
    // order, or it fails even though the right objects were found.
    void predicates_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("== exact") << P::equals("name", "emile") << QStringList{"emile"};
        QTest::newRow("==[c]") << P::equals("name", "EMILE", P::CaseInsensitive) << QStringList{"emile"};
        QTest::newRow("==[d] accent") << P::equals("name", "Emile Zola", P::DiacriticInsensitive)
                                      << QStringList{"Émile Zola"};
        // Comparing with an invalid QVariant asks for nil; it finds the one nameless row.
        QTest::newRow("== nil") << P::equals("name", QVariant()) << QStringList{"<null>"};
        // Plain SQL would drop a null city here, since NULL <> 'Ottawa' is not true. The row
        // "under_score" has no city and must stay, so just ADAMS goes and eight rows are left.
        QTest::newRow("!= keeps null city")
            << P::notEquals("city", "Ottawa")
            << QStringList{"50% off", "<null>", "O'Brien", "SR9", "back\\slash", "emile", "under_score", "Émile Zola"};
        // Values -1, 0 and 2 pass, 5 is not below 5, and the row without a number satisfies no
        // ordering.
        QTest::newRow("< skips null") << P::lessThan("n", 5) << QStringList{"50% off", "emile", "under_score"};
        QTest::newRow(">=") << P::greaterThanOrEqual("n", 10) << QStringList{"ADAMS", "back\\slash", "Émile Zola"};
        // The operand is a text but n is a number, so it has to be converted first. SQLite ranks
        // any number below any text, so an unconverted "0" could match all numbered rows instead
        // of just -1 and 0.
        QTest::newRow("<= text number") << P::lessThanOrEqual("n", "0") << QStringList{"50% off", "under_score"};
        QTest::newRow("IN") << P::in("name", {"ADAMS", "SR9", "nobody"}) << QStringList{"ADAMS", "SR9"};
        QTest::newRow("IN[c]") << P::in("name", {"adams"}, P::CaseInsensitive) << QStringList{"ADAMS"};
        // A nil in the list matches a null city, which SQL's IN alone does not do: "under_score"
        // comes from the nil and "back\\slash" from "Laval".
        QTest::newRow("IN with nil") << P::in("city", {QVariant(), "Laval"})
                                     << QStringList{"back\\slash", "under_score"};
        // An empty list matches nothing and is not an error.
        QTest::newRow("IN empty") << P::in("name", {}) << QStringList{};
        // The four cities remove ADAMS, back\\slash, SR9 and 50% off. The row without a city is in
        // no list, so it stays, as with the not-equal test above.
        QTest::newRow("NONE IN keeps null") << P::noneIn("city", {"Ottawa", "Laval", "x", "Toronto"})
                                            << QStringList{"<null>", "O'Brien", "emile", "under_score", "Émile Zola"};
        QTest::newRow("contains") << P::contains("name", "mile") << QStringList{"emile", "Émile Zola"};
        QTest::newRow("contains[cd]") << P::contains("name", "EMILE", CD) << QStringList{"emile", "Émile Zola"};
        // Ignoring case turns "Émile" into "émile", which still does not contain "emile"; just the
        // unaccented name is found.
        QTest::newRow("contains[c] keeps accents")
            << P::contains("name", "EMILE", P::CaseInsensitive) << QStringList{"emile"};
        // The needle loses its accent and becomes "emile". The text "Émile Zola" becomes "Emile
        // Zola", whose capital still counts, so it does not match.
        QTest::newRow("contains[d] keeps case")
            << P::contains("name", "émile", P::DiacriticInsensitive) << QStringList{"emile"};
        QTest::newRow("contains[cd] accent in text")
            << P::contains("city", "MONTREAL", CD) << QStringList{"emile", "Émile Zola"};
        QTest::newRow("contains[cd] accent in both") << P::contains("city", "québ", CD) << QStringList{"O'Brien"};
        // Percent, underscore and backslash must be searched for as themselves. As a wildcard, a
        // percent sign would match all rows that have a name.
        QTest::newRow("% is plain") << P::contains("name", "%", CD) << QStringList{"50% off"};
        QTest::newRow("_ is plain") << P::contains("name", "_", CD) << QStringList{"under_score"};
        QTest::newRow("backslash is plain") << P::contains("name", "\\", CD) << QStringList{"back\\slash"};
        QTest::newRow("quote") << P::contains("name", "'b", CD) << QStringList{"O'Brien"};
        // Quotes and SQL words in the operand are only text to look for. No name holds this text,
        // so the list is empty.
        QTest::newRow("injection text") << P::contains("name", "x'); DROP TABLE \"Person\"; --", CD) << QStringList{};
        // An empty text is contained in any text but not in nil, so the one row without a city is
        // missing from the result.
        QTest::newRow("empty text matches non-null")
            << P::contains("city", "", CD)
            << QStringList{"50% off", "<null>", "ADAMS", "O'Brien", "SR9", "back\\slash", "emile", "Émile Zola"};
        QTest::newRow("beginswith[c]") << P::beginsWith("name", "o'b", P::CaseInsensitive) << QStringList{"O'Brien"};
        QTest::newRow("endswith[c]") << P::endsWith("name", "ZOLA", P::CaseInsensitive) << QStringList{"Émile Zola"};
        QTest::newRow("like *") << P::like("name", "*mile*") << QStringList{"emile", "Émile Zola"};
        // A question mark stands for exactly one character and the pattern covers the whole text.
        // "Émile Zola" fails because " Zola" is left over.
        QTest::newRow("like ?") << P::like("name", "?mile") << QStringList{"emile"};
        QTest::newRow("like % literal") << P::like("name", "50%*") << QStringList{"50% off"};
        QTest::newRow("like is case-sensitive") << P::like("name", "sr?") << QStringList{};
        QTest::newRow("like[cd]") << P::like("name", "EMILE*", CD) << QStringList{"emile", "Émile Zola"};
        // The expression has to cover the whole text: "SR9" starts with capitals but ends in a
        // digit. The next row shows the same rule with "mile", which is only a part of two names.
        QTest::newRow("matches whole text") << P::matches("name", "[A-Z]+") << QStringList{"ADAMS"};
        QTest::newRow("matches part only") << P::matches("name", "mile") << QStringList{};
        QTest::newRow("matches[c]") << P::matches("name", "sr[0-9]", P::CaseInsensitive) << QStringList{"SR9"};
        QTest::newRow("matches[cd]") << P::matches("name", "emile.*", CD) << QStringList{"emile", "Émile Zola"};
        // A pattern that does not compile gives no rows instead of stopping the fetch.
        QTest::newRow("matches bad pattern") << P::matches("name", "(") << QStringList{};
        // Negation has just two outcomes: containing is false for a nil name, so its negation is
        // true. With SQL's three-valued logic the nameless row would be lost.
        QTest::newRow("NOT is true for null") << !P::contains("name", "e", P::CaseInsensitive)
                                              << QStringList{"50% off", "<null>", "ADAMS", "SR9", "back\\slash"};
        // The first part finds Émile Zola (10, Montréal) and ADAMS (30, Ottawa). "back\\slash" has
        // 100 but Laval holds no "o". SR9 comes in through the second part alone.
        QTest::newRow("AND OR") << ((P::greaterThan("n", 5) && P::contains("city", "o", P::CaseInsensitive))
                                    || P::equals("name", "SR9"))
                                << QStringList{"ADAMS", "SR9", "Émile Zola"};
        // An "e" is in emile, Émile Zola, O'Brien and under_score. Numbers above 1 remove
        // under_score (0), and the negated city removes O'Brien, which leaves two.
        QTest::newRow("chain of ANDs") << (P::contains("name", "e", P::CaseInsensitive) && P::greaterThan("n", 1)
                                           && P::lessThan("n", 20) && !P::equals("city", "Québec"))
                                       << QStringList{"emile", "Émile Zola"};
        // An empty predicate is true for any object, so it adds nothing to an AND and can be
        // skipped.
        QTest::newRow("allOf skips empty ones") << P::allOf({P(), P::equals("name", "SR9"), P()}) << QStringList{"SR9"};
        QTest::newRow("anyOf of three") << P::anyOf({P::equals("name", "SR9"), P::equals("n", 30), P::equals("n", 5)})
                                        << QStringList{"ADAMS", "O'Brien", "SR9"};
        // In an OR the same empty predicate decides the result: one operand that is always true
        // makes the whole true, so it must not be skipped here.
        QTest::newRow("anyOf with an empty one is every object")
            << P::anyOf({P::equals("name", "SR9"), P()})
            << QStringList{"50% off",     "<null>", "ADAMS",       "O'Brien",   "SR9",
                           "back\\slash", "emile",  "under_score", "Émile Zola"};
        QTest::newRow("empty predicate") << P()
                                         << QStringList{"50% off",     "<null>", "ADAMS",       "O'Brien",   "SR9",
                                                        "back\\slash", "emile",  "under_score", "Émile Zola"};
    }

    // Each predicate gives the same rows while the objects are pending (evaluated in memory) and once
    // they are stored (evaluated by SQLite).
    void predicates()
    {
        QFETCH(Predicate, predicate);
        QFETCH(QStringList, expected);
        const QString path = freshPath();
        {
            // The inner block ends this store before the next one opens, so the second fetch
            // cannot be answered from objects still in memory.
            OpenStore store(path);
            addPeople(*store.context);
            QCOMPARE(fetchNames(*store.context, predicate), expected);
            QVERIFY(store.context->save());
        }
        OpenStore store(path);
        QCOMPARE(fetchNames(*store.context, predicate), expected);
        // A count without a predicate confirms that all nine rows were saved, including those the
        // tested predicate leaves out.
        QCOMPARE(store.context->count(FetchRequest(QStringLiteral("Person"))), int(std::size(kPeople)));
    }

    // A chain of thousands of operands, built with the operators or in one go, stays one node and
    // gives the same rows in memory and in SQLite: no deep recursion, no parser depth reached.
    void longChains_data()
    {
        QTest::addColumn<int>("operands");
        QTest::addColumn<bool>("operators");
        QTest::newRow("80 with &&") << 80 << true;
        QTest::newRow("2,000 with &&") << 2000 << true;
        QTest::newRow("5,000 with allOf") << 5000 << false;
    }

    // Builds one long AND and one long OR. The AND starts with the only operand that rejects rows;
    // the others compare n with numbers from 100001 up, which no row has. In the OR just the last
    // operand matches. A chain that loses its first or last part therefore gives other names.
    void longChains()
    {
        QFETCH(int, operands);
        QFETCH(bool, operators);
        QList<P> ands;
        QList<P> ors;
        for (int i = 0; i < operands; ++i) {
            ands.append(i == 0 ? P::contains("name", "mile", CD) : P::notEquals("n", 100000 + i));
            ors.append(P::equals("n", 100000 + i));
        }
        // Added last on purpose, so that the one matching operand is at the far end of the chain.
        // It also makes the OR one operand longer, for example 81 for 80.
        ors.append(P::equals("name", "SR9"));
        // Starting from an empty predicate works for the AND, because joining with an empty one
        // leaves the other operand as it is.
        P all;
        // The OR cannot start empty, as that would match all objects. It starts with the first
        // operand, and the loop below goes on at index 1 so as not to add it twice.
        P any = ors.first();
        if (operators) {
            for (const P &p : ands)
                all = all && p;
            for (qsizetype i = 1; i < ors.size(); ++i)
                any = any || ors.at(i);
        } else {
            all = P::allOf(ands);
            any = P::anyOf(ors);
        }
        QCOMPARE(all.node()->kind, P::Kind::And);
        // Checks that the chain is flat. Nested pairs would give two children here, however many
        // operands were joined, and a depth that grows with the chain.
        QCOMPARE(all.node()->children.size(), operands);
        QCOMPARE(any.node()->children.size(), operands + 1);
        const QString path = freshPath();
        {
            OpenStore store(path);
            addPeople(*store.context);
            QCOMPARE(fetchNames(*store.context, all), (QStringList{"emile", "Émile Zola"}));
            QCOMPARE(fetchNames(*store.context, any), QStringList{"SR9"});
            QVERIFY(store.context->save());
        }
        OpenStore store(path);
        QCOMPARE(fetchNames(*store.context, all), (QStringList{"emile", "Émile Zola"}));
        QCOMPARE(fetchNames(*store.context, any), QStringList{"SR9"});
        // The negation gives the other seven of the nine rows, with the nameless one among them.
        QCOMPARE(fetchNames(*store.context, !all),
                 (QStringList{"50% off", "<null>", "ADAMS", "O'Brien", "SR9", "back\\slash", "under_score"}));
    }

    // Expected lists are in fetch order here, not in sorted order as for the predicates.
    void sorting_data()
    {
        QTest::addColumn<int>("comparison");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        const QStringList refs{"SR10", "SR9", "sr100", "SR2", "SR010"};
        // Digits compare as numbers: 100, 10, 10, 9, 2. SR10 and SR010 have equal numbers, and a
        // fixed tie rule puts SR010 first when ascending, so descending it comes after SR10.
        QTest::newRow("localized descending") << int(SortDescriptor::Comparison::LocalizedStandard) << false << refs
                                              << QStringList{"sr100", "SR10", "SR010", "SR9", "SR2"};
        QTest::newRow("localized ascending") << int(SortDescriptor::Comparison::LocalizedStandard) << true << refs
                                             << QStringList{"SR2", "SR9", "SR010", "SR10", "sr100"};
        // Here digits are plain characters, so SR100 comes before SR2; only the case of "sr100" is
        // ignored.
        QTest::newRow("case-insensitive") << int(SortDescriptor::Comparison::CaseInsensitive) << true << refs
                                          << QStringList{"SR010", "SR10", "sr100", "SR2", "SR9"};
        // By character value, capitals come before small letters, which puts "sr100" last.
        QTest::newRow("binary") << int(SortDescriptor::Comparison::Default) << true << refs
                                << QStringList{"SR010", "SR10", "SR2", "SR9", "sr100"};
        const QStringList words{"Zoe", "Émile", "eric", "Eric", "emile"};
        // Base letters decide first, then the accent: "emile" comes before "Émile" although the
        // input has them the other way round, and both come before "eric".
        QTest::newRow("localized accents and case") << int(SortDescriptor::Comparison::LocalizedStandard) << true
                                                    << words << QStringList{"emile", "Émile", "eric", "Eric", "Zoe"};
        QTest::newRow("binary accents") << int(SortDescriptor::Comparison::Default) << true << words
                                        << QStringList{"Eric", "Zoe", "emile", "eric", "Émile"};
        // Texts longer than the stored ones usually are, with and without accents.
        const QString a130(130, QLatin1Char('a'));
        // The texts differ only after 130 equal characters. Number order (9 before 10) and accent
        // order (E1 before é1) must still hold that far in, and "b" stays last.
        QTest::newRow("localized long texts") << int(SortDescriptor::Comparison::LocalizedStandard) << true
                                              << QStringList{"b", a130 + "é1", a130 + "10", a130 + "9", a130 + "E1"}
                                              << QStringList{a130 + "9", a130 + "10", a130 + "E1", a130 + "é1", "b"};
    }

    // Runs the same request on pending objects, then on the stored rows through a second store,
    // and once more with a limit. The order must not depend on where the rows come from.
    void sorting()
    {
        QFETCH(int, comparison);
        QFETCH(bool, ascending);
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        FetchRequest r(QStringLiteral("Person"));
        r.setSortDescriptors({{QStringLiteral("name"), ascending, SortDescriptor::Comparison(comparison)}});
        const QString path = freshPath();
        OpenStore store(path);
        for (const QString &name : input)
            store.context->insertObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), name);
        QCOMPARE(names(store.context->fetch(r), false), expected);
        QVERIFY(store.context->save());
        // Opened while the first store is still open, but with a context of its own, which starts
        // without the inserted objects and has to read the file.
        OpenStore reopened(path);
        QCOMPARE(names(reopened.context->fetch(r), false), expected);
        // The limit applies to the sorted rows, so the result is the head of the same list, such
        // as SR2 and SR9 for the localized ascending case.
        r.setFetchLimit(2);
        QCOMPARE(names(reopened.context->fetch(r), false), expected.mid(0, 2));
    }

    // The allocation-free path of the SQL search gives what the general fold gives, for every
    // Latin letter and combining accent, in texts with and without decomposed accents.
    void searchFastPathAgreesWithFold()
    {
        // The values 1 to 3 are the non-empty combinations of two option bits; 0, with nothing to
        // fold, is left out.
        for (int flags = 1; flags <= 3; ++flags) {
            // Runs over 752 code points, of which U+0300 to U+036F are the combining accents. With
            // six flag and text pairs and five needles this makes 22,560 comparisons.
            for (char32_t cp = 0x80; cp < 0x370; ++cp) {
                const QString letter = QString::fromUcs4(&cp, 1);
                // The letter stands between other letters, so that dropping an accent can join its
                // neighbours: "a", a combining accent and "b" must then be found by "ab". The
                // second text does this across a change of case, for "ess".
                for (const QString &text : {QStringLiteral("a") + letter + QStringLiteral("b"),
                                            QStringLiteral("Ze") + letter + QStringLiteral("SS")}) {
                    const QString folded = TextFolding::fold(text, flags);
                    // The needles are given already folded, since both searches use them as they
                    // are and fold just the text. Where folding leaves nothing of a lone accent,
                    // the needle is empty, and QString::contains finds that in any text.
                    for (const QString &needle : {TextFolding::fold(letter, flags), QStringLiteral("ab"),
                                                  QStringLiteral("ze"), QStringLiteral("ess"), QStringLiteral("ss")}) {
                        // The search works on UTF-8 bytes and takes their lengths, not the number
                        // of characters: "é" counts as two.
                        const QByteArray h = text.toUtf8();
                        const QByteArray n = needle.toUtf8();
                        // The message names the code point, the flags and the needle, because a
                        // bare failure inside these loops would not tell which case it was.
                        QVERIFY2(
                            TextFolding::containsUtf8(h.constData(), int(h.size()), n.constData(), int(n.size()), flags)
                                == folded.contains(needle),
                            qPrintable(
                                QStringLiteral("U+%1 flags %2 needle %3").arg(uint(cp), 4, 16).arg(flags).arg(needle)));
                    }
                }
            }
        }
    }

    void valuesRoundTrip()
    {
        const QString path = freshPath();
        // Toronto is four hours behind UTC in May, so 8:30 there is 12:30 UTC, the moment the file
        // has to keep.
        const QDateTime born(QDate(1990, 5, 17), QTime(8, 30), QTimeZone("America/Toronto"));
        {
            OpenStore store(path);
            auto p = store.context->insertObject(QStringLiteral("Person"));
            p->setValue(QStringLiteral("name"), QStringLiteral("Zoë"));
            // An empty text that is not a null QString, so it must come back as a value and not as
            // nil.
            p->setValue(QStringLiteral("city"), QString(""));
            p->setValue(QStringLiteral("n"), 42);
            p->setValue(QStringLiteral("score"), 0.25);
            p->setValue(QStringLiteral("born"), born);
            p->setValue(QStringLiteral("active"), true);
            // The length is given because the bytes start with a zero, where a plain C string
            // would end.
            p->setValue(QStringLiteral("photo"), QByteArray("\x00\x01\xff", 3));
            // The comma inside an item and the empty last item would be lost or split if the list
            // were simply joined with commas.
            p->setValue(QStringLiteral("notes"), QStringList{"a", "b,c", ""});
            QVERIFY(store.context->save());
        }
        OpenStore store(path);
        const auto people = store.context->fetch(FetchRequest(QStringLiteral("Person")));
        QCOMPARE(people.size(), 1);
        const ManagedObjectPtr p = people.first();
        QCOMPARE(p->value(QStringLiteral("name")), QVariant(QStringLiteral("Zoë")));
        // Validity is checked before the text, because a nil value would also convert to an empty
        // QString and pass the next line.
        QVERIFY(p->value(QStringLiteral("city")).isValid());
        QCOMPARE(p->value(QStringLiteral("city")).toString(), QString(""));
        QCOMPARE(p->value(QStringLiteral("n")), QVariant(qint64(42)));
        QCOMPARE(p->value(QStringLiteral("score")).toDouble(), 0.25);
        // QDateTime compares moments, so the Toronto time equals the UTC time read back. The next
        // line checks separately that the value comes back in UTC.
        QCOMPARE(p->value(QStringLiteral("born")).toDateTime(), born);
        QCOMPARE(p->value(QStringLiteral("born")).toDateTime().timeSpec(), Qt::UTC);
        QCOMPARE(p->value(QStringLiteral("active")), QVariant(true));
        QCOMPARE(p->value(QStringLiteral("photo")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(p->value(QStringLiteral("notes")).toStringList(), (QStringList{"a", "b,c", ""}));
        QVERIFY(!p->value(QStringLiteral("photo")).isNull());
        // A null QString is nil, not an empty text.
        p->setValue(QStringLiteral("city"), QString());
        QVERIFY(!p->value(QStringLiteral("city")).isValid());
    }

    // A misspelled key or entity gives an empty result and a warning instead of a crash.
    // ignoreMessage has to come before the call that logs, and the test fails if the expected
    // warning never arrives, so the warnings are checked too.
    void unknownKeysAreCaught()
    {
        OpenStore store(freshPath());
        auto p = store.context->insertObject(QStringLiteral("Person"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown key nmae for entity Person"));
        QVERIFY(!p->value(QStringLiteral("nmae")).isValid());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown key nmae for entity Person"));
        p->setValue(QStringLiteral("nmae"), QStringLiteral("x"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown entity Persons"));
        QVERIFY(!store.context->insertObject(QStringLiteral("Persons")));
        FetchRequest r(QStringLiteral("Person"));
        r.setPredicate(P::equals("nmae", "x"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("fetch of Person refused: unknown key nmae"));
        QString error;
        // An empty list alone could also mean that nothing matched; the error text tells the two
        // apart and names the key.
        QVERIFY(store.context->fetch(r, &error).isEmpty());
        QVERIFY(error.contains(QLatin1String("nmae")));
    }

    // Deleting an order takes its lines with it, while a tag that points to it stays and loses the
    // link. A second order with one line shows that the cascade stops at the deleted order: of
    // four lines one is left.
    void cascadeAndNullify()
    {
        const QString path = freshPath();
        {
            OpenStore store(path);
            auto order = store.context->insertObject(QStringLiteral("Order"));
            for (int i = 0; i < 3; ++i) {
                auto line = store.context->insertObject(QStringLiteral("Line"));
                line->setValue(QStringLiteral("product"), QStringLiteral("P%1").arg(i));
                order->addObject(QStringLiteral("lines"), line);
            }
            auto tag = store.context->insertObject(QStringLiteral("Tag"));
            tag->setObject(QStringLiteral("order"), order);
            auto other = store.context->insertObject(QStringLiteral("Order"));
            // Links from the line's side this time, whereas the loop above links from the order's
            // side.
            store.context->insertObject(QStringLiteral("Line"))->setObject(QStringLiteral("order"), other);
            QCOMPARE(order->objects(QStringLiteral("lines")).size(), 3);
            QVERIFY(store.context->save());
        }
        // A fresh context: the lines are read from the file, not from memory.
        OpenStore store(path);
        FetchRequest orders(QStringLiteral("Order"));
        const auto found = store.context->fetch(orders);
        QCOMPARE(found.size(), 2);
        // Relies on a fetch without a sort order giving the orders as they were inserted, so the
        // first is the one with three lines.
        const ManagedObjectPtr order = found.first();
        const auto lines = order->objects(QStringLiteral("lines"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2]->value(QStringLiteral("product")).toString(), QStringLiteral("P2"));
        // The inverse side leads back to the very object already held, not to a second copy of the
        // same row.
        QCOMPARE(lines[0]->object(QStringLiteral("order")), order);
        QVERIFY(store.context->deleteObject(order));
        for (const ManagedObjectPtr &line : lines)
            QVERIFY(line->isDeleted());
        // Counted before the save: the three pending deletions already have to be taken off the
        // four stored lines.
        QCOMPARE(store.context->count(FetchRequest(QStringLiteral("Line"))), 1);
        QVERIFY(store.context->save());
        OpenStore after(path);
        QCOMPARE(after.context->count(FetchRequest(QStringLiteral("Line"))), 1);
        QCOMPARE(after.context->count(FetchRequest(QStringLiteral("Order"))), 1);
        const auto tags = after.context->fetch(FetchRequest(QStringLiteral("Tag")));
        QCOMPARE(tags.size(), 1);
        // The tag's row survives with an empty reference, read by a context that took no part in
        // the deletion.
        QVERIFY(!tags.first()->object(QStringLiteral("order")));
        // Deleting every order through the batch helper cascades as well.
        QCOMPARE(after.context->deleteAll(QStringLiteral("Order")), 1);
        QVERIFY(after.context->save());
        QCOMPARE(after.context->count(FetchRequest(QStringLiteral("Line"))), 0);
    }

    void toManyAndKeyPaths()
    {
        const QString path = freshPath();
        OpenStore store(path);
        auto a = store.context->insertObject(QStringLiteral("Order"));
        a->setValue(QStringLiteral("status"), QStringLiteral("OFFLINE"));
        auto b = store.context->insertObject(QStringLiteral("Order"));
        b->setValue(QStringLiteral("status"), QStringLiteral("New"));
        auto line = store.context->insertObject(QStringLiteral("Line"));
        a->addObject(QStringLiteral("lines"), line);
        FetchRequest r(QStringLiteral("Line"));
        // The key path goes from the line over its order to the order's status. The same request
        // runs on pending objects, after the save and in a reopened store.
        r.setPredicate(P::equals("order.status", "OFFLINE"));
        QCOMPARE(store.context->fetch(r).size(), 1);
        QVERIFY(store.context->save());
        QCOMPARE(store.context->fetch(r).size(), 1);
        OpenStore reopened(path);
        QCOMPARE(reopened.context->fetch(r).size(), 1);
        // Moving the line: both sides follow, before and after the save.
        const auto orders = reopened.context->fetch(FetchRequest(QStringLiteral("Order")));
        const auto movedLine = reopened.context->fetch(FetchRequest(QStringLiteral("Line"))).first();
        // A line has one order, so adding it to the second has to take it out of the first without
        // a separate call.
        orders[1]->addObject(QStringLiteral("lines"), movedLine);
        QCOMPARE(orders[0]->objects(QStringLiteral("lines")).size(), 0);
        QCOMPARE(orders[1]->objects(QStringLiteral("lines")).size(), 1);
        // The file still links the line to the OFFLINE order at this point, so the fetch has to go
        // by the pending change and not by the stored row.
        QCOMPARE(reopened.context->fetch(r).size(), 0);
        QVERIFY(reopened.context->save());
        QCOMPARE(reopened.context->fetch(r).size(), 0);
        FetchRequest ofOrder(QStringLiteral("Line"));
        // A relationship can be compared with an object as well as with nil, which is used below
        // to find lines without an order.
        ofOrder.setPredicate(P::equals("order", QVariant::fromValue(orders[1])));
        QCOMPARE(reopened.context->fetch(ofOrder), QList<ManagedObjectPtr>{movedLine});
        // Removing only cuts the link. The line itself stays and is found by the search for lines
        // without an order, although nothing has been saved.
        orders[1]->removeObject(QStringLiteral("lines"), movedLine);
        QVERIFY(reopened.context->fetch(ofOrder).isEmpty());
        ofOrder.setPredicate(P::equals("order", QVariant()));
        QCOMPARE(reopened.context->fetch(ofOrder), QList<ManagedObjectPtr>{movedLine});
        QVERIFY(!movedLine->object(QStringLiteral("order")));
        r.setPredicate(!P::equals("order.status", "OFFLINE"));
        QCOMPARE(reopened.context->fetch(r).size(), 1); // no order at all: the negation holds
    }

    // A save sends one signal that lists all its changes, and fetching a row again gives the same
    // object. takeFirst empties the spy, so the counts after it begin at zero.
    void identityAndChangeSignal()
    {
        OpenStore store(freshPath());
        addPeople(*store.context);
        QSignalSpy spy(store.context.get(), &ManagedObjectContext::objectsDidChange);
        QVERIFY(store.context->save());
        QCOMPARE(spy.size(), 1);
        StoreChanges changes = spy.takeFirst().first().value<StoreChanges>();
        QCOMPARE(changes.inserted.value(QStringLiteral("Person")).size(), int(std::size(kPeople)));
        QVERIFY(!changes.touches(QStringLiteral("Order")));

        FetchRequest r(QStringLiteral("Person"));
        r.setPredicate(P::equals("name", "ADAMS"));
        const ManagedObjectPtr first = store.context->fetch(r).value(0);
        QVERIFY(first);
        // Compares addresses, not values: while a row's object is held, another fetch must return
        // that object.
        QCOMPARE(store.context->fetch(r).value(0).data(), first.data());
        first->setValue(QStringLiteral("city"), QStringLiteral("Gatineau"));
        // Setting the value a second time must not list the object twice among the updates.
        first->setValue(QStringLiteral("city"), QStringLiteral("Gatineau"));
        // The first object of an unsorted fetch is Émile Zola's row. It has to differ from the
        // changed ADAMS row, as the two are expected in separate lists.
        auto gone = store.context->fetch(FetchRequest(QStringLiteral("Person"))).value(0);
        store.context->deleteObject(gone);
        QVERIFY(store.context->save());
        QCOMPARE(spy.size(), 1);
        changes = spy.takeFirst().first().value<StoreChanges>();
        QCOMPARE(changes.updated.value(QStringLiteral("Person")), QList<ManagedObjectPtr>{first});
        QCOMPARE(changes.deleted.value(QStringLiteral("Person")), QList<ManagedObjectPtr>{gone});
        // Nothing pending: no write and no signal.
        QVERIFY(!store.context->hasChanges());
        QVERIFY(store.context->save());
        QCOMPARE(spy.size(), 0);
    }

    // One change, one deletion and one insertion are pending together, and rollback has to undo
    // all three.
    void rollbackRestores()
    {
        OpenStore store(freshPath());
        addPeople(*store.context);
        QVERIFY(store.context->save());
        FetchRequest r(QStringLiteral("Person"));
        r.setPredicate(P::equals("name", "ADAMS"));
        auto adams = store.context->fetch(r).value(0);
        adams->setValue(QStringLiteral("name"), QStringLiteral("Adams"));
        r.setPredicate(P::equals("name", "SR9"));
        auto sr9 = store.context->fetch(r).value(0);
        QVERIFY(store.context->deleteObject(sr9));
        auto added = store.context->insertObject(QStringLiteral("Person"));
        QVERIFY(store.context->hasChanges());
        // One deleted and one added leave nine, the same as after the rollback. The count
        // therefore cannot show that the rollback worked, and the objects are checked one by one.
        QCOMPARE(store.context->count(FetchRequest(QStringLiteral("Person"))), int(std::size(kPeople)));
        store.context->rollback();
        QVERIFY(!store.context->hasChanges());
        QCOMPARE(adams->value(QStringLiteral("name")).toString(), QStringLiteral("ADAMS"));
        QVERIFY(!sr9->isDeleted());
        // The inserted object never had a row. A pointer to it stays usable after the rollback,
        // but it reports itself as deleted.
        QVERIFY(added->isDeleted());
        QCOMPARE(store.context->count(FetchRequest(QStringLiteral("Person"))), int(std::size(kPeople)));
    }

    // A save that cannot get the write lock must leave the context as it was, so that the same
    // save succeeds later.
    void failedSaveKeepsChanges()
    {
        const QString path = freshPath();
        OpenStore store(path);
        // A short wait in milliseconds, so that the save gives up quickly while the lock is held.
        store.coordinator->setBusyTimeout(50);
        auto p = store.context->insertObject(QStringLiteral("Person"));
        p->setValue(QStringLiteral("name"), QStringLiteral("Pending"));
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // Takes the write lock at once, where a plain BEGIN would wait for the first write and let
        // the save through.
        other.exec("BEGIN IMMEDIATE");
        QSignalSpy spy(store.context.get(), &ManagedObjectContext::objectsDidChange);
        QString error;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("save failed, the changes stay pending"));
        QVERIFY(!store.context->save(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(store.context->hasChanges());
        QVERIFY(p->isInserted());
        // An object has the id 0 until it is stored. The failed save must not leave it with an id
        // for a row that does not exist.
        QCOMPARE(p->storeId(), 0);
        QCOMPARE(spy.size(), 0);
        other.exec("ROLLBACK");
        QVERIFY(store.context->save(&error));
        QVERIFY(p->storeId() > 0);
        // Counted through the other connection: the retry wrote one row, so the failed attempt
        // left nothing behind.
        QCOMPARE(other.execAndGet("SELECT COUNT(*) FROM \"Person\"").getInt(), 1);
    }

    void unopenableStoreIsKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is no store, but it may be the only copy").repeated(200);
        // Empty content tells the test to make a real store and raise its version, instead of
        // writing bytes of its own.
        QTest::newRow("newer schema") << QByteArray();
    }

    // The file is never deleted or rewritten; the context fails softly and the program runs on.
    void unopenableStoreIsKept()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        if (content.isEmpty()) {
            {
                // Opens and closes the store just to create a valid file before its version is
                // changed.
                OpenStore store(path);
            }
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
            // The number 9 is above the versions 1 and 2 that the tests open elsewhere, so the
            // file counts as newer than the model.
            db.exec("PRAGMA user_version = 9");
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Taken before the store sees the file, to be compared byte by byte at the end.
        const QByteArray bytes = before.readAll();
        before.close();

        // Has to be set before the next line, because the store is already opened, and the warning
        // logged, in the constructor.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the store cannot be opened and is left as it is"));
        OpenStore store(path);
        QVERIFY(!store.coordinator->isOpen());
        QVERIFY(!store.context->openError().isEmpty());
        QString error;
        QVERIFY(store.context->fetch(FetchRequest(QStringLiteral("Person")), &error).isEmpty());
        QCOMPARE(error, store.context->openError());
        // A count of -1 means failure; 0 would say that the store is open and empty.
        QCOMPARE(store.context->count(FetchRequest(QStringLiteral("Person"))), -1);
        // Inserting still works without a file. The object stays pending, and the failed save
        // below does not drop it.
        store.context->insertObject(QStringLiteral("Person"))->setValue(QStringLiteral("name"), QStringLiteral("x"));
        QVERIFY(!store.context->save(&error));
        QCOMPARE(error, store.context->openError());
        QVERIFY(store.context->hasChanges());

        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // An older store gains the new entity and columns (existing rows get the defaults) and keeps its rows.
    void migrationAddsWhatIsMissing()
    {
        const QString path = freshPath();
        {
            // Writes the file with the first version of the model and closes it, so that the
            // second opening finds an old store with nine rows.
            OpenStore v1(path, 1);
            addPeople(*v1.context);
            QVERIFY(v1.context->save());
        }
        {
            OpenStore v2(path, 2, true);
            QVERIFY2(v2.coordinator->isOpen(), qPrintable(v2.coordinator->openError()));
            FetchRequest r(QStringLiteral("Person"));
            r.setPredicate(P::equals("name", "ADAMS"));
            const auto adams = v2.context->fetch(r);
            QCOMPARE(adams.size(), 1);
            QCOMPARE(adams[0]->value(QStringLiteral("city")).toString(), QStringLiteral("Ottawa"));
            // These two attributes are new in version 2. The old row never had a value for them,
            // so "none" and 7 are the defaults filled in by the migration.
            QCOMPARE(adams[0]->value(QStringLiteral("nickname")).toString(), QStringLiteral("none"));
            QCOMPARE(adams[0]->value(QStringLiteral("visits")).toLongLong(), 7);
            QCOMPARE(v2.context->count(FetchRequest(QStringLiteral("Person"))), int(std::size(kPeople)));
            // Saving an object of the new entity shows that its table really exists and can be
            // written.
            v2.context->insertObject(QStringLiteral("Visit"))
                ->setValue(QStringLiteral("when"), QDateTime::currentDateTimeUtc());
            QVERIFY(v2.context->save());
        }
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // The migration has to record the new version in the file; the refusal at the end of this
        // test depends on it.
        QCOMPARE(db.execAndGet("PRAGMA user_version").getInt(), 2);
        QCOMPARE(db.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
        // The older application now refuses the newer store instead of guessing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("newer version"));
        OpenStore old(path, 1);
        QVERIFY(!old.coordinator->isOpen());
    }

    void otherThreadsAreRefused()
    {
        OpenStore store(freshPath());
        addPeople(*store.context);
        QVERIFY(store.context->save());
        // Both start with values that a refusal must change, so the checks below cannot pass if
        // the thread did nothing.
        int counted = 0;
        bool saved = true;
        QThread *worker = QThread::create([&] {
            store.context->insertObject(QStringLiteral("Person"));
            counted = store.context->count(FetchRequest(QStringLiteral("Person")));
            saved = store.context->save();
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("insert refused: the context belongs to another thread"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("fetch refused: the context belongs to another thread"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("save refused: the context belongs to another thread"));
        worker->start();
        // Waiting for the end of the thread also makes it valid to read counted and saved here
        // without a lock. The limit of 5,000 ms keeps a blocked thread from hanging the test.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(counted, -1);
        QVERIFY(!saved);
        // The refused insertion must leave no pending object behind.
        QVERIFY(!store.context->hasChanges());
    }

    // An index over the rows where a column is set: the store answers "set", "is this value" and
    // "not set" as a scan would, and SQLite reads that index for the first two.
    void anIndexOverTheSetRowsAnswersAsAScanWould()
    {
        ManagedObjectModel model(QStringLiteral("Sparse"), 1);
        model.addEntity(QStringLiteral("Order"))
            .addAttribute(QStringLiteral("status"), AttributeType::Text)
            .addAttribute(QStringLiteral("own"), AttributeType::Text, {}, AttributeIndex::WhereSet);
        QString error;
        QVERIFY2(model.finalize(&error), qPrintable(error));
        const QString path = freshPath();
        {
            StoreOf store(model, path);
            ManagedObjectContext &context = store.context;
            for (int i = 0; i < 300; ++i) {
                const ManagedObjectPtr order = context.insertObject(QStringLiteral("Order"));
                // Of the 300 orders, the 100 with a number divisible by three are drafts and the
                // other 200 are sent.
                order->setValue(QStringLiteral("status"), i % 3 ? QStringLiteral("SENT") : QStringLiteral("DRAFT"));
                // Sets the value for 1, 51, 101, 151, 201 and 251: six of 300, few enough for an
                // index over just the set rows to pay off.
                if (i % 50 == 1)
                    order->setValue(QStringLiteral("own"), QStringLiteral("D%1").arg(i));
            }
            QVERIFY(context.save());
            const auto count = [&](const Predicate &p) {
                FetchRequest r(QStringLiteral("Order"));
                r.setPredicate(p);
                return context.fetch(r).size();
            };
            // Of the six set rows, 51 and 201 are divisible by three and so are drafts, which
            // leaves four. Without a value are 300 - 6 = 294.
            QCOMPARE(count(P::notEquals("status", "DRAFT") && P::notEquals("own", QVariant())), 4);
            QCOMPARE(count(P::equals("own", "D51")), 1);
            QCOMPARE(count(P::in("own", QVariantList{"D1", "D101", "nothing"})), 2);
            QCOMPARE(count(P::equals("own", QVariant())), 294);
        }
        // The plan of the fetch as the store compiles it.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // Compiles the predicate as a fetch does and returns SQLite's plan, one step per line. If
        // compiling fails, the reason is returned instead; it lacks the index name, so the check
        // fails. No values are bound, because the query is explained and not run.
        const auto plan = [&](const Predicate &p) {
            PredicateCompiler::Sql where;
            QString why;
            if (!PredicateCompiler::where(p, model, *model.entity(QStringLiteral("Order")), &where, &why))
                return why;
            SQLite::Statement explain(
                db, QStringLiteral("EXPLAIN QUERY PLAN SELECT \"Z_PK\" FROM \"Order\" WHERE %1 ORDER BY \"Z_PK\"")
                        .arg(where.text)
                        .toStdString());
            QString steps;
            // Column 3 of the explained plan holds the readable text of a step, where the name of
            // the index appears.
            while (explain.executeStep())
                steps += QString::fromStdString(explain.getColumn(3).getString()) + QLatin1Char('\n');
            return steps;
        };
        QVERIFY(plan(P::notEquals("status", "DRAFT") && P::notEquals("own", QVariant()))
                    .contains(QLatin1String("Order_own_set_idx")));
        QVERIFY(plan(P::in("own", QVariantList{"D1", "D2"})).contains(QLatin1String("Order_own_set_idx")));
    }

    // An index over several attributes: a read of only those (as a list's first read is) takes
    // them from the index; an index over a name the entity lacks is refused.
    void anIndexOverSeveralAttributesCoversTheirRead()
    {
        ManagedObjectModel model(QStringLiteral("Covered"), 1);
        model.addEntity(QStringLiteral("Order"))
            .addAttribute(QStringLiteral("status"), AttributeType::Text)
            .addAttribute(QStringLiteral("reference"), AttributeType::Text)
            .addAttribute(QStringLiteral("signature"), AttributeType::Text)
            .addIndex({QStringLiteral("status"), QStringLiteral("reference")});
        QString error;
        QVERIFY2(model.finalize(&error), qPrintable(error));
        const QString path = freshPath();
        {
            StoreOf store(model, path);
            ManagedObjectContext &context = store.context;
            // This order has no status. It is still expected below, as a nil status is in no list.
            context.insertObject(QStringLiteral("Order"))->setValue(QStringLiteral("reference"), QStringLiteral("A1"));
            QVERIFY(context.save());
            FetchRequest r(QStringLiteral("Order"));
            r.setPredicate(P::noneIn("status", {QStringLiteral("DRAFT")}));
            r.setSortDescriptors({{QStringLiteral("reference"), false, SortDescriptor::Comparison::LocalizedStandard}});
            QList<qint64> ids;
            QList<QVariantList> values;
            QVERIFY(context.fetchValues(r, {QStringLiteral("reference")}, &ids, &values));
            QCOMPARE(values, (QList<QVariantList>{{QStringLiteral("A1")}}));
        }
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // COALESCE turns the NULL that a missing status gives into 0, so the negation keeps that
        // row. The condition allows no direct lookup in the index, but a scan of it has all that
        // is needed: both columns, and the row id that SQLite keeps in each entry.
        SQLite::Statement explain(db, "EXPLAIN QUERY PLAN SELECT \"Z_PK\", \"reference\" FROM \"Order\" WHERE "
                                      "NOT COALESCE((\"status\" IN ('DRAFT')), 0) ORDER BY \"reference\" DESC");
        QVERIFY(explain.executeStep());
        QVERIFY2(QString::fromStdString(explain.getColumn(3).getString())
                     .contains(QLatin1String("COVERING INDEX Order_status_reference_idx")),
                 explain.getColumn(3).getText());

        ManagedObjectModel wrong(QStringLiteral("Wrong"), 1);
        wrong.addEntity(QStringLiteral("Order"))
            .addAttribute(QStringLiteral("status"), AttributeType::Text)
            .addIndex({QStringLiteral("status"), QStringLiteral("nothing")});
        // The mistake is found when the model is finalized, before a store is opened with it, and
        // the error names the missing attribute.
        QVERIFY(!wrong.finalize(&error));
        QVERIFY(error.contains(QLatin1String("nothing")));
    }

    // Checked while the store is open, since SQLite usually removes the -wal file when the last
    // connection closes. That file holds the same data as the main one, so it needs the same mode.
    void fileAndFolderModes()
    {
        const QString path = freshPath();
        OpenStore store(path);
        QVERIFY(store.coordinator->isOpen());
        store.context->insertObject(QStringLiteral("Person"));
        QVERIFY(store.context->save());
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));
        QVERIFY(QFile::exists(path + QLatin1String("-wal")));
        QCOMPARE(modeOf(path + QLatin1String("-wal")), mode_t(0600));
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // The journal mode is kept in the file itself, so a connection that never set it also
        // reports "wal".
        QCOMPARE(db.execAndGet("PRAGMA journal_mode").getString(), std::string("wal"));
    }

    void resultsControllerFollowsSaves()
    {
        OpenStore store(freshPath());
        addPeople(*store.context);
        QVERIFY(store.context->save());
        FetchRequest r(QStringLiteral("Person"));
        r.setPredicate(P::greaterThan("n", 4));
        r.setSortDescriptors({{QStringLiteral("name")}});
        // Sections are made from the first letter of the name. The controller has a plain pointer
        // to the context, and being declared after the store it is destroyed first.
        FetchedResultsController frc(store.context.get(), r, [](const ManagedObject &o) {
            return o.value(QStringLiteral("name")).toString().left(1);
        });
        QVERIFY(frc.performFetch());
        // Numbers above 4 leave ADAMS, O'Brien, SR9, back\\slash and Émile Zola. The default order
        // compares characters, so "b" comes after the capitals and "É" last.
        QCOMPARE(frc.sectionIndexTitles(), (QStringList{"A", "O", "S", "b", "É"}));
        QCOMPARE(frc.fetchedObjects().size(), 5);
        QSignalSpy changed(&frc, &FetchedResultsController::controllerDidChangeContent);
        // A save that touches only another entity must not report a change of the results.
        store.context->insertObject(QStringLiteral("Order"));
        QVERIFY(store.context->save());
        QCOMPARE(changed.size(), 0);
        auto p = store.context->insertObject(QStringLiteral("Person"));
        p->setValue(QStringLiteral("name"), QStringLiteral("AARON"));
        p->setValue(QStringLiteral("n"), 50);
        QVERIFY(store.context->save());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(frc.sections().first().objects.size(), 2);
        // AARON comes before ADAMS, so the new object takes the first place of section A, which
        // now has two. Asking for an object's position and for the object at a position must
        // agree.
        QCOMPARE(frc.objectAtIndexPath(0, 0), p);
        QCOMPARE(frc.indexPathForObject(p), qMakePair(0, 0));
        // There are only five sections, so section 9 gives null instead of reading past the end.
        QVERIFY(!frc.objectAtIndexPath(9, 0));
        FetchedResultsController::deleteCacheWithName(QString());
    }
    void relatedOfManyAgreeWithEachObject()
    {
        // Three stored orders with stored lines, then changes not saved yet: a line inserted, one
        // deleted, one moved to another order, and an order that is not stored at all.
        OpenStore store(freshPath());
        QList<ManagedObjectPtr> orders;
        for (int i = 0; i < 3; ++i) {
            orders.append(store.context->insertObject(QStringLiteral("Order")));
            // Order i gets i + 1 lines, so the three counts are 1, 2 and 3 and a mix-up between
            // orders shows.
            for (int l = 0; l <= i; ++l) {
                auto line = store.context->insertObject(QStringLiteral("Line"));
                line->setValue(QStringLiteral("product"), QStringLiteral("p%1-%2").arg(i).arg(l));
                orders[i]->addObject(QStringLiteral("lines"), line);
            }
        }
        QVERIFY(store.context->save());
        const QList<int> stored = store.context->relatedCounts(orders, QStringLiteral("lines"));
        QCOMPARE(stored, (QList<int>{1, 2, 3}));

        auto added = store.context->insertObject(QStringLiteral("Line"));
        orders[0]->addObject(QStringLiteral("lines"), added);
        QVERIFY(store.context->deleteObject(orders[2]->objects(QStringLiteral("lines")).first()));
        // Moves a stored line: the first order gains it and the second loses it, although the file
        // still says otherwise.
        orders[0]->addObject(QStringLiteral("lines"), orders[1]->objects(QStringLiteral("lines")).last());
        orders.append(store.context->insertObject(QStringLiteral("Order")));
        orders[3]->addObject(QStringLiteral("lines"), store.context->insertObject(QStringLiteral("Line")));

        const QList<int> counts = store.context->relatedCounts(orders, QStringLiteral("lines"));
        const QList<QList<ManagedObjectPtr>> lines =
            store.context->relatedObjectsOfEach(orders, QStringLiteral("lines"));
        QCOMPARE(lines.size(), orders.size());
        for (int i = 0; i < orders.size(); ++i) {
            const QList<ManagedObjectPtr> one = orders[i]->objects(QStringLiteral("lines"));
            // Compares the lists with their order, so the answer for many must also arrange the
            // lines as the question to a single order does.
            QCOMPARE(lines[i], one);
            QCOMPARE(counts[i], int(one.size()));
        }
        // The first order has 1 stored line, 1 added and 1 moved in, which makes 3. The second has
        // 2 - 1 = 1, the third 3 - 1 = 2, and the unsaved order 1.
        QCOMPARE(counts, (QList<int>{3, 1, 2, 1}));
        // Not a to-many relationship: no counts.
        QCOMPARE(store.context->relatedCounts(orders, QStringLiteral("status")), (QList<int>{-1, -1, -1, -1}));
    }

    // Reads ids and single values straight from the stored rows, and fetches the objects by id
    // later. This works only with nothing pending for the request, which is why it is refused
    // before the save.
    void idsAndValuesBeforeTheObjects()
    {
        const QString path = freshPath();
        OpenStore store(path);
        QList<ManagedObjectPtr> orders;
        for (const char *reference : {"b", "c", "a"}) {
            orders.append(store.context->insertObject(QStringLiteral("Order")));
            orders.last()->setValue(QStringLiteral("reference"), QString::fromLatin1(reference));
        }
        orders[1]->addObject(QStringLiteral("lines"), store.context->insertObject(QStringLiteral("Line")));
        orders[1]->addObject(QStringLiteral("lines"), store.context->insertObject(QStringLiteral("Line")));
        FetchRequest request(QStringLiteral("Order"));
        request.setSortDescriptors({{QStringLiteral("reference"), false}});
        QList<qint64> ids;
        QList<QVariantList> values;
        // Not saved yet: only a fetch of the objects sees them.
        QVERIFY(!store.context->fetchValues(request, {QStringLiteral("reference")}, &ids, &values));
        QVERIFY(store.context->save());
        QVERIFY(store.context->fetchValues(request, {QStringLiteral("reference")}, &ids, &values));
        // Descending by reference gives c, b, a, which are the second, first and third order
        // inserted. Ids and values are parallel lists.
        QCOMPARE(ids, (QList<qint64>{orders[1]->storeId(), orders[0]->storeId(), orders[2]->storeId()}));
        QCOMPARE(values, (QList<QVariantList>{{"c"}, {"b"}, {"a"}}));
        QVERIFY(!store.context->fetchValues(request, {QStringLiteral("nope")}, &ids, &values));
        // A failed read also clears the ids left by the successful one, so that a caller cannot go
        // on with old ids.
        QVERIFY(ids.isEmpty());

        const QHash<qint64, int> counts =
            store.context->storedRelatedCounts(QStringLiteral("Order"), QStringLiteral("lines"));
        // Orders without lines are absent from the result instead of having a count of 0.
        QCOMPARE(counts, (QHash<qint64, int>{{orders[1]->storeId(), 2}}));

        // In the order asked, those held as they are; a row gone reads as null.
        const qint64 gone = orders[2]->storeId();
        QVERIFY(store.context->deleteObject(orders[2]));
        QVERIFY(store.context->save());
        OpenStore reopened(path);
        const QList<ManagedObjectPtr> read = reopened.context->objectsWithStoreIds(
            QStringLiteral("Order"), {orders[0]->storeId(), gone, orders[1]->storeId()});
        QCOMPARE(read.size(), 3);
        QCOMPARE(read[0]->value(QStringLiteral("reference")).toString(), QStringLiteral("b"));
        // The missing row keeps its place as a null, so the result still lines up with the ids
        // that were asked for.
        QVERIFY(!read[1]);
        QCOMPARE(read[2]->value(QStringLiteral("reference")).toString(), QStringLiteral("c"));
        QCOMPARE(reopened.context->objectsWithStoreIds(QStringLiteral("Order"), {orders[0]->storeId()}).first(),
                 read[0]);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_store)
#include "tst_store.moc"
