/*
 * Checks the order screen's table model by giving it hand-built inputs and comparing the rows,
 * texts, heights, flags and tags it returns. A test builds its own Rig, sets options on the state
 * record, the session and the screen values, then takes inputs() and passes the result to the
 * model's free functions. Building rows is expected to change nothing. The changes belong to
 * separate step functions such as countLines, carrierBuilt, requestFormBuilt and padBuilt, which
 * are tested for what they write and what they leave alone. Slots ending in _data supply the table
 * of cases that Qt Test feeds, one row at a time, to the slot of the same name without the ending.
 */
#include "../OrderEntryFixture.h"

#include "orderentry/screen/OrderCellId.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/QuantityEntry.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStandardPaths>

using namespace OrderScreenModel;

namespace {

// Options, locks and the accepted flag are texts, not booleans, and the model compares them
// exactly: sectionCount expects "yes" in lower case to count as off. An unset option is a null
// text and also reads as off.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// A state record, a store and the screen's own values, turned into the model's inputs.
struct Rig
{
    OrderEntryFixture f;
    OrderScreenSession session;
    OrderScreenState screen;
    // The handles in order and lines are declared after the fixture that inserted their objects.
    // C++ destroys members in reverse order, so the handles are released before the fixture goes.
    ManagedObjectPtr order;
    QList<ManagedObjectPtr> lines;
    // Says that a stored order is a disbursement, independently of the mode and of the order's
    // status text. Nothing in the rig derives it, so a test that needs it must set it: with "VIEW"
    // and true, the carrier and instructions sections lose their rows.
    bool disbursementView = false;
    bool online = true;
    QString language = QStringLiteral("en-CA");

    AppState &state() { return f.state; }

    // Takes a snapshot that is partly live. The state and session go in as pointers, so later
    // changes to them show through inputs taken earlier, while the screen values, the order
    // handle, the list of lines and the flags are copied. Change those copied members before
    // calling this, or call it again afterwards. The rig must outlive the result.
    OrderScreenInputs inputs() const
    {
        OrderScreenInputs in;
        in.state = &f.state;
        in.session = &session;
        in.screen = screen;
        in.order = order;
        in.disbursementView = disbursementView;
        in.lines = lines;
        in.online = online;
        in.preferredLanguage = language;
        // A fixed day keeps the expected texts independent of the machine's clock: newHeader
        // expects "05-03-2024" from this value, day first.
        in.today = QDate(2024, 3, 5);
        // A fixed zone makes conversions from UTC repeatable on any machine. It also has summer
        // time, which viewPad uses to tell "EST" from "EDT".
        in.zone = QTimeZone("America/Toronto");
        return in;
    }

    void ship(const QVariantMap &dictionary) { f.state.setGlobalHcpDictionary(dictionary); }

    // Inserts a row being edited and appends its handle to lines, so call order decides the row
    // index in the lines section. The four numbers are positional: quantity entered, computed
    // maximum, allocation, inventory. For example line("A", "a", 12, 10) enters 12 against a
    // maximum of 10 and so exercises the cap. The returned handle is the same object that lines
    // holds, not a copy.
    ManagedObjectPtr line(const QString &name, const QString &description, qint64 userInput = 0,
                          qint64 maxComputed = 100, qint64 allocation = 50, qint64 inventory = 50)
    {
        ManagedObjectPtr row = f.insert(QStringLiteral("ActiveOrder"), {{"productname", name},
                                                                        {"productdescription", description},
                                                                        {"productlotnumber", "LOT1"},
                                                                        {"user_input", userInput},
                                                                        {"max_computed", maxComputed},
                                                                        {"avail_allocation", allocation},
                                                                        {"avail_inventory", inventory},
                                                                        {"lowlevelquantity", 5},
                                                                        {"ordermax", 20}});
        lines << row;
        return row;
    }

    // Makes the stored order that inputs() hands over. A second call replaces the order, and line
    // items added to the earlier one do not move across.
    ManagedObjectPtr storedOrder(const QList<QPair<QString, QVariant>> &values)
    {
        order = f.insert(QStringLiteral("Order"), values);
        return order;
    }

    // Adds a line item to the stored order's relation. storedOrder() must have run first, because
    // the order handle is dereferenced without a check. These items are the source of the lines in
    // "VIEW" mode, whereas line() feeds the modes that edit an order.
    void item(const QString &name, const QString &description, qint64 quantity, const QString &lot = QString())
    {
        ManagedObjectPtr item = f.insert(QStringLiteral("OrderLineItem"), {{"stored_product_name", name},
                                                                           {"stored_product_description", description},
                                                                           {"productlotnumber", lot},
                                                                           {"quantityordered", quantity}});
        order->addObject(QStringLiteral("toOrderDetails"), item);
    }
};

// A complete ship-to with just the facility and the suite left open, as those two have length
// rules. The second and third address lines and the fax are deliberately empty, so the expected
// address proves that empty values leave no blank line and no caption behind.
QVariantMap dictionary(const QString &facility, const QString &suite)
{
    return {{"firstname", "Ann"},       {"lastname", "Smith"}, {"facility", facility},  {"suite", suite},
            {"address1", "12 Main St"}, {"address2", ""},      {"address3", ""},        {"city", "Toronto"},
            {"province", "ON"},         {"postal", "M5V 1A1"}, {"phone", "4165550100"}, {"fax", ""},
            {"email", "dr@x.ca"}};
}

// Produces a genuine PNG as base64 text, so a stored signature can be an image instead of pen
// points. The 8 by 8 size is what viewPadWithAPhoto expects back after decoding, so change both
// together.
QString pngSignature()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    // The buffer writes into the byte array it is given by pointer, so the array has to be
    // declared first and outlive it. It must also be open for writing before the image is saved,
    // or the array would stay empty.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Looks for one change that agrees in section, row, tag, property and value together. It ignores
// position in the list, and a single match is enough, so it proves that a change is present but
// not that it is unique.
bool hasChange(const QList<ViewChange> &changes, int section, int row, int tag, ViewChange::Property property,
               bool value)
{
    return std::any_of(changes.cbegin(), changes.cend(), [&](const ViewChange &c) {
        return c.section == section && c.row == row && c.tag == tag && c.property == property && c.value == value;
    });
}

// Used for the opposite question: a negated call proves that a section was left out of the change
// list entirely, whatever row, tag or property a change might have named.
bool touches(const QList<ViewChange> &changes, int section)
{
    return std::any_of(changes.cbegin(), changes.cend(), [&](const ViewChange &c) { return c.section == section; });
}

} // namespace

// The order screen's table as data: sections, rows, texts, states, heights, the edit lock and the
// record changes of building rows.
class tst_orderscreenmodel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. Test mode sends the standard paths to separate
    // test locations, so whatever is stored there by the tests stays away from the user's own
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The table has 2 sections until an HCP or a product is chosen. Draft, view and template count
    // as chosen already. After that there are 6, or 7 when scheduling adds the repeat section,
    // which pushes the signature from index 5 to 6. The signature index follows the scheduling
    // option even while the table is short: the first case has 2 sections and still answers 6.
    void sectionCount_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hcpChosen");
        QTest::addColumn<QString>("productChosen");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("signature");

        QTest::newRow("new, nothing chosen") << QString() << QString() << QString() << kYes << 2 << 6;
        QTest::newRow("new, HCP chosen, scheduling") << QString() << "NEW" << QString() << kYes << 7 << 6;
        QTest::newRow("new, product chosen") << QString() << QString() << "NEW" << kNo << 6 << 5;
        QTest::newRow("new, from HCP") << QString() << "FROMHCP" << QString() << QString() << 6 << 5;
        QTest::newRow("disbursement, nothing chosen") << "DISBURSEMENT" << QString() << QString() << kYes << 2 << 5;
        // A disbursement has no repeat section even with the scheduling option on, so the expected
        // count is 6 and not 7, with the signature at 5.
        QTest::newRow("disbursement never schedules") << "DISBURSEMENT"
                                                      << "NEW" << QString() << kYes << 6 << 5;
        QTest::newRow("disbursement, product") << "DISBURSEMENT" << QString() << "EXISTING" << kNo << 6 << 5;
        QTest::newRow("draft, scheduling") << "DRAFT" << QString() << QString() << kYes << 7 << 6;
        QTest::newRow("draft") << "DRAFT"
                               << "EXISTING"
                               << "NEW" << kNo << 6 << 5;
        QTest::newRow("view, scheduling") << "VIEW" << QString() << QString() << kYes << 7 << 6;
        QTest::newRow("view") << "VIEW" << QString() << QString() << kNo << 6 << 5;
        QTest::newRow("template, scheduling") << "TEMPLATE" << QString() << QString() << kYes << 7 << 6;
        QTest::newRow("scheduling option in lower case is off")
            << "TEMPLATE" << QString() << QString() << "yes" << 6 << 5;
    }

    // Counts the sections by two routes, numberOfSections() and the built list, which have to
    // agree because a view may ask either. The signature index is checked against the repeat
    // section as well: index 6 is correct exactly when that section exists.
    void sectionCount()
    {
        QFETCH(QString, mode);
        QFETCH(QString, hcpChosen);
        QFETCH(QString, productChosen);
        QFETCH(QString, schedule);
        QFETCH(int, sections);
        QFETCH(int, signature);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(hcpChosen);
        rig.state().setGlobalProductChosen(productChosen);
        rig.state().setClientOptionCanScheduleOrders(schedule);
        const OrderScreenInputs in = rig.inputs();

        QCOMPARE(numberOfSections(in), sections);
        QCOMPARE(signatureSection(in), signature);
        QCOMPARE(hasRepeatSection(in), signature == 6);
        const QList<TableSection> built = OrderScreenModel::sections(in);
        QCOMPARE(built.size(), sections);
        QCOMPARE(numberOfRows(in, OrderSection::Header), 1);
        QCOMPARE(numberOfRows(in, OrderSection::ShipTo), 2);
        // Sections the table does not have hold no rows.
        QCOMPARE(numberOfRows(in, sections), 0);
        // The index equal to the section count, tested just above, is the first one past the end,
        // and -1 lies before the start. Both have to give 0 rows instead of reading outside the
        // table.
        QCOMPARE(numberOfRows(in, -1), 0);
        // While the user is still choosing, the lines section is not part of the table, so it
        // reports 0 rows. In the longer table the last section has to open with a signature cell.
        // The name is compared as a prefix, which leaves room for a longer cell name.
        if (sections == OrderSection::kChoosingCount)
            QCOMPARE(numberOfRows(in, OrderSection::Lines), 0);
        else
            QVERIFY(built.last().rows.first().cellIdentifier.startsWith(OrderCellId::name(OrderCellId::Signature)));
    }

    // The carrier section grows in steps: the carrier row, then the notification switch if the
    // acknowledgement option is on, then the targets if notifications are on, and last a row for
    // adding a target. "VIEW" stops after the carrier, and a disbursement has no rows at all. With
    // two targets that makes 1 + 1 + 2 + 1 = 5 rows. Five stored targets also make 5, as three are
    // shown and the add row goes.
    void section4Rows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("disbursementView");
        QTest::addColumn<QString>("acknowledgement");
        QTest::addColumn<bool>("notifications");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("identifiers");

        const QStringList two{"a@x", "b@y"};
        QTest::newRow("view with everything on")
            << "VIEW" << false << kYes << true << two << 1 << QStringList{OrderCellId::name(OrderCellId::Carrier)};
        QTest::newRow("acknowledgement off")
            << QString() << false << kNo << false << two << 1 << QStringList{OrderCellId::name(OrderCellId::Carrier)};
        QTest::newRow("acknowledgement on") << QString() << false << kYes << false << two << 2
                                            << QStringList{OrderCellId::name(OrderCellId::Carrier),
                                                           OrderCellId::name(OrderCellId::ShippingNotification)};
        QTest::newRow("notifications, two targets")
            << "DRAFT" << false << kYes << true << two << 5
            << QStringList{OrderCellId::name(OrderCellId::Carrier),
                           OrderCellId::name(OrderCellId::ShippingNotification), OrderCellId::name(OrderCellId::Target),
                           OrderCellId::name(OrderCellId::Target), OrderCellId::name(OrderCellId::NewTarget)};
        QTest::newRow("notifications, no target") << QString() << false << kYes << true << QStringList() << 3
                                                  << QStringList{OrderCellId::name(OrderCellId::Carrier),
                                                                 OrderCellId::name(OrderCellId::ShippingNotification),
                                                                 OrderCellId::name(OrderCellId::NewTarget)};
        // At three targets the row that adds one goes.
        QTest::newRow("notifications, five targets shown as three")
            << QString() << false << kYes << true << QStringList{"a", "b", "c", "d", "e"} << 5
            << QStringList{OrderCellId::name(OrderCellId::Carrier),
                           OrderCellId::name(OrderCellId::ShippingNotification), OrderCellId::name(OrderCellId::Target),
                           OrderCellId::name(OrderCellId::Target), OrderCellId::name(OrderCellId::Target)};
        QTest::newRow("disbursement") << "DISBURSEMENT" << false << kYes << true << two << 0 << QStringList();
        QTest::newRow("stored disbursement") << "VIEW" << true << kYes << false << two << 0 << QStringList();
    }

    // Compares the row count, the identifiers of the built rows and the result of cellIdentifier()
    // for the same index. The view can take a row's type from either function, so a disagreement
    // would put values into the wrong kind of cell.
    void section4Rows()
    {
        QFETCH(QString, mode);
        QFETCH(bool, disbursementView);
        QFETCH(QString, acknowledgement);
        QFETCH(bool, notifications);
        QFETCH(QStringList, targets);
        QFETCH(int, rows);
        QFETCH(QStringList, identifiers);
        Rig rig;
        rig.state().setGlobalMode(mode);
        // A new request with nothing chosen ends after two sections, so without this choice the
        // cases with a null mode would find no carrier section to test.
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShipAcknowlegement(acknowledgement);
        rig.disbursementView = disbursementView;
        rig.screen.isShippingNotificationEnabled = notifications;
        rig.screen.targetNotificationList = targets;
        const OrderScreenInputs in = rig.inputs();

        QCOMPARE(numberOfRows(in, OrderSection::Carrier), rows);
        QStringList built;
        int highestTag = 0;
        for (int r = 0; r < rows; ++r) {
            const TableRow row = OrderScreenModel::row(in, OrderSection::Carrier, r);
            QCOMPARE(row.cellIdentifier, cellIdentifier(in, OrderSection::Carrier, r));
            built << row.cellIdentifier;
            // Rows without a field tag have no such entry, and a missing value converts to 0. They
            // therefore never raise the maximum, which is taken over the target rows alone.
            highestTag = std::max(highestTag, row.values.value(kFieldTag).toInt());
        }
        QCOMPARE(built, identifiers);
        QVERIFY(highestTag <= OrderViewTag::TargetTagBase + 10);
        // The index right after the last row has to give an empty row, recognisable by its empty
        // identifier, and must not read past the target list.
        QVERIFY(OrderScreenModel::row(in, OrderSection::Carrier, rows).cellIdentifier.isEmpty());
    }

    // The instructions row goes when the mask option is on or when the order is a disbursement,
    // whether new by mode or stored by flag. The section itself keeps its index, so the sections
    // after it do not move.
    void instructionsRows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("disbursementView");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("rows");
        QTest::newRow("new") << QString() << false << kNo << 1;
        QTest::newRow("masked") << QString() << false << kYes << 0;
        QTest::newRow("disbursement") << "DISBURSEMENT" << false << kNo << 0;
        QTest::newRow("stored disbursement") << "VIEW" << true << kNo << 0;
        QTest::newRow("view") << "VIEW" << false << kNo << 1;
    }

    // Ties the title to the row count: a section emptied by the mask or by a disbursement must
    // lose its heading too, or a heading would stand above nothing.
    void instructionsRows()
    {
        QFETCH(QString, mode);
        QFETCH(bool, disbursementView);
        QFETCH(QString, mask);
        QFETCH(int, rows);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalProductChosen(QStringLiteral("EXISTING"));
        rig.state().setGlobalClientOptionMaskShipIns(mask);
        rig.disbursementView = disbursementView;
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(numberOfRows(in, OrderSection::Instructions), rows);
        QCOMPARE(titleForHeader(in, OrderSection::Instructions).isEmpty(), rows == 0);
    }

    // The section starts with the request switch only when the SMS option is on and the order is a
    // new request or a draft. Below it comes the request form if the switch is on, otherwise the
    // signature pad. In the other cases listed, which are no SMS option, a disbursement and a
    // stored order, the pad stands alone even though the request flag is true.
    void signatureSectionRows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sms");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<bool>("request");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("identifiers");

        QTest::newRow("new, SMS option, scheduling")
            << QString() << kYes << kYes << false << 6
            << QStringList{OrderCellId::name(OrderCellId::SignatureRequestHeader),
                           OrderCellId::name(OrderCellId::Signature)};
        QTest::newRow("new, request on") << QString() << kYes << kNo << true << 5
                                         << QStringList{OrderCellId::name(OrderCellId::SignatureRequestHeader),
                                                        OrderCellId::name(OrderCellId::SignatureRequest)};
        QTest::newRow("draft, request on") << "DRAFT" << kYes << kYes << true << 6
                                           << QStringList{OrderCellId::name(OrderCellId::SignatureRequestHeader),
                                                          OrderCellId::name(OrderCellId::SignatureRequest)};
        QTest::newRow("new, no SMS option")
            << QString() << kNo << kYes << true << 6 << QStringList{OrderCellId::name(OrderCellId::Signature)};
        QTest::newRow("disbursement, SMS option")
            << "DISBURSEMENT" << kYes << kYes << true << 5 << QStringList{OrderCellId::name(OrderCellId::Signature)};
        QTest::newRow("view, SMS option")
            << "VIEW" << kYes << kYes << true << 6 << QStringList{OrderCellId::name(OrderCellId::Signature)};
    }

    // The section index is checked before the rows because it depends on another option: with
    // scheduling off the same two rows stand at 5 instead of 6. Asking the wrong index would
    // return the repeat row or nothing.
    void signatureSectionRows()
    {
        QFETCH(QString, mode);
        QFETCH(QString, sms);
        QFETCH(QString, schedule);
        QFETCH(bool, request);
        QFETCH(int, section);
        QFETCH(QStringList, identifiers);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShowPhoneToSendSMS(sms);
        rig.state().setClientOptionCanScheduleOrders(schedule);
        rig.screen.isSignatureRequestEnabled = request;
        const OrderScreenInputs in = rig.inputs();

        QCOMPARE(signatureSection(in), section);
        QCOMPARE(numberOfRows(in, section), int(identifiers.size()));
        QStringList built;
        for (int r = 0; r < identifiers.size(); ++r)
            built << OrderScreenModel::row(in, section, r).cellIdentifier;
        QCOMPARE(built, identifiers);
    }

    // A disbursement goes straight to the pad even with the SMS option on, so row 0 of section 5
    // is the pad and not the request switch. The prompt invites a tap, while the clear and accept
    // buttons stay hidden until signing has begun.
    void disbursementPadRow()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.state().setGlobalProductChosen(QStringLiteral("NEW"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        const TableRow pad = OrderScreenModel::row(rig.inputs(), 5, 0);
        QCOMPARE(pad.cellIdentifier, OrderCellId::name(OrderCellId::Signature));
        QCOMPARE(pad.values.value(OrderViewTag::PromptLabel).toString(), QStringLiteral("Tap To Enter Signature"));
        QCOMPARE(pad.hidden.value(OrderViewTag::PromptLabel), false);
        QCOMPARE(pad.hidden.value(OrderViewTag::ClearButton), true);
        QCOMPARE(pad.hidden.value(OrderViewTag::AcceptButton), true);
        QCOMPARE(pad.height, 250.0);
    }

    // Most rows keep a fixed height, but the signature section reacts to two flags. The request
    // form takes 500 and the pad 250, and both shrink to 200 only when the screen is locked and
    // the signature accepted. Either flag alone leaves the form at 500. The switch row above them
    // stays at 44 in both situations.
    void heights_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sms");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<qreal>("height");

        QTest::newRow("header") << QString() << kNo << false << false << false << 0 << 0 << 100.0;
        QTest::newRow("ship-to name") << QString() << kNo << false << false << false << 1 << 0 << 44.0;
        QTest::newRow("address") << QString() << kNo << false << false << false << 1 << 1 << 160.0;
        QTest::newRow("line") << QString() << kNo << false << false << false << 2 << 0 << 44.0;
        QTest::newRow("instructions") << QString() << kNo << false << false << false << 3 << 0 << 44.0;
        QTest::newRow("carrier") << QString() << kNo << false << false << false << 4 << 0 << 44.0;
        QTest::newRow("repeat") << QString() << kNo << false << false << false << 5 << 0 << 80.0;
        QTest::newRow("repeat, view") << "VIEW" << kNo << false << false << false << 5 << 0 << 44.0;
        QTest::newRow("pad, no SMS option") << QString() << kNo << false << false << false << 6 << 0 << 250.0;
        QTest::newRow("pad, view") << "VIEW" << kYes << false << false << false << 6 << 0 << 250.0;
        QTest::newRow("request switch") << QString() << kYes << true << false << false << 6 << 0 << 44.0;
        QTest::newRow("request form") << QString() << kYes << true << false << false << 6 << 1 << 500.0;
        QTest::newRow("request form, locked") << QString() << kYes << true << true << false << 6 << 1 << 500.0;
        QTest::newRow("request form, accepted") << QString() << kYes << true << false << true << 6 << 1 << 500.0;
        QTest::newRow("request form, locked and accepted")
            << QString() << kYes << true << true << true << 6 << 1 << 200.0;
        QTest::newRow("pad after the switch") << QString() << kYes << false << false << false << 6 << 1 << 250.0;
        QTest::newRow("pad, locked and accepted") << QString() << kYes << false << true << true << 6 << 1 << 200.0;
        QTest::newRow("request switch, locked and accepted")
            << QString() << kYes << true << true << true << 6 << 0 << 44.0;
    }

    // Asks for the height twice, through heightForRow() and through the built row, since a layout
    // may use one and the cell the other. Each has to match the expected number.
    void heights()
    {
        QFETCH(QString, mode);
        QFETCH(QString, sms);
        QFETCH(bool, request);
        QFETCH(bool, locked);
        QFETCH(bool, accepted);
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(qreal, height);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        // Scheduling is on for all the cases, so the repeat row is at section 5 and the signature
        // at section 6 throughout the table of heights.
        rig.state().setClientOptionCanScheduleOrders(kYes);
        rig.state().setClientOptionShowPhoneToSendSMS(sms);
        rig.line(QStringLiteral("A"), QStringLiteral("a"));
        rig.screen.isSignatureRequestEnabled = request;
        rig.screen.isSignatureAcepted = accepted ? kYes : kNo;
        rig.session.setPreventEdit(locked ? kYes : kNo);
        // In this mode the lines come from the stored order and not from the rows added with
        // line(), so the order needs its own item if the lines section is to have content.
        if (mode == QLatin1String("VIEW")) {
            rig.storedOrder({{"status", "Shipped"}});
            rig.item(QStringLiteral("A"), QStringLiteral("a"), 1);
        }
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(heightForRow(in, section, row), height);
        QCOMPARE(OrderScreenModel::row(in, section, row).height, height);
    }

    // The titles are listed in section order, so the length of the list also checks the number of
    // sections. The disbursement case has 6 entries, as it has no repeat section. Empty entries
    // stand for sections that hold no rows in that case, and a stored order shows "Related orders"
    // where a new request offers the repeat options.
    void headers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("disbursementView");
        QTest::addColumn<QString>("disclaimer");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("new request") << QString() << false << "0"
                                     << QStringList{"",
                                                    "Requested Physician",
                                                    "To be delivered to Physician",
                                                    "Delivery Instructions",
                                                    "Shipping Carrier",
                                                    "Repeat order options",
                                                    "Signature Options"};
        QTest::newRow("view") << "VIEW" << false << QString()
                              << QStringList{"",
                                             "Requested Physician",
                                             "To be delivered to Physician",
                                             "Delivery Instructions",
                                             "Shipping Carrier",
                                             "Related orders",
                                             "Signature Options"};
        QTest::newRow("stored disbursement")
            << "VIEW" << true << QString() << QStringList{"",
                                                          "Requested Physician",
                                                          "Disbursed directly to Physician",
                                                          "",
                                                          "",
                                                          "Related orders",
                                                          "Signature Options"};
        QTest::newRow("disbursement, disclaimers shown")
            << "DISBURSEMENT" << false << "1"
            << QStringList{"", "Requested Physician", "To be delivered to Physician", "", "", QString()};
    }

    // Collects the titles from the built sections instead of asking for them one by one, so a
    // missing, extra or misplaced section makes the lists differ as well as a wrong text.
    void headers()
    {
        QFETCH(QString, mode);
        QFETCH(bool, disbursementView);
        QFETCH(QString, disclaimer);
        QFETCH(QStringList, titles);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("NEW"));
        rig.state().setClientOptionCanScheduleOrders(kYes);
        rig.state().setGlobalDisclaimerDisplay(disclaimer);
        rig.disbursementView = disbursementView;
        const OrderScreenInputs in = rig.inputs();
        QStringList built;
        for (const TableSection &section : OrderScreenModel::sections(in))
            built << section.title;
        QCOMPARE(built, titles);
        // No header title for the signature section while the disclaimers show.
        QCOMPARE(titleForHeader(in, signatureSection(in)).isNull(), disclaimer == QLatin1String("1"));
    }

    // The carrier section and the signature section carry the two disclaimer texts as footers.
    // They show only for the value "1", so "0" and a null text both leave the footers empty. The
    // region part of the language code plays no role: "fr" and "fr-CA" choose the same texts.
    void footers_data()
    {
        QTest::addColumn<QString>("disclaimer");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("footer4");
        QTest::addColumn<QString>("footer5");
        QTest::newRow("English") << "1"
                                 << "en-CA"
                                 << "Legal 1"
                                 << "Legal 2";
        QTest::newRow("English, bare code") << "1"
                                            << "en"
                                            << "Legal 1"
                                            << "Legal 2";
        QTest::newRow("French") << "1"
                                << "fr-CA"
                                << "Juridique 1"
                                << "Juridique 2";
        // The translator's decision: French only for a French first language (a machine without a
        // locale, or in another language, shows the English texts and the English disclaimers).
        QTest::newRow("no language reads English") << "1"
                                                   << ""
                                                   << "Legal 1"
                                                   << "Legal 2";
        QTest::newRow("German reads English") << "1"
                                              << "de-DE"
                                              << "Legal 1"
                                              << "Legal 2";
        QTest::newRow("French, bare code") << "1"
                                           << "fr"
                                           << "Juridique 1"
                                           << "Juridique 2";
        QTest::newRow("disclaimers off") << "0"
                                         << "en-CA"
                                         << ""
                                         << "";
        QTest::newRow("disclaimers nil") << QString() << "fr-CA"
                                         << ""
                                         << "";
    }

    // Sets all four disclaimer texts for each case, so a wrong choice of language or a swap of the
    // first and second text is seen as a wrong footer and not hidden by an empty one.
    void footers()
    {
        QFETCH(QString, disclaimer);
        QFETCH(QString, language);
        QFETCH(QString, footer4);
        QFETCH(QString, footer5);
        Rig rig;
        // A draft has its full table without any choice being made. With the scheduling option
        // unset it has 6 sections, so the signature footer is at index 5.
        rig.state().setGlobalMode(QStringLiteral("DRAFT"));
        rig.state().setGlobalDisclaimerDisplay(disclaimer);
        rig.state().setGlobalLegalDisclaimerEng(QStringLiteral("Legal 1"));
        rig.state().setGlobalLegalDisclaimerEng2(QStringLiteral("Legal 2"));
        rig.state().setGlobalLegalDisclaimerFre(QStringLiteral("Juridique 1"));
        rig.state().setGlobalLegalDisclaimerFre2(QStringLiteral("Juridique 2"));
        rig.language = language;
        const QList<TableSection> built = OrderScreenModel::sections(rig.inputs());
        QCOMPARE(built.size(), 6);
        QCOMPARE(built.at(4).footer, footer4);
        QCOMPARE(built.at(5).footer, footer5);
        for (int s : {0, 1, 2, 3})
            QCOMPARE(built.at(s).footer, QString());
        const bool shown = disclaimer == QLatin1String("1");
        // The signature section has a header height of 0.1 while the disclaimers show and -1.0
        // otherwise. The carrier section also carries a disclaimer but keeps its title, so its
        // value stays at -1.0 in both situations.
        QCOMPARE(built.at(5).headerHeight, shown ? 0.1 : -1.0);
        QCOMPARE(built.at(4).headerHeight, -1.0);
    }

    // The facility and the suite have different minimum lengths. A facility of two characters is
    // dropped and one of three is kept, while a suite of one character is dropped and one of two
    // is kept. So "ABC" with suite "A" gives the same address as "ABC" with no suite.
    void shipToFromDictionary_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("facility");
        QTest::addColumn<QString>("suite");
        QTest::addColumn<QString>("address");

        // The exact blanks matter, because the model joins the pieces with fixed separators: an
        // address line ends in a blank and a line break, and the city line begins with a blank.
        // The empty second and third address lines and the fax add nothing.
        const QString rest = QStringLiteral("12 Main St \n Toronto,ON,M5V 1A1\nPhone: 4165550100\nEmail: dr@x.ca");
        QTest::newRow("no suite") << QString() << "ABC"
                                  << ""
                                  << "ABC \n" + rest;
        QTest::newRow("one-character suite") << QString() << "ABC"
                                             << "A"
                                             << "ABC \n" + rest;
        QTest::newRow("two-character suite") << QString() << "ABC"
                                             << "AB"
                                             << "ABC \nAB \n" + rest;
        QTest::newRow("two-character facility") << "DISBURSEMENT"
                                                << "AB"
                                                << "" << rest;
        QTest::newRow("draft") << "DRAFT"
                               << "ABC"
                               << "12"
                               << "ABC \n12 \n" + rest;
        QTest::newRow("template") << "TEMPLATE"
                                  << "Clinic"
                                  << ""
                                  << "Clinic \n" + rest;
    }

    // The ship-to takes two rows: the name as "last, first" in the first and the joined address
    // block in the second. Both come from the dictionary in the record here, as no stored order is
    // set.
    void shipToFromDictionary()
    {
        QFETCH(QString, mode);
        QFETCH(QString, facility);
        QFETCH(QString, suite);
        QFETCH(QString, address);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("NEW"));
        rig.ship(dictionary(facility, suite));
        const OrderScreenInputs in = rig.inputs();
        const TableRow name = OrderScreenModel::row(in, OrderSection::ShipTo, 0);
        QCOMPARE(name.cellIdentifier, OrderCellId::name(OrderCellId::ShipTo));
        QCOMPARE(name.values.value(OrderViewTag::ShipToName).toString(), QStringLiteral("Smith, Ann"));
        const TableRow block = OrderScreenModel::row(in, OrderSection::ShipTo, 1);
        QCOMPARE(block.cellIdentifier, OrderCellId::name(OrderCellId::Address));
        QCOMPARE(block.values.value(kTextLabel).toString(), address);
        // The address row carries a single blank under the name tag, not an empty text and not the
        // name from the row above.
        QCOMPARE(block.values.value(OrderViewTag::ShipToName).toString(), QStringLiteral(" "));
    }

    // Each separator has to go together with the value it belongs to. A province without city or
    // postal code gives " ON" with no comma, and a name with one part missing has no comma either.
    // Values of another type are turned into text, so 42 becomes "42", and a null value counts as
    // missing. The blank that opens the city line stays, as in " K1A".
    void shipToWithMissingValues_data()
    {
        QTest::addColumn<QVariantMap>("hcp");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("no ship-to yet (a product chosen first)") << QVariantMap() << " "
                                                                 << "";
        QTest::newRow("no city, province or postal code")
            << QVariantMap{{"lastname", "Smith"}, {"address1", "12 Main St"}} << "Smith"
            << "12 Main St";
        QTest::newRow("only a province") << QVariantMap{{"firstname", "Ann"},
                                                        {"address1", "12 Main St"},
                                                        {"province", "ON"}}
                                         << "Ann"
                                         << "12 Main St \n ON";
        QTest::newRow("no address, a phone")
            << QVariantMap{{"lastname", "Smith"}, {"firstname", "Ann"}, {"phone", "4165550100"}} << "Smith, Ann"
            << "Phone: 4165550100";
        QTest::newRow("values that are not texts")
            << QVariantMap{{"lastname", 42}, {"city", QVariant()}, {"postal", "K1A"}} << "42"
            << " K1A";
    }

    // Choosing a product makes the full table available before any HCP is known, which is how
    // these incomplete dictionaries can reach the address row.
    void shipToWithMissingValues()
    {
        QFETCH(QVariantMap, hcp);
        QFETCH(QString, name);
        QFETCH(QString, address);
        Rig rig;
        rig.state().setGlobalProductChosen(QStringLiteral("NEW"));
        rig.ship(hcp);
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(OrderScreenModel::row(in, OrderSection::ShipTo, 0).values.value(OrderViewTag::ShipToName).toString(),
                 name);
        const QString block = OrderScreenModel::row(in, OrderSection::ShipTo, 1).values.value(kTextLabel).toString();
        QCOMPARE(block, address);
        // A second guard beside the exact text: two commas in a row would mean that a missing
        // city, province or postal code had left its separator behind.
        QVERIFY(!block.contains(QLatin1String(",,")));
    }

    // A filled dictionary is not enough. Until something is chosen in a new request, the name
    // stays a single blank and the address empty, so values left in the record from earlier work
    // cannot appear.
    void shipToBeforeAnyChoice()
    {
        Rig rig;
        rig.ship(dictionary(QStringLiteral("ABC"), QString()));
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(OrderScreenModel::row(in, OrderSection::ShipTo, 0).values.value(OrderViewTag::ShipToName).toString(),
                 QStringLiteral(" "));
        QCOMPARE(OrderScreenModel::row(in, OrderSection::ShipTo, 1).values.value(kTextLabel).toString(), QString(""));
    }

    // For a stored order the address is followed by the e-mail and then by one line for each
    // confirmation sent and each signature request. "both" means e-mail and SMS for the
    // acknowledgement, and e-mail and phone for the signature request. The text "no" and an empty
    // text add no line. An empty e-mail drops its own line but leaves the closing blanks and line
    // breaks.
    void viewAddress_data()
    {
        QTest::addColumn<QString>("acknowledgement");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("text");

        const QString address = QStringLiteral("ABC Clinic \n1 King St \n Ottawa,ON,K1A 0B1");
        QTest::newRow("both and fax")
            << "both"
            << "fax"
            << "dr@x.ca"
            << address
                   + " \ndr@x.ca  \n\nEMAIL SHIPPING CONFIRMATION SENT TO:dr@x.ca \n"
                     "SMS SHIPPING CONFIRMATION SENT TO:6135550100 \nSIGNATURE REQUESTED TO FAX: 6135550199 \n";
        QTest::newRow("sms, request both")
            << "sms"
            << "both"
            << "dr@x.ca"
            << address
                   + " \ndr@x.ca  \n\nSMS SHIPPING CONFIRMATION SENT TO:6135550100 \n"
                     "SIGNATURE REQUESTED TO EMAIL: dr@x.ca \nSIGNATURE REQUESTED TO PHONE: 6135550100 \n";
        QTest::newRow("no e-mail, nothing asked") << ""
                                                  << "no"
                                                  << "" << address + "  \n\n";
    }

    // Here the values come from the order's own shipping fields, and no dictionary is supplied.
    // The one-character suite "1" is left out of the expected address, so the length rule for a
    // suite holds for stored orders as well.
    void viewAddress()
    {
        QFETCH(QString, acknowledgement);
        QFETCH(QString, request);
        QFETCH(QString, email);
        QFETCH(QString, text);
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        rig.storedOrder({{"shipping_firstname", "Ann"},
                         {"shipping_lastname", "Smith"},
                         {"shipping_facilityname", "ABC Clinic"},
                         {"shipping_suite", "1"},
                         {"shipping_addressline1", "1 King St"},
                         {"shipping_city", "Ottawa"},
                         {"shipping_province", "ON"},
                         {"shipping_postalcode", "K1A 0B1"},
                         {"shipping_email", email},
                         {"shipping_phone", "6135550100"},
                         {"shipping_fax", "6135550199"},
                         {"ship_acknowledgement_type", acknowledgement},
                         {"signature_request_type", request}});
        const OrderScreenInputs in = rig.inputs();
        const TableRow name = OrderScreenModel::row(in, OrderSection::ShipTo, 0);
        QCOMPARE(name.cellIdentifier, OrderCellId::name(OrderCellId::ShipToView));
        QCOMPARE(name.values.value(OrderViewTag::ShipToName).toString(), QStringLiteral("Smith, Ann"));
        // The row uses its own cell type for viewing, and the view under this tag is expected to
        // be hidden, although the name is filled in as usual.
        QCOMPARE(name.hidden.value(OrderViewTag::ShipToView), true);
        QCOMPARE(OrderScreenModel::row(in, OrderSection::ShipTo, 1).values.value(kTextLabel).toString(), text);
    }

    // The status decides the detail area of the header. "Shipped" shows the tracking numbers on a
    // button, "OnHold" shows the reason as a label, and the other two statuses show neither.
    // "Disbursement" also takes its date from the signing and hides the released and shipped
    // captions. A stored tracking text "{1Z1-1},{1Z2-1}" is displayed as "1Z1,1Z2": the braces and
    // the part from the hyphen on are removed.
    void viewHeader_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tracking");
        QTest::addColumn<QString>("date2");
        QTest::addColumn<QString>("caption8");
        QTest::addColumn<QString>("button11");
        QTest::addColumn<QString>("label9");
        QTest::addColumn<QString>("caption111");
        QTest::addColumn<bool>("releasedHidden");

        QTest::newRow("shipped") << "Shipped"
                                 << "{1Z999-1}"
                                 << "01-03-2024"
                                 << "Tracking #:"
                                 << "1Z999"
                                 << ""
                                 << "Date Created" << false;
        QTest::newRow("shipped, two numbers") << "Shipped"
                                              << "{1Z1-1},{1Z2-1}"
                                              << "01-03-2024"
                                              << "Tracking #:"
                                              << "1Z1,1Z2"
                                              << ""
                                              << "Date Created" << false;
        QTest::newRow("on hold") << "OnHold"
                                 << ""
                                 << "01-03-2024"
                                 << "Reason:" << QString() << "Credit check"
                                 << "Date Created" << false;
        QTest::newRow("disbursement") << "Disbursement"
                                      << ""
                                      << "02-03-2024" << QString() << QString() << ""
                                      << "Date Signed" << true;
        QTest::newRow("new") << "New"
                             << ""
                             << "01-03-2024" << QString() << QString() << ""
                             << "Date Created" << false;
    }

    // The same order values are stored for each status, including a reason and both dates, so a
    // value appearing under the wrong status is caught. Created at 02:00 UTC on 2 March is 21:00
    // on 1 March in Toronto, giving "01-03-2024". Signed at 15:00 UTC is 10:00 there on the same
    // day, giving "02-03-2024".
    void viewHeader()
    {
        QFETCH(QString, status);
        QFETCH(QString, tracking);
        QFETCH(QString, date2);
        QFETCH(QString, caption8);
        QFETCH(QString, button11);
        QFETCH(QString, label9);
        QFETCH(QString, caption111);
        QFETCH(bool, releasedHidden);
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        // 02:00 UTC is still the evening before in Toronto.
        rig.storedOrder({{"reference", "R-100"},
                         {"status", status},
                         {"statusreason", "Credit check"},
                         {"trackingnumbers", tracking},
                         {"datecreated", QDateTime(QDate(2024, 3, 2), QTime(2, 0), Qt::UTC)},
                         {"datesigned", QDateTime(QDate(2024, 3, 2), QTime(15, 0), Qt::UTC)}});
        const TableRow header = OrderScreenModel::row(rig.inputs(), 0, 0);
        QCOMPARE(header.cellIdentifier, OrderCellId::name(OrderCellId::Header));
        QCOMPARE(header.height, 100.0);
        QCOMPARE(header.values.value(OrderViewTag::Reference).toString(), QStringLiteral("R-100"));
        QCOMPARE(header.values.value(OrderViewTag::Status).toString(), status);
        QCOMPARE(header.values.value(OrderViewTag::DateCreated).toString(), date2);
        QCOMPARE(header.values.value(OrderViewTag::DateShipped).toString(), QString("")); // not shipped yet: no date
        QCOMPARE(header.values.value(OrderViewTag::DateCreatedCaption).toString(), caption111);
        QCOMPARE(header.hidden.value(OrderViewTag::DateReleasedCaption), releasedHidden);
        QCOMPARE(header.hidden.value(OrderViewTag::DateShippedCaption), releasedHidden);
        // A null caption in the data means that the view has to be hidden. The text is then not
        // compared, as only the hidden flag matters to the user.
        QCOMPARE(header.hidden.value(OrderViewTag::DetailCaption), caption8.isNull());
        if (!caption8.isNull())
            QCOMPARE(header.values.value(OrderViewTag::DetailCaption).toString(), caption8);
        QCOMPARE(header.hidden.value(OrderViewTag::TrackingButton), button11.isNull());
        // The cleaned tracking text is expected twice, on the button and under its own key, so
        // that the code handling the tap gets it without reading it back from the button.
        if (!button11.isNull()) {
            QCOMPARE(header.values.value(OrderViewTag::TrackingButton).toString(), button11);
            QCOMPARE(header.values.value(kTrackingKey).toString(), button11);
        }
        // The reason is stored for each status, yet its label is visible only on hold. An empty
        // expected text therefore stands for hidden, not for a visible empty label.
        QCOMPARE(header.hidden.value(OrderViewTag::DetailValue), label9.isEmpty());
        if (!label9.isEmpty())
            QCOMPARE(header.values.value(OrderViewTag::DetailValue).toString(), label9);
    }

    void newHeader_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("releasedHidden");
        QTest::newRow("new") << QString() << false;
        QTest::newRow("draft") << "DRAFT" << false;
        QTest::newRow("disbursement") << "DISBURSEMENT" << true;
    }

    // Without a stored order the header falls back to the status "New", the day from the inputs
    // and an empty reference. The captions are still filled in, and a new disbursement hides the
    // released and shipped ones just as a stored one does.
    void newHeader()
    {
        QFETCH(QString, mode);
        QFETCH(bool, releasedHidden);
        Rig rig;
        rig.state().setGlobalMode(mode);
        const TableRow header = OrderScreenModel::row(rig.inputs(), 0, 0);
        QCOMPARE(header.values.value(OrderViewTag::Status).toString(), QStringLiteral("New"));
        QCOMPARE(header.values.value(OrderViewTag::DateCreated).toString(), QStringLiteral("05-03-2024"));
        QCOMPARE(header.values.value(OrderViewTag::Reference).toString(), QString(""));
        QCOMPARE(header.values.value(OrderViewTag::ReferenceCaption).toString(), QStringLiteral("Ref.#"));
        QCOMPARE(header.values.value(OrderViewTag::StatusCaption).toString(), QStringLiteral("Status"));
        QCOMPARE(header.values.value(OrderViewTag::DateReleasedCaption).toString(), QStringLiteral("Date Released"));
        QCOMPARE(header.values.value(OrderViewTag::DateShippedCaption).toString(), QStringLiteral("Date Shipped"));
        QCOMPARE(header.hidden.value(OrderViewTag::DateReleasedCaption), releasedHidden);
        QCOMPARE(header.hidden.value(OrderViewTag::TrackingButton), true);
    }

    // A product text is cut to 194 characters: 193 and 194 pass unchanged, and 195 loses its last
    // one. An order with the status "Disbursement" is exempt and has the lot added, so a text of
    // 250 becomes 255 with the blank and "LOT1". The status alone is enough for this, as the case
    // with a null mode shows.
    void productText_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("withLot");

        QTest::newRow("new, 193") << QString() << QString() << 193 << 193 << false;
        QTest::newRow("new, 194") << QString() << QString() << 194 << 194 << false;
        QTest::newRow("new, 195") << QString() << QString() << 195 << 194 << false;
        QTest::newRow("draft, 250") << "DRAFT" << QString() << 250 << 194 << false;
        QTest::newRow("new from a stored disbursement, no cut")
            << QString() << "Disbursement" << 250 << 250 + 5 << true;
        QTest::newRow("view, 193") << "VIEW"
                                   << "Shipped" << 193 << 193 << false;
        QTest::newRow("view, 250") << "VIEW"
                                   << "Shipped" << 250 << 194 << false;
        QTest::newRow("view, disbursement, no cut") << "VIEW"
                                                    << "Disbursement" << 250 << 250 + 5 << true;
    }

    // Builds a text of exact length and compares what the row shows with the start of the uncut
    // text, so the cut has to come at the end and add no mark of its own.
    void productText()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(int, length);
        QFETCH(int, shown);
        QFETCH(bool, withLot);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("FROMHCP"));
        // "name description": the name takes 100 characters, the blank one.
        const QString name(100, QLatin1Char('N'));
        // The name takes 100 characters and the blank one, so the description fills the rest: a
        // length of 193 needs 92. Lengths below 101 would make this count negative, so new cases
        // must stay at or above that.
        const QString description(length - 101, QLatin1Char('d'));
        if (!status.isNull())
            rig.storedOrder({{"status", status}});
        // A stored order takes its lines from its items, the other modes from the rows being
        // edited. The same text has to be put in the place the mode reads.
        if (mode == QLatin1String("VIEW"))
            rig.item(name, description, 3, QStringLiteral("LOT1"));
        else
            rig.line(name, description);
        const QString full = name + QLatin1Char(' ') + description + (withLot ? QStringLiteral(" LOT1") : QString());
        const TableRow row = OrderScreenModel::row(rig.inputs(), 2, 0);
        QCOMPARE(row.cellIdentifier, OrderCellId::name(OrderCellId::LineItem));
        // Taking more characters than exist returns the whole text, so one comparison serves both
        // the cut cases and the ones left at full length.
        QCOMPARE(row.values.value(kTextLabel).toString(), full.left(shown));
    }

    // A new disbursement shows the name and the lot without the description, and is not cut:
    // "About" must not appear, and all 250 characters of the name stay. This differs from a stored
    // disbursement, where productText expects the description too.
    void disbursementProductText()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.state().setGlobalProductChosen(QStringLiteral("NEW"));
        rig.line(QString(250, QLatin1Char('N')), QStringLiteral("About"));
        const TableRow row = OrderScreenModel::row(rig.inputs(), 2, 0);
        QCOMPARE(row.values.value(kTextLabel).toString(), QString(250, QLatin1Char('N')) + QStringLiteral(" LOT1"));
    }

    // The items are added with Zeta first and expected with Alpha first, so the rows follow the
    // name and not the order of insertion. Code that maps a row index back to an item has to use
    // that same sorted order. The quantity appears as text in the detail label.
    void viewLines()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        rig.storedOrder({{"status", "Shipped"}});
        rig.item(QStringLiteral("Zeta"), QStringLiteral("z"), 4);
        rig.item(QStringLiteral("Alpha"), QStringLiteral("a"), 12);
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(numberOfRows(in, OrderSection::Lines), 2);
        const TableRow first = OrderScreenModel::row(in, OrderSection::Lines, 0);
        QCOMPARE(first.values.value(kTextLabel).toString(), QStringLiteral("Alpha a"));
        QCOMPARE(first.values.value(kDetailLabel).toString(), QStringLiteral("12"));
        QCOMPARE(OrderScreenModel::row(in, OrderSection::Lines, 1).values.value(kTextLabel).toString(),
                 QStringLiteral("Zeta z"));
        // No add-product row and nothing deletable in a stored order.
        QCOMPARE(cellIdentifier(in, OrderSection::Lines, 1), OrderCellId::name(OrderCellId::LineItem));
        QVERIFY(!canEditRow(in, OrderSection::Lines, 0));
        // A stored order must not be changed by being looked at, so there are no quantities to
        // write back.
        QVERIFY(OrderScreenModel::lineWriteBacks(in).isEmpty());
    }

    // With 12 entered and a maximum of 10, the row shows "10" online, even though the allocation
    // passed in is only 5. Offline with an inventory of 0 the same row shows "0" in grey.
    void lineRowUsesTheQuantityRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("online");
        QTest::addColumn<qint64>("inventory");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("new, online, capped") << QString() << true << qint64(50) << "10" << QColor(Qt::black);
        QTest::newRow("draft, online, capped") << "DRAFT" << true << qint64(50) << "10" << QColor(Qt::black);
        QTest::newRow("new, offline, no inventory")
            << QString() << false << qint64(0) << "0" << QColor(0x8E, 0x8E, 0x93);
    }

    // Compares the row with both fixed texts and the result of the quantity rules themselves. The
    // expected background and highlight colours are computed from the same line and the same
    // situation, so they follow those rules if they change, while the quantity and the text colour
    // are pinned in the data.
    void lineRowUsesTheQuantityRules()
    {
        QFETCH(QString, mode);
        QFETCH(bool, online);
        QFETCH(qint64, inventory);
        QFETCH(QString, quantity);
        QFETCH(QColor, colour);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalProductChosen(QStringLiteral("NEW"));
        rig.online = online;
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 12, 10, 5, inventory);
        const QuantityEntry::Situation situation{online, mode, QString(), QString(), false};
        const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*rig.lines.first());
        const QuantityEntry::LineLook look = QuantityEntry::lineLook(line, situation);

        const TableRow row = OrderScreenModel::row(rig.inputs(), 2, 0);
        QCOMPARE(row.values.value(kDetailLabel).toString(), quantity);
        QCOMPARE(row.values.value(kTextColour).value<QColor>(), colour);
        QCOMPARE(row.values.value(kBackground).value<QColor>(), look.background);
        // The background entry exists only when the rules give a valid colour. Its absence tells
        // the cell to keep its own background, which an invalid colour stored under the key would
        // not say clearly.
        QCOMPARE(row.values.contains(kBackground), look.background.isValid());
        QCOMPARE(row.values.value(kHighlightedText).value<QColor>(), look.highlightedText);
        // Building the row stores nothing.
        QCOMPARE(rig.lines.first()->value(QStringLiteral("user_input")).toLongLong(), qint64(12));
    }

    // The row for adding a product stays in the table when it cannot be used, and only its control
    // is switched off. Either the lock or an accepted signature is enough for that.
    void addProductRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("preventEdit");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("new") << QString() << "" << kNo << true;
        QTest::newRow("locked") << QString() << kYes << kNo << false;
        QTest::newRow("accepted") << QString() << "NO" << kYes << false;
        QTest::newRow("template") << "TEMPLATE"
                                  << "" << kNo << true;
    }

    // One line plus the add row makes 2 rows, so the add row is at index 1, right behind the last
    // line. A text label is expected on it only in "TEMPLATE" mode.
    void addProductRow()
    {
        QFETCH(QString, mode);
        QFETCH(QString, preventEdit);
        QFETCH(QString, accepted);
        QFETCH(bool, enabled);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalProductChosen(QStringLiteral("EXISTING"));
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 1);
        rig.session.setPreventEdit(preventEdit);
        rig.screen.isSignatureAcepted = accepted;
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(numberOfRows(in, OrderSection::Lines), 2);
        const TableRow add = OrderScreenModel::row(in, OrderSection::Lines, 1);
        QCOMPARE(add.cellIdentifier, OrderCellId::name(OrderCellId::NewLineItem));
        QCOMPARE(add.values.value(OrderViewTag::AddProductTitle).toString(), QStringLiteral("New Product"));
        // The default of true matters: a row lists the views whose state it sets, and a view
        // without an entry counts as enabled.
        QCOMPARE(add.enabled.value(OrderViewTag::AddProductControl, true), enabled);
        QCOMPARE(add.values.contains(kTextLabel), mode == QLatin1String("TEMPLATE"));
        QVERIFY(!canEditRow(in, OrderSection::Lines, 1));
        // Deleting a line depends on the lock and not on the accepted flag. In the accepted case
        // the lock is "NO", so the line can still be removed although no product can be added.
        QCOMPARE(canEditRow(in, OrderSection::Lines, 0), preventEdit != kYes);
    }

    // A line can be deleted unless the lock or the active signature is "YES", and one of them is
    // enough to prevent it. Empty and "NO" both mean free, which covers a screen never locked and
    // one unlocked again.
    void lineDeletion_data()
    {
        QTest::addColumn<QString>("preventEdit");
        QTest::addColumn<QString>("activeSignature");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("editing") << ""
                                 << "" << true;
        QTest::newRow("unlocked again") << "NO"
                                        << "NO" << true;
        QTest::newRow("locked") << "YES"
                                << "" << false;
        QTest::newRow("signing") << ""
                                 << "YES" << false;
    }

    // The second check asks about a ship-to row under the same conditions, showing that even an
    // unlocked screen offers deletion only where it applies.
    void lineDeletion()
    {
        QFETCH(QString, preventEdit);
        QFETCH(QString, activeSignature);
        QFETCH(bool, deletable);
        Rig rig;
        rig.state().setGlobalProductChosen(QStringLiteral("EXISTING"));
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 1);
        rig.session.setPreventEdit(preventEdit);
        rig.session.setActiveSignature(activeSignature);
        QCOMPARE(canEditRow(rig.inputs(), 2, 0), deletable);
        QVERIFY(!canEditRow(rig.inputs(), 1, 0));
    }

    // Follows two notification targets through the carrier section: row 0 is the carrier, 1 the
    // switch, 2 and 3 the targets, and 4 the row that adds one. The same rows are then read again
    // under the lock.
    void targets()
    {
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShipAcknowlegement(kYes);
        rig.screen.isShippingNotificationEnabled = true;
        rig.screen.targetNotificationList = QString("a@x,b@y").split(QLatin1Char(','));
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(numberOfRows(in, OrderSection::Carrier), 5);

        const TableRow first = OrderScreenModel::row(in, OrderSection::Carrier, 2);
        // The tag of an edit field is the first target tag plus the position in the list, so the
        // second address has the first tag plus 1. The text is stored under that same tag, which
        // lets an edit be traced back to its list entry.
        QCOMPARE(first.values.value(kFieldTag).toInt(), OrderViewTag::FirstTargetField);
        QCOMPARE(first.values.value(OrderViewTag::FirstTargetField).toString(), QStringLiteral("a@x"));
        QCOMPARE(first.values.value(kLeftIcon).toString(), QStringLiteral("email-icon"));
        QCOMPARE(first.values.value(kTakesTouches).toBool(), true);
        QCOMPARE(first.values.value(kSelectionHighlight).toBool(), false);
        const TableRow second = OrderScreenModel::row(in, OrderSection::Carrier, 3);
        QCOMPARE(second.values.value(kFieldTag).toInt(), OrderViewTag::FirstTargetField + 1);
        QCOMPARE(second.values.value(OrderViewTag::FirstTargetField + 1).toString(), QStringLiteral("b@y"));
        const TableRow add = OrderScreenModel::row(in, OrderSection::Carrier, 4);
        QCOMPARE(add.values.value(kAddNewTargetLabel).toString(),
                 QStringLiteral("Add new notification email (up to 3)"));

        // Asks for six rows although there are five, so the index past the end is covered too.
        // Only the second target may be removed: the first one stays, and the carrier, the switch
        // and the add row are not list entries.
        QList<bool> deletable;
        for (int r = 0; r < 6; ++r)
            deletable << canEditRow(in, OrderSection::Carrier, r);
        QCOMPARE(deletable, (QList<bool>{false, false, false, true, false, false}));

        const TableRow toggle = OrderScreenModel::row(in, OrderSection::Carrier, 1);
        QCOMPARE(toggle.values.value(OrderViewTag::NotificationLabel).toString(),
                 QStringLiteral("Shipping notification"));
        QCOMPARE(toggle.values.value(OrderViewTag::NotificationToggle).toString(), QStringLiteral("toggle-on"));
        QCOMPARE(toggle.enabled.value(OrderViewTag::NotificationToggle, true), true);

        // Locked: the target cells take no touches and nothing is swiped away.
        rig.session.setPreventEdit(kYes);
        // The earlier inputs point at the same session, so they would now read as locked as well.
        // The checks that need an unlocked screen therefore have to stand above this point.
        const OrderScreenInputs locked = rig.inputs();
        QCOMPARE(OrderScreenModel::row(locked, OrderSection::Carrier, 2).values.value(kTakesTouches).toBool(), false);
        QCOMPARE(OrderScreenModel::row(locked, OrderSection::Carrier, 4).values.value(kTakesTouches).toBool(), false);
        QCOMPARE(OrderScreenModel::row(locked, OrderSection::Carrier, 1)
                     .enabled.value(OrderViewTag::NotificationToggle, true),
                 false);
        QVERIFY(!canEditRow(locked, OrderSection::Carrier, 3));
    }

    // Splitting keeps empty parts, so "a,,b,c" is a list of four whose second entry is empty. The
    // three shown are then "a", the empty one and "b", and nothing is closed up.
    void targetsNeverPastTheList_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("three") << QStringList{"a", "b", "c"};
        QTest::newRow("an e-mail text of four parts") << QString("a,,b,c").split(QLatin1Char(','));
        QTest::newRow("twelve") << QString("a,b,c,d,e,f,g,h,i,j,k,l").split(QLatin1Char(','));
    }

    // Checks the limit from both sides: long lists must not produce more rows or tags than the
    // maximum, and short lists must not lead to reading entries that do not exist. Twelve targets
    // give 3 + 2 = 5 rows, and none gives 0 + 2 + 1 = 3.
    void targetsNeverPastTheList()
    {
        QFETCH(QStringList, list);
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShipAcknowlegement(kYes);
        rig.screen.isShippingNotificationEnabled = true;
        rig.screen.targetNotificationList = list;
        const OrderScreenInputs in = rig.inputs();
        const int shown = int(std::min<qsizetype>(list.size(), kMaxNotificationTargets));
        // The carrier, the switch, the targets, and the add row while fewer than three.
        const int rows = shown + 2 + (shown < kMaxNotificationTargets ? 1 : 0);
        QCOMPARE(numberOfRows(in, OrderSection::Carrier), rows);
        QList<int> tags;
        // The tags are read from the fully built table here, not from single rows, so the path
        // that builds everything at once has to obey the same limit.
        const QList<TableSection> sections = OrderScreenModel::sections(in);
        for (const TableRow &row : sections.at(4).rows)
            if (row.values.contains(kFieldTag))
                tags << row.values.value(kFieldTag).toInt();
        QList<int> expected;
        // The expected tags run on without a gap from the first target tag, one for each target
        // shown.
        for (int i = 0; i < shown; ++i)
            expected << kFirstTargetTag + i;
        QCOMPARE(tags, expected);
        // Rows past the table build nothing.
        for (int r = rows; r < 20; ++r) {
            QVERIFY(OrderScreenModel::row(in, OrderSection::Carrier, r).cellIdentifier.isEmpty());
            QVERIFY(!canEditRow(in, OrderSection::Carrier, r));
        }
    }

    // Without an order the label comes from the record. With one it comes from the order's
    // shipping type, where "GROUND" is shown as "Ground" and a missing type also counts as
    // "Ground". The two buttons need the option for several carriers and an order that is still
    // being made. The delivery estimate is hidden only for a stored order.
    void carrierRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("storedType");
        QTest::addColumn<QString>("multiple");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("buttonsHidden");
        QTest::addColumn<bool>("estimateHidden");

        QTest::newRow("no order: the record's label") << QString() << QVariant() << kYes << "Air" << false << false;
        QTest::newRow("one carrier only") << QString() << QVariant() << kNo << "Air" << true << false;
        QTest::newRow("stored Air") << "VIEW" << QVariant("Air") << kYes << "Air" << true << true;
        QTest::newRow("stored without a type")
            << "VIEW" << QVariant(QVariant::fromValue(QString())) << kYes << "Ground" << true << true;
        QTest::newRow("from the HCP, GROUND") << QString() << QVariant("GROUND") << kYes << "Ground" << false << false;
    }

    // The record says "Air" in each case, so a label of "Ground" can come only from the stored
    // order. That makes it visible which source the model used.
    void carrierRow()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, storedType);
        QFETCH(QString, multiple);
        QFETCH(QString, label);
        QFETCH(bool, buttonsHidden);
        QFETCH(bool, estimateHidden);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("FROMHCP"));
        rig.state().setGlobalClientOptionDspMultCarrier(multiple);
        rig.state().setGlobalShipTypeSelected(QStringLiteral("Air"));
        rig.state().setGlobalShipDays(QStringLiteral(" 3 day(s)"));
        // A variant that holds a null text is still valid, so the case without a type does create
        // an order. Only an empty variant means that there is no order at all.
        if (storedType.isValid())
            rig.storedOrder({{"shipping_type", storedType}});
        const TableRow row = OrderScreenModel::row(rig.inputs(), 4, 0);
        QCOMPARE(row.cellIdentifier, OrderCellId::name(OrderCellId::Carrier));
        QCOMPARE(row.values.value(OrderViewTag::CarrierLabel).toString(), label);
        QCOMPARE(row.values.value(OrderViewTag::EstimateLabel).toString(), QStringLiteral(" 3 day(s)"));
        QCOMPARE(row.values.value(OrderViewTag::EstimateCaptionLabel).toString(),
                 QStringLiteral("Estimated days until delivery"));
        QCOMPARE(row.hidden.value(OrderViewTag::GroundButton), buttonsHidden);
        QCOMPARE(row.hidden.value(OrderViewTag::AirButton), buttonsHidden);
        QCOMPARE(row.hidden.value(OrderViewTag::EstimateLabel), estimateHidden);
        QCOMPARE(row.hidden.value(OrderViewTag::EstimateCaptionLabel), estimateHidden);
        // The label can be used in each mode tested here except the stored order. The lock is not
        // set in this test, so the mode alone decides.
        QCOMPARE(row.enabled.value(OrderViewTag::CarrierLabel, true), mode != QLatin1String("VIEW"));
        if (!buttonsHidden) {
            QCOMPARE(row.values.value(OrderViewTag::GroundButton).toString(), QStringLiteral("RVX Ground"));
            QCOMPARE(row.values.value(OrderViewTag::AirButton).toString(), QStringLiteral("RVX Air"));
        }
        // Pure: the record keeps its label until the explicit step runs.
        QCOMPARE(rig.state().globalShipTypeSelected(), QStringLiteral("Air"));
    }

    // Two texts compete for the field. The stored order's own instructions are shown in a plain
    // view, but after a choice such as "FROMHCP" the record's text wins again even though the
    // order is still there. A stored order also makes the field read-only.
    void instructionsText_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hcpChosen");
        QTest::addColumn<bool>("withOrder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("the record") << "DRAFT" << QString() << false << "Leave at desk" << true;
        QTest::newRow("the stored order") << "VIEW" << QString() << true << "Back door" << false;
        QTest::newRow("a choice brings the record back") << QString() << "FROMHCP" << true << "Leave at desk" << true;
    }

    // The record is filled in each case, so getting "Back door" shows that the order was preferred
    // and not that the record was empty.
    void instructionsText()
    {
        QFETCH(QString, mode);
        QFETCH(QString, hcpChosen);
        QFETCH(bool, withOrder);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(hcpChosen);
        rig.state().setGlobalShipInfo(QStringLiteral("Leave at desk"));
        if (withOrder)
            rig.storedOrder({{"shipping_instructions", "Back door"}, {"status", "Shipped"}});
        const TableRow row = OrderScreenModel::row(rig.inputs(), 3, 0);
        QCOMPARE(row.cellIdentifier, OrderCellId::name(OrderCellId::Instructions));
        QCOMPARE(row.values.value(OrderViewTag::InstructionsField).toString(), text);
        QCOMPARE(row.values.value(kPlaceholder).toString(), QStringLiteral("Shipping Instructions"));
        QCOMPARE(row.enabled.value(OrderViewTag::InstructionsField, true), enabled);
    }

    // A related-orders text needs at least two characters to be displayed. "12" is shown as it is
    // in dark grey, while "1", an empty text and a null text all become "None" in a lighter grey.
    // A new request has no such text, so the colour and text of its case are not used.
    void repeatRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("related");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("view, two orders") << "VIEW"
                                          << "CHILDS: 100,101"
                                          << "CHILDS: 100,101" << QColor(0x48, 0x48, 0x4A);
        QTest::newRow("view, two characters") << "VIEW"
                                              << "12"
                                              << "12" << QColor(0x48, 0x48, 0x4A);
        QTest::newRow("view, one character") << "VIEW"
                                             << "1"
                                             << "None" << QColor(0x8E, 0x8E, 0x93);
        QTest::newRow("view, empty") << "VIEW"
                                     << ""
                                     << "None" << QColor(0x8E, 0x8E, 0x93);
        QTest::newRow("view, nil") << "VIEW" << QString() << "None" << QColor(0x8E, 0x8E, 0x93);
        QTest::newRow("new request") << QString() << "12" << QString() << QColor();
    }

    // The same row serves two purposes: controls for repeating a new request, or a read-only text
    // for a stored order. A null mode stands for the new request in the conditions here. The two
    // numbers are filled in either way, but only the new request shows their controls.
    void repeatRow()
    {
        QFETCH(QString, mode);
        QFETCH(QString, related);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("FROMHCP"));
        rig.state().setClientOptionCanScheduleOrders(kYes);
        rig.storedOrder({{"related_orders", related}, {"status", "Shipped"}});
        rig.screen.selectedMonths = 2;
        rig.screen.timesToRepeat = 6;
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(titleForHeader(in, OrderSection::Repeat),
                 mode.isNull() ? QStringLiteral("Repeat order options") : QStringLiteral("Related orders"));
        const TableRow row = OrderScreenModel::row(in, OrderSection::Repeat, 0);
        QCOMPARE(row.cellIdentifier, OrderCellId::name(OrderCellId::RepeatOrder));
        QCOMPARE(row.values.value(OrderViewTag::IntervalButton).toString(), QStringLiteral("2"));
        QCOMPARE(row.values.value(OrderViewTag::HorizonButton).toString(), QStringLiteral("6"));
        // Walks through the tags from the first label to the last as consecutive numbers, so the
        // controls of this row have to keep an unbroken range of tags. A new view tag placed
        // inside that range would be checked here too.
        for (int tag = OrderViewTag::RepeatLabel; tag <= OrderViewTag::MonthsLabel; ++tag)
            QCOMPARE(row.hidden.value(tag), !mode.isNull());
        if (mode.isNull()) {
            // The read-only text has to be absent, not just empty, when the controls are shown,
            // because the cell can take the presence of the key as the sign to display it.
            QVERIFY(!row.values.contains(kReadOnlyText));
            QCOMPARE(row.values.value(OrderViewTag::RepeatLabel).toString(),
                     QStringLiteral("Repeat: additional orders every"));
            QCOMPARE(row.values.value(OrderViewTag::HorizonLabel).toString(), QStringLiteral("months for the next"));
            QCOMPARE(row.values.value(OrderViewTag::MonthsLabel).toString(), QStringLiteral("months"));
        } else {
            QCOMPARE(row.values.value(kReadOnlyText).toString(), text);
            QCOMPARE(row.values.value(kReadOnlyTextColour).value<QColor>(), colour);
        }
    }

    // Fax takes priority: with all three chosen, the e-mail and SMS fields are disabled but keep
    // their check marks and texts. A field whose way of sending is not chosen appears empty,
    // although the screen holds a value for it. Once accepted, the fields are off and the images
    // read "check-off", yet the text of the chosen way remains.
    void requestForm_data()
    {
        QTest::addColumn<bool>("byEmail");
        QTest::addColumn<bool>("bySms");
        QTest::addColumn<bool>("byFax");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<bool>>("enabled"); // the e-mail, SMS and fax fields
        QTest::addColumn<QStringList>("images");  // 502, 504, 506
        QTest::addColumn<QStringList>("texts");   // the e-mail, SMS and fax fields

        QTest::newRow("nothing chosen") << false << false << false << false << QList<bool>{false, false, false}
                                        << QStringList{"check-off", "check-off", "check-off"}
                                        << QStringList{"", "", ""};
        QTest::newRow("e-mail and SMS") << true << true << false << false << QList<bool>{true, true, false}
                                        << QStringList{"check-on", "check-on", "check-off"}
                                        << QStringList{"dr@x.ca", "4165550100", ""};
        QTest::newRow("fax disables e-mail and SMS")
            << true << true << true << false << QList<bool>{false, false, true}
            << QStringList{"check-on", "check-on", "check-on"} << QStringList{"dr@x.ca", "4165550100", "4165550199"};
        QTest::newRow("fax") << false << false << true << false << QList<bool>{false, false, true}
                             << QStringList{"check-off", "check-off", "check-on"} << QStringList{"", "", "4165550199"};
        QTest::newRow("accepted") << true << false << false << true << QList<bool>{false, false, false}
                                  << QStringList{"check-off", "check-off", "check-off"}
                                  << QStringList{"dr@x.ca", "", ""};
    }

    // The screen holds a value for all three ways from the start, so an empty field in the result
    // shows that the model left it out on purpose. Scheduling is off, which puts the form at row 1
    // of the signature section without a repeat section before it.
    void requestForm()
    {
        QFETCH(bool, byEmail);
        QFETCH(bool, bySms);
        QFETCH(bool, byFax);
        QFETCH(bool, accepted);
        QFETCH(QList<bool>, enabled);
        QFETCH(QStringList, images);
        QFETCH(QStringList, texts);
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.screen.isSignatureRequestEnabled = true;
        rig.screen.isSignatureRequestEnabledbyEmail = byEmail;
        rig.screen.isSignatureRequestEnabledbySms = bySms;
        rig.screen.isSignatureRequestEnabledbyFax = byFax;
        rig.screen.isSignatureAcepted = accepted ? kYes : kNo;
        rig.screen.signatureRequestEmail = QStringLiteral("dr@x.ca");
        rig.screen.signatureRequestSms = QStringLiteral("4165550100");
        rig.screen.signatureRequestFax = QStringLiteral("4165550199");
        const OrderScreenInputs in = rig.inputs();
        const TableRow form = OrderScreenModel::row(in, OrderSection::SignatureWithoutRepeat, 1);
        QCOMPARE(form.cellIdentifier, OrderCellId::name(OrderCellId::SignatureRequest));
        // The braces contain commas, which the preprocessor would take as separate macro
        // arguments, so the whole list needs its own parentheses.
        QCOMPARE((QList<bool>{form.enabled.value(OrderViewTag::EmailField, true),
                              form.enabled.value(OrderViewTag::SmsField, true),
                              form.enabled.value(OrderViewTag::FaxField, true)}),
                 enabled);
        QCOMPARE((QStringList{form.values.value(OrderViewTag::EmailCheck).toString(),
                              form.values.value(OrderViewTag::SmsCheck).toString(),
                              form.values.value(OrderViewTag::FaxCheck).toString()}),
                 images);
        QCOMPARE((QStringList{form.values.value(OrderViewTag::EmailField).toString(),
                              form.values.value(OrderViewTag::SmsField).toString(),
                              form.values.value(OrderViewTag::FaxField).toString()}),
                 texts);
        for (int tag : {OrderViewTag::EmailCheck, OrderViewTag::SmsCheck, OrderViewTag::FaxCheck,
                        OrderViewTag::RequestCancel, OrderViewTag::RequestAccept})
            QCOMPARE(form.hidden.value(tag), accepted);
        QCOMPARE(form.values.value(kSelectionHighlight).toBool(), false);

        // The explicit step empties what the form shows empty; the pure row left the state alone.
        OrderScreenState screen = rig.screen;
        // The step works on a copy, so the rig's values are kept for comparison. Afterwards the
        // stored values equal what the form displays: with only fax chosen, the e-mail and the SMS
        // number are emptied. Without this step, values that the user cannot see would remain in
        // the screen state.
        requestFormBuilt(screen, in);
        QCOMPARE((QStringList{screen.signatureRequestEmail, screen.signatureRequestSms, screen.signatureRequestFax}),
                 texts);
    }

    // The step must do nothing when no form is displayed, or it would erase an address that the
    // user may still need. Two reasons for a missing form are tested: the request switch is off,
    // and later the order is a stored one, where the switch has no effect.
    void requestFormBuiltOnlyWithTheForm()
    {
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.screen.signatureRequestEmail = QStringLiteral("dr@x.ca");
        OrderScreenState screen = rig.screen;
        requestFormBuilt(screen, rig.inputs()); // request off: no form, nothing emptied
        QCOMPARE(screen.signatureRequestEmail, QStringLiteral("dr@x.ca"));
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        rig.screen.isSignatureRequestEnabled = true;
        // The state to change and the inputs are passed separately, so the flag is set in both.
        // Otherwise the second half would pass simply because the request was off in one of them.
        screen.isSignatureRequestEnabled = true;
        requestFormBuilt(screen, rig.inputs());
        QCOMPARE(screen.signatureRequestEmail, QStringLiteral("dr@x.ca"));
    }

    // Accepting the signature hides the switch but does not turn it off: the image remains
    // "toggle-on". Its picture follows the request flag alone.
    void requestSwitch_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("off") << false << kNo << "toggle-off" << false;
        QTest::newRow("on") << true << kNo << "toggle-on" << false;
        QTest::newRow("accepted") << true << kYes << "toggle-on" << true;
    }

    // Row 0 of section 5 is the switch because the SMS option is on and scheduling is unset. The
    // accepted flag affects only whether the switch can be seen, so its label is expected in each
    // case.
    void requestSwitch()
    {
        QFETCH(bool, request);
        QFETCH(QString, accepted);
        QFETCH(QString, image);
        QFETCH(bool, hidden);
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.screen.isSignatureRequestEnabled = request;
        rig.screen.isSignatureAcepted = accepted;
        const TableRow row = OrderScreenModel::row(rig.inputs(), 5, 0);
        QCOMPARE(row.cellIdentifier, OrderCellId::name(OrderCellId::SignatureRequestHeader));
        QCOMPARE(row.values.value(OrderViewTag::RequestLabel).toString(), QStringLiteral("Signature request"));
        QCOMPARE(row.values.value(OrderViewTag::RequestToggle).toString(), image);
        QCOMPARE(row.hidden.value(OrderViewTag::RequestToggle), hidden);
    }

    // Times are stored in UTC and shown in Toronto time with the zone's short name. 19:07 UTC on 5
    // March is 2:07PM EST, five hours behind, and 04:05 UTC on 1 July is 12:05AM EDT, four hours
    // behind. A form number puts "Signature on File" before the date, and without a signing date
    // the label is hidden.
    void viewPad_data()
    {
        QTest::addColumn<QVariant>("signedAt");
        QTest::addColumn<QString>("formNumber");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("labelHidden");

        const QVariant march(QDateTime(QDate(2024, 3, 5), QTime(19, 7), Qt::UTC));
        // 30 December 2024 belongs to the first week of 2025: the label keeps the calendar year.
        const QVariant december(QDateTime(QDate(2024, 12, 30), QTime(15, 30), Qt::UTC));
        const QVariant july(QDateTime(QDate(2024, 7, 1), QTime(4, 5), Qt::UTC));
        QTest::newRow("signed on the pad") << march << ""
                                           << "03/05/24 2:07PM EST" << false;
        QTest::newRow("calendar year") << december << ""
                                       << "12/30/24 10:30AM EST" << false;
        QTest::newRow("summer time") << july << ""
                                     << "07/01/24 12:05AM EDT" << false;
        QTest::newRow("signature on file") << march << "F-123"
                                           << "Signature on File 03/05/24 2:07PM EST" << false;
        QTest::newRow("no signing date") << QVariant() << ""
                                         << "" << true;
    }

    // The signature is a list of pen points here, so the pad area stays visible for drawing and
    // there is no image entry. The SMS option is on, yet row 0 is the pad, as a stored order has
    // no request switch.
    void viewPad()
    {
        QFETCH(QVariant, signedAt);
        QFETCH(QString, formNumber);
        QFETCH(QString, label);
        QFETCH(bool, labelHidden);
        const QString points = QString::fromLatin1(QByteArray("[{\"x\":10,\"y\":10}]").toBase64());
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.storedOrder({{"status", "Shipped"}, {"signature", points}, {"formnumber", formNumber}});
        // The field is left unset when there is no date, so that case tests a missing value and
        // not one that was stored as empty.
        if (signedAt.isValid())
            rig.order->setValue(QStringLiteral("datesigned"), signedAt);
        const OrderScreenInputs in = rig.inputs();
        const TableRow pad = OrderScreenModel::row(in, OrderSection::SignatureWithoutRepeat, 0);
        QCOMPARE(pad.cellIdentifier, OrderCellId::name(OrderCellId::Signature));
        QCOMPARE(pad.values.value(OrderViewTag::SignedLabel).toString(), label);
        QCOMPARE(pad.hidden.value(OrderViewTag::SignedLabel), labelHidden);
        QCOMPARE(pad.hidden.value(OrderViewTag::PromptLabel), true);
        QCOMPARE(pad.hidden.value(OrderViewTag::ClearButton), true);
        QCOMPARE(pad.hidden.value(OrderViewTag::AcceptButton), true);
        QCOMPARE(pad.hidden.value(OrderViewTag::PadArea), false);
        QCOMPARE(pad.values.value(OrderViewTag::PadArea).value<QColor>(), QColor(0xD1, 0xD1, 0xD6));
        QVERIFY(!pad.values.contains(kSignatureImage));

        // Starting from an empty but not null text makes the results distinguishable: a signature
        // given on the pad is copied into the session for replay, while one on file sets the text
        // to null. Had it started as null, a step that did nothing would look the same as the
        // second result.
        rig.session.setGlobsig(QStringLiteral(""));
        padBuilt(rig.session, in);
        if (formNumber.isEmpty())
            QCOMPARE(rig.session.globsig(), points);
        else
            QVERIFY(rig.session.globsig().isNull());
    }

    // A stored signature that decodes as an image takes the other path: the pad area is hidden and
    // the decoded picture is handed over in the row. The session then gets no points to replay,
    // since there are none.
    void viewPadWithAPhoto()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        rig.storedOrder({{"status", "Shipped"}, {"signature", pngSignature()}});
        const OrderScreenInputs in = rig.inputs();
        const TableRow pad = OrderScreenModel::row(in, OrderSection::SignatureWithoutRepeat, 0);
        QCOMPARE(pad.hidden.value(OrderViewTag::PadArea), true);
        const QImage image = pad.values.value(kSignatureImage).value<QImage>();
        QCOMPARE(image.size(), QSize(8, 8));
        padBuilt(rig.session, in);
        QCOMPARE(rig.session.globsig(), QString(""));
    }

    // Locked but not yet accepted is the state of signing, and it is the only one here that shows
    // the clear and accept buttons. The prompt is visible only before signing starts, and after
    // acceptance both the prompt and the buttons are gone.
    void editingPad_data()
    {
        QTest::addColumn<QString>("preventEdit");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("promptHidden");
        QTest::addColumn<bool>("entryButtonsHidden");
        QTest::newRow("editing") << "" << kNo << false << true;
        QTest::newRow("signing") << kYes << kNo << true << false;
        QTest::newRow("accepted") << kYes << kYes << true << true;
    }

    // The pad is white while an order is being made, in contrast to the grey of a stored one. The
    // prompt text is set even when it is hidden, so showing the view again needs no new text.
    void editingPad()
    {
        QFETCH(QString, preventEdit);
        QFETCH(QString, accepted);
        QFETCH(bool, promptHidden);
        QFETCH(bool, entryButtonsHidden);
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.session.setPreventEdit(preventEdit);
        rig.screen.isSignatureAcepted = accepted;
        const OrderScreenInputs in = rig.inputs();
        const TableRow pad = OrderScreenModel::row(in, OrderSection::SignatureWithoutRepeat, 0);
        QCOMPARE(pad.values.value(OrderViewTag::PromptLabel).toString(), QStringLiteral("Tap To Enter Signature"));
        QCOMPARE(pad.hidden.value(OrderViewTag::PromptLabel), promptHidden);
        QCOMPARE(pad.hidden.value(OrderViewTag::ClearButton), entryButtonsHidden);
        QCOMPARE(pad.hidden.value(OrderViewTag::AcceptButton), entryButtonsHidden);
        QCOMPARE(pad.values.value(OrderViewTag::PadArea).value<QColor>(), QColor(Qt::white));
        padBuilt(rig.session, in); // only a stored order replays a signature
        QCOMPARE(rig.session.globsig(), QString(""));
    }

    // Accepted is paired only with the lock. It affects the cancel and accept buttons of the
    // request form, which are hidden when both flags hold and not for the lock alone.
    void editLock_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lock") << true << false;
        QTest::newRow("lock, accepted") << true << true;
        QTest::newRow("unlock") << false << false;
    }

    // Locking is delivered as a list of small changes to rows already on screen, not as a new
    // table. The test checks those changes first and then builds the same rows from scratch,
    // because a row scrolled in later must look like one that was changed in place.
    void editLock()
    {
        using P = ViewChange::Property;
        QFETCH(bool, lock);
        QFETCH(bool, accepted);
        Rig rig;
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        // The options set here bring in the optional parts, so the repeat section, the request
        // switch, the notifications and both carrier buttons exist and can appear in the change
        // list.
        rig.state().setClientOptionCanScheduleOrders(kYes);
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.state().setClientOptionShipAcknowlegement(kYes);
        rig.state().setGlobalClientOptionDspMultCarrier(kYes);
        // Two lines put the add-product row at index 2, which is the row number used for the lines
        // section in the checks below.
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 1);
        rig.line(QStringLiteral("B"), QStringLiteral("b"), 1);
        rig.screen.isShippingNotificationEnabled = true;
        rig.screen.targetNotificationList = QStringList{"a@x"};
        rig.screen.isSignatureRequestEnabled = true;
        rig.screen.isSignatureAcepted = accepted ? kYes : kNo;
        // The lock is also passed to editLockChanges() as an argument. The session has to say the
        // same, because the rows built at the end read the lock from there.
        rig.session.setPreventEdit(lock ? kYes : kNo);
        const OrderScreenInputs in = rig.inputs();
        const QList<ViewChange> changes = editLockChanges(lock, in);
        const bool editable = !lock;

        QVERIFY(hasChange(changes, OrderSection::ShipTo, 0, OrderViewTag::ShipToControl, P::Enabled, editable));
        QVERIFY(hasChange(changes, OrderSection::ShipTo, 0, OrderViewTag::ShipToControl, P::Hidden, lock));
        QVERIFY(hasChange(changes, OrderSection::Lines, 2, OrderViewTag::AddProductControl, P::Enabled, editable));
        QVERIFY(
            hasChange(changes, OrderSection::Instructions, 0, OrderViewTag::InstructionsField, P::Enabled, editable));
        QVERIFY(hasChange(changes, OrderSection::Carrier, 0, OrderViewTag::GroundButton, P::Enabled, editable));
        QVERIFY(hasChange(changes, OrderSection::Carrier, 0, OrderViewTag::AirButton, P::Enabled, editable));
        // The carrier section is asked to reload as a whole, in both directions. Such a change
        // concerns no single view, so its tag is 0, and the same tag is used for the selection
        // highlight of a row.
        QVERIFY(hasChange(changes, OrderSection::Carrier, 0, 0, P::ReloadSection, true));
        QVERIFY(hasChange(changes, OrderSection::Repeat, 0, OrderViewTag::IntervalButton, P::Enabled, editable));
        QVERIFY(hasChange(changes, OrderSection::Repeat, 0, OrderViewTag::HorizonButton, P::Enabled, editable));
        QVERIFY(hasChange(changes, OrderSection::Signature, 0, OrderViewTag::RequestToggle, P::Hidden, lock));
        QVERIFY(
            hasChange(changes, OrderSection::Signature, 1, OrderViewTag::RequestCancel, P::Hidden, lock && accepted));
        QVERIFY(
            hasChange(changes, OrderSection::Signature, 1, OrderViewTag::RequestAccept, P::Hidden, lock && accepted));
        using OrderSection::Lines;
        // The row depends on the section: the lines use their add-product row and the other three
        // their first row. The highlight is expected to be off after unlocking as well as after
        // locking.
        for (int section : {OrderSection::ShipTo, Lines, OrderSection::Instructions, OrderSection::Carrier})
            QVERIFY(hasChange(changes, section, section == Lines ? 2 : 0, 0, P::SelectionHighlight, false));
        // Only the add-product row of the lines changes.
        for (const ViewChange &c : changes)
            if (c.section == Lines)
                QCOMPARE(c.row, 2);

        // A row built under the same lock agrees with the change.
        const TableRow shipTo = OrderScreenModel::row(in, OrderSection::ShipTo, 0);
        // A missing entry counts as enabled and as not hidden, so the defaults differ between the
        // two maps. With them, a freshly built row that says nothing about the control agrees with
        // the change made by unlocking.
        QCOMPARE(shipTo.enabled.value(OrderViewTag::ShipToControl, true), editable);
        QCOMPARE(shipTo.hidden.value(OrderViewTag::ShipToControl, false), lock);
        QCOMPARE(OrderScreenModel::row(in, OrderSection::Instructions, 0)
                     .enabled.value(OrderViewTag::InstructionsField, true),
                 editable);
        QCOMPARE(OrderScreenModel::row(in, OrderSection::Carrier, 0).enabled.value(OrderViewTag::GroundButton, true),
                 editable && !accepted);
        QCOMPARE(OrderScreenModel::row(in, OrderSection::Repeat, 0).enabled.value(OrderViewTag::IntervalButton, true),
                 editable);
    }

    // A disbursement has no rows in the instructions and carrier sections, and its section 5 is
    // the signature pad without a switch. A change addressed to one of them would point at a row
    // or view that is not there. With a single line, the add-product row is at index 1.
    void editLockOnADisbursement()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("DISBURSEMENT"));
        rig.state().setGlobalProductChosen(QStringLiteral("EXISTING"));
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 1);
        rig.session.setPreventEdit(kYes);
        const QList<ViewChange> changes = editLockChanges(true, rig.inputs());
        QVERIFY(hasChange(changes, OrderSection::ShipTo, 0, OrderViewTag::ShipToControl, ViewChange::Property::Enabled,
                          false));
        QVERIFY(hasChange(changes, OrderSection::Lines, 1, OrderViewTag::AddProductControl,
                          ViewChange::Property::Enabled, false));
        // No instructions, no carrier, no repeat row, no request switch in a disbursement.
        QVERIFY(!touches(changes, 3));
        QVERIFY(!touches(changes, 4));
        QVERIFY(!touches(changes, 5));
    }

    // The step turns "NEW" into "EXISTING" for the HCP and the product separately, marking a fresh
    // choice as dealt with. "FROMHCP" and a null text are not "NEW" and stay as they are, and a
    // stored order leaves both values alone.
    void countLinesStep_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hcp");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("hcpAfter");
        QTest::addColumn<QString>("productAfter");
        QTest::newRow("new") << QString() << "NEW"
                             << "NEW"
                             << "EXISTING"
                             << "EXISTING";
        QTest::newRow("from HCP stays") << QString() << "FROMHCP"
                                        << "NEW"
                                        << "FROMHCP"
                                        << "EXISTING";
        QTest::newRow("nil stays nil") << "DRAFT" << QString() << "NEW" << QString() << "EXISTING";
        QTest::newRow("view changes nothing") << "VIEW"
                                              << "NEW"
                                              << "NEW"
                                              << "NEW"
                                              << "NEW";
    }

    // Builds the whole table first and finds the record unchanged, then runs the step. If building
    // made this change itself, the result would depend on how often the view asked for its rows.
    void countLinesStep()
    {
        QFETCH(QString, mode);
        QFETCH(QString, hcp);
        QFETCH(QString, product);
        QFETCH(QString, hcpAfter);
        QFETCH(QString, productAfter);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(hcp);
        rig.state().setGlobalProductChosen(product);
        // Counting and building are pure...
        OrderScreenModel::sections(rig.inputs());
        QCOMPARE(rig.state().globalHcpChosen(), hcp);
        QCOMPARE(rig.state().globalProductChosen(), product);
        // ...the explicit step makes the change.
        OrderScreenModel::countLines(rig.state());
        QCOMPARE(rig.state().globalHcpChosen(), hcpAfter);
        // A null text compares equal to an empty one, so this extra check is needed to show that a
        // value never set is not replaced by an empty text.
        QCOMPARE(rig.state().globalHcpChosen().isNull(), hcpAfter.isNull());
        QCOMPARE(rig.state().globalProductChosen(), productAfter);
    }

    // Only a template or a draft settles the HCP choice when the ship-to is built. In a new
    // request "NEW" survives this step, and it is countLines() that turns it into "EXISTING"
    // there.
    void shipToBuiltStep_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("after");
        QTest::newRow("template") << "TEMPLATE"
                                  << "EXISTING";
        QTest::newRow("draft") << "DRAFT"
                               << "EXISTING";
        QTest::newRow("new") << QString() << "NEW";
        QTest::newRow("view") << "VIEW"
                              << "NEW";
    }

    // The record is handed over alone, without inputs, because the mode and the choice are all
    // that this step reads and changes here.
    void shipToBuiltStep()
    {
        QFETCH(QString, mode);
        QFETCH(QString, after);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("NEW"));
        OrderScreenModel::shipToBuilt(rig.state());
        QCOMPARE(rig.state().globalHcpChosen(), after);
    }

    // One stored type yields two values: a code in lower case and a label with a capital. "GROUND"
    // becomes "ground" and "Ground", and an order without a type is treated as ground.
    void carrierBuiltStep_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("Air") << QVariant("Air") << "air"
                             << "Air";
        QTest::newRow("GROUND") << QVariant("GROUND") << "ground"
                                << "Ground";
        QTest::newRow("no type") << QVariant() << "ground"
                                 << "Ground";
    }

    // The first call passes no order and must leave the marker text in place, so the record keeps
    // the user's own choice for a new request. The second call uses a stored order and overwrites
    // both values.
    void carrierBuiltStep()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        QFETCH(QString, label);
        Rig rig;
        rig.state().setGlobalShipType(QStringLiteral("unchanged"));
        OrderScreenModel::carrierBuilt(rig.state(), {});
        QCOMPARE(rig.state().globalShipType(), QStringLiteral("unchanged"));
        rig.storedOrder({{"status", "Shipped"}});
        if (stored.isValid())
            rig.order->setValue(QStringLiteral("shipping_type"), stored);
        OrderScreenModel::carrierBuilt(rig.state(), rig.order);
        QCOMPARE(rig.state().globalShipType(), code);
        QCOMPARE(rig.state().globalShipTypeSelected(), label);
    }

    // A write is a pair of row index and quantity. The line at index 1 asks for 12 with a maximum
    // of 10, giving the pair 1 and 10, while the line at index 0 asks for 4 and needs none. With
    // no product chosen, no writes are listed even for the line over its maximum.
    void lineWriteBacksStep_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QList<QPair<int, qint64>>>("writes");
        QTest::newRow("new request, product chosen") << QString() << "NEW" << QList<QPair<int, qint64>>{{1, 10}};
        QTest::newRow("draft shows and keeps the cap") << "DRAFT"
                                                       << "EXISTING" << QList<QPair<int, qint64>>{{1, 10}};
        QTest::newRow("no product chosen") << QString() << QString() << QList<QPair<int, qint64>>{};
    }

    // The model returns the corrections and does not apply them: the caller has to store them. The
    // missing row at the end must be skipped without shifting the indexes of the rows before it.
    void lineWriteBacksStep()
    {
        QFETCH(QString, mode);
        QFETCH(QString, product);
        using Writes = QList<QPair<int, qint64>>;
        QFETCH(Writes, writes);
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("EXISTING"));
        rig.state().setGlobalProductChosen(product);
        rig.line(QStringLiteral("A"), QStringLiteral("a"), 4, 10);  // under its cap: nothing to write
        rig.line(QStringLiteral("B"), QStringLiteral("b"), 12, 10); // over its cap
        rig.lines.append(ManagedObjectPtr());                       // a row gone from the store
        QCOMPARE(OrderScreenModel::lineWriteBacks(rig.inputs()), writes);
        // The stored quantity is still 12 after the call, which shows that the cap of 10 exists
        // only in the returned list so far.
        QCOMPARE(rig.lines.at(1)->value(QStringLiteral("user_input")).toLongLong(), qint64(12));
    }

    // Goes through the known modes and one the model has never heard of, which has to produce a
    // usable table like the others.
    void neverCrashes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("new") << QString();
        QTest::newRow("disbursement") << "DISBURSEMENT";
        QTest::newRow("draft") << "DRAFT";
        QTest::newRow("template") << "TEMPLATE";
        QTest::newRow("view") << "VIEW";
        QTest::newRow("an unknown mode") << "SOMETHING";
    }

    // Takes the inputs away step by step: first the session, with a null handle among the lines,
    // then an order without values, and finally the state record. The optional parts are switched
    // on to begin with, so as many row builders as possible meet the missing data.
    void neverCrashes()
    {
        QFETCH(QString, mode);
        // A state record with nothing set and no session, no order, a missing row among the lines.
        Rig rig;
        rig.state().setGlobalMode(mode);
        rig.state().setGlobalHcpChosen(QStringLiteral("NEW"));
        rig.state().setClientOptionCanScheduleOrders(kYes);
        rig.state().setClientOptionShowPhoneToSendSMS(kYes);
        rig.state().setClientOptionShipAcknowlegement(kYes);
        rig.screen.isShippingNotificationEnabled = true;
        rig.screen.isSignatureRequestEnabled = true;
        rig.lines.append(ManagedObjectPtr());
        OrderScreenInputs in = rig.inputs();
        // The session is cleared in the inputs only. The step that replays a signature still gets
        // the rig's own session as the one to write to.
        in.session = nullptr;
        const QList<TableSection> built = OrderScreenModel::sections(in);
        QVERIFY(built.size() >= 2);
        // A built table may not contain placeholder rows: an empty identifier is reserved for rows
        // outside the table, and the view could not choose a cell for it.
        for (int s = 0; s < built.size(); ++s)
            for (int r = 0; r < built.at(s).rows.size(); ++r)
                QVERIFY(!built.at(s).rows.at(r).cellIdentifier.isEmpty());
        editLockChanges(true, in);
        OrderScreenModel::lineWriteBacks(in);
        padBuilt(rig.session, in);

        // An order without line items, and no state record at all.
        rig.storedOrder({});
        in.order = rig.order;
        // Adding an order without values must not change the number of sections, since that number
        // depends on the mode, the choices and the options.
        QCOMPARE(OrderScreenModel::sections(in).size(), built.size());
        in.state = nullptr;
        const QList<TableSection> bare = OrderScreenModel::sections(in);
        // Without a record nothing can count as chosen, so the table falls back to the two
        // sections of a screen where the user still has to choose, and its address is empty.
        QCOMPARE(bare.size(), 2);
        QCOMPARE(bare.at(1).rows.at(1).values.value(kTextLabel).toString(), QString(""));
        QVERIFY(!canEditRow(in, OrderSection::Lines, 0));
    }

    // A stored order is requested but none is given, as may happen before it is loaded. The table
    // keeps its 6 sections, with no lines, a single blank as the name and the signing label
    // hidden, so the view can be laid out and filled later.
    void viewWithoutAnOrder()
    {
        Rig rig;
        rig.state().setGlobalMode(QStringLiteral("VIEW"));
        const OrderScreenInputs in = rig.inputs();
        QCOMPARE(numberOfRows(in, OrderSection::Lines), 0);
        const QList<TableSection> built = OrderScreenModel::sections(in);
        QCOMPARE(built.size(), 6);
        QCOMPARE(built.at(1).rows.at(0).values.value(OrderViewTag::ShipToName).toString(), QStringLiteral(" "));
        QCOMPARE(built.at(5).rows.at(0).hidden.value(OrderViewTag::SignedLabel), true);
    }
};

// Creates a core application without a window system, so the tests can run where there is no
// display. The images and colours used here work without one, but a test that needs fonts, pixmaps
// or widgets would not.
QTEST_GUILESS_MAIN(tst_orderscreenmodel)
#include "tst_orderscreenmodel.moc"
