/*
 * Drives ScreenScaffold through a ViewController, on an AppDelegate launched anew for each test.
 * The connectivity status comes from a ReachabilityMonitor that the tests set by hand through
 * setOnline(), so nothing depends on the network. Most tests set the status, build a screen,
 * attach a scaffold and read the toolbar state back from the screen, where a view would bind it.
 * init() wires presenter, defaults and monitor into the app by raw pointer, so these have to
 * outlive it.
 */
#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "app/net/CheckingInternet.h"
#include "app/ui/ScreenScaffold.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/RecordingPresenter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets a variant travel in a QVariant, which the data table of readOuts() needs. The macro has to
// stand outside any namespace and ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(OfflineToolbar::Variant)

namespace {

using Variant = OfflineToolbar::Variant;

QColor rgb(double r, double g, double b)
{
    // QColor::fromRgbF takes floats in Qt 6, so the doubles are narrowed explicitly.
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

// The scaffold through the screen it serves: the read-outs every screen's view binds, the monitor
// observed from the load on, and the check it makes or is handed. The client allows no offline
// mode, so no decision probes: the monitor alone decides.
class TestScreenScaffold : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readOuts_data();
    void readOuts();
    void followsTheMonitorFromTheLoadOn();
    void checkOnly();
    void handedCheck();
    void withoutTheApp();

private:
    void setOnline(bool online)
    {
        m_monitor->setStatus(online ? ReachabilityMonitor::ReachableViaWiFi : ReachabilityMonitor::NotReachable);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // One presenter serves all test functions and init() does not replace it, so it is declared
    // apart from the objects that are made anew.
    RecordingPresenter m_presenter;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ReachabilityMonitor> m_monitor;
    // Declared last, so it is destroyed first, ahead of the monitor, defaults and directory it was
    // given.
    std::unique_ptr<AppDelegate> m_app;
};

void TestScreenScaffold::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<UserDefaults>(m_dir->filePath(QStringLiteral("defaults.ini")));
    // In Manual mode the status is what setOnline() puts there.
    m_monitor = std::make_unique<ReachabilityMonitor>(QUrl(QStringLiteral("https://127.0.0.1:9")), nullptr,
                                                      ReachabilityMonitor::Mode::Manual);
    AppDelegate::Services services;
    services.presenter = &m_presenter;
    services.defaults = m_defaults.get();
    services.documentsDirectory = m_dir->filePath(QStringLiteral("Documents"));
    services.reachability = m_monitor.get();
    m_app = std::make_unique<AppDelegate>(services);
    m_app->application_didFinishLaunchingWithOptions();
    // Needed after each launch, because init() makes a new AppDelegate every time.
    m_app->setOfflineModeAllowed(QStringLiteral("NO"));
}

void TestScreenScaffold::cleanup()
{
    // The app holds a raw pointer to the monitor, so it goes first. Directory and defaults stay
    // until the next init() replaces them.
    m_app.reset();
    m_monitor.reset();
}

void TestScreenScaffold::readOuts_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QColor>("barTint");
    QTest::addColumn<QColor>("tint");

    const QColor offlineBar = rgb(0.92, 0.6, 0.6);
    const QColor offline = rgb(0.4, 0, 0);
    for (const auto &[name, variant] :
         {std::pair{"canonical", Variant::Canonical}, std::pair{"reports menu", Variant::ReportsMenu},
          std::pair{"home", Variant::Home}}) {
        // These three variants give six rows. Going online hides the toolbar but leaves its
        // colours at the offline pair, so both rows of a variant expect the same tints.
        QTest::addRow("%s offline", name) << variant << false << false << offlineBar << offline;
        QTest::addRow("%s online", name) << variant << true << true << offlineBar << offline;
    }
    // The sync variant stays visible in both states and shows the difference by colour, with a
    // darker red of its own when offline.
    QTest::newRow("sync offline") << Variant::Sync << false << false << offlineBar << rgb(0.56, 0.04, 0.04);
    QTest::newRow("sync online") << Variant::Sync << true << false << rgb(0.67, 0.96, 0.54) << rgb(0.06, 0.39, 0.68);
}

void TestScreenScaffold::readOuts()
{
    QFETCH(Variant, variant);
    QFETCH(bool, online);
    QFETCH(bool, hidden);
    QFETCH(QColor, barTint);
    QFETCH(QColor, tint);
    // Set before the scaffold exists: the read-outs have to be right from construction, without a
    // signal or a turn of the event loop.
    setOnline(online);
    ViewController screen(m_app.get());
    auto *scaffold = new ScreenScaffold(&screen, nullptr, variant);

    QCOMPARE(screen.offlineToolbar(), scaffold->toolbar());
    // Read by property name, as a view's binding does, so a renamed property fails here.
    QCOMPARE(screen.property("offlineToolbarHidden").toBool(), hidden);
    QCOMPARE(screen.property("offlineBarTint").value<QColor>(), barTint);
    QCOMPARE(screen.property("offlineTint").value<QColor>(), tint);
    QCOMPARE(scaffold->online(), online);
}

void TestScreenScaffold::followsTheMonitorFromTheLoadOn()
{
    setOnline(true);
    ViewController screen(m_app.get());
    new ScreenScaffold(&screen, nullptr, Variant::Canonical);
    QSignalSpy changed(&screen, &ViewController::toolbarChanged);
    QVERIFY(screen.offlineToolbarHidden());

    // Not loaded yet: a change of the monitor does not reach the screen.
    setOnline(false);
    // That nothing happens cannot be polled for, so the event loop gets 50 ms in which a wrongly
    // delivered change would show.
    QTest::qWait(50);
    QVERIFY(screen.offlineToolbarHidden());
    QCOMPARE(changed.count(), 0);

    screen.loadViewIfNeeded();
    // The monitor is already at NotReachable from the step above. Going through true first makes
    // the next call a real change of status.
    setOnline(true);
    setOnline(false);
    QTRY_VERIFY(!screen.offlineToolbarHidden());
    QVERIFY(changed.count() > 0);
    setOnline(true);
    QTRY_VERIFY(screen.offlineToolbarHidden());
}

void TestScreenScaffold::checkOnly()
{
    setOnline(false);
    ViewController screen(m_app.get());
    // Without a variant the scaffold has a check but no toolbar, and the screen then reports the
    // toolbar as hidden even though the monitor is offline. Declared after the screen, the
    // scaffold is destroyed before it.
    ScreenScaffold scaffold(&screen, nullptr);
    QVERIFY(scaffold.checking());
    QVERIFY(!scaffold.online());
    QVERIFY(!scaffold.toolbar());
    QVERIFY(!screen.offlineToolbar());
    QVERIFY(screen.offlineToolbarHidden());
}

void TestScreenScaffold::handedCheck()
{
    auto checking =
        std::make_unique<CheckingInternet>(m_app.get(), m_monitor.get(), &m_presenter, CheckingInternet::Probe());
    // A QPointer turns null when its object is destroyed, which is how the lifetimes are read
    // after the block.
    QPointer<CheckingInternet> handed(checking.get());
    QPointer<CheckingInternet> own;
    {
        ViewController screen(m_app.get());
        auto *scaffold = new ScreenScaffold(&screen, checking.get(), Variant::Canonical);
        QCOMPARE(scaffold->checking(), checking.get());
        ViewController other(m_app.get());
        own = (new ScreenScaffold(&other, nullptr))->checking();
        QVERIFY(own && own != handed);
    }
    // The check a screen made goes with it; the one it was handed stays its owner's.
    QVERIFY(!own);
    QVERIFY(handed);
}

void TestScreenScaffold::withoutTheApp()
{
    ViewController screen(nullptr);
    auto *scaffold = new ScreenScaffold(&screen, nullptr, Variant::Canonical);
    QVERIFY(!scaffold->checking());
    QVERIFY(!scaffold->online());
    QVERIFY(!screen.offlineToolbar());
    QVERIFY(screen.offlineToolbarHidden());
    // Without an app the badge update returns -1 and sends the presenter nothing.
    QCOMPARE(scaffold->updateSyncBadge(), -1);
    QVERIFY(m_presenter.badgeChanges().isEmpty());
}

// QColor works without a GUI application, so a core application is enough.
QTEST_GUILESS_MAIN(TestScreenScaffold)
#include "tst_screenscaffold.moc"
