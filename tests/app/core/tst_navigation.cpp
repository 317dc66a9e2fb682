/*
 * Drives a tab bar and its navigation stacks with short text scripts and compares the log of
 * lifecycle hooks that the recording screens write. Shell builds the two tabs and turns each
 * script step into a call on the tab bar or on a screen. The last two tests use a
 * NavigationController alone and check it as an item model. The release function is static and so
 * shared by all stacks, which is why each test that sets it clears it again.
 */
#include "app/NavigationController.h"
#include "app/TabBarController.h"
#include "app/ViewController.h"
#include "tests/support/LifecycleRecorder.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QtTest>

namespace {

using Recorder = testsupport::LifecycleRecorder;

// The window's root with two tabs ("A" on tab 0, "T" on tab 1), on screen unless told otherwise,
// and the screens made for it by name.
struct Shell
{
    // Each Recorder gets the address of this list. Members are destroyed in reverse order, so the
    // list, declared first, outlives the tab bar.
    QStringList log;
    TabBarController tabs{nullptr};
    // QPointer turns null when a screen is deleted, so the tests can watch for deletion here.
    // Making a second screen under the same name replaces the entry.
    QHash<QString, QPointer<Recorder>> screens;

    explicit Shell(bool onScreen = true)
    {
        tabs.addTab(new TabItem(0, make(QStringLiteral("A")), {}));
        tabs.addTab(new TabItem(1, make(QStringLiteral("T")), {}));
        // The tabs are added first, so going on screen finds tab 0 in place and shows A at once.
        tabs.setOnScreen(onScreen);
    }

    Recorder *make(const QString &name)
    {
        auto *screen = new Recorder(nullptr, name, &log);
        screens.insert(name, screen);
        return screen;
    }

    // One step of a script: "push:B", "pop", "pop:B", "popToRoot", "present:M", "dismiss",
    // "dismiss:M", "tab:1". A step without a name acts from the screen the rep sees.
    void run(const QString &step)
    {
        // "push:B" splits into "push" and "B". "pop" has no second section, so its argument is
        // empty.
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        // Read before the step runs, because the step may change which screen is visible.
        ViewController *visible = tabs.visibleViewController();
        // A named screen must come from an earlier step and still exist, as dismiss calls straight
        // through this pointer. For push, present and tab the lookup result is not used.
        ViewController *named = arg.isEmpty() ? visible : screens.value(arg).data();
        if (verb == QLatin1String("push"))
            tabs.pushViewController(visible, make(arg), {});
        else if (verb == QLatin1String("present"))
            tabs.presentViewController(make(arg), {});
        else if (verb == QLatin1String("pop"))
            tabs.popViewController(named);
        else if (verb == QLatin1String("popToRoot"))
            tabs.popToRootViewController(visible);
        else if (verb == QLatin1String("dismiss"))
            named->dismissViewController();
        else if (verb == QLatin1String("tab"))
            tabs.setSelectedIndex(arg.toInt());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
};

QStringList words(const char *text)
{
    // Empty parts are dropped, so repeated blanks add no empty entries that would break the
    // comparison with the log.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class tst_navigation : public QObject
{
    Q_OBJECT
private slots:
    // Every change of what shows: the screen that comes loads first (once), then the one that goes
    // and the one that comes get will- and did- in turn; a screen that stays hidden gets nothing.
    void hooksRunInThePlatformsOrder_data()
    {
        // The setup steps run first and their hooks are discarded. Only the hooks of the single
        // step are compared with the expected list.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("push") << QStringList() << "push:B"
                              << words("B.load A.willDisappear B.willAppear A.didDisappear B.didAppear");
        QTest::newRow("pop") << words("push:B") << "pop"
                             << words("B.willDisappear A.willAppear B.didDisappear A.didAppear");
        // B was already covered by C, so it leaves the stack without a hook of its own.
        QTest::newRow("pop to root skips the middle")
            << words("push:B push:C") << "popToRoot"
            << words("C.willDisappear A.willAppear C.didDisappear A.didAppear");
        // B was pushed, not presented, so dismissing it must give the same log as a plain pop.
        QTest::newRow("a pushed screen dismissed is popped")
            << words("push:B") << "dismiss" << words("B.willDisappear A.willAppear B.didDisappear A.didAppear");
        QTest::newRow("present") << QStringList() << "present:M"
                                 << words("M.load A.willDisappear M.willAppear A.didDisappear M.didAppear");
        QTest::newRow("present over a pushed screen")
            << words("push:B") << "present:M"
            << words("M.load B.willDisappear M.willAppear B.didDisappear M.didAppear");
        QTest::newRow("dismiss") << words("present:M") << "dismiss"
                                 << words("M.willDisappear A.willAppear M.didDisappear A.didAppear");
        // Dismissing M also takes N, which lies over it. Only N was visible, so only N gets the
        // disappear hooks, and M leaves silently.
        QTest::newRow("dismiss takes what it presented")
            << words("present:M present:N") << "dismiss:M"
            << words("N.willDisappear A.willAppear N.didDisappear A.didAppear");
        // A has no load entry here because it was loaded when the shell went on screen. T loads on
        // its first selection.
        QTest::newRow("first tab change loads the tab")
            << QStringList() << "tab:1" << words("T.load A.willDisappear T.willAppear A.didDisappear T.didAppear");
        QTest::newRow("tab change back loads nothing again")
            << words("tab:1") << "tab:0" << words("T.willDisappear A.willAppear T.didDisappear A.didAppear");
        QTest::newRow("tab change hides the tab's top screen")
            << words("push:B") << "tab:1" << words("T.load B.willDisappear T.willAppear B.didDisappear T.didAppear");
        QTest::newRow("back to a tab shows its top screen")
            << words("push:B tab:1") << "tab:0" << words("T.willDisappear B.willAppear T.didDisappear B.didAppear");
        // What shows does not change: no hook runs.
        QTest::newRow("tab change under a modal") << words("present:M") << "tab:1" << QStringList();
        QTest::newRow("the selected tab again") << QStringList() << "tab:0" << QStringList();
        // The bottom screen of a tab cannot be popped, so the stack never becomes empty this way.
        QTest::newRow("pop of a tab's own screen") << QStringList() << "pop" << QStringList();
        // C covers B, and a pop asked for by a covered screen is ignored rather than taking C off.
        QTest::newRow("pop of a screen not on top") << words("push:B push:C") << "pop:B" << QStringList();
        // M lies over the tabs and is not on a stack, so there is nothing to pop.
        QTest::newRow("pop of a presented screen") << words("present:M") << "pop" << QStringList();
    }
    void hooksRunInThePlatformsOrder()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, step);
        QFETCH(QStringList, expected);
        Shell shell;
        for (const QString &s : setup)
            shell.run(s);
        // Drops the hooks from showing A and from the setup, leaving room for those of the step
        // alone.
        shell.log.clear();
        shell.run(step);
        // The whole list is compared, so an extra, missing or misplaced hook fails the row.
        QCOMPARE(shell.log, expected);
    }

    // Off the window nothing appears; becoming the root shows the top screen, leaving it hides it.
    void onlyTheWindowsRootShowsItsScreens()
    {
        // Going to tab 1 and back leaves tab 0 selected with B on top of A, all without loading a
        // view.
        Shell shell(false);
        shell.run(QStringLiteral("push:B"));
        shell.run(QStringLiteral("tab:1"));
        shell.run(QStringLiteral("tab:0"));
        QCOMPARE(shell.log, QStringList());
        QVERIFY(!shell.screens.value(QStringLiteral("B"))->isViewLoaded());

        shell.tabs.setOnScreen(true);
        // Nothing was showing before, so no screen gets a disappear hook. The view is loaded only
        // now that it is needed.
        QCOMPARE(shell.log, words("B.load B.willAppear B.didAppear"));
        QCOMPARE(shell.screens.value(QStringLiteral("B"))->appearance(), ViewController::Appearance::Appeared);
        QCOMPARE(shell.screens.value(QStringLiteral("A"))->appearance(), ViewController::Appearance::Disappeared);

        shell.log.clear();
        shell.tabs.setOnScreen(false);
        QCOMPARE(shell.log, words("B.willDisappear B.didDisappear"));
        // A stayed under B the whole time, so its view was not needed.
        QVERIFY(!shell.screens.value(QStringLiteral("A"))->isViewLoaded());
    }

    // A screen taken off a stack goes to the release, once, and is deleted by default.
    void aScreenTakenOffIsReleased()
    {
        Shell shell;
        shell.run(QStringLiteral("push:B"));
        shell.run(QStringLiteral("push:C"));
        // QPointer lets the test see when a screen is deleted without keeping it alive.
        QList<QPointer<ViewController>> released;
        QList<std::function<void()>> frees;
        // Keeping the callbacks instead of running them puts off the deletion, so the screens can
        // be looked at after they leave the stack.
        NavigationController::setRelease([&](ViewController *screen, std::function<void()> free) {
            released.append(screen);
            frees.append(std::move(free));
        });
        shell.run(QStringLiteral("popToRoot"));
        // An empty function brings back the default release, which the modal part below relies on.
        // It also drops the lambda, which refers to this test's locals.
        NavigationController::setRelease({});
        QCOMPARE(released.size(), 2);
        // Screens are released from the top down: C first, then B.
        QCOMPARE(released.at(0)->objectName(), QStringLiteral("C"));
        QCOMPARE(released.at(1)->objectName(), QStringLiteral("B"));
        // A released screen has already been cut off from its stack, even though it still exists.
        QVERIFY(!released.at(0)->navigationController());
        // Kept until freed; freeing twice frees once.
        QCoreApplication::processEvents();
        QVERIFY(released.at(0) && released.at(1));
        for (const auto &free : frees) {
            free();
            free();
        }
        // Deletion may come after free returns, so the event loop runs until both pointers are
        // null.
        QTRY_VERIFY(released.at(0).isNull() && released.at(1).isNull());

        shell.run(QStringLiteral("present:M"));
        const QPointer<Recorder> modal = shell.screens.value(QStringLiteral("M"));
        QVERIFY(modal->isPresented());
        shell.run(QStringLiteral("dismiss"));
        QTRY_VERIFY(modal.isNull());
        QCOMPARE(shell.tabs.visibleViewController(), shell.screens.value(QStringLiteral("A")).data());
    }

    // The screen the rep sees hears the turn; the others only learn it, and a screen that comes
    // later loads knowing the orientation already.
    void rotationReachesTheVisibleScreen()
    {
        Shell shell;
        shell.run(QStringLiteral("push:B"));
        shell.log.clear();
        shell.tabs.setInterfaceOrientation(Qt::PortraitOrientation);
        // B alone writes to the log. The two will- entries carry the new orientation, while
        // didRotate carries landscape although portrait is already set.
        QCOMPARE(shell.log, (QStringList{QStringLiteral("B.willRotate:%1").arg(int(Qt::PortraitOrientation)),
                                         QStringLiteral("B.willAnimate:%1").arg(int(Qt::PortraitOrientation)),
                                         QStringLiteral("B.didRotate:%1").arg(int(Qt::LandscapeOrientation))}));
        // A is covered and T has not been visited, yet both know the new value without having
        // logged a hook.
        QCOMPARE(shell.screens.value(QStringLiteral("A"))->interfaceOrientation(), int(Qt::PortraitOrientation));
        QCOMPARE(shell.screens.value(QStringLiteral("T"))->interfaceOrientation(), int(Qt::PortraitOrientation));

        shell.run(QStringLiteral("present:M"));
        QCOMPARE(shell.screens.value(QStringLiteral("M"))->orientationAtLoad, int(Qt::PortraitOrientation));
        shell.log.clear();
        // Setting the orientation already in force is no turn, so no hook runs.
        shell.tabs.setInterfaceOrientation(Qt::PortraitOrientation);
        QCOMPARE(shell.log, QStringList());
    }

    // The stack as the view reads it: one row per screen, only the last one on top.
    void theStackAsAModel()
    {
        NavigationController navigation;
        // The tester follows the model's signals and checks that rows and indexes stay consistent
        // at each change. A breach is reported as a test failure.
        QAbstractItemModelTester tester(&navigation, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList log;
        auto *root = new Recorder(nullptr, QStringLiteral("A"), &log);
        auto *next = new Recorder(nullptr, QStringLiteral("B"), &log);
        const QUrl view(QStringLiteral("qrc:/B.qml"));
        navigation.push(root, {});
        navigation.push(next, view);
        // A screen can be on the stack just once, so the row count below stays at 2.
        navigation.push(next, view); // already there: nothing changes
        QCOMPARE(navigation.rowCount(), 2);
        QCOMPARE(navigation.topViewController(), next);
        QCOMPARE(navigation.rootViewController(), root);
        QCOMPARE(next->navigationController(), &navigation);
        const auto isTop = [&navigation](int row) {
            return navigation.data(navigation.index(row), NavigationController::TopRole).toBool();
        };
        QVERIFY(!isTop(0));
        QVERIFY(isTop(1));
        QCOMPARE(navigation.data(navigation.index(1), NavigationController::ViewRole).toUrl(), view);

        navigation.pop();
        QCOMPARE(navigation.rowCount(), 1);
        // Row 0 turns from covered to top although its own screen did not change, so TopRole
        // depends on the depth of the stack.
        QVERIFY(isTop(0));
        navigation.popTo(next); // no longer on the stack: nothing changes
        QCOMPARE(navigation.rowCount(), 1);
        // The stack changes only: appearing is the tab bar's business.
        QCOMPARE(log, QStringList());
    }

    // A screen taken off the stack keeps its row, hidden, until it is freed: its view goes with
    // the row, then the screen. A screen pushed meanwhile comes before it and is on top.
    void aLeavingScreenKeepsItsRowUntilFreed()
    {
        NavigationController navigation;
        QAbstractItemModelTester tester(&navigation, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList log;
        auto *root = new Recorder(nullptr, QStringLiteral("A"), &log);
        QPointer<ViewController> leaving = new Recorder(nullptr, QStringLiteral("B"), &log);
        auto *next = new Recorder(nullptr, QStringLiteral("C"), &log);
        std::function<void()> freeIt;
        // Storing the callback leaves B in its leaving state until the test calls it.
        NavigationController::setRelease(
            [&](ViewController *, std::function<void()> free) { freeIt = std::move(free); });
        const auto controllerAtRow = [&navigation](int row) {
            return navigation.data(navigation.index(row), NavigationController::ControllerRole).value<QObject *>();
        };
        const auto isTop = [&navigation](int row) {
            return navigation.data(navigation.index(row), NavigationController::TopRole).toBool();
        };
        navigation.push(root, {});
        navigation.push(leaving, QUrl(QStringLiteral("qrc:/B.qml")));
        navigation.pop();
        // The pop has already handed over its callback, which stays usable after the release
        // function is cleared.
        NavigationController::setRelease({});

        // Depth, count, top and contains describe the stack alone, here just A. rowCount also
        // includes the leaving screen, which gives 1 against 2.
        QCOMPARE(navigation.depth(), 1);
        QCOMPARE(navigation.property("count").toInt(), 1);
        QCOMPARE(navigation.topViewController(), root);
        QVERIFY(!navigation.contains(leaving));
        QCOMPARE(navigation.rowCount(), 2);
        QVERIFY(isTop(0));
        QVERIFY(!isTop(1));
        QCOMPARE(controllerAtRow(1), leaving.data());

        navigation.push(next, {});
        // The new screen goes in at row 1, right after the stack's own rows, and moves the leaving
        // one down. The rows are now A, C, B, and the top is row 1, not the last row.
        QCOMPARE(navigation.rowCount(), 3);
        QCOMPARE(controllerAtRow(1), next);
        QVERIFY(isTop(1));
        QCOMPARE(controllerAtRow(2), leaving.data());
        QVERIFY(!isTop(2));

        QVERIFY(freeIt);
        // The row goes at once, taking the count from 3 to 2, while the screen itself may be
        // deleted a little later.
        freeIt();
        QCOMPARE(navigation.rowCount(), 2);
        QCOMPARE(controllerAtRow(1), next);
        QTRY_VERIFY(leaving.isNull());
        // By now the screen is gone, so the callback must notice that its work is done and must
        // not remove another row.
        freeIt(); // once is enough
        QCOMPARE(navigation.rowCount(), 2);
    }
};

// The QCoreApplication made here supplies the event loop that QTRY_VERIFY runs while it waits for
// deletions.
QTEST_GUILESS_MAIN(tst_navigation)
#include "tst_navigation.moc"
