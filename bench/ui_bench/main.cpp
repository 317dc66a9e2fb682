// The window at a busy rep's scale: the reference service (a child process) with a generated data
// set, the app's own composition offscreen in a fresh profile, signed in and synced through its
// screens, then the tabs opened as a rep opens them. Each step prints the time until its result is
// drawn, the longest gap of the UI thread (a 5 ms timer, as the sync benchmark measures it) and the
// resident memory; every figure has its target beside it, and the last line counts those within.

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildSettings.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "reports/HomeViewController.h"
#include "shell/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_ShellPlugin)

namespace {

// The longest UI-thread gap a step may hold: two frames at 60 Hz; a tab's first open, which
// makes its screen, a little more.
constexpr double kGapMs = 33;
constexpr double kFirstOpenGapMs = 50;

// The lines of the kernel's account of this process (/proc/self/status); none where it cannot be read.
QList<QByteArray> statusLines()
{
    QFile status(QStringLiteral("/proc/self/status"));
    return status.open(QIODevice::ReadOnly) ? status.readAll().split('\n') : QList<QByteArray>();
}

// The kernel's high-water mark of the resident memory (VmHWM), in MB.
long residentPeakMb()
{
    for (const QByteArray &line : statusLines()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return 0;
}

// The mark as it stood before its last reset.
long s_peakBeforeReset = 0;

// Sets the mark to the resident memory now, so that a step's own peak is read exactly rather than
// sampled between the timer's ticks (a peak of a few tens of milliseconds fell between samples).
// False where the kernel does not let the process do it.
bool resetResidentPeak()
{
    s_peakBeforeReset = std::max(s_peakBeforeReset, residentPeakMb());
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The process's peak resident memory, resets or not.
long peakRssMb()
{
    return std::max(s_peakBeforeReset, residentPeakMb());
}

long currentRssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024) : 0;
}

// The resident memory now, as the kernel splits it: the heap and stacks, mapped files, shared.
QString residentNow()
{
    QStringList parts;
    for (const QByteArray &line : statusLines()) {
        for (const char *key : {"RssAnon:", "RssFile:", "RssShmem:"}) {
            if (line.startsWith(key))
                parts << QString::fromLatin1(line.simplified());
        }
    }
    return parts.join(QLatin1String(", "));
}

// The UI thread's gaps, seen by a 5 ms timer, and a step's highest resident memory (the kernel's mark, or
// where that cannot be set back, what its ticks saw).
// The benchmark's own work on the UI thread (its done-conditions, which walk the window's items,
// and the item look-ups of its taps) runs inside `excluding`, whose time is taken out of the gap
// it falls in: a gap is the app's time between two ticks, and idle time, only. The timer runs
// for the whole benchmark and runs its checks at each tick; it records gaps between start and stop.
class Probe
{
public:
    Probe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }

    void start()
    {
        m_gaps.clear();
        m_exactPeak = resetResidentPeak();
        m_highestRss = currentRssMb();
        m_longestWhile.clear();
        m_longestEndMs = 0;
        m_stepStart = m_clock.nsecsElapsed();
        m_last = m_stepStart;
        m_excluded = 0;
        m_recording = true;
    }
    void stop()
    {
        record(m_clock.nsecsElapsed());
        m_highestRss = std::max(m_highestRss, m_exactPeak ? residentPeakMb() : currentRssMb());
        m_recording = false;
    }

    // Runs the benchmark's own `work`; its time is no part of any gap.
    template<typename Work> auto excluding(Work &&work)
    {
        struct Scope
        {
            Probe &probe;
            qint64 from;
            explicit Scope(Probe &p) : probe(p), from(p.m_depth++ == 0 ? p.m_clock.nsecsElapsed() : -1) {}
            ~Scope()
            {
                if (--probe.m_depth == 0)
                    probe.m_excluded += probe.m_clock.nsecsElapsed() - from;
            }
        } scope(*this);
        return work();
    }

    // What each tick runs (inside `excluding`) until it is set again; empty for nothing.
    void setCheck(std::function<void()> check) { m_check = std::move(check); }

    double longestMs() const
    {
        return m_gaps.empty() ? 0 : double(*std::max_element(m_gaps.begin(), m_gaps.end())) / 1e6;
    }
    // The gap that 99 % of the gaps do not exceed.
    double percentileMs(double fraction) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<qint64> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = size_t(std::ceil(fraction * double(sorted.size())));
        return double(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]) / 1e6;
    }
    long highestRssMb() const { return m_highestRss; }
    // What the window showed when the longest gap ended, and when (ms into the step).
    void setWhere(std::function<QString()> where) { m_where = std::move(where); }
    QString longestWhile() const { return m_longestWhile; }
    double longestEndMs() const { return m_longestEndMs; }

private:
    void record(qint64 now)
    {
        const qint64 gap = std::max<qint64>(0, now - m_last - m_excluded);
        m_last = now;
        m_excluded = 0;
        if (!m_recording)
            return;
        if (m_gaps.empty() || gap > *std::max_element(m_gaps.begin(), m_gaps.end())) {
            m_longestEndMs = double(now - m_stepStart) / 1e6;
            m_longestWhile = m_where ? excluding(m_where) : QString();
        }
        m_gaps.push_back(gap);
        // Sampled only where the kernel's mark cannot be set back: otherwise the mark holds it.
        if (!m_exactPeak && m_gaps.size() % 8 == 0)
            m_highestRss = std::max(m_highestRss, excluding(currentRssMb));
    }
    void tick()
    {
        record(m_clock.nsecsElapsed());
        if (m_check) {
            // A check may set the next one (or none): it runs on a copy.
            const std::function<void()> check = m_check;
            excluding(check);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_stepStart = 0;
    qint64 m_last = 0;
    qint64 m_excluded = 0;
    int m_depth = 0;
    bool m_recording = false;
    std::vector<qint64> m_gaps;
    long m_highestRss = 0;
    bool m_exactPeak = false;
    std::function<void()> m_check;
    std::function<QString()> m_where;
    QString m_longestWhile;
    double m_longestEndMs = 0;
};

struct Figures
{
    int within = 0;
    int total = 0;
    void print(const char *what, double value, const char *unit, double target, bool atMost = true)
    {
        const bool ok = atMost ? value <= target : value >= target;
        ++total;
        within += ok ? 1 : 0;
        std::printf("  %-44s %8.1f %-3s (target %s %.0f)%s\n", what, value, unit, atMost ? "<=" : ">=", target,
                    ok ? "" : "  OVER");
        std::fflush(stdout);
    }
    // A step's longest UI-thread gap against its target, the 99th percentile of its gaps beside it.
    template<typename Step> void printGaps(const Step &step, double target)
    {
        print("  longest UI-thread gap", step.gapMs, "ms", target);
        std::printf("    99th percentile of the gaps                %8.1f ms\n", step.gap99Ms);
        std::fflush(stdout);
    }
};

class Bench
{
public:
    Bench(Application &application) : m_application(application), m_window(application.window()) {}

    QQuickItem *item(const QString &name)
    {
        return m_probe.excluding([&] {
            QQuickItem *found = nullptr;
            collect(m_window->contentItem(), name, &found);
            return found;
        });
    }

    // The first item of that name under the (last) item `parent`, drawn inside the window.
    QQuickItem *itemInside(const QString &parent, const QString &name)
    {
        return m_probe.excluding([&] { return itemInsideOf(parent, name); });
    }

    QQuickItem *itemInsideOf(const QString &parent, const QString &name)
    {
        QQuickItem *from = item(parent);
        QList<QQuickItem *> found;
        collectAll(from, name, &found);
        for (QQuickItem *candidate : found) {
            const QPointF centre = candidate->mapToScene(QPointF(candidate->width() / 2, candidate->height() / 2));
            if (centre.x() >= 0 && centre.y() >= 0 && centre.x() < m_window->width() && centre.y() < m_window->height())
                return candidate;
        }
        return nullptr;
    }

    void tap(QQuickItem *target)
    {
        if (!target)
            return;
        const QPoint centre = m_probe.excluding(
            [&] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint(); });
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    }

    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // Runs the event loop until the condition holds and a frame has been drawn after it; false at
    // the time-out. The condition is asked at the probe's ticks, its time no part of the gaps.
    bool waitDrawn(const std::function<bool()> &condition, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        bool held = m_probe.excluding(condition);
        bool swapped = false;
        const auto connection = QObject::connect(m_window, &QQuickWindow::frameSwapped, [&] {
            if (held) {
                swapped = true;
                loop.quit();
            }
        });
        // A scene with nothing to redraw may let one request go without a frame: asked again
        // every 100 ms until one is drawn.
        QElapsedTimer sinceRequest;
        const auto askFrame = [&] {
            if (!sinceRequest.isValid() || sinceRequest.elapsed() > 100) {
                m_window->update();
                sinceRequest.start();
            }
        };
        if (held)
            askFrame();
        m_probe.setCheck([&] {
            if (!held && condition())
                held = true;
            if (held)
                askFrame();
            if (clock.elapsed() > timeoutMs)
                loop.quit();
        });
        loop.exec();
        m_probe.setCheck({});
        QObject::disconnect(connection);
        return swapped;
    }

    void settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void closeAlerts()
    {
        AlertStack *alerts = presenter().alerts();
        while (alerts->rowCount() > 0) {
            const QModelIndex top = alerts->index(alerts->rowCount() - 1);
            if (!presenter().trigger(alerts->data(top, AlertStack::AlertIdRole).toInt(), 0))
                break;
        }
    }

    bool pressSheetButton(const QString &title)
    {
        AlertStack *alerts = presenter().alerts();
        for (int row = alerts->rowCount() - 1; row >= 0; --row) {
            const QModelIndex index = alerts->index(row);
            const QVariantList actions = alerts->data(index, AlertStack::ActionsRole).toList();
            for (int i = 0; i < actions.size(); ++i)
                if (actions.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                    return presenter().trigger(alerts->data(index, AlertStack::AlertIdRole).toInt(), i);
        }
        return false;
    }

    AppDelegate &app() const { return m_application.app(); }
    QmlPresenter &presenter() const { return m_application.presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    QObject *tabController(int tag) const
    {
        TabItem *tab = tabs() ? tabs()->itemWithTag(tag) : nullptr;
        return tab ? tab->controller() : nullptr;
    }
    bool tabShows(int tag) const
    {
        return tabs() && tabs()->itemAt(tabs()->selectedIndex()) == tabs()->itemWithTag(tag);
    }

    // A tab touched: the time until it is selected and its table has drawn a row.
    struct Timed
    {
        bool ok = false;
        double ms = 0;
        double gapMs = 0;
        double gap99Ms = 0;
        QString gapWhile;
    };
    Timed timed(const std::function<void()> &action, const std::function<bool()> &done, int settleMs = 300,
                int timeoutMs = 30000)
    {
        Probe &probe = m_probe;
        probe.setWhere([this] {
            return presenter().syncOverlayVisible()
                       ? presenter().syncTitle() + QLatin1String(" / ") + presenter().syncDetail()
                       : QStringLiteral("no sync overlay");
        });
        probe.start();
        QElapsedTimer clock;
        clock.start();
        action();
        Timed t;
        t.ok = waitDrawn(done, timeoutMs);
        t.ms = double(clock.nsecsElapsed()) / 1e6;
        settle(settleMs);
        probe.stop();
        t.gapMs = probe.longestMs();
        t.gap99Ms = probe.percentileMs(0.99);
        t.gapWhile = QStringLiteral("ended %1 ms into the step (%2)")
                         .arg(probe.longestEndMs(), 0, 'f', 0)
                         .arg(probe.longestWhile());
        m_lastHighestRss = probe.highestRssMb();
        return t;
    }
    long lastHighestRss() const { return m_lastHighestRss; }

    bool signIn()
    {
        if (!waitDrawn(
                [this] { return item(QStringLiteral("txtUserName")) && app().globalClientOptionCanDisburseOn(); }))
            return false;
        waitDrawn([this] { return !presenter().progressVisible(); });
        closeAlerts();
        tap(item(QStringLiteral("txtUserName")));
        type(QStringLiteral("jsmith"));
        tap(item(QStringLiteral("txtPassword")));
        type(QStringLiteral("Sample1!"));
        tap(item(QStringLiteral("UserLoginBtn")));
        if (!waitDrawn([this] { return tabs() && tabs()->rowCount() == 6 && item(QStringLiteral("tab4")); }))
            return false;
        settle(500);
        waitDrawn([this] { return !presenter().progressVisible(); });
        closeAlerts();
        return true;
    }

    // A sync from the Sync tab's row; the figures are those of the run itself.
    Timed sync()
    {
        tap(item(QStringLiteral("tab4")));
        waitDrawn([this] { return item(QStringLiteral("syncItemArea")) && !presenter().progressVisible(); });
        settle(1500);
        closeAlerts();
        // A tap that met an alert or an overlay still going away starts nothing: tapped again
        // until the sync has started, so the figure is the sync's and not a lost tap's.
        bool started = false;
        QObject retaps;
        QElapsedTimer sinceTap;
        const auto tapSync = [this, &sinceTap] {
            tap(item(QStringLiteral("syncItemArea")));
            sinceTap.start();
        };
        Timed t = timed(
            tapSync,
            [this, &started, &sinceTap, &tapSync, &retaps] {
                if (app().isInSyncingProcess() == QLatin1String("YES"))
                    started = true;
                if (!started && sinceTap.elapsed() > 3000) {
                    // Tapped after the check, so the tap's work is the app's figure.
                    sinceTap.start();
                    QTimer::singleShot(0, &retaps, [this, &tapSync] {
                        closeAlerts();
                        tapSync();
                    });
                }
                return started && app().isInSyncingProcess().isNull();
            },
            300, 180000);
        settle(300);
        closeAlerts();
        waitDrawn([this] { return !presenter().progressVisible(); });
        return t;
    }

private:
    static void collect(QQuickItem *from, const QString &name, QQuickItem **found)
    {
        if (!from || !from->isVisible())
            return;
        if (from->objectName() == name)
            *found = from; // the last in the tree: the page pushed last
        for (QQuickItem *child : from->childItems())
            collect(child, name, found);
    }

    static void collectAll(QQuickItem *from, const QString &name, QList<QQuickItem *> *found)
    {
        if (!from || !from->isVisible())
            return;
        if (from->objectName() == name)
            found->append(from);
        for (QQuickItem *child : from->childItems())
            collectAll(child, name, found);
    }

    Application &m_application;
    QQuickWindow *m_window;
    Probe m_probe;
    long m_lastHighestRss = 0;
};

int tableRows(QObject *controller)
{
    auto *table = controller ? controller->property("table").value<TableModel *>() : nullptr;
    return table ? table->count() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qtApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    // The service, in a process of its own so that the memory figures are the app's alone.
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::printf("generating the service's data (20000 HCPs, 5000 orders of 8 lines, 1000 products, 1000 "
                "allocations)...\n");
    std::fflush(stdout);
    service.start(QStringLiteral(PILLBAY_REFSERVICE),
                  {QStringLiteral("--hcps"), QStringLiteral("20000"), QStringLiteral("--orders"),
                   QStringLiteral("5000"), QStringLiteral("--lines"), QStringLiteral("8"), QStringLiteral("--products"),
                   QStringLiteral("1000"), QStringLiteral("--allocations"), QStringLiteral("1000"),
                   // The sign-in answers after the network overlay's 0.4 s dismissal, as a real service does.
                   QStringLiteral("--fault"), QStringLiteral("/Account/SignIn:delay=800")});
    QString baseUrl;
    QElapsedTimer startClock;
    startClock.start();
    while (baseUrl.isEmpty() && startClock.elapsed() < 120000 && service.state() != QProcess::NotRunning) {
        service.waitForReadyRead(1000);
        while (service.canReadLine()) {
            const QString line = QString::fromUtf8(service.readLine()).trimmed();
            if (line.startsWith(QLatin1String("listening on ")))
                baseUrl = line.mid(13);
        }
    }
    if (baseUrl.isEmpty()) {
        std::fprintf(stderr, "the reference service did not start\n");
        return 1;
    }
    BuildSettings settings = BuildSettings::instance();
    settings.extraCaCertificates = {QStringLiteral(PILLBAY_DEV_CERT_DIR "/ca.crt")};
    settings.pinnedCertificate.clear();
    settings.productionHost = settings.testHost = QUrl(baseUrl).authority();
    settings.productionWebHost = baseUrl;
    BuildSettings::setInstance(settings);

    QTemporaryDir profile;
    UserDefaults defaults(profile.filePath(QStringLiteral("defaults.ini")));
    Application::Options composition;
    composition.defaults = &defaults;
    composition.documentsDirectory = profile.filePath(QStringLiteral("Documents"));
    Application application(composition);
    if (!application.launch() || !application.window()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    application.window()->resize(1024, 768);
    application.window()->show();
    Bench bench(application);
    Figures figures;

    std::printf("signing in...\n");
    std::fflush(stdout);
    if (!bench.signIn()) {
        std::fprintf(stderr, "the sign-in did not end on the tabs\n");
        return 1;
    }
    std::printf("first sync...\n");
    std::fflush(stdout);
    const Bench::Timed first = bench.sync();
    const long firstSyncPeak = bench.lastHighestRss();
    if (!first.ok) {
        std::fprintf(stderr, "the first sync did not end\n");
        return 1;
    }
    std::printf("\nfirst sync                                     %8.1f ms\n", first.ms);
    std::printf("  resident after it: %s\n", qPrintable(residentNow()));
    figures.printGaps(first, kGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    QObject *orders = bench.tabController(2);
    const auto ordersDrawn = [&] {
        return bench.tabShows(2) && tableRows(orders) > 0 && bench.item(QStringLiteral("cell__topHeader"));
    };
    const Bench::Timed ordersFirst = bench.timed([&] { bench.tap(bench.item(QStringLiteral("tab2"))); }, ordersDrawn);
    std::printf("\nOrders tab, first open: %d rows, drawn in    %8.1f ms%s\n", tableRows(orders), ordersFirst.ms,
                ordersFirst.ok ? "" : " (not drawn)");
    figures.printGaps(ordersFirst, kFirstOpenGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    auto *home = qobject_cast<HomeViewController *>(bench.tabController(1));
    QElapsedTimer ringClock;
    const Bench::Timed rings = bench.timed(
        [&] {
            ringClock.start();
            bench.tap(bench.item(QStringLiteral("tab1")));
        },
        [&] { return bench.tabShows(1) && home && !home->ringAnimationRunning(); }, 500);
    std::printf("\nHome, rings until they stand                   %8.1f ms\n", rings.ms);
    figures.print("  rings standing after", rings.ms, "ms", 1500);
    figures.printGaps(rings, kGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    const Bench::Timed ordersAgain = bench.timed([&] { bench.tap(bench.item(QStringLiteral("tab2"))); }, ordersDrawn);
    std::printf("\nOrders tab, re-open                            %8.1f ms\n", ordersAgain.ms);
    figures.printGaps(ordersAgain, kGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    const int allRows = tableRows(orders);
    bench.tap(bench.item(QStringLiteral("searchField")));
    bench.settle(300);
    bench.type(QStringLiteral("an"));
    const Bench::Timed search = bench.timed([&] { QTest::keyClick(application.window(), Qt::Key_Return); },
                                            [&] { return tableRows(orders) != allRows; });
    std::printf("\nOrders search \"an\": %d of %d rows, drawn in   %8.1f ms%s\n", tableRows(orders), allRows, search.ms,
                search.ok ? "" : " (no change)");
    figures.printGaps(search, kGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);
    bench.tap(bench.item(QStringLiteral("searchCancelButton")));
    bench.waitDrawn([&] { return tableRows(orders) == allRows; });
    bench.settle(300);

    QObject *hcps = bench.tabController(3);
    const Bench::Timed hcpFirst = bench.timed([&] { bench.tap(bench.item(QStringLiteral("tab3"))); },
                                              [&] { return bench.tabShows(3) && tableRows(hcps) > 0; });
    std::printf("\nHCPs tab, first open: %d rows, drawn in      %8.1f ms\n", tableRows(hcps), hcpFirst.ms);
    figures.printGaps(hcpFirst, kFirstOpenGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    long syncPeaks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        bench.tap(bench.item(QStringLiteral("tab2")));
        bench.waitDrawn(ordersDrawn);
        const Bench::Timed again = bench.sync();
        syncPeaks[i] = bench.lastHighestRss();

        std::printf("\n%s sync, the Orders list loaded               %8.1f ms%s\n", i == 0 ? "second" : "third",
                    again.ms, again.ok ? "" : " (did not end)");
        figures.printGaps(again, kGapMs);
        figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);
        std::printf("  highest resident memory during the sync      %8ld MB\n", syncPeaks[i]);
        std::printf("  resident after it: %s\n", qPrintable(residentNow()));
        std::printf("  the longest gap %s\n", qPrintable(again.gapWhile));
    }
    std::printf("\nresident memory across syncs: first %ld MB, second %ld MB, third %ld MB (third / second %.0f %%)\n",
                firstSyncPeak, syncPeaks[0], syncPeaks[1],
                syncPeaks[0] > 0 ? 100.0 * double(syncPeaks[1]) / double(syncPeaks[0]) : 0.0);
    figures.print("  third sync's peak / first's",
                  firstSyncPeak > 0 ? 100.0 * double(syncPeaks[1]) / double(firstSyncPeak) : 0, "%", 110);

    const Bench::Timed ordersAfter = bench.timed([&] { bench.tap(bench.item(QStringLiteral("tab2"))); }, ordersDrawn);
    std::printf("\nOrders tab after the syncs                     %8.1f ms\n", ordersAfter.ms);
    figures.printGaps(ordersAfter, kGapMs);

    // A new delivery request for an HCP: the order screen with a line per allocated product. Its
    // time runs from the sheet's "Delivery" to the first frame of the order screen; the allocation
    // refresh's overlay goes 0.4 s after the refresh, over the screen drawn, within the step.
    QObject *opener = nullptr;
    QElapsedTimer sinceSheet;
    double sheetShownMs = 0;
    double overlayGoneMs = -1;
    const auto overlayWatch = QObject::connect(&bench.presenter(), &QmlPresenter::progressChanged, [&] {
        if (sheetShownMs > 0 && overlayGoneMs < 0 && !bench.presenter().progressVisible())
            overlayGoneMs = double(sinceSheet.nsecsElapsed()) / 1e6 - sheetShownMs;
    });
    const Bench::Timed start = bench.timed(
        [&] {
            sinceSheet.start();
            bench.tap(bench.item(QStringLiteral("newOrderButton")));
            bench.waitDrawn([&] { return bench.presenter().alerts()->rowCount() > 0; });
            sheetShownMs = double(sinceSheet.nsecsElapsed()) / 1e6;
            bench.pressSheetButton(QStringLiteral("Delivery"));
        },
        [&] {
            opener = bench.tabs()->visibleViewController();
            return opener && opener != orders && tableRows(opener) > 0 && bench.item(QStringLiteral("orderTable"));
        },
        800);
    QObject::disconnect(overlayWatch);
    bench.waitDrawn([&] { return !bench.presenter().progressVisible(); });
    std::printf("\nnew delivery request (the sheet's \"Delivery\" tapped), its overlay gone after %.0f ms%s\n",
                overlayGoneMs, start.ok ? "" : " (not opened)");
    figures.print("  order screen drawn after", start.ms - sheetShownMs, "ms", 150);
    figures.printGaps(start, kGapMs);
    bench.tap(bench.item(QStringLiteral("button_22")));
    bench.waitDrawn(
        [&] { return bench.item(QStringLiteral("pickerTable")) && bench.item(QStringLiteral("cell__hcplist")); });
    bench.settle(300);
    bench.tap(bench.itemInside(QStringLiteral("pickerTable"), QStringLiteral("cell__hcplist")));
    bench.waitDrawn([&] {
        QQuickItem *done = bench.item(QStringLiteral("pickerDoneButton"));
        return done && done->isEnabled();
    });
    const Bench::Timed lines = bench.timed([&] { bench.tap(bench.item(QStringLiteral("pickerDoneButton"))); },
                                           [&] {
                                               QObject *screen = bench.tabs()->visibleViewController();
                                               return screen && screen != opener && tableRows(screen) > 0
                                                      && bench.item(QStringLiteral("orderTable"))
                                                      && !bench.presenter().progressVisible();
                                           },
                                           500);
    std::printf("\nHCP chosen, order screen with %d rows, drawn in %8.1f ms%s\n",
                tableRows(bench.tabs()->visibleViewController()), lines.ms, lines.ok ? "" : " (not opened)");
    figures.printGaps(lines, kGapMs);
    figures.print("  peak resident memory", double(peakRssMb()), "MB", 300);

    std::printf("\n%d of %d figures within target\n", figures.within, figures.total);
    std::fflush(stdout);
    service.kill();
    service.waitForFinished(5000);
    return 0;
}
