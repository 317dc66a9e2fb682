/*
 * Checks the rules for entering order quantities, instructions and phone numbers by calling the
 * QuantityEntry functions with plain values and comparing the structs they return, without opening
 * a window. Apart from the attribute-reading and colour tests, the tests are table driven: a _data
 * slot fills named rows, and the slot of the same name fetches one row, makes the call and
 * compares. Small builders make the Line (the product's figures) and the Situation (online state,
 * mode, client options) that the rows share. The keystroke test also carries state, feeding each
 * result into the next key as a form would. A row's numbers are the specification, so a changed
 * rule shows up as a named failing row.
 */
#include "orderentry/screen/QuantityEntry.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>
#include <QTest>

using namespace QuantityEntry;

// QTest::addColumn and QFETCH carry these types through Qt's meta-type system, which needs the
// declarations. The macro specialises a Qt template, so it has to stand at global scope, before
// the first use of the type in a table.
Q_DECLARE_METATYPE(QuantityEntry::Line)
Q_DECLARE_METATYPE(QuantityEntry::Situation)
Q_DECLARE_METATYPE(QuantityEntry::LineLook)
Q_DECLARE_METATYPE(QuantityEntry::Field)

namespace QuantityEntry {
// QCOMPARE finds this overload by argument-dependent lookup, so it must live in the namespace of
// LineLook. Without it a failed comparison would not print the two looks. The returned buffer is
// allocated by QTest::toString and released by QCOMPARE.
char *toString(const LineLook &look)
{
    // An invalid colour means that none is set, and printing its name would make it look like
    // black. HexArgb keeps the alpha, without which the backgrounds of replaced() and
    // overOrderMax() would print alike.
    auto name = [](const QColor &c) { return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("none"); };
    return QTest::toString(QStringLiteral("text %1, background %2, highlighted %3")
                               .arg(name(look.text), name(look.background), name(look.highlightedText)));
}
} // namespace QuantityEntry

namespace {

// The four banner texts are spelled out here instead of being read from the code under test, so a
// change of wording there fails the rows that expect a banner.
const QString kReplacedText = QStringLiteral("The requested quantity has been replaced with the maximum allowed value");
const QString kNoInventoryText = QStringLiteral("There is no inventory available");
const QString kNoAllocationText = QStringLiteral("There is no allocation available");
const QString kLowLevelText = QStringLiteral("This product has reached a low level of inventory");

// All arguments have the same type, so a swapped pair compiles silently and tests another rule.
// The row comments below repeat the order. A user input left out is 0, which suits the tables that
// take the shown text from elsewhere.
Line line(qint64 maxComputed, qint64 allocation, qint64 inventory, qint64 lowLevel, qint64 orderMax,
          qint64 userInput = 0)
{
    Line l;
    l.maxComputed = maxComputed;
    l.availAllocation = allocation;
    l.availInventory = inventory;
    l.lowLevelQuantity = lowLevel;
    l.orderMax = orderMax;
    l.userInput = userInput;
    return l;
}

// An empty mode stands for a new order in the tables. The two client options keep their defaults,
// as the online rows don't depend on them.
Situation online(const QString &mode = QString())
{
    Situation s;
    s.online = true;
    s.mode = mode;
    return s;
}

// The options are passed as strings because their exact spelling matters: "1" turns one on, while
// "0", "" and "YES" leave it off.
Situation offline(const QString &backOrders, const QString &beyondAllocation, const QString &mode = QString())
{
    Situation s;
    s.online = false;
    s.mode = mode;
    s.clientOptionBO = backOrders;
    s.clientOptionBOAlloc = beyondAllocation;
    return s;
}

// A line that no cap reaches below the bounds, with plenty of stock.
Line roomy()
{
    // 50,000,000 lies above 9,999,999, the largest quantity the entry accepts, so that bound is
    // reached before any cap. Stock far above the low level of 5 keeps the look black and the
    // banner empty.
    return line(50000000, 50000000, 50000000, 5, 50000000);
}

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a test with its table purely by
// the _data suffix. Rename both together, or the table is no longer found and QFETCH fails for
// lack of data.
class tst_quantityentry : public QObject
{
    Q_OBJECT

private slots:
    void fromActiveOrder();
    void namedColours();
    void lineColours_data();
    void lineColours();
    void shownQuantity_data();
    void shownQuantity();
    void keystrokes_data();
    void keystrokes();
    void fieldOfTag_data();
    void fieldOfTag();
    void keyFilter_data();
    void keyFilter();
    void instructions_data();
    void instructions();
    void phoneNumbers_data();
    void phoneNumbers();
};

// Goes through a real model, store and context, because Line::fromActiveOrder reads a managed
// object by attribute name. A misspelt key would otherwise go unnoticed.
void tst_quantityentry::fromActiveOrder()
{
    ManagedObjectModel model(QStringLiteral("QuantityTest"), 1);
    EntityDescription &active = model.addEntity(QStringLiteral("ActiveOrder"));
    // These attributes get no default, so an object on which they were not set is the
    // missing-number case tested further down.
    for (const char *key : {"max_computed", "avail_allocation", "avail_inventory", "lowlevelquantity", "ordermax"})
        active.addAttribute(QLatin1String(key), AttributeType::Integer);
    active.addAttribute(QStringLiteral("user_input"), AttributeType::Integer, qint64(0));
    QVERIFY(model.finalize());
    // Declared before the coordinator and the context, so it is destroyed after them and the
    // directory is not removed while they still exist.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PersistentStoreCoordinator coordinator(model);
    QVERIFY(coordinator.addStore(dir.filePath(QStringLiteral("store.sqlite"))));
    ManagedObjectContext context(&coordinator);

    const ManagedObjectPtr full = context.insertObject(QStringLiteral("ActiveOrder"));
    QVERIFY(full);
    // Six different values, so that two swapped attributes can't pass. The input of 12 is above
    // max_computed 10 and must still read 12: reading copies the numbers, and capping is left to
    // the later steps.
    full->setValue(QStringLiteral("user_input"), qint64(12));
    full->setValue(QStringLiteral("max_computed"), qint64(10));
    full->setValue(QStringLiteral("avail_allocation"), qint64(8));
    full->setValue(QStringLiteral("avail_inventory"), qint64(7));
    full->setValue(QStringLiteral("lowlevelquantity"), qint64(3));
    full->setValue(QStringLiteral("ordermax"), qint64(20000000));
    const Line read = Line::fromActiveOrder(*full);
    QCOMPARE(read.userInput, 12);
    QCOMPARE(read.maxComputed, 10);
    QCOMPARE(read.availAllocation, 8);
    QCOMPARE(read.availInventory, 7);
    QCOMPARE(read.lowLevelQuantity, 3);
    QCOMPARE(read.orderMax, 20000000);

    // Missing numbers read 0, which caps an online line to 0.
    const ManagedObjectPtr empty = context.insertObject(QStringLiteral("ActiveOrder"));
    // user_input has a default of 0, which would hide the missing case, so it is cleared
    // explicitly to a null value.
    empty->setValue(QStringLiteral("user_input"), QVariant());
    const Line blank = Line::fromActiveOrder(*empty);
    QCOMPARE(blank.userInput, 0);
    QCOMPARE(blank.maxComputed, 0);
    QCOMPARE(blank.availAllocation, 0);
    QCOMPARE(blank.availInventory, 0);
    QCOMPARE(blank.lowLevelQuantity, 0);
    QCOMPARE(blank.orderMax, 0);
    // Allocation and inventory are both 0 here, and the inventory banner is the one reported. This
    // fixes which of the two comes first.
    QCOMPARE(quantityKeystroke(QStringLiteral("0"), QStringLiteral("5"), 0, blank, online()).banner, kNoInventoryText);
}

// The other tables compare against these named looks, so this test pins the actual colours behind
// them. If only the others existed, a wrong colour would pass on both sides.
void tst_quantityentry::namedColours()
{
    QCOMPARE(black().text, QColor(Qt::black));
    QVERIFY(!black().background.isValid());
    QCOMPARE(gray().text, QColor(0x8E, 0x8E, 0x93));
    QCOMPARE(gray().background, QColor(Qt::white));
    QCOMPARE(gray().highlightedText, QColor(Qt::white));
    QCOMPARE(orange().text, QColor(0xFF, 0x95, 0x00));
    QCOMPARE(orange().background, QColor(Qt::white));
    QCOMPARE(orange().highlightedText, QColor(0x1C, 0x1C, 0x1E));
    QCOMPARE(replaced().background, QColor::fromRgbF(1, 0.6f, 0, 0.75f));
    // Close to orange() but not equal: 0.6 is 153 of 255, while the green part of orange() is
    // 0x95, or 149. The two must not be merged, since one marks stock below the low level and the
    // other stock exactly at it while typing.
    QCOMPARE(lowLevel().text, QColor::fromRgbF(1, 0.6f, 0, 1));
    QCOMPARE(lowLevel().background, QColor(Qt::white));
    QCOMPARE(overOrderMax().background, QColor::fromRgbF(1, 0.6f, 0, 1));
    // The keystroke rows rely on this difference to tell a capped order line from a capped
    // disbursement. The two backgrounds differ in alpha alone, 0.75 against 1.
    QVERIFY(replaced() != overOrderMax());
    QCOMPARE(QLatin1String(kBannerTitle), QLatin1String("Warning"));
}

// The look without any key typed. Each group of rows goes through one mode: first the figures that
// must be above 0 for the line to be orderable, else gray, then the inventory against the low
// level, orange or black.
void tst_quantityentry::lineColours_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<LineLook>("look");

    const QString disb = QStringLiteral("DISBURSEMENT");
    const QString draft = QStringLiteral("DRAFT");
    const QString tmpl = QStringLiteral("TEMPLATE");

    // line(max_computed, avail_allocation, avail_inventory, lowlevelquantity, ordermax)
    QTest::newRow("disbursement, no lot quantity") << line(0, 0, 0, 0, 5) << online(disb) << gray();
    // Maximum and allocation are 0 and the line is still black, so a disbursement looks at the
    // inventory alone: 6 is above the low level of 5.
    QTest::newRow("disbursement, above low level") << line(0, 0, 6, 5, 5) << offline("0", "0", disb) << black();
    // The low level is inclusive here: 5 against 5 is already orange.
    QTest::newRow("disbursement, at low level") << line(0, 0, 5, 5, 5) << online(disb) << orange();

    // Online, maximum, allocation and inventory must all be above 0 before the low level matters.
    // The three gray rows below zero one figure at a time.
    QTest::newRow("new online, above low level") << line(10, 5, 20, 5, 10) << online() << black();
    QTest::newRow("new online, at low level") << line(10, 5, 20, 20, 10) << online() << orange();
    QTest::newRow("new online, under low level") << line(10, 5, 3, 20, 10) << online() << orange();
    QTest::newRow("new online, no maximum") << line(0, 5, 20, 5, 10) << online() << gray();
    QTest::newRow("new online, no allocation") << line(10, 0, 20, 5, 10) << online() << gray();
    // Inventory 0 is also at its low level of 0, yet the answer is gray, so the test for an empty
    // stock has to come before the low-level test.
    QTest::newRow("new online, no inventory") << line(10, 5, 0, 0, 10) << online() << gray();
    // Offline, max_computed is 0 and ignored. With back orders on, an empty stock is no obstacle,
    // but the allocation must still be above 0 unless the second option is on as well.
    QTest::newRow("new offline BO, allocation") << line(0, 5, 0, 0, 10) << offline("1", "0") << black();
    QTest::newRow("new offline BO+alloc, no allocation") << line(0, 0, 0, 0, 10) << offline("1", "1") << black();
    QTest::newRow("new offline BO only, no allocation") << line(0, 0, 20, 0, 10) << offline("1", "0") << gray();
    QTest::newRow("new offline no BO, allocation 5, no inventory")
        << line(0, 5, 0, 0, 10) << offline("0", "0") << gray();
    // The second option does nothing on its own: with back orders off the stock decides, and 3 is
    // under the low level of 5.
    QTest::newRow("new offline no BO, at low level") << line(0, 5, 3, 5, 10) << offline("0", "1") << orange();
    QTest::newRow("new offline no BO, above low level") << line(0, 5, 10, 5, 10) << offline("", "") << black();
    QTest::newRow("new offline no BO, no allocation") << line(0, 0, 10, 5, 10) << offline("0", "0") << gray();
    // The options are on only when exactly "1".
    QTest::newRow("new offline BO \"YES\" counts as off") << line(0, 5, 0, 0, 10) << offline("YES", "1") << gray();

    QTest::newRow("draft online, above low level") << line(10, 1, 1, 0, 10) << online(draft) << black();
    QTest::newRow("template online, at low level") << line(10, 1, 4, 4, 10) << online(tmpl) << orange();
    // A negative maximum is treated like 0, so the test is for above 0, not for different from 0.
    QTest::newRow("draft online, negative maximum") << line(-1, 5, 5, 0, 10) << online(draft) << gray();
    QTest::newRow("draft online, no allocation") << line(10, 0, 5, 0, 10) << online(draft) << gray();
    QTest::newRow("draft online, no inventory") << line(10, 5, 0, 0, 10) << online(draft) << gray();
    QTest::newRow("draft offline BO only, allocation") << line(0, 1, 0, 0, 10) << offline("1", "0", draft) << black();
    QTest::newRow("template offline BO only, no allocation")
        << line(0, 0, 9, 0, 10) << offline("1", "0", tmpl) << gray();
    QTest::newRow("draft offline BO+alloc, stock") << line(0, 1, 1, 0, 10) << offline("1", "1", draft) << black();
    // Differs from a new order, which is black with both options on and no stock at all. A draft
    // or template still needs inventory above 0, so the two branches can't share this condition.
    QTest::newRow("draft offline BO+alloc, no inventory") << line(0, 1, 0, 0, 10) << offline("1", "1", draft) << gray();
    QTest::newRow("template offline no BO, low") << line(0, 2, 2, 5, 10) << offline("0", "0", tmpl) << orange();
    QTest::newRow("template offline no BO, no allocation") << line(0, 0, 2, 0, 10) << offline("0", "0", tmpl) << gray();

    // A mode without a colour rule leaves the starting black alone, although every stock figure is
    // 0 and under the low level of 5.
    QTest::newRow("view keeps black") << line(0, 0, 0, 5, 0) << online(QStringLiteral("VIEW")) << black();
}

void tst_quantityentry::lineColours()
{
    QFETCH(Line, line);
    QFETCH(Situation, situation);
    QFETCH(LineLook, look);
    QCOMPARE(lineLook(line, situation), look);
}

// What a line displays when it is loaded, and which number, if any, goes back into the order. New
// orders and disbursements are capped only once a product is chosen, while drafts and templates
// are capped regardless.
void tst_quantityentry::shownQuantity_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<bool>("productChosen");
    QTest::addColumn<QString>("text");
    // -1 can serve as the marker because no row expects a negative number to be written back; even
    // a negative maximum gives 0.
    QTest::addColumn<qint64>("writeBack"); // -1: nothing written back

    const QString disb = QStringLiteral("DISBURSEMENT");
    const QString draft = QStringLiteral("DRAFT");
    const QString tmpl = QStringLiteral("TEMPLATE");

    // line(max_computed, avail_allocation, avail_inventory, lowlevelquantity, ordermax, user_input)
    QTest::newRow("new online, over maximum") << line(10, 5, 5, 0, 0, 12) << online() << true << "10" << qint64(10);
    // The number goes back even though it did not change, since a new order writes whatever it
    // shows. Compare the draft within its maximum, where nothing is written.
    QTest::newRow("new online, within maximum") << line(10, 5, 5, 0, 0, 8) << online() << true << "8" << qint64(8);
    // Allocation and inventory are 0 and the 8 still stands. Typing a key on such a line would cap
    // it to 0, so display and keystroke follow different rules online.
    QTest::newRow("new online, only max_computed caps")
        << line(10, 0, 0, 0, 0, 8) << online() << true << "8" << qint64(8);
    QTest::newRow("new online, no product chosen")
        << line(10, 5, 5, 0, 0, 12) << online() << false << "12" << qint64(-1);
    // The offline cap depends on the options, and these three rows walk through it. With both on
    // only the order maximum of 10 counts, with back orders alone min(10, 6) = 6, and with back
    // orders off min(10, 6, 4) = 4.
    QTest::newRow("new offline BO+alloc: order maximum")
        << line(0, 0, 0, 0, 10, 12) << offline("1", "1") << true << "10" << qint64(10);
    QTest::newRow("new offline BO: min(ordermax, allocation)")
        << line(0, 6, 0, 0, 10, 12) << offline("1", "0") << true << "6" << qint64(6);
    QTest::newRow("new offline no BO: min of three")
        << line(0, 6, 4, 0, 10, 12) << offline("0", "0") << true << "4" << qint64(4);
    // Guards the number format: printed as a floating-point value with the default precision this
    // would read 1e+06, which is no usable quantity text.
    QTest::newRow("new online, a million is written whole")
        << line(1000000, 5, 5, 0, 0, 2000000) << online() << true << "1000000" << qint64(1000000);
    // For a new order a negative maximum acts as a cap of 0, so 3 becomes 0. A draft with the same
    // maximum of -5 is not capped at all.
    QTest::newRow("new online, negative maximum allows nothing")
        << line(-5, 5, 5, 0, 0, 3) << online() << true << "0" << qint64(0);
    QTest::newRow("new, negative quantity printed signed")
        << line(10, 5, 5, 0, 0, -3) << online() << false << "-3" << qint64(-1);

    // What a draft or template shows is what it saves and sends.
    QTest::newRow("draft online, over maximum")
        << line(10, 5, 5, 0, 0, 12) << online(draft) << false << "10" << qint64(10);
    // A draft is written back only when capping changed the number; 8 is within 10, so nothing is
    // stored.
    QTest::newRow("draft online, within maximum")
        << line(10, 5, 5, 0, 0, 8) << online(draft) << true << "8" << qint64(-1);
    QTest::newRow("template offline BO: min(ordermax, allocation)")
        << line(0, 6, 0, 0, 10, 12) << offline("1", "0", tmpl) << false << "6" << qint64(6);
    QTest::newRow("draft offline no BO: min of three")
        << line(0, 6, 4, 0, 10, 12) << offline("0", "0", draft) << false << "4" << qint64(4);
    QTest::newRow("draft, negative cap is no cap")
        << line(-5, 5, 5, 0, 0, 12) << online(draft) << false << "12" << qint64(-1);
    QTest::newRow("draft, a million is written whole")
        << line(1000000, 5, 5, 0, 0, 1500000) << online(draft) << false << "1000000" << qint64(1000000);
    // Read as unsigned, -3 would be a huge number, exceed the cap and turn into 10. The comparison
    // must stay signed.
    QTest::newRow("draft, negative quantity not unsigned")
        << line(10, 5, 5, 0, 0, -3) << online(draft) << false << "-3" << qint64(-1);

    // A disbursement never exceeds its lot's quantity nor its order maximum.
    QTest::newRow("disbursement, over the lot")
        << line(0, 0, 20, 0, 0, 30) << online(disb) << true << "20" << qint64(20);
    // The cap is min(20, 10) = 10. In the row above the order maximum is 0 and the lot's 20
    // applies, so 0 means that there is no order maximum, not that nothing may be ordered.
    QTest::newRow("disbursement, over the order maximum")
        << line(0, 0, 20, 0, 10, 12) << offline("0", "0", disb) << true << "10" << qint64(10);
    QTest::newRow("disbursement, within") << line(0, 0, 20, 0, 10, 5) << online(disb) << true << "5" << qint64(5);
    QTest::newRow("disbursement, no product chosen")
        << line(0, 0, 20, 0, 0, 30) << online(disb) << false << "30" << qint64(-1);

    QTest::newRow("view writes nothing") << line(0, 0, 0, 0, 0, 12) << online(QStringLiteral("VIEW")) << true << "12"
                                         << qint64(-1);
}

void tst_quantityentry::shownQuantity()
{
    QFETCH(Line, line);
    QFETCH(Situation, situation);
    QFETCH(bool, productChosen);
    QFETCH(QString, text);
    QFETCH(qint64, writeBack);

    // The namespace is required: inside this class the plain name finds the test slot, which takes
    // no arguments.
    const Shown shown = QuantityEntry::shownQuantity(line, situation, productChosen);
    QCOMPARE(shown.text, text);
    if (writeBack < 0) {
        QVERIFY(!shown.writeBack);
    } else {
        QVERIFY(shown.writeBack);
        QCOMPARE(*shown.writeBack, writeBack);
        // Shown text and saved number must agree, so that the user never sees one quantity and
        // orders another.
        QCOMPARE(QString::number(*shown.writeBack), shown.text);
    }
}

// Keys typed one after the other right after the line was selected: the text and banner after each.
void tst_quantityentry::keystrokes_data()
{
    // Keys, texts and banners run in parallel, one entry for each key. The look is checked after
    // the last key only.
    QTest::addColumn<Line>("line");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("banners");
    QTest::addColumn<LineLook>("look");

    const QString disb = QStringLiteral("DISBURSEMENT");
    const QString none;

    // After selection the first digit overwrites the old quantity, so 12 becomes 3. From then on
    // digits are appended, giving 34.
    QTest::newRow("first digit replaces, the next appends")
        << roomy() << online() << "12" << QStringList{"3", "4"} << QStringList{"3", "34"} << QStringList{none, none}
        << black();
    QTest::newRow("leading zero dropped") << roomy() << online() << "12" << QStringList{"0", "5"}
                                          << QStringList{"0", "5"} << QStringList{none, none} << black();
    // A deletion arrives as an empty key. It leaves 12 in place but still counts as the first key,
    // so the 5 that follows is appended to give 125 instead of replacing it.
    QTest::newRow("deletion first uses up the replacement")
        << roomy() << online() << "12" << QStringList{"", "5"} << QStringList{"12", "125"} << QStringList{none, none}
        << black();
    QTest::newRow("deletion never shortens") << roomy() << online() << "12" << QStringList{"3", "", "4"}
                                             << QStringList{"3", "3", "34"} << QStringList{none, none, none} << black();

    // line(max_computed, avail_allocation, avail_inventory, lowlevelquantity, ordermax)
    QTest::newRow("online, no allocation") << line(10, 0, 20, 0, 10) << online() << "0" << QStringList{"7"}
                                           << QStringList{"0"} << QStringList{kNoAllocationText} << gray();
    QTest::newRow("online, no inventory") << line(10, 5, 0, 0, 10) << online() << "0" << QStringList{"7"}
                                          << QStringList{"0"} << QStringList{kNoInventoryText} << gray();
    // The cap is applied on a deletion as well: the text does not shorten, but the 12 left from
    // before is checked again and drops to 0.
    QTest::newRow("online, no allocation, deletion key")
        << line(10, 0, 20, 0, 10) << online() << "12" << QStringList{""} << QStringList{"0"}
        << QStringList{kNoAllocationText} << gray();
    // 1 passes, then 12 exceeds 10 and is replaced by 10. Allocation and inventory are above 0, so
    // the general replacement banner is used rather than one that names a shortage.
    QTest::newRow("online, over max_computed")
        << line(10, 50, 50, 5, 100) << online() << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{none, kReplacedText} << replaced();
    QTest::newRow("online, negative maximum") << line(-5, 5, 5, 0, 10) << online() << "0" << QStringList{"3"}
                                              << QStringList{"0"} << QStringList{kReplacedText} << replaced();
    // Only a figure of 0 caps to 0 online; an overdrawn one leaves max_computed the cap.
    QTest::newRow("online, negative allocation, within max_computed")
        << line(10, -3, 20, 0, 10) << online() << "0" << QStringList{"7"} << QStringList{"7"} << QStringList{none}
        << black();
    // 12 is still cut to max_computed, but a negative allocation explains the cut, so its banner
    // takes the place of the replacement text and the look is gray.
    QTest::newRow("online, negative allocation, over max_computed")
        << line(10, -3, 20, 0, 10) << online() << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{none, kNoAllocationText} << gray();
    // The low level of -5 is chosen to lie under the inventory of -2, which keeps the low-level
    // warning out of this row. The next row raises it to 3 and gets the warning.
    QTest::newRow("online, negative inventory, over max_computed")
        << line(10, 5, -2, -5, 10) << online() << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{none, kNoInventoryText} << gray();
    QTest::newRow("online, negative inventory under the low level, within max_computed")
        << line(10, 5, -2, 3, 10) << online() << "0" << QStringList{"4"} << QStringList{"4"}
        << QStringList{kLowLevelText} << lowLevel();
    // No banner, as nothing was cut and the stock is above its low level, yet the line is gray. A
    // negative allocation in the same position leaves it black.
    QTest::newRow("online, negative inventory, within max_computed")
        << line(10, 5, -2, -5, 10) << online() << "0" << QStringList{"4"} << QStringList{"4"} << QStringList{none}
        << gray();
    // With both figures negative the inventory banner wins, the same order of precedence as when
    // both are 0.
    QTest::newRow("online, both negative, over max_computed")
        << line(6, -1, -1, -9, 10) << online() << "0" << QStringList{"9"} << QStringList{"6"}
        << QStringList{kNoInventoryText} << gray();
    QTest::newRow("offline no BO: min of three") << line(0, 8, 5, 0, 10) << offline("0", "0") << "0" << QStringList{"7"}
                                                 << QStringList{"5"} << QStringList{kReplacedText} << replaced();
    // Both options on make the order maximum the only cap, so 7 stands without a banner. The line
    // is gray nonetheless because there is no stock.
    QTest::newRow("offline BO+alloc, within order maximum")
        << line(0, 0, 0, 0, 10) << offline("1", "1") << "0" << QStringList{"7"} << QStringList{"7"} << QStringList{none}
        << gray();
    QTest::newRow("offline BO+alloc, over order maximum")
        << line(0, 0, 0, 0, 10) << offline("1", "1") << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{none, kNoInventoryText} << gray();
    QTest::newRow("offline BO only: min(ordermax, allocation)")
        << line(0, 6, 30, 0, 10) << offline("1", "0") << "0" << QStringList{"9"} << QStringList{"6"}
        << QStringList{kReplacedText} << replaced();
    QTest::newRow("offline BO only, allocation 0")
        << line(0, 0, 30, 0, 10) << offline("1", "0") << "0" << QStringList{"9"} << QStringList{"0"}
        << QStringList{kNoAllocationText} << gray();
    // With the options off the cap is min(100, 8, 5) = 5. Had "YES" counted as on, only the order
    // maximum of 100 would apply and the 7 would survive.
    QTest::newRow("offline BO \"YES\" counts as off")
        << line(0, 8, 5, 0, 100) << offline("YES", "1") << "0" << QStringList{"7"} << QStringList{"5"}
        << QStringList{kReplacedText} << replaced();
    // The warning comes with every key, not just the first. 12 is more than the 3 in stock and is
    // still accepted, because online a positive inventory does not cap the quantity.
    QTest::newRow("low level on every key")
        << line(100, 50, 3, 5, 100) << online() << "0" << QStringList{"1", "2"} << QStringList{"1", "12"}
        << QStringList{kLowLevelText, kLowLevelText} << lowLevel();
    // Exactly at the low level the line turns orange but no warning appears; the banner needs the
    // stock to be under it.
    QTest::newRow("at the low level") << line(100, 50, 5, 5, 100) << online() << "0" << QStringList{"4"}
                                      << QStringList{"4"} << QStringList{none} << orange();

    // Keys 1 to 8 in turn. The first seven build 1234567; the eighth would give 12345678, which is
    // held at 9999999. No banner is expected, because the bound is not one of the order's caps.
    QStringList eight, eightTexts, eightBanners;
    for (int i = 1; i <= 8; ++i) {
        eight << QString::number(i);
        eightTexts << (i < 8 ? QStringLiteral("1234567").left(i) : QStringLiteral("9999999"));
        eightBanners << none;
    }
    QTest::newRow("eight digits stop at seven nines")
        << roomy() << online() << "0" << eight << eightTexts << eightBanners << black();
    // The pasted number does not fit in 64 bits, so it must not wrap to something small or
    // negative. It also exceeds max_computed 20,000,000, which is why the replacement banner shows
    // here although the text ends at the bound.
    QTest::newRow("a long paste stops at seven nines")
        << line(20000000, 50, 50, 0, 0) << online() << "0" << QStringList{"99999999999999999999999999"}
        << QStringList{"9999999"} << QStringList{kReplacedText} << replaced();
    QTest::newRow("a cap of a million is written whole")
        << line(1000000, 5000000, 5000000, 0, 0) << online() << "0" << QStringList{"2000000"} << QStringList{"1000000"}
        << QStringList{kReplacedText} << replaced();
    // A negative quantity counts as 0 as soon as a key arrives, and the 5 then follows that 0 as a
    // plain 5.
    QTest::newRow("a negative shown quantity reads 0") << roomy() << online() << "-3" << QStringList{"", "5"}
                                                       << QStringList{"0", "5"} << QStringList{none, none} << black();

    // Only the digits 0-9 are quantity keys.
    const QStringList notDigits{"-3", " 3", "3 ", "3a", "+3", "3.5", "\u0663", "\uFF13", "\t3", "a"};
    // The list includes an Arabic-Indic and a fullwidth 3, which QChar::isDigit accepts, so the
    // code can't rely on that test. Each key is sent twice, to cover both the replacing and the
    // appending state.
    for (const QString &key : notDigits) {
        // Percent encoding keeps the row names in ASCII and makes spaces and tabs visible in the
        // test output.
        QTest::addRow("not a digit %s", qPrintable(key.toUtf8().toPercentEncoding()))
            << roomy() << online() << "12" << QStringList{key, key} << QStringList{"12", "12"}
            << QStringList{none, none} << black();
    }

    // A disbursement takes at most its lot's quantity and its order maximum, capped before the
    // low-level warning.
    QTest::newRow("disbursement, no order maximum, within the lot")
        << line(0, 0, 20, 0, 0) << online(disb) << "0" << QStringList{"1", "5"} << QStringList{"1", "15"}
        << QStringList{none, none} << black();
    // 30 exceeds the lot's 20. A disbursement marks the cut with overOrderMax() even when the lot
    // and not the order maximum caused it; other orders use replaced().
    QTest::newRow("disbursement, no order maximum, over the lot")
        << line(0, 0, 20, 0, 0) << online(disb) << "0" << QStringList{"3", "0"} << QStringList{"3", "20"}
        << QStringList{none, kReplacedText} << overOrderMax();
    QTest::newRow("disbursement, over the order maximum")
        << line(0, 0, 20, 0, 10) << offline("0", "0", disb) << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{none, kReplacedText} << overOrderMax();
    // The stock of 20 is under its low level of 30, so 1 brings the low-level warning. 12 is then
    // cut to 10, and the replacement banner and look take precedence over that warning.
    QTest::newRow("disbursement, low lot over the order maximum")
        << line(0, 0, 20, 30, 10) << online(disb) << "0" << QStringList{"1", "2"} << QStringList{"1", "10"}
        << QStringList{kLowLevelText, kReplacedText} << overOrderMax();
    QTest::newRow("disbursement, empty lot") << line(0, 0, 0, 0, 10) << online(disb) << "0" << QStringList{"3"}
                                             << QStringList{"0"} << QStringList{kNoInventoryText} << gray();
    QTest::newRow("disbursement, only the bounds beyond the lot")
        << line(0, 0, 50000000, 0, 0) << online(disb) << "0" << QStringList{"12345678"} << QStringList{"9999999"}
        << QStringList{none} << black();
}

void tst_quantityentry::keystrokes()
{
    QFETCH(Line, line);
    QFETCH(Situation, situation);
    QFETCH(QString, shown);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, banners);
    QFETCH(LineLook, look);
    QCOMPARE(texts.size(), keys.size());
    QCOMPARE(banners.size(), keys.size());

    // 0 is the state right after a line was selected, in which the next digit replaces the
    // quantity.
    qint64 observable = 0;
    Keystroke last;
    // The text and the observable value are handed on to the next call, while line and situation
    // stay fixed. Using the returned text, not the raw key, lets a capped quantity be the base for
    // the next digit.
    for (int i = 0; i < keys.size(); ++i) {
        last = quantityKeystroke(shown, keys.at(i), observable, line, situation);
        QCOMPARE(last.text, texts.at(i));
        QCOMPARE(last.banner, banners.at(i));
        QCOMPARE(last.stored, texts.at(i).toLongLong());
        // Every key leaves the value at 1, including deletions and refused characters, which is
        // what ends the replacing state.
        QCOMPARE(last.keyboardObservable, 1);
        shown = last.text;
        observable = last.keyboardObservable;
    }
    QCOMPARE(last.look, look);
}

// Tags without a field of their own fall back to Quantity, so an unknown tag gets the strictest
// handling. 699 and 711 sit just outside the notification range 700 to 710, and 506 between two
// request fields.
void tst_quantityentry::fieldOfTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Field>("field");
    QTest::newRow("1002") << 1002 << Field::Instructions;
    QTest::newRow("503") << 503 << Field::RequestEmail;
    QTest::newRow("505") << 505 << Field::RequestSms;
    QTest::newRow("507") << 507 << Field::RequestFax;
    QTest::newRow("403") << 403 << Field::Prototype;
    QTest::newRow("700") << 700 << Field::NotificationTarget;
    QTest::newRow("704") << 704 << Field::NotificationTarget;
    QTest::newRow("710") << 710 << Field::NotificationTarget;
    QTest::newRow("699") << 699 << Field::Quantity;
    QTest::newRow("711") << 711 << Field::Quantity;
    QTest::newRow("506") << 506 << Field::Quantity;
    QTest::newRow("0") << 0 << Field::Quantity;
}

void tst_quantityentry::fieldOfTag()
{
    QFETCH(int, tag);
    QFETCH(Field, field);
    QCOMPARE(QuantityEntry::fieldOfTag(tag), field);
}

// Shows which fields the edit lock and the line selection guard: quantity needs an unlocked form
// and a selected line with text, instructions only an unlocked form, and the contact fields
// neither.
void tst_quantityentry::keyFilter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<QString>("selectedText");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("quantity"); // the quantity shown after the key; empty: no quantity step

    const QString none;
    QTest::newRow("target, locked, no line") << 700 << true << false << none << "a@x"
                                             << "b" << true << none;
    QTest::newRow("last target") << 710 << true << false << none << ""
                                 << "\n"
                                 << true << none;
    QTest::newRow("prototype field") << 403 << true << false << none << ""
                                     << "x" << true << none;
    // 40 characters are in place and one more is accepted, so the limit that applies to the phone
    // fields must not reach the e-mail field.
    QTest::newRow("request e-mail") << 503 << true << false << none << repeated('a', 40) << "b" << true << none;
    QTest::newRow("mobile, full") << 505 << false << true << "12"
                                  << "0123456789"
                                  << "5" << false << none;
    QTest::newRow("fax, deletion while locked") << 507 << true << false << none << "0123456789"
                                                << "" << true << none;

    QTest::newRow("quantity, locked") << 0 << true << true << "12"
                                      << ""
                                      << "5" << false << none;
    QTest::newRow("quantity, no line selected") << 0 << false << false << none << ""
                                                << "5" << false << none;
    // A selected line whose quantity text is empty is refused just like no selection at all, so
    // checking that a selection exists is not enough.
    QTest::newRow("quantity, empty quantity text") << 0 << false << true << ""
                                                   << ""
                                                   << "5" << false << none;
    QTest::newRow("quantity, line break") << 0 << false << true << "12"
                                          << ""
                                          << "\n"
                                          << false << none;
    QTest::newRow("quantity, digit") << 0 << false << true << "12"
                                     << ""
                                     << "5" << true << "5";
    // The deletion is accepted, yet the quantity step answers with the unchanged 12, in line with
    // the rule that a deletion does not shorten.
    QTest::newRow("quantity, deletion") << 0 << false << true << "12"
                                        << ""
                                        << "" << true << "12";
    // One past the last target tag: a notification field would accept this key without a line,
    // whereas the quantity field refuses it.
    QTest::newRow("past the targets is a quantity") << 711 << false << false << none << ""
                                                    << "5" << false << none;

    QTest::newRow("instructions, locked") << 1002 << true << true << "12"
                                          << ""
                                          << "a" << false << none;
    QTest::newRow("instructions, no line selected") << 1002 << false << false << none << "abc"
                                                    << "d" << true << none;
    QTest::newRow("instructions, line break") << 1002 << false << false << none << "abc"
                                              << "\n"
                                              << false << none;
    QTest::newRow("instructions, full") << 1002 << false << true << "12" << repeated('a', 25) << "b" << false << none;
}

void tst_quantityentry::keyFilter()
{
    QFETCH(int, tag);
    QFETCH(bool, locked);
    QFETCH(bool, hasSelection);
    QFETCH(QString, selectedText);
    QFETCH(QString, current);
    QFETCH(QString, replacement);
    QFETCH(bool, accept);
    QFETCH(QString, quantity);

    KeyContext context;
    context.locked = locked;
    // Left unset when no line is selected, which is a different case from a selected line with an
    // empty text.
    if (hasSelection)
        context.selectedText = selectedText;
    context.keyboardObservable = 0;
    context.line = roomy();
    context.situation = online();
    // An insertion at the end that covers no characters. The deletion rows therefore differ only
    // by their empty replacement, which the quantity and phone rules take as the sign of a
    // deletion.
    const Change change{current, int(current.size()), 0, replacement};

    const FieldAnswer answer = shouldChange(tag, change, context);
    QCOMPARE(answer.accept, accept);
    QVERIFY(!answer.text);
    if (quantity.isEmpty()) {
        QVERIFY(!answer.quantity);
    } else {
        QVERIFY(answer.quantity);
        QCOMPARE(answer.quantity->text, quantity);
        QCOMPARE(answer.quantity->stored, quantity.toLongLong());
    }
}

void tst_quantityentry::instructions_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("text"); // null: the filter put no text in place

    // Must stay null rather than empty: the test uses isNull() to tell that no text was put in
    // place from a text that was.
    const QString none;
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString full = repeated('a', 25);
    const QString longer = repeated('b', 30);

    QTest::newRow("typing into an empty field") << "" << 0 << 0 << "a" << true << none;
    QTest::newRow("the 25th character") << repeated('a', 24) << 24 << 0 << "a" << true << none;
    QTest::newRow("a 26th character is refused") << full << 25 << 0 << "a" << false << none;
    QTest::newRow("a one-character deletion at 25") << full << 24 << 1 << "" << true << none;
    // A paste that is too long is refused as a change, and the answer carries the shortened text
    // to put in the field instead. Both parts are needed, or the field would hold too much or
    // nothing.
    QTest::newRow("a paste of 30 into an empty field") << "" << 0 << 0 << longer << false << repeated('b', 25);
    QTest::newRow("a paste at the end keeps what fits")
        << twenty << 20 << 0 << "0123456789" << false << twenty + "01234";
    // Five places are free, so 01234 goes in at position 5 and the 15 characters behind it are
    // kept: 5 + 5 + 15 = 25. Cutting the end of the combined text would lose part of the existing
    // instructions.
    QTest::newRow("a paste in the middle keeps the rest")
        << twenty << 5 << 0 << "0123456789" << false << "ABCDE01234FGHIJKLMNOPQRST";
    QTest::newRow("a paste into a full text is refused") << full << 25 << 0 << "xyz" << false << none;
    QTest::newRow("a paste into a longer text is refused") << longer << 30 << 0 << "xyz" << false << none;
    QTest::newRow("a paste that fits") << twenty << 20 << 0 << "12345" << true << none;
    QTest::newRow("a paste replacing as much") << full << 0 << 3 << "xyz" << true << none;
    // The limit applies to the result, 25 - 3 + 1 = 23, so a full text does not block typing over
    // a selection.
    QTest::newRow("typing over a selection of 3 in a full text") << full << 0 << 3 << "x" << true << none;
    // 29 is still over the limit, but deleting a single character is let through so that a text
    // stored too long can be shortened step by step. The cut of two in the next row gets no such
    // exception.
    QTest::newRow("a longer text loses one character") << longer << 29 << 1 << "" << true << none;
    QTest::newRow("a longer text refuses a two-character cut") << longer << 28 << 2 << "" << false << none;
    QTest::newRow("a longer text refuses typing") << longer << 30 << 0 << "x" << false << none;
    // Each emoji takes two UTF-16 units and only one place is free. Half a surrogate pair would be
    // an invalid character, so nothing is taken and the old 24 characters come back.
    QTest::newRow("a cut paste never splits a character")
        << repeated('a', 24) << 24 << 0 << QStringLiteral("\U0001F600\U0001F600") << false << repeated('a', 24);
    // From position 23 only 2 characters exist, so the result would be 25 - 2 + 3 = 26 and is
    // refused. Trusting the given length of 10 would wrongly arrive at 18.
    QTest::newRow("a range past the text counts what it covers") << full << 23 << 10 << "xyz" << false << none;
}

void tst_quantityentry::instructions()
{
    QFETCH(QString, current);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(bool, accept);
    QFETCH(QString, text);

    const FieldAnswer answer = instructionsChange({current, start, length, replacement});
    QCOMPARE(answer.accept, accept);
    QVERIFY(!answer.quantity);
    if (text.isNull()) {
        QVERIFY(!answer.text);
    } else {
        QVERIFY(answer.text);
        QCOMPARE(*answer.text, text);
        QVERIFY(answer.text->size() <= kInstructionsLength);
    }
    // Through the key filter the same answer comes back, with or without a selected line.
    KeyContext context;
    // The default context is unlocked and has no selected line, and neither fact may change the
    // answer for this field.
    const FieldAnswer filtered = shouldChange(1002, {current, start, length, replacement}, context);
    QCOMPARE(filtered.accept, answer.accept);
    QCOMPARE(filtered.text, answer.text);
}

void tst_quantityentry::phoneNumbers_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accept");

    QTest::newRow("first digit") << ""
                                 << "5" << true;
    QTest::newRow("the 10th character") << "012345678"
                                        << "9" << true;
    QTest::newRow("an 11th is refused") << "0123456789"
                                        << "1" << false;
    QTest::newRow("deletion of a full field") << "0123456789"
                                              << "" << true;
    // A stored number of 13 characters can still be shortened, because a deletion passes whatever
    // the length.
    QTest::newRow("deletion of a longer stored number") << "0123456789012"
                                                        << "" << true;
    // The limit looks at the length before the change: 9 is under 10, so the whole paste goes in
    // and leaves 14 characters. The next row starts at 10 and is refused.
    QTest::newRow("a paste into a short field is whole") << "012345678"
                                                         << "12345" << true;
    QTest::newRow("a paste into a full field") << "0123456789"
                                               << "12" << false;
}

void tst_quantityentry::phoneNumbers()
{
    QFETCH(QString, current);
    QFETCH(QString, replacement);
    QFETCH(bool, accept);

    // Turns an empty replacement into the removal of the last character. An empty field has
    // nothing to remove, so the count stays 0 and the start can't become negative.
    const int deleted = replacement.isEmpty() && !current.isEmpty() ? 1 : 0;
    const Change change{current, int(current.size()) - deleted, deleted, replacement};
    QCOMPARE(phoneChange(change).accept, accept);
    KeyContext locked;
    locked.locked = true; // the number fields are not behind the edit lock
    // Both number fields must give the answer that phoneChange gives directly, and must supply
    // neither a replacement text nor a quantity.
    for (int tag : {505, 507}) {
        const FieldAnswer answer = shouldChange(tag, change, locked);
        QCOMPARE(answer.accept, accept);
        QVERIFY(!answer.text && !answer.quantity);
    }
}

// Runs on QCoreApplication, so no display is needed; QColor is a plain value type and works
// without a GUI application. The moc output included below is required because the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(tst_quantityentry)
#include "tst_quantityentry.moc"
