#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "shell/Storyboard.h"
#include "tests/support/LifecycleRecorder.h"
#include "tests/support/TestDevice.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Recorder = testsupport::LifecycleRecorder;

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A device whose "tabCon" has a recording screen on the tab tagged 2 (a new one, "A1", "A2", ...,
// each time the root is made) and three transitions of each kind to recording screens.
struct Board
{
    QStringList log;
    TestDevice device{false};
    Storyboard storyboard{device.app.get()};
    QHash<QString, QPointer<Recorder>> screens;
    int roots = 0;

    Board()
    {
        storyboard.registerTab(TabTag::Orders, [this](AppDelegate *app) {
            return Storyboard::Screen{make(app, QStringLiteral("A%1").arg(++roots)), {}};
        });
        storyboard.registerSegue(QStringLiteral("_push"), Storyboard::Kind::Push, factory(QStringLiteral("B")));
        storyboard.registerSegue(QStringLiteral("_pushAgain"), Storyboard::Kind::Push, factory(QStringLiteral("C")));
        storyboard.registerSegue(QStringLiteral("_modal"), Storyboard::Kind::Modal, factory(QStringLiteral("M")));
        storyboard.registerSegue(QStringLiteral("_unwind"), Storyboard::Kind::Unwind);
        storyboard.registerSegue(QStringLiteral("_nothing"), Storyboard::Kind::Push,
                                 [](AppDelegate *) { return Storyboard::Screen{}; });
    }

    Recorder *make(AppDelegate *app, const QString &name)
    {
        auto *screen = new Recorder(app, name, &log);
        screens.insert(name, screen);
        return screen;
    }
    Storyboard::ScreenFactory factory(const QString &name)
    {
        return [this, name](AppDelegate *app) { return Storyboard::Screen{make(app, name), {}}; };
    }
    TabBarController *tabs() const { return device.app->tabBarController(); }
    ViewController *visible() const { return tabs() ? tabs()->visibleViewController() : nullptr; }
    // Runs a transition from the screen the rep sees, as its controls do.
    bool segue(const char *identifier) { return storyboard.performSegue(QString::fromLatin1(identifier), visible()); }
};

} // namespace

class tst_storyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // "tabCon": the seven tabs in their order, a placeholder where no screen is registered, and
    // the chosen tab's screen shown as the root comes.
    void theRootHasEveryTab()
    {
        Board board;
        board.storyboard.replaceRoot(QStringLiteral("tabCon"), TabTag::Orders);
        TabBarController *tabs = board.tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->rowCount(), 7);
        for (int tag = TabTag::SignIn; tag <= TabTag::Help; ++tag)
            QCOMPARE(tabs->itemAt(tag)->tag(), tag);
        // With the sign-in tab first, a tab's index is its tag.
        QCOMPARE(tabs->selectedIndex(), int(TabTag::Orders));
        QCOMPARE(tabs->itemAt(TabTag::Orders)->controller(), board.screens.value(QStringLiteral("A1")).data());
        QVERIFY(qobject_cast<PendingScreen *>(tabs->itemAt(TabTag::SignIn)->controller()));
        QVERIFY(qobject_cast<PendingScreen *>(tabs->itemAt(TabTag::Help)->controller()));
        QCOMPARE(board.log, words("A1.load A1.willAppear A1.didAppear"));
        // Placeholders load only when shown.
        QVERIFY(!tabs->itemAt(TabTag::SignIn)->controller()->isViewLoaded());
    }

    // A new root (an ended or idle session) takes the old one's place: the screen that showed
    // goes, the new root's comes, and the old root is released.
    void aNewRootReplacesTheOld()
    {
        Board board;
        board.storyboard.replaceRoot(QStringLiteral("tabCon"), TabTag::Orders);
        const QPointer<TabBarController> first = board.tabs();
        board.log.clear();
        board.storyboard.replaceRoot(QStringLiteral("tabCon"), TabTag::Orders);
        QVERIFY(board.tabs() != first);
        QCOMPARE(board.log, words("A1.willDisappear A1.didDisappear A2.load A2.willAppear A2.didAppear"));
        QTRY_VERIFY(first.isNull());

        board.log.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no root named"));
        board.storyboard.replaceRoot(QStringLiteral("loginCon"), 0);
        QCOMPARE(board.log, QStringList());
        QCOMPARE(board.visible(), board.screens.value(QStringLiteral("A2")).data());
    }

    // The source prepares its destination before the destination loads; then the navigation
    // shows it in the platform's order.
    void transitionsByKind_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("shown");

        QTest::newRow("push") << QStringList() << "_push"
                              << words("A1.prepare:_push B.load A1.willDisappear B.willAppear A1.didDisappear "
                                       "B.didAppear")
                              << "B";
        QTest::newRow("modal") << QStringList() << "_modal"
                               << words("A1.prepare:_modal M.load A1.willDisappear M.willAppear A1.didDisappear "
                                        "M.didAppear")
                               << "M";
        QTest::newRow("unwind a pushed screen: back to the root")
            << words("_push _pushAgain") << "_unwind"
            << words("C.willDisappear A1.willAppear C.didDisappear A1.didAppear") << "A1";
        QTest::newRow("unwind a presented screen: dismissed")
            << words("_push _modal") << "_unwind" << words("M.willDisappear B.willAppear M.didDisappear B.didAppear")
            << "B";
    }
    void transitionsByKind()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, identifier);
        QFETCH(QStringList, expected);
        QFETCH(QString, shown);
        Board board;
        board.storyboard.replaceRoot(QStringLiteral("tabCon"), TabTag::Orders);
        for (const QString &step : setup)
            QVERIFY(board.segue(qPrintable(step)));
        board.log.clear();
        QVERIFY(board.segue(qPrintable(identifier)));
        QCOMPARE(board.log, expected);
        QCOMPARE(board.visible(), board.screens.value(shown).data());
        for (const auto &screen : std::as_const(board.screens)) {
            if (screen)
                QVERIFY2(!screen->preparedLoaded, qPrintable(screen->objectName()));
        }
        if (identifier == QLatin1String("_modal"))
            QVERIFY(board.visible()->isPresented());
    }

    // A transition that cannot run says so and changes nothing on screen.
    void refusedTransitions()
    {
        Board board;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no transition named.*_push"));
        QVERIFY(!board.storyboard.performSegue(QStringLiteral("_push"), nullptr)); // no root yet

        board.storyboard.replaceRoot(QStringLiteral("tabCon"), TabTag::Orders);
        board.log.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no transition named.*_unknown"));
        QVERIFY(!board.segue("_unknown"));
        QVERIFY(!board.segue("_nothing"));
        QObject notAScreen;
        QVERIFY(!board.storyboard.performSegue(QStringLiteral("_unwind"), &notAScreen));
        QCOMPARE(board.log, QStringList());
        QCOMPARE(board.visible(), board.screens.value(QStringLiteral("A1")).data());
    }
};

QTEST_GUILESS_MAIN(tst_storyboard)
#include "tst_storyboard.moc"
