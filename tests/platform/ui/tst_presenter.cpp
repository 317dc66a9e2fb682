/*
 * Tests QmlPresenter without any QML: each test makes its own presenter, calls it as application
 * code would, and reads back what a view would see, through model roles, properties and signals.
 * Alerts and sheets share one stack model, where a row is only a position and the id is the handle
 * for pressing, cancelling and typing. Banners and endings go away by themselves, so those tests
 * wait on the event loop.
 */
#include "tst_platform_ui.h"

#include "platform/ui/QmlPresenter.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
using Action = Presenter::Action;
using Style = Presenter::ActionStyle;

QString titleAt(QmlPresenter &p, int row)
{
    return p.alerts()->data(p.alerts()->index(row), AlertStack::TitleRole).toString();
}

// An id, unlike a row, keeps naming one alert, so tests read it while the alert is open and may
// still use it after.
int idAt(QmlPresenter &p, int row)
{
    return p.alerts()->data(p.alerts()->index(row), AlertStack::AlertIdRole).toInt();
}

// Receives the URLs the desktop services hand to a custom scheme.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> received;
public slots:
    // QDesktopServices calls this by name through the meta-object, so it must stay a slot named
    // open that takes a QUrl.
    void open(const QUrl &url) { received.append(url); }
};
} // namespace

// On top means the highest row: a new alert goes to the end, and row 0 stays the oldest.
void TestPlatformUi::alertStackShowsNewestOnTop()
{
    QmlPresenter p;
    p.presentAlert("First", "one", {{"OK", Style::Destructive, {}}});
    p.presentAlert("Second", "two", {{"OK", Style::Destructive, {}}});
    QCOMPARE(p.alerts()->count(), 2);
    QCOMPARE(titleAt(p, 0), QString("First"));
    QCOMPARE(titleAt(p, 1), QString("Second"));
    QVERIFY(idAt(p, 0) != idAt(p, 1));

    const QVariantList actions = p.alerts()->data(p.alerts()->index(1), AlertStack::ActionsRole).toList();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first().toMap().value("title").toString(), QString("OK"));
    QCOMPARE(actions.first().toMap().value("style").toString(), QString("destructive"));
}

// trigger takes the alert's id and the button's place in its action list: 1 is Go here, and 0
// would be Cancel.
void TestPlatformUi::pressingRunsHandlerOnceAndCloses()
{
    QmlPresenter p;
    int first = 0, second = 0;
    p.presentAlert("Below", "", {{"OK", Style::Default, [&] { ++first; }}});
    p.presentAlert("Top", "", {{"Cancel", Style::Cancel, {}}, {"Go", Style::Default, [&] { ++second; }}});
    const int topId = idAt(p, 1);

    QVERIFY(p.trigger(topId, 1));
    QCOMPARE(second, 1);
    QCOMPARE(first, 0);
    QCOMPARE(p.alerts()->count(), 1);
    QCOMPARE(titleAt(p, 0), QString("Below"));

    // A second tap on the closed alert finds nothing.
    QVERIFY(!p.trigger(topId, 1));
    QCOMPARE(second, 1);
    QCOMPARE(p.alerts()->count(), 1);
}

// The handler adds an alert from inside trigger. One row named Answer must be left, so closing the
// asking alert must not take the new one with it.
void TestPlatformUi::handlerMayPresentTheNextAlert()
{
    QmlPresenter p;
    p.presentAlert("Ask", "", {{"Next", Style::Default, [&p] {
                                    p.presentAlert("Answer", "", {{"OK", Style::Default, {}}});
                                }}});
    QVERIFY(p.trigger(idAt(p, 0), 0));
    QCOMPARE(p.alerts()->count(), 1);
    QCOMPARE(titleAt(p, 0), QString("Answer"));
}

// The sheet stays open at row 0 and the alert takes row 1; SheetRole tells the two kinds apart.
void TestPlatformUi::alertAppearsOverAPresentedSheet()
{
    QmlPresenter p;
    p.presentActionSheet("Choose", "", {{"A", Style::Default, {}}, {"Cancel", Style::Cancel, {}}}, "anchorButton");
    p.presentAlert("Idle Session", "Session has expired due to inactivity", {{"Login", Style::Destructive, {}}});
    QCOMPARE(p.alerts()->count(), 2);
    QCOMPARE(titleAt(p, 1), QString("Idle Session"));
    QCOMPARE(p.alerts()->data(p.alerts()->index(1), AlertStack::SheetRole).toBool(), false);
    QCOMPARE(p.alerts()->data(p.alerts()->index(0), AlertStack::SheetRole).toBool(), true);
    QCOMPARE(p.alerts()->data(p.alerts()->index(0), AlertStack::AnchorRole).toString(), QString("anchorButton"));
}

void TestPlatformUi::triggerRefusesUnknownButtons()
{
    QmlPresenter p;
    int pressed = 0;
    p.presentAlert("T", "", {{"OK", Style::Default, [&] { ++pressed; }}});
    const int id = idAt(p, 0);
    // With one button, index 0 is the only valid one: 1 is past the end, -1 before the start, and
    // id + 100 names no alert. A refusal leaves the alert open.
    QVERIFY(!p.trigger(id, 1));
    QVERIFY(!p.trigger(id, -1));
    QVERIFY(!p.trigger(id + 100, 0));
    QCOMPARE(pressed, 0);
    QCOMPARE(p.alerts()->count(), 1);
}

void TestPlatformUi::sheetCancelRunsItsCancelAction_data()
{
    QTest::addColumn<bool>("hasCancel");
    QTest::newRow("with a cancel action") << true;
    QTest::newRow("without one") << false;
}

void TestPlatformUi::sheetCancelRunsItsCancelAction()
{
    QFETCH(bool, hasCancel);
    QmlPresenter p;
    int cancelled = 0, chosen = 0;
    QList<Action> actions{{"Pick", Style::Default, [&] { ++chosen; }}};
    if (hasCancel)
        actions.append({"Cancel", Style::Cancel, [&] { ++cancelled; }});
    p.presentActionSheet("Sheet", "", actions);
    const int id = idAt(p, 0);
    // cancel closes the sheet with or without a Cancel-style action, and runs that action if there
    // is one. Once the sheet is closed it returns false, so the counts below stay as they were.
    QVERIFY(p.cancel(id));
    QCOMPARE(cancelled, hasCancel ? 1 : 0);
    QCOMPARE(chosen, 0);
    QCOMPARE(p.alerts()->count(), 0);
    QVERIFY(!p.cancel(id));
    QCOMPARE(cancelled, hasCancel ? 1 : 0);
}

void TestPlatformUi::replaceRootClosesAlertsAndAsksTheShell()
{
    QmlPresenter p;
    QSignalSpy roots(&p, &QmlPresenter::rootReplacementRequested);
    p.presentAlert("Old screen's alert", "", {{"OK", Style::Default, {}}});
    p.showProgress("Working");
    p.replaceRoot("tabCon", 0);
    QCOMPARE(roots.count(), 1);
    QCOMPARE(roots.first().at(0).toString(), QString("tabCon"));
    QCOMPARE(roots.first().at(1).toInt(), 0);
    QCOMPARE(p.alerts()->count(), 0);
    // The overlay is not the old root's: it stays until its owner ends it.
    QVERIFY(p.progressVisible());
}

void TestPlatformUi::alertStackPassesModelTester()
{
    QmlPresenter p;
    // The tester follows the model's signals as rows come and go and reports a breach as a test
    // failure, so it is attached before the first alert.
    QAbstractItemModelTester tester(p.alerts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    p.presentAlert("A", "", {{"OK", Style::Default, {}}});
    p.presentActionSheet("B", "", {{"X", Style::Default, {}}});
    p.presentAlert("C", "", {{"OK", Style::Default, {}}});
    // Closes the middle of three rows, so C moves from row 2 to row 1.
    QVERIFY(p.trigger(idAt(p, 1), 0));
    QCOMPARE(titleAt(p, 1), QString("C"));
    p.replaceRoot("tabCon", 0);
    QCOMPARE(p.alerts()->rowCount(), 0);
}

void TestPlatformUi::bannerDuration_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    QTest::newRow("default") << 3000 << 3000;
    QTest::newRow("custom") << 1500 << 1500;
    // 0 and -5 both become 3000, so neither gives a banner that ends at once.
    QTest::newRow("zero takes the default") << 0 << 3000;
    QTest::newRow("negative takes the default") << -5 << 3000;
}

void TestPlatformUi::bannerDuration()
{
    QFETCH(int, asked);
    QFETCH(int, expected);
    QmlPresenter p;
    QSignalSpy changed(&p, &QmlPresenter::bannerChanged);
    p.showBanner("Saved", "The order is pending", Presenter::BannerType::Success, asked);
    QCOMPARE(changed.count(), 1);
    QVERIFY(p.bannerVisible());
    QCOMPARE(p.bannerDuration(), expected);
    QCOMPARE(p.bannerTitle(), QString("Saved"));
    QCOMPARE(p.bannerDescription(), QString("The order is pending"));
    QCOMPARE(p.bannerType(), QString("success"));
}

void TestPlatformUi::bannerGoesAwayAfterItsDuration()
{
    QmlPresenter p;
    QElapsedTimer clock;
    clock.start();
    p.showBanner("Offline", "", Presenter::BannerType::Error, 200);
    QCOMPARE(p.bannerType(), QString("error"));
    QVERIFY(p.bannerVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!p.bannerVisible(), 3000);
    // 180 allows a timer to fire a little before the 200 ms asked; the 3000 above only limits how
    // long a failing run waits.
    QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
}

// The second banner comes at about 400 ms, so its own 600 ms end near 1000. The check at 700 fails
// if the first one's end at 600 still counts, and 950 is the lower bound with 50 ms of slack.
void TestPlatformUi::newerBannerRestartsTheDuration()
{
    QmlPresenter p;
    QElapsedTimer clock;
    clock.start();
    p.showBanner("First", "", Presenter::BannerType::Info, 600);
    QTest::qWait(400);
    p.showBanner("Second", "", Presenter::BannerType::Info, 600);
    QTest::qWait(300);
    // 700 ms after the first: the first's time is up, the second's is not.
    QVERIFY(p.bannerVisible());
    QCOMPARE(p.bannerTitle(), QString("Second"));
    QTRY_VERIFY_WITH_TIMEOUT(!p.bannerVisible(), 3000);
    QVERIFY(clock.elapsed() >= 950);
}

void TestPlatformUi::overlayEndings_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::newRow("success") << int(Presenter::Ending::Success) << "Loading Complete!"
                             << "success";
    // The mark follows the ending, not the text: finding no records still counts as success.
    QTest::newRow("no records") << int(Presenter::Ending::Success) << "No Records Found!"
                                << "success";
    QTest::newRow("error") << int(Presenter::Ending::Error) << "Failed with Error"
                           << "error";
}

void TestPlatformUi::overlayEndings()
{
    QFETCH(int, ending);
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QmlPresenter p;
    p.setEndingDuration(150);
    p.showProgress("Loading Orders");
    QVERIFY(p.progressVisible());
    QCOMPARE(p.progressEnding(), QString());
    QCOMPARE(p.progressStatus(), QString("Loading Orders"));

    p.endProgress(Presenter::Ending(ending), text);
    // endProgress does not hide the overlay at once: it puts the ending text in place of the
    // status and sets the mark. The overlay then goes away by itself, and the mark is empty again.
    QVERIFY(p.progressVisible());
    QCOMPARE(p.progressEnding(), mark);
    QCOMPARE(p.progressStatus(), text);
    QTRY_VERIFY_WITH_TIMEOUT(!p.progressVisible(), 3000);
    QCOMPARE(p.progressEnding(), QString());
}

// The ending would hide the overlay after 100 ms. Waiting 300 gives a leftover ending ample time
// to strike, so an overlay still visible shows that showProgress cancelled it. dismissProgress, by
// contrast, hides at once.
void TestPlatformUi::showingProgressCancelsAPendingEnding()
{
    QmlPresenter p;
    p.setEndingDuration(100);
    p.endProgress(Presenter::Ending::Success, "Loading Complete!");
    p.showProgress("Loading again");
    QTest::qWait(300);
    QVERIFY(p.progressVisible());
    QCOMPARE(p.progressStatus(), QString("Loading again"));
    p.dismissProgress();
    QVERIFY(!p.progressVisible());
}

void TestPlatformUi::syncOverlayProgress_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<double>("shown");
    // -1 comes back unchanged and marks progress of unknown extent; the other rows are fractions
    // of 1, and 1.7 is cut to 1.0.
    QTest::newRow("indeterminate") << -1.0 << true << -1.0;
    QTest::newRow("start") << 0.0 << false << 0.0;
    QTest::newRow("half") << 0.5 << false << 0.5;
    QTest::newRow("beyond the end") << 1.7 << false << 1.0;
}

void TestPlatformUi::syncOverlayProgress()
{
    QFETCH(double, progress);
    QFETCH(bool, indeterminate);
    QFETCH(double, shown);
    QmlPresenter p;
    p.showSyncOverlay("Syncing", "Downloading orders", progress);
    QVERIFY(p.syncOverlayVisible());
    QCOMPARE(p.syncTitle(), QString("Syncing"));
    QCOMPARE(p.syncDetail(), QString("Downloading orders"));
    QCOMPARE(p.syncIndeterminate(), indeterminate);
    QCOMPARE(p.syncProgress(), shown);
    p.hideSyncOverlay();
    QVERIFY(!p.syncOverlayVisible());
}

// Setting the same text again sends no signal, hence one change after two calls. An empty text
// removes the tag from the map but does send a signal, with the tag and the empty text, so a
// listener can clear its badge.
void TestPlatformUi::tabBadges()
{
    QmlPresenter p;
    QSignalSpy changed(&p, &QmlPresenter::tabBadgeChanged);
    // Any tab's tag: the presenter keeps a badge per tag and knows no tab.
    p.setTabBadge(4, "12");
    p.setTabBadge(4, "12");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(p.tabBadge(4), QString("12"));
    QCOMPARE(p.badges(), (QVariantMap{{"4", "12"}}));
    p.setTabBadge(4, QString());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toInt(), 4);
    QCOMPARE(changed.last().at(1).toString(), QString());
    QVERIFY(p.badges().isEmpty());
}

void TestPlatformUi::segueCarriesItsSource()
{
    QmlPresenter p;
    QObject source;
    QSignalSpy segues(&p, &QmlPresenter::segueRequested);
    p.performSegue("_newordersegue", &source);
    QCOMPARE(segues.count(), 1);
    QCOMPARE(segues.first().at(0).toString(), QString("_newordersegue"));
    QCOMPARE(segues.first().at(1).value<QObject *>(), &source);
}

void TestPlatformUi::openUrlGoesToTheDesktop()
{
    QmlPresenter p;
    UrlSink sink;
    QDesktopServices::setUrlHandler("pillbaytest", &sink, "open");
    const QUrl url("pillbaytest://host/track?number=1Z999");
    QVERIFY(p.openUrl(url));
    // An empty QUrl and one with an unclosed bracket in its host are both invalid: openUrl returns
    // false, and the sink ends up with only the one good URL.
    QVERIFY(!p.openUrl(QUrl()));
    QVERIFY(!p.openUrl(QUrl("http://[broken")));
    // The registration refers to sink, a local, so it is taken back before the slot returns.
    QDesktopServices::unsetUrlHandler("pillbaytest");
    QCOMPARE(sink.received, QList<QUrl>{url});
}

void TestPlatformUi::clipboardTakesTheText()
{
    QmlPresenter p;
    p.setClipboardText("1Z999AA10123456784");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1Z999AA10123456784"));
}

// The dialog's answer reaches the one waiting caller once, as a local path or "" for anything else.
void TestPlatformUi::imageChooserAnswersOnce_data()
{
    QTest::addColumn<QUrl>("answer");
    QTest::addColumn<QString>("path");
    QTest::newRow("a local file") << QUrl::fromLocalFile("/tmp/signature.jpg") << "/tmp/signature.jpg";
    QTest::newRow("cancelled") << QUrl() << "";
    QTest::newRow("a remote address") << QUrl("https://example.com/signature.jpg") << "";
}

void TestPlatformUi::imageChooserAnswersOnce()
{
    QFETCH(QUrl, answer);
    QmlPresenter p;
    QSignalSpy changed(&p, &QmlPresenter::imageChooserChanged);
    QStringList received;
    p.chooseImageFile("Choose a photo", [&received](const QString &path) { received << path; });
    QVERIFY(p.imageChooserVisible());
    QCOMPARE(p.imageChooserTitle(), QString("Choose a photo"));
    p.imageFileChosen(answer);
    QVERIFY(!p.imageChooserVisible());
    // A second answer finds no waiting caller and is dropped: no callback and no further signal.
    p.imageFileChosen(QUrl::fromLocalFile("/tmp/other.jpg"));
    QTEST(received.value(0), "path");
    // value(0) gives an empty string for an empty list, so the rows that expect "" would pass
    // above even with no answer; this size check proves that the callback ran exactly once.
    QCOMPARE(received.size(), 1);
    QCOMPARE(changed.size(), 2);
}

void TestPlatformUi::newImageChooserEndsTheOpenOne()
{
    QmlPresenter p;
    QStringList first;
    QStringList second;
    p.chooseImageFile("One", [&first](const QString &path) { first << path; });
    p.chooseImageFile("Two", [&second](const QString &path) { second << path; });
    // Opening a second chooser answers the first with an empty path, the same as a cancel, so its
    // caller is not left waiting.
    QCOMPARE(first, QStringList{QString()});
    QCOMPARE(p.imageChooserTitle(), QString("Two"));
    p.imageFileChosen(QUrl::fromLocalFile("/tmp/b.png"));
    QCOMPARE(first.size(), 1);
    QCOMPARE(second, QStringList{"/tmp/b.png"});
}

#include "tst_presenter.moc"

// Each accepted setAlertText replaces the text before it, and trigger hands the last one to the
// button pressed: Clinic, then Clinic B, gives one call with Clinic B.
void TestPlatformUi::textFieldAlertHandsItsTextToTheButton()
{
    QmlPresenter p;
    QStringList created;
    int cancelled = 0;
    p.presentTextFieldAlert("Name", "Type one", "Placeholder",
                            {{"Create", Style::Default, [&](const QString &text) { created << text; }},
                             {"Cancel", Style::Cancel, [&](const QString &) { ++cancelled; }}});
    const QModelIndex top = p.alerts()->index(0);
    QCOMPARE(p.alerts()->data(top, AlertStack::TextFieldRole).toBool(), true);
    QCOMPARE(p.alerts()->data(top, AlertStack::PlaceholderRole).toString(), QString("Placeholder"));
    const int id = idAt(p, 0);
    QVERIFY(p.setAlertText(id, "Clinic"));
    QVERIFY(p.setAlertText(id, "Clinic B"));
    QVERIFY(p.trigger(id, 0));
    QCOMPARE(created, QStringList{"Clinic B"});
    QCOMPARE(cancelled, 0);
    // Closed: its field takes nothing more.
    QVERIFY(!p.setAlertText(id, "late"));
    // A plain alert has no field.
    p.presentAlert("Plain", "", {{"OK", Style::Default, {}}});
    QCOMPARE(p.alerts()->data(p.alerts()->index(0), AlertStack::TextFieldRole).toBool(), false);
    QVERIFY(!p.setAlertText(idAt(p, 0), "x"));
}
