// The order screen's controller on a store, settings and a recording presenter of its own: what
// each mode loads (title, bar, buttons), the client rules, typing quantities into the selected line
// without rebuilding the table, the fields written into the record as they are typed, the edit
// lock, deletions, and the transitions with their gate.
#include "app/AppDelegate.h"
#include "app/NotificationCenter.h"
#include "app/net/CheckingInternet.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/OrderStart.h"
#include "orderentry/screen/OrderCellId.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/QuantityEntry.h"
#include "orderentry/screen/SignatureCapture.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "platform/ui/TableModel.h"
#include "tests/support/AppRig.h"
#include "tests/support/ScreenView.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Static QML plugins are linked in only when they are named like this. The tests that load
// OrderDetailView.qml from the resources need both modules.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)

namespace {

// The cell faults reported while a test runs (in place of the development build's stop).
QStringList g_cellProblems;
// The handler is a plain function with no state of its own, so the problems go to a global list
// that the tests read.
void recordCellProblem(const QString &problem)
{
    g_cellProblems.append(problem);
}

// Swaps the failure handler for as long as it lives. Declare it before the Rig, so that it is
// destroyed after the screen and still catches what the screen reports while going down.
struct CellProblemRecorder
{
    OrderCellId::FailureHandler before = OrderCellId::setFailureHandler(recordCellProblem);
    // Empties what an earlier test left. The member initialiser above has run by then, so the
    // recording handler is already in place.
    CellProblemRecorder() { g_cellProblems.clear(); }
    ~CellProblemRecorder() { OrderCellId::setFailureHandler(before); }
};

// A QML "var" property can reach C++ as a QJSValue wrapping an object or as a plain map; both end
// up as a QVariantMap here.
QVariantMap mapOf(const QVariant &value)
{
    return value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant().toMap() : value.toMap();
}

// One app with its own store, settings and presenter, plus a session and the screen under test.
// The session is declared before the screen, which holds its address, so the screen is destroyed
// first. Reopening replaces the screen and keeps the app and the session, as a picker's return
// does.
struct Rig : AppRig
{
    OrderScreenSession session;
    std::unique_ptr<OrderDetailViewController_iPad> screen;

    explicit Rig(bool online = false)
        : AppRig(online ? ReachabilityMonitor::ReachableViaWiFi : ReachabilityMonitor::NotReachable)
    {
        // The app keeps its own network status beside the monitor's, so both are set from the same
        // flag and cannot disagree.
        app->setNetworkStatus(online ? 1 : 0);
    }

    // Adds a staging line with caps high enough for small quantities. The insert is left unsaved:
    // callers save the context themselves, and those that count rows do so before opening the
    // screen.
    ManagedObjectPtr line(const QString &product, qint64 userInput, qint64 maxComputed = 50, qint64 allocation = 40,
                          qint64 inventory = 30, qint64 lowLevel = 2, qint64 orderMax = 20)
    {
        ManagedObjectPtr o = context().insertObject(QStringLiteral("ActiveOrder"));
        o->setValue(QStringLiteral("territoryid"), QStringLiteral("13"));
        o->setValue(QStringLiteral("productid"), product);
        // Id and name are the same string, which lets stored() find the line by name. With the
        // description, product "Beta" is shown as "Beta About Beta".
        o->setValue(QStringLiteral("productname"), product);
        o->setValue(QStringLiteral("productdescription"), QStringLiteral("About ") + product);
        o->setValue(QStringLiteral("user_input"), userInput);
        o->setValue(QStringLiteral("max_computed"), maxComputed);
        o->setValue(QStringLiteral("avail_allocation"), allocation);
        o->setValue(QStringLiteral("avail_inventory"), inventory);
        o->setValue(QStringLiteral("lowlevelquantity"), lowLevel);
        o->setValue(QStringLiteral("ordermax"), orderMax);
        return o;
    }

    void chooseHcp(const QString &email = QStringLiteral("ann@clinic.ca"))
    {
        // The choice starts as "NEW"; once a screen has loaded, the app reads "EXISTING", which
        // the Cancel test relies on.
        app->setGlobalHcpChosen(QStringLiteral("NEW"));
        app->setGlobalHcpDictionary({{"firstname", "Ann"},
                                     {"lastname", "Lee"},
                                     {"facility", "Clinic A"},
                                     {"address1", "1 Main St"},
                                     {"city", "Ottawa"},
                                     {"province", "ON"},
                                     {"postal", "K1A 0B1"},
                                     {"email", email}});
    }

    // Opens a fresh screen in the given mode on the same app and session. The default mode is a
    // null string, a new request. Without a send function the options carry an empty one, so a
    // test that submits online passes its own.
    OrderDetailViewController_iPad *open(const QString &mode = QString(), AllocationRefresh::Send send = {})
    {
        // The mode is set before the screen is made, because the load takes its title and buttons
        // from it.
        app->setGlobalMode(mode);
        OrderDetailViewController_iPad::Options options;
        options.send = std::move(send);
        options.checking = checking.get();
        options.environment = QStringLiteral("www");
        options.language = QStringLiteral("en");
        // On a second call the new screen is constructed while the old one still exists; the old
        // one goes at the assignment. Pointers returned by an earlier open() are dead after this
        // line.
        screen = std::make_unique<OrderDetailViewController_iPad>(app.get(), &session, options);
        // The begin and end pair makes the screen load and count as visible. A screen that is not
        // visible ignores the signature pad's notification.
        screen->beginAppearanceTransition(true);
        screen->endAppearanceTransition();
        return screen.get();
    }

    // Reads the quantity back from the store, not from the table, and gives -1 when the product
    // has no staging row, so a deleted line differs from a quantity of 0. With two rows of one
    // name the first fetched counts.
    qint64 stored(const QString &product)
    {
        FetchRequest request(QStringLiteral("ActiveOrder"));
        request.setPredicate(Predicate::equals(QStringLiteral("productname"), product));
        const QList<ManagedObjectPtr> rows = context().fetch(request);
        return rows.isEmpty() ? -1 : rows.first()->value(QStringLiteral("user_input")).toLongLong();
    }
    QString shown(int row) const
    {
        // The text the table shows for the quantity. Comparing it with stored() proves that typing
        // reached both places.
        return screen->table()->row(OrderSection::Lines, row).values.value(OrderScreenModel::kDetailLabel).toString();
    }

    // A signature of ten points drawn on the pad and accepted, as the rep does it.
    void signAndAccept()
    {
        // The pad posts this at its first touch, and the screen enters signature mode on it.
        // Posting it by hand replaces the touch.
        NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
        // Gives {10, 20}, {15, 21} and so on up to {55, 29}.
        for (int i = 0; i < 10; ++i)
            session.appendSignatureCoordinate(QStringLiteral("{%1, %2}").arg(10 + i * 5).arg(20 + i));
        // Each run of points in these tests is closed by {0, 0}, which makes eleven entries, well
        // above the five that are refused elsewhere.
        session.appendSignatureCoordinate(QStringLiteral("{0, 0}"));
        // The signature is the last section and the pad its last row. Both are worked out from the
        // table, since the number of sections and rows depends on mode and client options.
        const int signature = screen->table()->sectionCount() - 1;
        screen->viewActivated(signature, screen->table()->rowCount(signature) - 1,
                              OrderDetailViewController_iPad::kSignatureAcceptTag);
    }
};

} // namespace

class tst_orderdetail : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and data row, and keeps files under the standard locations
    // apart from the user's real ones.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    // Shown and enabled are separate columns because a template shows the draft button switched
    // off, while a view or a disbursement hides it.
    void modesLoadTheirTitleAndButtons_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<bool>("draftShown");
        QTest::addColumn<bool>("draftEnabled");
        QTest::addColumn<bool>("menuEnabled");
        QTest::newRow("new request") << QString() << "Demo Pharma"
                                     << "Sample Request"
                                     << "custom-tavola-blackberry" << true << true << true;
        QTest::newRow("draft") << "DRAFT"
                               << "Demo Pharma"
                               << "Sample Request {Draft Mode}"
                               << "custom-tavola-blackberry" << true << true << true;
        QTest::newRow("template") << "TEMPLATE"
                                  << "Demo Pharma"
                                  << "Template - {Clinic A}"
                                  << "system-brown" << true << false << false;
        QTest::newRow("view") << "VIEW"
                              << "Demo Pharma"
                              << "Order Details"
                              << "custom-tavola-blackberry" << false << false << false;
        QTest::newRow("disbursement") << "DISBURSEMENT"
                                      << "Demo Pharma"
                                      << "Disbursement Request"
                                      << "custom-tavola-blackberry" << false << false << false;
        // "bexton" never shows the two buttons, in any mode and any letter case.
        QTest::newRow("bexton new") << QString() << "Bexton"
                                    << "Sample Request"
                                    << "custom-tavola-blackberry" << false << false << false;
        QTest::newRow("bexton draft") << "DRAFT"
                                      << "BEXTON"
                                      << "Sample Request {Draft Mode}"
                                      << "custom-tavola-blackberry" << false << false << false;
        QTest::newRow("bexton template") << "TEMPLATE"
                                         << "bexton"
                                         << "Template - {Clinic A}"
                                         << "system-brown" << false << false << false;
    }
    void modesLoadTheirTitleAndButtons()
    {
        QFETCH(QString, mode);
        QFETCH(QString, client);
        Rig rig;
        // Client name, options and template name have to be in place before open(), since the load
        // reads them once.
        rig.app->setGlobalClientName(client);
        rig.app->setGlobalClientOptionCanDisburse(QStringLiteral("YES"));
        // Fills the braces of the template title, "Template - {Clinic A}"; the other modes leave
        // it out.
        rig.defaults->setString(OrderInProgress::KTR_templatename, QStringLiteral("Clinic A"));
        OrderDetailViewController_iPad *screen = rig.open(mode);
        // QTEST compares with the data column of that name for the current row.
        QTEST(screen->title(), "title");
        QTEST(screen->barColour(), "bar");
        QTEST(screen->saveDraftShown(), "draftShown");
        QTEST(screen->saveDraftEnabled(), "draftEnabled");
        QTEST(screen->templateMenuEnabled(), "menuEnabled");
        // The load keeps a copy of the title, which the screen can go back to after signature mode
        // has replaced it.
        QCOMPARE(screen->storeBefore(), screen->title());
        // The load gives a carrier when there is none.
        QCOMPARE(rig.app->globalShipType(), QStringLiteral("ground"));
    }

    void storedDisbursementIsTitledDisbursementDetails()
    {
        Rig rig;
        ManagedObjectPtr order = rig.context().insertObject(QStringLiteral("Order"));
        order->setValue(QStringLiteral("status"), QStringLiteral("Disbursement"));
        // The stored order is saved first, as it would be when the user opens it from a list.
        QVERIFY(rig.context().save());
        rig.app->setGlobalMode(QStringLiteral("VIEW"));
        OrderDetailViewController_iPad::Options options;
        options.checking = rig.checking.get();
        options.language = QStringLiteral("en");
        rig.screen = std::make_unique<OrderDetailViewController_iPad>(rig.app.get(), &rig.session, options);
        // The order and the disbursement flag must be handed in before the load, which decides
        // title and sections from them. That is why this test builds the screen itself and does
        // not use open().
        rig.screen->setMoDATA(order);
        rig.screen->setDisbursementView(QStringLiteral("YES"));
        rig.screen->loadViewIfNeeded();
        // The same kind of order is titled "Disbursement Request" while it is being made; the
        // stored one gets "Details".
        QCOMPARE(rig.screen->title(), QStringLiteral("Disbursement Details"));
        // Neither instructions nor carrier.
        QCOMPARE(rig.screen->table()->rowCount(OrderSection::Instructions), 0);
        // Both sections exist with no rows, so the fixed section numbers stay valid for the
        // sections after them.
        QCOMPARE(rig.screen->table()->rowCount(OrderSection::Carrier), 0);
        QVERIFY(!rig.screen->saveDraftShown());
    }

    void shipToEmailGivesAtMostThreeTargets_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("two") << "a@x,b@y" << QStringList{"a@x", "b@y"};
        // Splitting at the commas keeps the empty middle piece, so positions in the list match
        // those in the address text.
        QTest::newRow("empty piece kept") << "a,,b" << QStringList{"a", "", "b"};
        // Everything after the third piece is dropped: "a,b,c,d" loses "d".
        QTest::newRow("four cut to three") << "a,b,c,d" << QStringList{"a", "b", "c"};
        // A null string stands for a dictionary without any email entry, which the test builds
        // specially.
        QTest::newRow("none") << QString() << QStringList{};
    }
    void shipToEmailGivesAtMostThreeTargets()
    {
        QFETCH(QString, email);
        Rig rig;
        rig.chooseHcp(email);
        // chooseHcp would store an email key with a null value. Replacing the dictionary tests the
        // other case, a key that is absent.
        if (email.isNull())
            rig.app->setGlobalHcpDictionary({{"firstname", "Ann"}, {"lastname", "Lee"}});
        rig.open();
        QTEST(rig.screen->screenState().targetNotificationList, "targets");
    }

    void tamsorStartsWithNotifications_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("acknowledgement");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("on");
        // Notifications start switched on when three things meet: this exact client name, the
        // acknowledgement option at "YES", and a mode other than disbursement. Each later row
        // breaks one of them.
        QTest::newRow("tamsor with acknowledgement") << "tamsor"
                                                     << "YES" << QString() << true;
        QTest::newRow("tamsor without") << "tamsor"
                                        << "NO" << QString() << false;
        QTest::newRow("tamsor disbursement") << "tamsor"
                                             << "YES"
                                             << "DISBURSEMENT" << false;
        // This name is compared with its letter case, unlike "bexton" in the button test.
        QTest::newRow("other letter case") << "Tamsor"
                                           << "YES" << QString() << false;
    }
    void tamsorStartsWithNotifications()
    {
        QFETCH(QString, client);
        QFETCH(QString, acknowledgement);
        QFETCH(QString, mode);
        Rig rig;
        rig.app->setGlobalClientName(client);
        rig.app->setClientOptionShipAcknowlegement(acknowledgement);
        // Opened after the client options are set, as the starting state of the switch is decided
        // in the load.
        rig.open(mode);
        QTEST(rig.screen->screenState().isShippingNotificationEnabled, "on");
    }

    void typingGoesToTheSelectedLineWithoutRebuildingTheTable()
    {
        Rig rig;
        // Caps far above what is typed.
        rig.line(QStringLiteral("Alpha"), 12, 500, 500, 500, 2, 500);
        rig.line(QStringLiteral("Beta"), 0, 500, 500, 500, 2, 500);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        // Matches the territory that line() gives its rows.
        rig.defaults->setString(OrderInProgress::KTR_territoryid, QStringLiteral("13"));
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        QCOMPARE(screen->table()->rowCount(OrderSection::Lines), 3); // two lines and the add-product row
        // Lines are listed by name here, so Alpha is row 0 and Beta row 1.
        QCOMPARE(rig.shown(0), QStringLiteral("12"));

        // Created after the load, so it counts just the resets caused by selecting and typing. A
        // reset would rebuild the rows under the user's fingers; the quantity has to change in
        // place.
        QSignalSpy resets(screen->table(), &QAbstractItemModel::modelReset);
        screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 0);
        QVERIFY(screen->keyboardShown());
        // Holds the row the keys go to, counted from 0.
        QCOMPARE(screen->keyboardObservable(), 0);
        // The first digit replaces the quantity, the next ones are appended.
        screen->hiddenTextFieldKey(QStringLiteral("3"));
        // The old 12 is gone, not extended to 123, and the store has the value at once, without a
        // separate save step.
        QCOMPARE(rig.shown(0), QStringLiteral("3"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 3);
        screen->hiddenTextFieldKey(QStringLiteral("4"));
        // The second key is appended to what was typed since the line was selected: "3" and "4"
        // make 34.
        QCOMPARE(rig.shown(0), QStringLiteral("34"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 34);
        // A deletion never shortens the quantity.
        screen->hiddenTextFieldKey(QString());
        // An empty key string stands for a backspace. The row keeps 34, and a new number is
        // started by selecting the line again.
        QCOMPARE(rig.shown(0), QStringLiteral("34"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(rig.stored(QStringLiteral("Beta")), 0);

        // Selecting another line sends the keys there.
        screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 1);
        // A new selection starts a new number, so the 7 replaces Beta's 0 and is not joined to the
        // 34 typed for Alpha.
        screen->hiddenTextFieldKey(QStringLiteral("7"));
        QCOMPARE(rig.shown(1), QStringLiteral("7"));
        QCOMPARE(rig.stored(QStringLiteral("Beta")), 7);
        // Moving on leaves the line typed before as it was.
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 34);
        QCOMPARE(resets.count(), 0);
    }

    void capsShowABannerAndStoreTheCap()
    {
        // Offline matters here, since the caps depend on whether the device has a network.
        Rig rig(/*online*/ false);
        // Offline without back orders: allocation 8, inventory 5, order maximum 10.
        rig.line(QStringLiteral("Alpha"), 0, 50, 8, 5, 0, 10);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 0);
        screen->hiddenTextFieldKey(QStringLiteral("7"));
        // The 7 fits the allocation of 8 and the order maximum of 10 but is over the inventory of
        // 5, so row and store both take 5.
        QCOMPARE(rig.shown(0), QStringLiteral("5"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 5);
        // Guards last(), which needs a list that is not empty.
        QVERIFY(!rig.presenter.banners().isEmpty());
        QCOMPARE(rig.presenter.banners().last().title, QStringLiteral("Warning"));
        QCOMPARE(rig.presenter.banners().last().description,
                 QStringLiteral("The requested quantity has been replaced with the maximum allowed value"));
        QCOMPARE(rig.presenter.banners().last().durationMs, 3000);
    }

    void keysAreRefusedWithoutASelectedLineOrWhileLocked()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 12);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // Nothing is selected after a load, so this key has no line to go to and the 12 must stay.
        screen->hiddenTextFieldKey(QStringLiteral("3"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 12);
        // The add-product row shows no quantity: its keys go nowhere.
        screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 1);
        // With a single line in the table, row 1 is the add-product row.
        screen->hiddenTextFieldKey(QStringLiteral("3"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 12);

        screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 0);
        // The line is selected before the lock, so what stops the key is the lock and not the want
        // of a selection.
        screen->preventUserEdit(true);
        screen->hiddenTextFieldKey(QStringLiteral("3"));
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), 12);
        // While locked no line can be selected either.
        QCOMPARE(rig.session.preventEdit(), QStringLiteral("YES"));
        QCOMPARE(screen->barColour(), QStringLiteral("system-red"));
        // Unlocking brings the normal bar colour back and also sets the signature's acceptance to
        // "NO": an order that can be edited again has to be accepted again.
        screen->preventUserEdit(false);
        QCOMPARE(rig.session.preventEdit(), QStringLiteral("NO"));
        QCOMPARE(screen->barColour(), QStringLiteral("custom-tavola-blackberry"));
        QCOMPARE(screen->screenState().isSignatureAcepted, QStringLiteral("NO"));
    }

    void readOnlyOrderOpensNoKeyboard()
    {
        Rig rig;
        ManagedObjectPtr order = rig.context().insertObject(QStringLiteral("Order"));
        order->setValue(QStringLiteral("status"), QStringLiteral("Shipped"));
        ManagedObjectPtr item = rig.context().insertObject(QStringLiteral("OrderLineItem"));
        item->setValue(QStringLiteral("stored_product_name"), QStringLiteral("Alpha"));
        item->setValue(QStringLiteral("quantityordered"), 4);
        // Links the item to its order. The screen is given just the order and finds its lines
        // through this relation.
        item->setObject(QStringLiteral("toOrderHeader"), order);
        QVERIFY(rig.context().save());
        rig.app->setGlobalMode(QStringLiteral("VIEW"));
        OrderDetailViewController_iPad::Options options;
        options.checking = rig.checking.get();
        options.language = QStringLiteral("en");
        rig.screen = std::make_unique<OrderDetailViewController_iPad>(rig.app.get(), &rig.session, options);
        rig.screen->setMoDATA(order);
        rig.screen->loadViewIfNeeded();
        // One row for one item: a read-only order has no add-product row.
        QCOMPARE(rig.screen->table()->rowCount(OrderSection::Lines), 1);
        QCOMPARE(rig.shown(0), QStringLiteral("4"));
        rig.screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 0);
        // Selecting a line is harmless here but must not open the keyboard, and the swipe to
        // delete is refused as well.
        QVERIFY(!rig.screen->keyboardShown());
        QVERIFY(!rig.screen->tableView_canEditRowAtIndexPath(OrderSection::Lines, 0));
        // No picker from a read-only order.
        QVERIFY(
            !rig.screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kChooseHcpSegue, nullptr));
        QVERIFY(!rig.screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kProductChoiceSegue,
                                                              nullptr));
        // What the opener handed in reaches the record before a picker.
        rig.screen->retainValues();
        // retainValues() copies the order the opener handed in to the app's record, where a later
        // screen can pick it up.
        QCOMPARE(rig.app->globalOrderMO(), order);
    }

    void instructionsAreInTheRecordAsTheyAreTyped()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 1);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // The arguments are field tag, text before the change, start and length of the replaced
        // range, and the new characters. "Leave at" has 8 characters, so start 8 with length 0
        // inserts at the end.
        QVariantMap answer = screen->textField_shouldChangeCharactersInRange_replacementString(
            OrderDetailViewController_iPad::kInstructionsTag, QStringLiteral("Leave at"), 8, 0,
            QStringLiteral(" door"));
        QCOMPARE(answer.value(QStringLiteral("accept")).toBool(), true);
        // The answer carries the text the field should show, and the record has it already, before
        // editing ends.
        QCOMPARE(answer.value(QStringLiteral("text")).toString(), QStringLiteral("Leave at door"));
        QCOMPARE(rig.app->globalShipInfo(), QStringLiteral("Leave at door"));
        // A paste past 25 characters keeps the first 25.
        answer = screen->textField_shouldChangeCharactersInRange_replacementString(
            OrderDetailViewController_iPad::kInstructionsTag, QString(), 0, 0, QString(30, QLatin1Char('x')));
        // 30 characters typed into an empty field are cut to 25 and accepted, not refused as a
        // whole.
        QCOMPARE(answer.value(QStringLiteral("text")).toString(), QString(25, QLatin1Char('x')));
        QCOMPARE(rig.app->globalShipInfo(), QString(25, QLatin1Char('x')));
        // One more character is refused and the record keeps its text.
        answer = screen->textField_shouldChangeCharactersInRange_replacementString(
            OrderDetailViewController_iPad::kInstructionsTag, QString(25, QLatin1Char('x')), 25, 0,
            QStringLiteral("y"));
        // The field is full at 25, so nothing of the new text fits: the answer refuses, and
        // returns the old text for the field to keep.
        QCOMPARE(answer.value(QStringLiteral("accept")).toBool(), false);
        QCOMPARE(answer.value(QStringLiteral("text")).toString(), QString(25, QLatin1Char('x')));
        QCOMPARE(rig.app->globalShipInfo(), QString(25, QLatin1Char('x')));
        // A rebuilt table shows what the record holds.
        screen->reloadData();
        // The row's value for the instructions field comes from the record, so a rebuild in the
        // middle of typing loses nothing.
        QCOMPARE(screen->table()
                     ->row(OrderSection::Instructions, 0)
                     .values.value(OrderDetailViewController_iPad::kInstructionsTag)
                     .toString(),
                 QString(25, QLatin1Char('x')));
    }

    void notificationTargetsAreWrittenByTheirIndex()
    {
        Rig rig;
        rig.app->setGlobalClientName(QStringLiteral("tamsor"));
        rig.app->setClientOptionShipAcknowlegement(QStringLiteral("YES"));
        rig.line(QStringLiteral("Alpha"), 1);
        QVERIFY(rig.context().save());
        rig.chooseHcp(QStringLiteral("a@x,b@y"));
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // The carrier, the switch, two targets and the add row make five.
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 5);
        // Target tags count from 702, so 703 is the second target. Start 3 in "b@y" appends ".ca".
        screen->textField_shouldChangeCharactersInRange_replacementString(703, QStringLiteral("b@y"), 3, 0,
                                                                          QStringLiteral(".ca"));
        QCOMPARE(screen->screenState().targetNotificationList, (QStringList{"a@x", "b@y.ca"}));
        // A tag past the list writes nothing.
        screen->textFieldDidEndEditing(709, QStringLiteral("z@z"));
        // Tag 709 would be index 7 in a list of two; the list must neither grow nor change.
        QCOMPARE(screen->screenState().targetNotificationList, (QStringList{"a@x", "b@y.ca"}));
        // Only the second target may be swiped away.
        QVERIFY(!screen->tableView_canEditRowAtIndexPath(OrderSection::Carrier, 2));
        // Rows 2 and 3 are the targets and row 4 is the add row. The first target stays, so a
        // swipe cannot empty the list.
        QVERIFY(screen->tableView_canEditRowAtIndexPath(OrderSection::Carrier, 3));
        QVERIFY(!screen->tableView_canEditRowAtIndexPath(OrderSection::Carrier, 4));
        screen->tableView_commitEditingStyle_forRowAtIndexPath(OrderSection::Carrier, 3);
        // Row 3 maps to list index 1, as two rows come before the targets.
        QCOMPARE(screen->screenState().targetNotificationList, QStringList{"a@x"});
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 4);
    }

    void deletingALineRemovesItsStagingRow()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 1);
        rig.line(QStringLiteral("Beta"), 2);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // The add-product row cannot be deleted.
        QVERIFY(!screen->tableView_canEditRowAtIndexPath(OrderSection::Lines, 2));
        // The delete is committed although the row is not editable, to show that the commit checks
        // for itself and leaves all three rows.
        screen->tableView_commitEditingStyle_forRowAtIndexPath(OrderSection::Lines, 2);
        QCOMPARE(screen->table()->rowCount(OrderSection::Lines), 3);
        QVERIFY(screen->tableView_canEditRowAtIndexPath(OrderSection::Lines, 0));
        screen->tableView_commitEditingStyle_forRowAtIndexPath(OrderSection::Lines, 0);
        // -1 means that the staging row is gone from the store, not just from the table.
        QCOMPARE(rig.stored(QStringLiteral("Alpha")), -1);
        QCOMPARE(screen->table()->rowCount(OrderSection::Lines), 2);
        // Beta has moved up to row 0, so row numbers taken before a deletion no longer fit.
        QCOMPARE(screen->table()->row(OrderSection::Lines, 0).values.value(OrderScreenModel::kTextLabel).toString(),
                 QStringLiteral("Beta About Beta"));
        // Not while locked.
        screen->preventUserEdit(true);
        QVERIFY(!screen->tableView_canEditRowAtIndexPath(OrderSection::Lines, 0));
    }

    void aLineAddedElsewhereRebuildsTheTable()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 1);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // One line and the add-product row.
        QCOMPARE(screen->table()->rowCount(OrderSection::Lines), 2);
        rig.line(QStringLiteral("Beta"), 2);
        QVERIFY(rig.context().save());
        // The screen learns of the new line through the store and not from this test, and the
        // table may follow a little later; hence the waiting compare.
        QTRY_COMPARE(screen->table()->rowCount(OrderSection::Lines), 3);
    }

    void gateOfThePickers()
    {
        Rig rig;
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        QVERIFY(screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kChooseHcpSegue, nullptr));
        screen->preventUserEdit(true);
        // The lock closes the gate that was open just before with the same order.
        QVERIFY(!screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kChooseHcpSegue, nullptr));
        screen->preventUserEdit(false);
        // The ship-to row's control starts the HCP picker through the gate.
        const int before = int(rig.presenter.segues().size());
        screen->viewActivated(OrderSection::ShipTo, 0, OrderDetailViewController_iPad::kShipToControlTag);
        // Exactly one more: the control must go through the gate and then perform the segue once.
        QCOMPARE(int(rig.presenter.segues().size()), before + 1);
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kChooseHcpSegue);
    }

    void cancelEndsTheOrderAndGoesBack()
    {
        Rig rig;
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        // Added after open(), because the load empties the session's coordinates.
        rig.session.appendSignatureCoordinate(QStringLiteral("{1, 2}"));
        // A signature is there: Cancel asks first, and the order goes once the rep says so.
        screen->cancel();
        // While the question is open nothing has been left yet.
        QVERIFY(rig.presenter.segues().isEmpty());
        QVERIFY(rig.presenter.press(QStringLiteral("Discard")));
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        // Null, not merely empty, means that no HCP is chosen. The dictionary and the signature
        // must go too, or the next order would start with them.
        QVERIFY(rig.app->globalHcpChosen().isNull());
        QVERIFY(rig.app->globalHcpDictionary().isEmpty());
        QVERIFY(!rig.session.hasSignatureCoordinates());
    }

    // Cancel gives up the order at once only when the rep has entered nothing; otherwise the rep
    // confirms first ("Keep Editing" leaves everything as it was). What was entered counts through
    // a picker's fresh screen.
    void cancelAsksWhenTheOrderHoldsSomething_data()
    {
        // The text picks the branch in the test. "quantity, fresh screen" starts with "quantity"
        // and ends with "fresh screen", so it takes the quantity branch and then opens a second
        // screen.
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("a quantity") << "quantity" << true;
        QTest::newRow("a quantity, before a picker") << "quantity, fresh screen" << true;
        QTest::newRow("a repeat choice") << "repeat" << true;
        QTest::newRow("notifications switched on") << "notifications" << true;
        QTest::newRow("a target typed") << "target" << true;
        QTest::newRow("a signature drawn") << "signature" << true;
        QTest::newRow("a signature request") << "request" << true;
        // The draft already holds a quantity of 4, which does not count, as the rep has changed
        // nothing since reopening it.
        QTest::newRow("a reopened draft left as it was") << "draft" << false;
    }
    void cancelAsksWhenTheOrderHoldsSomething()
    {
        QFETCH(QString, entered);
        QFETCH(bool, asks);
        Rig rig;
        // Both options are needed for the notification and repeat rows, which other branches
        // activate.
        rig.app->setClientOptionShipAcknowlegement(QStringLiteral("YES"));
        rig.app->setClientOptionCanScheduleOrders(QStringLiteral("YES"));
        // A line at 0 counts as nothing entered, so the other cases start from an order that
        // Cancel gives up without asking.
        rig.line(QStringLiteral("Alpha"), entered == QLatin1String("draft") ? 4 : 0);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(entered == QLatin1String("draft") ? "DRAFT" : "");
        if (entered.startsWith(QLatin1String("quantity"))) {
            screen->tableView_didSelectRowAtIndexPath(OrderSection::Lines, 0);
            screen->hiddenTextFieldKey(QStringLiteral("3"));
            // Makes sure that the digit arrived; otherwise the question could be absent for the
            // wrong reason.
            QCOMPARE(rig.stored(QStringLiteral("Alpha")), 3);
            if (entered.endsWith(QLatin1String("fresh screen")))
                screen = rig.open();
        } else if (entered == QLatin1String("repeat")) {
            // The button opens a sheet of choices, and pressing one of them stores it in the
            // order.
            screen->viewActivated(OrderSection::Repeat, 0, OrderDetailViewController_iPad::kMonthButtonTag);
            QVERIFY(rig.presenter.press(QStringLiteral("3 months")));
        } else if (entered == QLatin1String("notifications")) {
            screen->viewActivated(OrderSection::Carrier, 1, OrderDetailViewController_iPad::kNotificationSwitchTag);
        } else if (entered == QLatin1String("target")) {
            screen->textField_shouldChangeCharactersInRange_replacementString(702, QStringLiteral("ann@clinic.ca"), 0,
                                                                              0, QStringLiteral("x"));
        } else if (entered == QLatin1String("signature")) {
            // A single coordinate is enough for Cancel to ask, though it could never be accepted
            // as a signature.
            rig.session.appendSignatureCoordinate(QStringLiteral("{1, 2}"));
        } else if (entered == QLatin1String("request")) {
            screen->viewActivated(OrderSection::Signature, 0, OrderDetailViewController_iPad::kRequestSwitchTag);
            QVERIFY(screen->screenState().isSignatureRequestEnabled);
        }
        // The repeat sheet is recorded as an alert as well, so the count is taken here and Cancel
        // has to add to it.
        const qsizetype alertsBefore = rig.presenter.alerts().size();
        screen->cancel();
        // With nothing to lose, Cancel shows no alert and goes back at once.
        if (!asks) {
            QCOMPARE(rig.presenter.alerts().size(), alertsBefore);
            QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
            return;
        }
        QCOMPARE(rig.presenter.alerts().size(), alertsBefore + 1);
        // The reference is read before the second cancel() records another alert in the same list.
        const RecordingPresenter::Alert &question = rig.presenter.alerts().last();
        QCOMPARE(question.title, QStringLiteral("Discard this order?"));
        QCOMPARE(question.actionTitles(), (QStringList{"Keep Editing", "Discard"}));
        QCOMPARE(question.styleOf(QStringLiteral("Discard")), Presenter::ActionStyle::Destructive);
        QVERIFY(rig.presenter.segues().isEmpty());
        QVERIFY(rig.presenter.press(QStringLiteral("Keep Editing")));
        QVERIFY(rig.presenter.segues().isEmpty());
        // Keeping the order leaves the chosen HCP in place; the load has turned the "NEW" from
        // chooseHcp into "EXISTING".
        QCOMPARE(rig.app->globalHcpChosen(), QStringLiteral("EXISTING"));
        // The question comes again on a second Cancel: an earlier "Keep Editing" is not remembered
        // as an answer.
        screen->cancel();
        QVERIFY(rig.presenter.press(QStringLiteral("Discard")));
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        QVERIFY(rig.app->globalHcpChosen().isNull());
        // The record of repeat and notification choices is emptied with the order, so the next
        // order does not inherit them.
        QVERIFY(rig.app->globalOrderOptions().isEmpty());
    }

    // The repeat choice, the notification switch and the targets are the order's, not the screen's:
    // they survive the fresh screen a picker leads to and a draft reopened, and reach the order.
    void repeatAndNotificationsSurviveAFreshScreenAndADraft()
    {
        Rig rig;
        rig.app->setClientOptionShipAcknowlegement(QStringLiteral("YES"));
        rig.app->setClientOptionCanScheduleOrders(QStringLiteral("YES"));
        rig.line(QStringLiteral("Alpha"), 2);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        rig.app->setGlobalMode(QString());
        rig.defaults->setString(OrderInProgress::KTR_territoryid, QStringLiteral("13"));
        OrderDetailViewController_iPad *screen = rig.open();
        // Every 2 months for 6: each sheet checks the current choice.
        screen->viewActivated(OrderSection::Repeat, 0, OrderDetailViewController_iPad::kMonthButtonTag);
        // Gives the titles ticked in the latest sheet. It looks at the presenter at the time of
        // the call, so it has to run after a button has opened the sheet in question.
        const auto checkedOf = [&rig] {
            QStringList checked;
            for (const Presenter::Action &action : rig.presenter.alerts().last().actions)
                if (action.checked)
                    checked << action.title;
            return checked;
        };
        // An order without a repeat has "0 month" ticked.
        QCOMPARE(checkedOf(), QStringList{"0 month"});
        QVERIFY(rig.presenter.press(QStringLiteral("2 months")));
        screen->viewActivated(OrderSection::Repeat, 0, OrderDetailViewController_iPad::kTimesButtonTag);
        // Choosing every 2 months sets the total to 2 as well, so this second sheet starts at "2
        // months" and not at 0.
        QCOMPARE(checkedOf(), QStringList{"2 months"});
        QVERIFY(rig.presenter.press(QStringLiteral("6 months")));
        screen->viewActivated(OrderSection::Carrier, 1, OrderDetailViewController_iPad::kNotificationSwitchTag);
        // With a single target the rows are the carrier, the switch, the target and the add row,
        // which makes the add row number 3.
        screen->viewActivated(OrderSection::Carrier, 3, OrderDetailViewController_iPad::kAddTargetButtonTag);
        // The added target starts empty at index 1, tag 703, so the address is typed at start 0.
        screen->textField_shouldChangeCharactersInRange_replacementString(703, QString(), 0, 0,
                                                                          QStringLiteral("bob@clinic.ca"));
        // A failing QCOMPARE returns from this lambda and not from the test, which is why callers
        // look at currentTestFailed() before they go on.
        const auto sameOrder = [](const OrderScreenState &state) {
            QCOMPARE(state.selectedMonths, 2);
            QCOMPARE(state.timesToRepeat, 6);
            QVERIFY(state.isShippingNotificationEnabled);
            QCOMPARE(state.targetNotificationList, (QStringList{"ann@clinic.ca", "bob@clinic.ca"}));
        };

        // The picker's Done leads to a fresh screen, which starts from the record.
        screen = rig.open();
        // The old screen is destroyed by now, so these values can come just from what the app
        // keeps for the order.
        sameOrder(screen->screenState());
        QVERIFY(!QTest::currentTestFailed());
        // The carrier, the switch, two targets and the add row.
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 5);
        screen->viewActivated(OrderSection::Repeat, 0, OrderDetailViewController_iPad::kTimesButtonTag);
        QCOMPARE(checkedOf(), QStringList{"6 months"});
        // Pressing the choice already ticked closes the sheet and must change nothing, which the
        // next check confirms.
        rig.presenter.press(QStringLiteral("6 months"));
        // The inputs of a submit carry a screen state of their own; it has to match as well, or
        // the sent order would differ from the one shown.
        sameOrder(screen->submitInputs(QStringLiteral("ID")).screen);
        QVERIFY(!QTest::currentTestFailed());

        // Saved as a draft with every target, and reopened with them.
        screen->SaveDraft();
        FetchRequest drafts(QStringLiteral("Order"));
        // A draft is an Order whose projectcode is "DRAFT".
        drafts.setPredicate(Predicate::equals(QStringLiteral("projectcode"), QStringLiteral("DRAFT")));
        const QList<ManagedObjectPtr> saved = rig.context().fetch(drafts);
        QCOMPARE(saved.size(), 1);
        const ManagedObjectPtr draft = saved.first();
        // Mind the names: selectedMonths, 2, is stored in scheduled_order_times, and
        // timesToRepeat, 6, in scheduled_order_months. Reading a draft has to use the same
        // pairing.
        QCOMPARE(draft->value(QStringLiteral("scheduled_order_times")).toString(), QStringLiteral("2"));
        QCOMPARE(draft->value(QStringLiteral("scheduled_order_months")).toString(), QStringLiteral("6"));
        QCOMPARE(draft->value(QStringLiteral("ship_acknowledgement_type")).toString(), QStringLiteral("email"));
        // The targets are joined with commas, the same form the load splits again.
        QCOMPARE(draft->value(QStringLiteral("shipping_email")).toString(),
                 QStringLiteral("ann@clinic.ca,bob@clinic.ca"));
        // The app's copy is empty after the save, so what the reopened screen shows can come just
        // from the draft.
        QVERIFY(rig.app->globalOrderOptions().isEmpty());

        OrderStart::Services services;
        services.state = rig.app.get();
        services.defaults = rig.defaults.get();
        services.context = &rig.context();
        services.presenter = &rig.presenter;
        OrderStart start(services);
        bool started = false;
        // The call returning true means that the start was taken on. The callback may run later,
        // and the screen must not open before it has.
        QVERIFY(start.prepareOrderContext(
            OrderStart::Path::StoredOrder, draft, [&](const OrderStart::Context &) { started = true; }, false));
        QTRY_VERIFY(started);
        // The context prepared above now supplies HCP, lines and options; the session is still the
        // one used before.
        screen = rig.open(QStringLiteral("DRAFT"));
        sameOrder(screen->screenState());
    }

    void loadResetsTheSharedSession()
    {
        Rig rig;
        // Each value is set to something other than its start value, so the checks below show that
        // the load itself cleared them.
        rig.session.setPreventEdit(QStringLiteral("YES"));
        rig.session.setActiveSignature(QStringLiteral("YES"));
        rig.session.setGlobsig(QStringLiteral("W10="));
        rig.session.appendSignatureCoordinate(QStringLiteral("{1, 2}"));
        rig.open();
        // The flags come back as empty strings, which is neither "YES" nor "NO".
        QCOMPARE(rig.session.preventEdit(), QString(""));
        QCOMPARE(rig.session.activeSignature(), QString(""));
        QCOMPARE(rig.session.globsig(), QString(""));
        QVERIFY(!rig.session.hasSignatureCoordinates());
    }

    void turningToLandscapeScrollsToTheBottom_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("scrolls");
        QTest::newRow("landscape") << int(Qt::LandscapeOrientation) << 1;
        QTest::newRow("other landscape") << int(Qt::InvertedLandscapeOrientation) << 1;
        QTest::newRow("portrait") << int(Qt::PortraitOrientation) << 0;
    }
    void turningToLandscapeScrollsToTheBottom()
    {
        QFETCH(int, to);
        Rig rig;
        OrderDetailViewController_iPad *screen = rig.open();
        // Attached after open(), so that scrolling during the load is not counted.
        QSignalSpy scrolls(screen, &OrderDetailViewController_iPad::scrollToBottomRequested);
        // As the tab bar turns the visible screen: the will hook, the new orientation, the did hook.
        const int from =
            to == int(Qt::PortraitOrientation) ? int(Qt::LandscapeOrientation) : int(Qt::PortraitOrientation);
        // The screen starts in the orientation opposite to the target, which makes each row a real
        // turn: landscape comes from portrait and portrait from landscape.
        screen->setInterfaceOrientation(from);
        // The duration is in seconds. The template menu has to be closed before the turn starts,
        // so that is checked between the two hooks.
        screen->willRotateToInterfaceOrientation_duration(to, 0.3);
        QVERIFY(!screen->isTemplateMenuShown());
        screen->setInterfaceOrientation(to);
        screen->didRotateFromInterfaceOrientation(from);
        // The cast matches the column's type, since QTEST needs the same type on both sides.
        QTEST(int(scrolls.count()), "scrolls");
    }

    // A signature drawn: the pad's touch starts entry mode, accept locks the order and enables Done,
    // Done saves it offline for the next sync and goes back to the orders.
    void drawnSignatureAcceptedAndTheOrderSavedOffline()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 3, 500, 500, 500, 2, 500);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        // Set by hand after chooseHcp, so the submit works with an HCP that exists already.
        rig.app->setGlobalHcpChosen(QStringLiteral("EXISTING"));
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // Kept to check that accepting the signature restores the title that entry mode replaces.
        const QString title = screen->title();
        // Done stays off until a signature has been accepted, however complete the order is.
        QVERIFY(!screen->doneEnabled());

        NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
        QCOMPARE(rig.session.activeSignature(), QStringLiteral("YES"));
        // Entry mode locks the order from the first touch, before anything is accepted.
        QVERIFY(rig.session.isLocked());
        QCOMPARE(screen->title(), QStringLiteral("Signature Entry Mode"));
        // Four points and the closing {0, 0} make five entries.
        for (int i = 0; i < 4; ++i)
            rig.session.appendSignatureCoordinate(QStringLiteral("{%1, %2}").arg(10 + i * 5).arg(20 + i));
        rig.session.appendSignatureCoordinate(QStringLiteral("{0, 0}"));
        // Five entries are too few.
        const int signature = screen->table()->sectionCount() - 1;
        // The pad's row number is used again further down; entry mode and the refusal do not
        // change the table's shape.
        const int pad = screen->table()->rowCount(signature) - 1;
        screen->viewActivated(signature, pad, OrderDetailViewController_iPad::kSignatureAcceptTag);
        QCOMPARE(rig.presenter.openAlerts().last().title, QStringLiteral("Signature Invalid"));
        // The alert has to be answered before the next attempt, as it would still be open
        // otherwise.
        QVERIFY(rig.presenter.press(QStringLiteral("OK")));
        QCOMPARE(screen->screenState().isSignatureAcepted, QStringLiteral("NO"));

        // Drawing goes on after the refusal with five more points and another {0, 0}, and this
        // time the accept goes through.
        for (int i = 0; i < 5; ++i)
            rig.session.appendSignatureCoordinate(QStringLiteral("{%1, %2}").arg(40 + i * 5).arg(30 + i));
        rig.session.appendSignatureCoordinate(QStringLiteral("{0, 0}"));
        screen->viewActivated(signature, pad, OrderDetailViewController_iPad::kSignatureAcceptTag);
        QCOMPARE(screen->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QVERIFY(screen->doneEnabled());
        // Accepted has a bar look of its own, apart from the red of the lock and the normal
        // colour.
        QCOMPARE(screen->barColour(), QStringLiteral("signature-accepted"));
        QCOMPARE(screen->title(), title);
        QVERIFY(!screen->table()->row(signature, pad).values.value(OrderViewTag::SignedLabel).toString().isEmpty());
        // A label can have text and still be hidden, so both are checked.
        QVERIFY(!screen->table()->row(signature, pad).hidden.value(OrderViewTag::SignedLabel));

        screen->done();
        // Saving may end after done() has returned, so the test waits. The first condition keeps
        // last() away from an empty list while it does.
        QTRY_VERIFY(!rig.presenter.segues().isEmpty()
                    && rig.presenter.segues().last().identifier
                           == OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        FetchRequest held(QStringLiteral("Order"));
        // Orders kept for the next sync carry "OFFLINE" as their projectcode.
        held.setPredicate(Predicate::equals(QStringLiteral("projectcode"), QStringLiteral("OFFLINE")));
        const QList<ManagedObjectPtr> orders = rig.context().fetch(held);
        QCOMPARE(orders.size(), 1);
        QVERIFY(!orders.first()->value(QStringLiteral("signature")).toString().isEmpty());
        // The one staging line has become one detail line of the order.
        QCOMPARE(orders.first()->objects(QStringLiteral("toOrderDetails")).size(), 1);
        // The order in progress has ended.
        QVERIFY(rig.app->globalMode().isNull());
    }

    // While the order travels it is on the device already; Cancel neither drops it nor leaves
    // before the answer, and Done stays off. The screen goes when the submit ends.
    void cancelWhileTheOrderTravelsKeepsIt()
    {
        // Online, so that Done sends the order instead of keeping it for the sync.
        Rig rig(true);
        rig.line(QStringLiteral("Alpha"), 3, 500, 500, 500, 2, 500);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        rig.app->setGlobalHcpChosen(QStringLiteral("EXISTING"));
        // Collects the answers still due. Nothing is completed until the test calls one, which
        // holds the order in its travelling state for as long as the checks need.
        QList<ServiceCompletion> pending;
        OrderDetailViewController_iPad *screen =
            rig.open(QString(), [&pending](const ServiceCall &, QObject *, ServiceCompletion completion) {
                pending.append(std::move(completion));
            });
        rig.signAndAccept();
        QVERIFY(screen->doneEnabled());
        screen->done();
        QTRY_COMPARE(pending.size(), 1);
        // Off while the order travels, so a second tap cannot send it twice.
        QVERIFY(!screen->doneEnabled());
        const QList<ManagedObjectPtr> held = rig.context().fetch(FetchRequest(QStringLiteral("Order")));
        QCOMPARE(held.size(), 1);
        // The order is stored before the answer comes, and carries "ERROR" until a success
        // replaces it.
        QCOMPARE(held.first()->value(QStringLiteral("projectcode")).toString(), QStringLiteral("ERROR"));

        const qsizetype seguesBefore = rig.presenter.segues().size();
        screen->cancel();
        // No segue may start while the answer is due; the overlay stays up instead.
        QCOMPARE(rig.presenter.segues().size(), seguesBefore);
        QCOMPARE(rig.presenter.overlays().last().text, QStringLiteral("Saving order..."));

        ServiceResponse accepted;
        accepted.transportError = false;
        accepted.statusCode = 200;
        accepted.body = "Order created [SR:77]";
        // Takes the completion out of the list and calls it with a 200 answer. The screen reacts
        // inside this call, so the checks below need no waiting.
        pending.takeFirst()(accepted);
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        // The object fetched before the answer is the live one, so its new projectcode shows
        // without another fetch.
        QCOMPARE(held.first()->value(QStringLiteral("projectcode")).toString(), QStringLiteral("TEMP"));
        // Still one order: Cancel has not dropped it, and the success has not stored a second one.
        QCOMPARE(rig.context().count(FetchRequest(QStringLiteral("Order"))), 1);
        QCOMPARE(rig.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
    }

    void clearingASignatureAsksFirst()
    {
        Rig rig;
        rig.line(QStringLiteral("Alpha"), 3);
        QVERIFY(rig.context().save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
        // One point and its closing entry, two in all. That is enough to ask about clearing,
        // whatever its worth as a signature.
        rig.session.appendSignatureCoordinate(QStringLiteral("{10, 10}"));
        rig.session.appendSignatureCoordinate(QStringLiteral("{0, 0}"));
        const int signature = screen->table()->sectionCount() - 1;
        screen->viewActivated(signature, screen->table()->rowCount(signature) - 1,
                              OrderDetailViewController_iPad::kSignatureClearTag);
        QCOMPARE(rig.presenter.openAlerts().last().title, QStringLiteral("Please confirm"));
        QVERIFY(rig.presenter.press(QStringLiteral("NO")));
        // "NO" keeps both entries, so the rep can go on drawing.
        QCOMPARE(rig.session.globsigCoordinates().size(), 2);
        screen->viewActivated(signature, screen->table()->rowCount(signature) - 1,
                              OrderDetailViewController_iPad::kSignatureClearTag);
        QVERIFY(rig.presenter.press(QStringLiteral("YES")));
        QVERIFY(rig.session.globsigCoordinates().isEmpty());
        // Clearing also unlocks the order, which leaves "NO" here and not the empty string of a
        // fresh load.
        QCOMPARE(rig.session.preventEdit(), QStringLiteral("NO"));
        QCOMPARE(screen->barColour(), QStringLiteral("custom-tavola-blackberry"));
    }

    void notificationSwitchShowsTheTargets()
    {
        Rig rig;
        // A client whose notifications start switched off, so the switch itself is what brings the
        // rows.
        rig.app->setGlobalClientName(QStringLiteral("Demo Pharma"));
        rig.app->setClientOptionShipAcknowlegement(QStringLiteral("YES"));
        rig.line(QStringLiteral("Alpha"), 1);
        QVERIFY(rig.context().save());
        rig.chooseHcp(QStringLiteral("a@x,b@y"));
        OrderDetailViewController_iPad *screen = rig.open(QStringLiteral("DRAFT"));
        // Just the carrier and the switch.
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 2);
        screen->viewActivated(OrderSection::Carrier, 1, OrderDetailViewController_iPad::kNotificationSwitchTag);
        QVERIFY(screen->screenState().isShippingNotificationEnabled);
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 5);
        // The row names the tag of its text field, and the first target's is where the index of a
        // typed target is counted from.
        QCOMPARE(screen->table()->row(OrderSection::Carrier, 2).values.value(OrderScreenModel::kFieldTag).toInt(),
                 OrderViewTag::FirstTargetField);
        // The add row takes a third target and then goes: no fourth.
        screen->viewActivated(OrderSection::Carrier, 4, OrderDetailViewController_iPad::kAddTargetButtonTag);
        // Still five rows: the third target has taken the place of the add row, which the cell
        // identifier of row 4 confirms.
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 5);
        QCOMPARE(screen->table()->row(OrderSection::Carrier, 4).cellIdentifier, OrderCellId::name(OrderCellId::Target));
        // Row 4 is a target by now, so the add button's tag has nothing to add and the list stays
        // at three.
        screen->viewActivated(OrderSection::Carrier, 4, OrderDetailViewController_iPad::kAddTargetButtonTag);
        QCOMPARE(screen->screenState().targetNotificationList.size(), 3);
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 5);
        screen->viewActivated(OrderSection::Carrier, 1, OrderDetailViewController_iPad::kNotificationSwitchTag);
        QVERIFY(!screen->screenState().isShippingNotificationEnabled);
        // Switching off takes away all the target rows, not just the add row.
        QCOMPARE(screen->table()->rowCount(OrderSection::Carrier), 2);
    }

    void steadySignatureScrollsToTheBottom()
    {
        Rig rig;
        OrderDetailViewController_iPad *screen = rig.open();
        QSignalSpy scrolls(screen, &OrderDetailViewController_iPad::scrollToBottomRequested);
        NotificationCenter::defaultCenter().post(QStringLiteral("DefreshList"));
        // Another notification on the same centre must not scroll the screen.
        QCOMPARE(scrolls.count(), 0);
        NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(rig.session.activeSignature(), QStringLiteral("YES"));
        // A screen under another one takes no pad touches.
        rig.session.resetForLoad();
        // The session was reset first, so that the "YES" of the earlier touch cannot hide what
        // happens next. This pair then takes the screen out of view without destroying it.
        screen->beginAppearanceTransition(false);
        screen->endAppearanceTransition();
        NotificationCenter::defaultCenter().post(QStringLiteral("SteadySignature"));
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(rig.session.activeSignature(), QString(""));
    }

    // ---- the view's cell prototypes

    void everyCellIdHasAPrototype_data()
    {
        // Each mode shows a different mix of rows; the draft with targets adds the target and
        // add-target cells.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("notifications");
        QTest::newRow("new order") << QString() << false;
        QTest::newRow("draft with notification targets") << QStringLiteral("DRAFT") << true;
        QTest::newRow("template") << QStringLiteral("TEMPLATE") << false;
    }
    void everyCellIdHasAPrototype()
    {
        QFETCH(QString, mode);
        QFETCH(bool, notifications);
        // Declared before the Rig, so the handler is restored only after the screen and its view
        // are gone.
        const CellProblemRecorder recorder;
        Rig rig;
        rig.app->setClientOptionShipAcknowlegement(QStringLiteral("YES"));
        rig.chooseHcp(QStringLiteral("a@x.ca,b@x.ca"));
        rig.line(QStringLiteral("Alpha"), 2);
        OrderDetailViewController_iPad *screen = rig.open(mode);
        if (notifications)
            screen->viewActivated(OrderSection::Carrier, 1, OrderDetailViewController_iPad::kNotificationSwitchTag);
        testsupport::ScreenView view(QUrl(QStringLiteral("qrc:/Pillbay/OrderEntry/OrderDetailView.qml")), screen);
        // Fails with the loader's own message when the QML cannot be created.
        QVERIFY2(view.view, qPrintable(view.error));
        auto *table = view.find<QQuickItem>("orderTable");
        QVERIFY(table);

        // One prototype for every id of the table, under the identifier the rows carry.
        const QVariantMap cells = mapOf(table->property("cells"));
        // The size rules out extra entries and the loop below rules out gaps, so together they
        // prove one prototype for each id.
        QCOMPARE(cells.size(), OrderCellId::kCount);
        for (int id = 0; id < OrderCellId::kCount; ++id) {
            const QString name = OrderCellId::name(OrderCellId::Id(id));
            // The cast gives null for an absent name as well as for a value that is not a
            // component, and the name is printed either way.
            QVERIFY2(qobject_cast<QQmlComponent *>(cells.value(name).value<QObject *>()), qPrintable(name));
        }
        // Every row the screen shows has an identifier of the table.
        const TableModel *model = screen->table();
        // Without this, an empty table would pass the loops below with nothing checked.
        QVERIFY(model->sectionCount() > OrderSection::Carrier);
        for (int section = 0; section < model->sectionCount(); ++section) {
            for (int row = 0; row < model->rowCount(section); ++row) {
                const QString identifier = model->row(section, row).cellIdentifier;
                QVERIFY2(OrderCellId::fromName(identifier), qPrintable(identifier));
            }
        }
        // Nothing may have been reported while the view was built and its cells were looked up.
        QCOMPARE(g_cellProblems, QStringList());
    }

    void prototypeProblems_data()
    {
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<QStringList>("extraKeys");
        QTest::addColumn<QStringList>("problems");
        const QString header = OrderCellId::name(OrderCellId::Header);
        QTest::newRow("complete") << QList<int>{} << QStringList{} << QStringList{};
        QTest::newRow("no pad") << QList<int>{OrderCellId::Signature} << QStringList{}
                                << QStringList{QStringLiteral("no prototype for ")
                                               + OrderCellId::name(OrderCellId::Signature)};
        // Problems come in id order, whatever the order of the map's string keys.
        QTest::newRow("first and last missing")
            << QList<int>{OrderCellId::Header, OrderCellId::SignatureRequest} << QStringList{}
            << QStringList{QStringLiteral("no prototype for ") + header,
                           QStringLiteral("no prototype for ") + OrderCellId::name(OrderCellId::SignatureRequest)};
        // Ids run from 0 to kCount - 1, so kCount itself is the first one out of range.
        QTest::newRow("an id past the table") << QList<int>{} << QStringList{QString::number(OrderCellId::kCount)}
                                              << QStringList{QStringLiteral("no cell id %1").arg(OrderCellId::kCount)};
        // The view's map is keyed by number. A cell's own name is refused too, although it names a
        // known cell.
        QTest::newRow("a name for a key")
            << QList<int>{} << QStringList{header} << QStringList{QStringLiteral("no cell id ") + header};
        QTest::newRow("below zero") << QList<int>{} << QStringList{QStringLiteral("-1")}
                                    << QStringList{QStringLiteral("no cell id -1")};
    }
    void prototypeProblems()
    {
        QFETCH(QList<int>, missing);
        QFETCH(QStringList, extraKeys);
        QFETCH(QStringList, problems);
        // One object stands for every prototype, as only its presence counts. It is declared
        // before the map that points to it.
        QObject prototype;
        QVariantMap byId;
        // Builds a complete map with ids as decimal strings, leaves out the ones the row lists,
        // and then adds the row's extra keys.
        for (int id = 0; id < OrderCellId::kCount; ++id) {
            if (!missing.contains(id))
                byId.insert(QString::number(id), QVariant::fromValue(&prototype));
        }
        for (const QString &key : extraKeys)
            byId.insert(key, QVariant::fromValue(&prototype));
        // Returns the problems as a list; the second half checks that prototypes() reports the
        // same ones through the failure handler.
        QCOMPARE(OrderCellId::prototypeProblems(byId), problems);

        // The view's map keeps the prototypes of the known ids only, each under its identifier.
        const CellProblemRecorder recorder;
        // The recorder has just emptied the list, so what it holds after this call comes from this
        // call alone.
        const QVariantMap byName = OrderCells().prototypes(byId);
        QCOMPARE(g_cellProblems, problems);
        // Extra keys are dropped and do not count, so just the ids left out make the map smaller.
        QCOMPARE(byName.size(), OrderCellId::kCount - missing.size());
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            QVERIFY2(OrderCellId::fromName(it.key()), qPrintable(it.key()));
    }

    void unknownCellIdIsReportedAndDrawnWithTheDefaultCell()
    {
        const CellProblemRecorder recorder;
        Rig rig;
        OrderDetailViewController_iPad *screen = rig.open();
        testsupport::ScreenView view(QUrl(QStringLiteral("qrc:/Pillbay/OrderEntry/OrderDetailView.qml")), screen);
        QVERIFY2(view.view, qPrintable(view.error));
        // The view starts with no problem, so the one reported later belongs to the changed row.
        QCOMPARE(g_cellProblems, QStringList());

        // row() gives a copy to change; the table sees the new identifier when setRow hands it
        // back.
        TableRow header = screen->table()->row(OrderSection::Header, 0);
        header.cellIdentifier = QStringLiteral("_noSuchCell");
        // Has to come before the change. It swallows the expected critical message, and the test
        // also fails if that message never appears.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no prototype.*_noSuchCell")));
        QVERIFY(screen->table()->setRow(OrderSection::Header, 0, header));
        // The view redraws the row after setRow has returned, so the report is waited for.
        QTRY_COMPARE(g_cellProblems.size(), 1);
        // The report must name the unknown identifier in quotes. The drawn cell is then found as
        // "cell_" followed by "_noSuchCell", which explains the double underscore.
        QVERIFY2(g_cellProblems.first().contains(QLatin1String("\"_noSuchCell\"")), qPrintable(g_cellProblems.first()));
        // The row is still drawn, with the default cell.
        QTRY_VERIFY(!view.all("cell__noSuchCell").isEmpty());
    }
};

QTEST_MAIN(tst_orderdetail)
#include "tst_orderdetail.moc"
