/*
 * These tests drive TableModel, which shows a list of sections to Qt views as one flat run of rows
 * and translates between a flat index and a section and row pair. Sections reach the model whole,
 * by an update compared with what it holds, or as announced counts with a builder called when
 * something is read. Most tests start from the small table of sample() or from builders that log
 * their calls, act on the model, then check counts, roles, signals and the logged calls.
 * QAbstractItemModelTester is attached where the order and content of the change signals matter.
 */
#include "tst_platform_ui.h"

#include "platform/ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The model keeps whatever tags a screen gives its views, so the numbers here are any cell's tags
// (601 a title, 602 a detail, 699 one no row has); the roles hand them to QML as strings.
namespace {
// Puts the title under tag 601, the one value most checks read back to tell which row they got.
// The height falls back to 44 so that a test giving another, such as 90, can tell it from the
// default.
TableRow cell(const QString &identifier, const QString &title, qreal height = 44)
{
    TableRow row;
    row.cellIdentifier = identifier;
    row.set(601, title);
    row.height = height;
    return row;
}

// Sections with 2, 0 and 3 rows: the empty section in the middle is where offsets go wrong.
QList<TableSection> sample()
{
    // The flat order is h0, h1, l0, l1, l2 at 0 to 4. Section 1 adds nothing, so section 2 also
    // starts at flat 2. Tests below have these positions written in as numbers, so a row added
    // here shifts their expected values.
    return {{"Header", {cell("_header", "h0"), cell("_header", "h1")}},
            {"Empty", {}},
            {"Lines", {cell("_lineItem", "l0"), cell("_lineItem", "l1"), cell("_lineItem", "l2", 90)}}};
}
} // namespace

// Each case names one flat index and the pair it must map to. Flat 2 is the telling one: sections
// 0 and 1 both end before it, so the search has to step over the empty section and answer section
// 2, row 0, not section 1.
void TestPlatformUi::tableIndexMapping_data()
{
    QTest::addColumn<int>("flat");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::newRow("first") << 0 << 0 << 0;
    QTest::newRow("end of first section") << 1 << 0 << 1;
    QTest::newRow("after the empty section") << 2 << 2 << 0;
    QTest::newRow("last") << 4 << 2 << 2;
}

// Checks the mapping in both directions, then through the roles a view would read, so the helper
// methods and data() cannot drift apart. For flat 4 that is 2 + 0 rows before section 2 plus row
// 2.
void TestPlatformUi::tableIndexMapping()
{
    QFETCH(int, flat);
    QFETCH(int, section);
    QFETCH(int, row);
    TableModel model;
    model.setSections(sample());
    QCOMPARE(model.count(), 5);
    QCOMPARE(model.sectionOf(flat), section);
    QCOMPARE(model.rowOf(flat), row);
    QCOMPARE(model.flatIndex(section, row), flat);
    const QModelIndex index = model.index(flat);
    QCOMPARE(index.data(TableModel::SectionRole).toInt(), section);
    QCOMPARE(index.data(TableModel::RowInSectionRole).toInt(), row);
    // Sections given whole carry no key of their own here, and the role is expected to give the
    // section's number as text, "2" for section 2.
    QCOMPARE(index.data(TableModel::SectionKeyRole).toString(), QString::number(section));
}

void TestPlatformUi::tableRolesCarryTagsAndStates()
{
    TableModel model;
    // Attached while the model is still empty, so the tester also watches the change made by
    // setSections. The QtTest mode turns a broken model rule into a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TableRow row = cell("_lineItem", "Product A", 90);
    // Tags 602, 603 and 604 go to three separate maps: a value, an enabled state and a hidden
    // state. The checks below expect each role to return its own map only, with no entry for tags
    // that were not set.
    row.set(602, 12);
    row.enabled.insert(603, false);
    row.hidden.insert(604, true);
    model.setSections({{"Lines", {row}}});

    const QModelIndex index = model.index(0);
    QCOMPARE(index.data(TableModel::CellIdentifierRole).toString(), QString("_lineItem"));
    QCOMPARE(index.data(TableModel::SectionTitleRole).toString(), QString("Lines"));
    QCOMPARE(index.data(TableModel::RowHeightRole).toReal(), 90.0);
    // Tags are ints in the row but string keys in the role's map, so the lookup is by "601", while
    // model.value() further down takes the int.
    const QVariantMap values = index.data(TableModel::ValuesRole).toMap();
    QCOMPARE(values.value("601").toString(), QString("Product A"));
    QCOMPARE(values.value("602").toInt(), 12);
    QCOMPARE(index.data(TableModel::EnabledRole).toMap(), (QVariantMap{{"603", false}}));
    QCOMPARE(index.data(TableModel::HiddenRole).toMap(), (QVariantMap{{"604", true}}));
    QCOMPARE(model.value(0, 602).toInt(), 12);
    // An unknown tag in an existing row and a flat index past the end both give an invalid
    // QVariant, so a caller needs no range check before reading.
    QVERIFY(!model.value(0, 699).isValid());
    QVERIFY(!model.value(7, 601).isValid());
    QCOMPARE(model.roleNames().value(TableModel::CellIdentifierRole), QByteArray("cellIdentifier"));
}

// A tag set again keeps one value, the last; rows compare by their tags whatever order they were
// set in (the Home screen redraws only the rows that differ by this).
void TestPlatformUi::rowTagsKeepOneValueEachAndCompareByContent()
{
    TableRow a = cell("_lineItem", "first");
    // set() returns the row, so calls chain. Tag 601 already holds "first" from cell(), and this
    // second set must replace it: two values remain, not three.
    a.set(602, 1).set(601, "second");
    a.hidden.insert(604, true);
    a.hidden.insert(604, false);
    QCOMPARE(a.values.size(), 2);
    QCOMPARE(a.values.value(601).toString(), QString("second"));
    // The fallback passed is the opposite of the stored state, so false can only come from the
    // map. Tag 605 was never set and therefore gives the fallback, true.
    QCOMPARE(a.hidden.value(604, true), false);
    QCOMPARE(a.hidden.value(605, true), true);
    QVERIFY(!a.values.value(699).isValid());

    TableModel model;
    model.setSections({{"Lines", {a}}});
    QCOMPARE(model.index(0).data(TableModel::ValuesRole).toMap(), (QVariantMap{{"601", "second"}, {"602", 1}}));

    // Row b gets 602 before 601 and sets 601 just once, while a had 601 first and then again.
    // Equality despite this shows that neither the order nor overwritten values leave a trace.
    TableRow b;
    b.cellIdentifier = a.cellIdentifier;
    b.set(602, 1).set(601, "second");
    b.hidden.insert(604, false);
    QVERIFY(a.values == b.values);
    QVERIFY(a.hidden == b.hidden);
    b.set(602, 2);
    QVERIFY(a.values != b.values);
    // Puts 602 back so that the extra tag 603 is the only difference left: a row with one more tag
    // must not equal one whose shared tags all match.
    b.set(602, 1);
    b.set(603, 1);
    QVERIFY(a.values != b.values);
    // remove() returns how many entries went, so the second call gives 0 and changes nothing.
    // Afterwards b equals a again.
    QCOMPARE(b.values.remove(603), 1);
    QCOMPARE(b.values.remove(603), 0);
    QVERIFY(a.values == b.values);
}

// The edits build on one another, so each expected index depends on the steps before it. The rows
// per section go from 2, 0, 3 to 2, 1, 3, then 2, 1, 4, then 1, 1, 4 and finally 1, 1, 3.
void TestPlatformUi::tableEditsKeepTheModelConsistent()
{
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setSections(sample());

    // Inserting at row 0 of the empty section must land at flat 2, where section 2 began until
    // now, and push that section to flat 3.
    QVERIFY(model.insertRow(1, 0, cell("_note", "n0")));
    QCOMPARE(model.count(), 6);
    QCOMPARE(model.flatIndex(1, 0), 2);
    QCOMPARE(model.flatIndex(2, 0), 3);
    QCOMPARE(model.index(2).data(TableModel::CellIdentifierRole).toString(), QString("_note"));

    // A row number equal to the section's count is allowed for an insert and appends. The new
    // row's flat index is 2 + 1 + 3 = 6.
    QVERIFY(model.insertRow(2, 3, cell("_lineItem", "l3")));
    QCOMPARE(model.rowCount(2), 4);
    QCOMPARE(model.value(6, 601).toString(), QString("l3"));

    // With h0 gone everything moves up by one: h1 is flat 0 and the note of section 1 is flat 1.
    QVERIFY(model.removeRow(0, 0));
    QCOMPARE(model.value(0, 601).toString(), QString("h1"));
    QCOMPARE(model.sectionOf(1), 1);

    // The section's last row is where its footer goes; it follows the rows.
    QCOMPARE(model.index(model.flatIndex(2, 3)).data(TableModel::LastInSectionRole).toBool(), true);
    // Removing the last row hands the last-in-section state to the row before it, which itself did
    // not change. A view that cached the role needs to see the new value.
    QVERIFY(model.removeRow(2, 3));
    QCOMPARE(model.index(model.flatIndex(2, 2)).data(TableModel::LastInSectionRole).toBool(), true);
    QCOMPARE(model.index(model.flatIndex(2, 1)).data(TableModel::LastInSectionRole).toBool(), false);

    // Earlier edits may have emitted dataChanged as well, so the spy is emptied to count this one
    // edit alone.
    changed.clear();
    QVERIFY(model.setValue(2, 1, 602, "7"));
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top-left index, and its row is flat: 1 + 1 rows
    // come before section 2, so row 1 there is flat 3.
    QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), model.flatIndex(2, 1));
    QCOMPARE(model.row(2, 1).values.value(602).toString(), QString("7"));

    // Hidden and enabled states are kept apart from the values, so a tag can be hidden or disabled
    // without its value being touched.
    QVERIFY(model.setTagHidden(2, 1, 602, true));
    QVERIFY(model.setTagEnabled(2, 1, 601, false));
    QCOMPARE(model.row(2, 1).hidden.value(602), true);
    QCOMPARE(model.row(2, 1).enabled.value(601), false);

    // The title belongs to the section, but rows expose it through SectionTitleRole, so both ways
    // of reading it must show the new text.
    QVERIFY(model.setSectionTitle(2, "Products"));
    QCOMPARE(model.sectionTitle(2), QString("Products"));
    QCOMPARE(model.index(model.flatIndex(2, 0)).data(TableModel::SectionTitleRole).toString(), QString("Products"));
    QVERIFY(model.setRow(1, 0, cell("_note", "replaced")));
    QCOMPARE(model.row(1, 0).values.value(601).toString(), QString("replaced"));
}

// An edit outside the table has to return false and leave the model as it was. The reads at the
// end show what such positions give: an empty row, -1 or an empty title.
void TestPlatformUi::tableRefusesOutOfRangeEdits()
{
    TableModel model;
    model.setSections(sample());
    const auto before = model.sections();
    // Section 1 exists but has no rows, section 3 is one past the last, and row -1 lies before the
    // first. These are three separate bounds, and each must be refused.
    QVERIFY(!model.setValue(1, 0, 601, "x"));
    QVERIFY(!model.setValue(3, 0, 601, "x"));
    QVERIFY(!model.setValue(0, -1, 601, "x"));
    // Replacing needs an existing row, so row 2 of a two-row section is already out of range.
    // Inserting there would append, which is why the insert below tries 3, a position that would
    // leave a gap.
    QVERIFY(!model.setRow(0, 2, cell("_x", "x")));
    QVERIFY(!model.insertRow(0, 3, cell("_x", "x")));
    QVERIFY(!model.insertRow(-1, 0, cell("_x", "x")));
    QVERIFY(!model.removeRow(1, 0));
    QVERIFY(!model.setSectionTitle(5, "x"));
    QCOMPARE(model.count(), 5);
    QCOMPARE(model.row(2, 2).values.value(601).toString(), QString("l2"));
    QCOMPARE(model.row(9, 9).cellIdentifier, QString());
    QCOMPARE(model.flatIndex(1, 0), -1);
    QCOMPARE(model.sectionOf(5), -1);
    QCOMPARE(model.sectionTitle(-1), QString());
    QCOMPARE(model.sections().size(), before.size());
}

void TestPlatformUi::tableActivationReportsSectionAndRow()
{
    TableModel model;
    model.setSections(sample());
    QSignalSpy rows(&model, &TableModel::rowActivated);
    QSignalSpy views(&model, &TableModel::viewActivated);
    // Flat 3 is section 2, row 1, since two rows precede that section. Index 9 is past the end and
    // must emit nothing, which the count of 1 confirms.
    model.activate(3);
    model.activate(9);
    // The tag is passed on as given: l2 has no value under 605, and the signal still carries it
    // after section 2 and row 2.
    model.activateView(4, 605);
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.first(), (QList<QVariant>{2, 1}));
    QCOMPARE(views.count(), 1);
    QCOMPARE(views.first(), (QList<QVariant>{2, 2, 605}));
}

// An update puts the new sections in place by inserting and removing only the rows that came or
// went (a view keeps its place); the other rows are redrawn where they are. A change of the
// sections themselves resets the model.
void TestPlatformUi::tableUpdateMovesOnlyTheRowsThatChanged_data()
{
    QTest::addColumn<QList<TableSection>>("next");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("reset");
    QList<TableSection> added = sample();
    added[2].rows.insert(1, cell("_target", "t"));
    QTest::newRow("a row added in the middle") << added << 1 << 0 << false;
    QList<TableSection> removed = sample();
    removed[2].rows.removeLast();
    QTest::newRow("the last row removed") << removed << 0 << 1 << false;
    QList<TableSection> swapped = sample();
    // The cell identifier decides whether a row can stay. "_form" in place of "_header" is another
    // kind of cell, so the old row goes and a new one comes, whereas the case with changed values
    // keeps its row and expects neither signal.
    swapped[0].rows[1] = cell("_form", "f");
    QTest::newRow("a row of another cell in place of one") << swapped << 1 << 1 << false;
    QList<TableSection> same = sample();
    same[2].rows[0].set(601, QStringLiteral("changed"));
    QTest::newRow("values only") << same << 0 << 0 << false;
    QList<TableSection> retitled = sample();
    retitled[1].title = QStringLiteral("Other");
    QTest::newRow("a section retitled") << retitled << 0 << 0 << true;
    QList<TableSection> fewer = sample();
    fewer.removeLast();
    QTest::newRow("a section fewer") << fewer << 0 << 0 << true;
}

void TestPlatformUi::tableUpdateMovesOnlyTheRowsThatChanged()
{
    QFETCH(QList<TableSection>, next);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(bool, reset);
    TableModel model;
    model.setSections(sample());
    // The tester and spies come after the first setSections, so they see only what updateSections
    // does.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.updateSections(next);
    QCOMPARE(resets.size(), reset ? 1 : 0);
    QCOMPARE(inserts.size(), inserted);
    QCOMPARE(removes.size(), removed);
    // Whatever the way, the model then holds the new sections.
    QCOMPARE(model.sectionCount(), int(next.size()));
    for (int s = 0; s < int(next.size()); ++s) {
        QCOMPARE(model.rowCount(s), int(next.at(s).rows.size()));
        for (int r = 0; r < int(next.at(s).rows.size()); ++r) {
            QCOMPARE(model.row(s, r).cellIdentifier, next.at(s).rows.at(r).cellIdentifier);
            // Checks tag 601 even for rows that stayed in place. Without this, an update that sent
            // the right signals but kept old values would pass.
            QCOMPARE(model.row(s, r).values.value(601), next.at(s).rows.at(r).values.value(601));
        }
    }
}

namespace {

// Keyed sections "k<key>": a header row and `lines` line rows, each titled by key and row.
struct Keyed
{
    QList<TableModel::SectionShape> shapes;
    QList<QPair<int, int>> *calls; // (first, count) of every build
    TableModel::SectionBuilder builder() const
    {
        // The lambda gets its own copy of the shapes, so the model can keep the builder without
        // depending on this struct.
        const QList<TableModel::SectionShape> copy = shapes;
        QList<QPair<int, int>> *log = calls;
        return [copy, log](int first, int count) {
            log->append({first, count});
            QList<TableSection> made;
            for (int s = first; s < first + count; ++s) {
                TableSection section(copy[s].key.toString());
                for (int r = 0; r < copy[s].rows; ++r)
                    section.rows.append(cell(r == 0 ? "_header" : "_lineItem",
                                             QStringLiteral("%1/%2").arg(copy[s].key.toString()).arg(r)));
                made.append(section);
            }
            return made;
        };
    }
};

// A section's row count follows from its key: one header plus one line per character, so "a" has 2
// rows and "bb" has 3. Changing a key's length is how the later tests change a section's size.
QList<TableModel::SectionShape> shapesOf(const QStringList &keys)
{
    QList<TableModel::SectionShape> shapes;
    for (const QString &k : keys)
        shapes.append({k, 1 + int(k.size())});
    return shapes;
}

} // namespace

void TestPlatformUi::tableMakesSectionsWhenRead()
{
    TableModel model;
    QList<QPair<int, int>> calls;
    QStringList keys;
    for (int i = 0; i < 100; ++i)
        keys << QStringLiteral("o%1").arg(i);
    const Keyed keyed{shapesOf(keys), &calls};
    // The last argument is the chunk size: sections are made in aligned groups of 8.
    model.setSections(keyed.shapes, keyed.builder(), 8);
    // Counted, not made.
    QCOMPARE(model.sectionCount(), 100);
    QCOMPARE(model.rowCount(42), 4);
    // Keys o0 to o9 have two characters and give 3 rows each, while o10 to o99 give 4, which makes
    // 390. All of it comes from the shapes, so the log is still empty.
    QCOMPARE(model.count(), 10 * 3 + 90 * 4);
    QVERIFY(calls.isEmpty());
    // Reading a row makes its chunk, once.
    QCOMPARE(model.row(42, 2).values.value(601).toString(), QStringLiteral("o42/2"));
    QCOMPARE(model.data(model.index(model.flatIndex(43, 0)), TableModel::ValuesRole).toMap().value("601").toString(),
             QStringLiteral("o43/0"));
    // Section 42 falls in the chunk from 40 to 47, and 43 is in the same one, so both reads cost a
    // single call. Section 48 starts the next chunk and stays unmade.
    QCOMPARE(calls, (QList<QPair<int, int>>{{40, 8}}));
    QVERIFY(model.isSectionMade(47));
    QVERIFY(!model.isSectionMade(48));
    // Reading a title also makes the chunk. The last one starts at 96 and is cut to 4 sections,
    // because only 100 exist.
    QCOMPARE(model.sectionTitle(99), QStringLiteral("o99"));
    QCOMPARE(calls.last(), qMakePair(96, 4));
    // A builder that makes fewer rows than announced: the count stays, the missing rows are empty.
    model.setSections({{QStringLiteral("short"), 3}}, [](int, int) {
        return QList<TableSection>{{"s", {cell("_header", "h")}}};
    });
    QCOMPARE(model.rowCount(0), 3);
    QCOMPARE(model.row(0, 0).values.value(601).toString(), QStringLiteral("h"));
    QCOMPARE(model.row(0, 2).cellIdentifier, QString());
}

// A long one-section list: rows are made a chunk at a time when read, edited after they are made,
// and all made before a row is inserted or removed.
void TestPlatformUi::tableMakesRowsWhenRead()
{
    TableModel model;
    QList<QPair<int, int>> calls;
    const auto builder = [&calls](int first, int count) {
        calls.append({first, count});
        QList<TableRow> rows;
        for (int i = first; i < first + count; ++i)
            rows.append(cell("_row", QStringLiteral("r%1").arg(i)));
        return rows;
    };
    model.setRows(1000, builder, 32);
    QCOMPARE(model.count(), 1000);
    QCOMPARE(model.rowCount(0), 1000);
    QVERIFY(calls.isEmpty());
    QCOMPARE(model.data(model.index(500), TableModel::ValuesRole).toMap().value("601").toString(),
             QStringLiteral("r500"));
    QCOMPARE(model.value(501, 601).toString(), QStringLiteral("r501"));
    // Row 500 lies in the chunk that starts at 15 * 32 = 480 and ends at 511. Reading 501 right
    // after it must find the row made and not call the builder again.
    QCOMPARE(calls, (QList<QPair<int, int>>{{480, 32}}));
    QVERIFY(model.isRowMade(511));
    QVERIFY(!model.isRowMade(512));
    // The last chunk is shorter.
    QCOMPARE(model.row(0, 999).values.value(601).toString(), QStringLiteral("r999"));
    QCOMPARE(calls.last(), qMakePair(992, 8));
    // An edit of a row not made yet lands on the made row, not under it.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The edit first makes rows 0 to 31 and then writes, so "r10" and the new value stand side by
    // side. One dataChanged is expected, for the edit; making the rows adds none.
    QVERIFY(model.setValue(0, 10, 603, true));
    QCOMPARE(calls.last(), qMakePair(0, 32));
    QCOMPARE(model.row(0, 10).values.value(601).toString(), QStringLiteral("r10"));
    QCOMPARE(model.row(0, 10).values.value(603).toBool(), true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!model.setValue(0, 1000, 603, true));
    QVERIFY(!model.setValue(1, 0, 603, true));
    // A builder giving fewer rows than asked: the rest stay empty, the count stays.
    model.setRows(5, [](int, int) { return QList<TableRow>{cell("_row", "only")}; });
    QCOMPARE(model.count(), 5);
    QCOMPARE(model.row(0, 0).values.value(601).toString(), QStringLiteral("only"));
    QCOMPARE(model.row(0, 4).cellIdentifier, QString());
    // Removing a row makes every row first, so none shifts under a chunk still to make.
    calls.clear();
    // With 100 rows in chunks of 10, one removal brings all 10 calls. Row 50 is then "r51", and
    // the last index, 98, counts as made.
    model.setRows(100, builder, 10);
    QVERIFY(model.removeRow(0, 0));
    QCOMPARE(calls.size(), 10);
    QCOMPARE(model.count(), 99);
    QCOMPARE(model.row(0, 50).values.value(601).toString(), QStringLiteral("r51"));
    QVERIFY(model.isRowMade(98));
    // Sections given whole put an end to it.
    model.setSections(sample());
    QCOMPARE(model.row(0, 1).values.value(601).toString(), QStringLiteral("h1"));
    QCOMPARE(model.count(), 5);
}

// Expected ranges are flat rows of the stretch between the equal sections at the start and at the
// end. Where "bb", "c" and "dd" give way to "x" and "yy", 3 + 2 + 3 = 8 rows go and 2 + 3 = 5
// come, both from flat 2, after the two rows of "a".
void TestPlatformUi::tableKeepsTheSectionsAlikeAtBothEnds_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("removedFrom"); // flat rows; -1 none
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("insertedFrom");
    QTest::addColumn<int>("inserted");
    QTest::newRow("the same") << QStringList{"a", "bb", "c"} << QStringList{"a", "bb", "c"} << -1 << 0 << -1 << 0;
    QTest::newRow("one new at the top") << QStringList{"a", "bb"} << QStringList{"z", "a", "bb"} << -1 << 0 << 0 << 2;
    QTest::newRow("one gone in the middle")
        << QStringList{"a", "bb", "c"} << QStringList{"a", "c"} << 2 << 3 << -1 << 0;
    // The same place with another key and row count is replaced whole: "b" loses its 2 rows and
    // "bbb" brings 4, rather than two rows being added to it.
    QTest::newRow("one grown") << QStringList{"a", "b", "c"} << QStringList{"a", "bbb", "c"} << 2 << 2 << 2 << 4;
    QTest::newRow("several in the middle replaced by fewer")
        << QStringList{"a", "bb", "c", "dd", "e"} << QStringList{"a", "x", "yy", "e"} << 2 << 8 << 2 << 5;
    QTest::newRow("all replaced") << QStringList{"a", "b"} << QStringList{"x", "yy", "z"} << 0 << 4 << 0 << 7;
}

void TestPlatformUi::tableKeepsTheSectionsAlikeAtBothEnds()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, removedFrom);
    QFETCH(int, removed);
    QFETCH(int, insertedFrom);
    QFETCH(int, inserted);
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QPair<int, int>> calls;
    const Keyed first{shapesOf(before), &calls};
    model.setSections(first.shapes, first.builder());
    // Reads a row first, so the model already holds sections made by the first builder when the
    // second set of shapes arrives.
    QCOMPARE(model.row(0, 0).values.value(601).toString(), before.first() + "/0");
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    const Keyed second{shapesOf(after), &calls};
    model.setSections(second.shapes, second.builder());
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removals.count(), removed > 0 ? 1 : 0);
    // mid(1) drops the parent index and leaves the first and last row. The last is inclusive,
    // hence the minus 1: 3 rows from flat 2 are reported as 2 and 4.
    if (removed > 0)
        QCOMPARE(removals.first().mid(1), (QList<QVariant>{removedFrom, removedFrom + removed - 1}));
    QCOMPARE(insertions.count(), inserted > 0 ? 1 : 0);
    if (inserted > 0)
        QCOMPARE(insertions.first().mid(1), (QList<QVariant>{insertedFrom, insertedFrom + inserted - 1}));
    // Every section reads as the new builder makes it.
    QCOMPARE(model.sectionCount(), int(after.size()));
    for (int s = 0; s < after.size(); ++s) {
        QCOMPARE(model.rowCount(s), 1 + int(after[s].size()));
        // The last row's number equals the key's length, because the header takes row 0: "bbb" has
        // 4 rows and ends with "bbb/3".
        QCOMPARE(model.row(s, model.rowCount(s) - 1).values.value(601).toString(),
                 QStringLiteral("%1/%2").arg(after[s]).arg(after[s].size()));
    }
}
