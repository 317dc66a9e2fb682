/*
 * Tests a presenter that keeps a record of its calls. The tests call it as application code would,
 * act as the user through press and typeText, and read the outcome from typed lists and from a
 * text log in call order. An alert stays in the list after it closes, with its open flag cleared,
 * so indexes do not shift until clear empties the record.
 */
#include "tst_platform_ui.h"

#include "platform/ui/RecordingPresenter.h"

#include <QTest>

namespace {
using Style = Presenter::ActionStyle;
}

void TestPlatformUi::recordsAlertsWithStyles()
{
    RecordingPresenter p;
    p.presentAlert("Ended Session", "Session has expired", {{"Login", Style::Destructive, {}}});
    p.presentActionSheet("Orders", "", {{"Draft", Style::Default, {}}, {"Cancel", Style::Cancel, {}}}, "scopeButton");

    QCOMPARE(p.alerts().size(), 2);
    const auto &alert = p.alerts().at(0);
    QCOMPARE(alert.title, QString("Ended Session"));
    QCOMPARE(alert.message, QString("Session has expired"));
    QCOMPARE(alert.actionTitles(), QStringList{"Login"});
    QCOMPARE(alert.styleOf("Login"), Style::Destructive);
    QVERIFY(!alert.sheet);
    const auto &sheet = p.alerts().at(1);
    QVERIFY(sheet.sheet);
    QCOMPARE(sheet.anchor, QString("scopeButton"));
    QCOMPARE(sheet.styleOf("Cancel"), Style::Cancel);
    // Fixes the log format: kind, quoted title and message, then each button as title:style. The
    // sheet's anchor is left out.
    QCOMPARE(p.log(), (QStringList{R"(alert "Ended Session" "Session has expired" [Login:destructive])",
                                   R"(sheet "Orders" "" [Draft:default,Cancel:cancel])"}));
}

void TestPlatformUi::pressFindsTheTopmostOpenAlert()
{
    RecordingPresenter p;
    QStringList pressed;
    p.presentAlert("Below", "", {{"OK", Style::Destructive, [&] { pressed << "below"; }}});
    p.presentAlert("Top", "", {{"OK", Style::Destructive, [&] { pressed << "top"; }}});

    // press by title takes the newest open alert that has the button, so two equal OK buttons
    // answer top first, then below.
    QVERIFY(p.press("OK"));
    QCOMPARE(pressed, QStringList{"top"});
    QVERIFY(!p.alerts().at(1).open);
    QVERIFY(p.alerts().at(0).open);

    QVERIFY(p.press("OK"));
    QCOMPARE(pressed, (QStringList{"top", "below"}));
    QVERIFY(p.openAlerts().isEmpty());
    // Closed alerts take no further presses: each handler ran once.
    QVERIFY(!p.press("OK"));
    QVERIFY(!p.press(1, "OK"));
    QCOMPARE(pressed.size(), 2);
}

void TestPlatformUi::pressUnknownTitleDoesNothing()
{
    RecordingPresenter p;
    int pressed = 0;
    p.presentAlert("T", "", {{"OK", Style::Default, [&] { ++pressed; }}});
    QVERIFY(!p.press("Cancel"));
    // Index 5 is past the only alert; the call returns false and changes nothing.
    QVERIFY(!p.press(5, "OK"));
    QCOMPARE(pressed, 0);
    QCOMPARE(p.openAlerts().size(), 1);
}

void TestPlatformUi::recordsEveryKindOfCall()
{
    RecordingPresenter p;
    QObject source;
    p.showBanner("Saved", "Pending upload", Presenter::BannerType::Info);
    p.showProgress("Loading");
    p.endProgress(Presenter::Ending::Error, "Failed with Error");
    p.dismissProgress();
    p.showSyncOverlay("Syncing", "Orders", 0.25);
    p.hideSyncOverlay();
    p.setTabBadge(4, "3"); // any tab's tag: the presenter knows no tab
    p.setTabBadge(4, "");
    p.performSegue("_viewOrderDetails", &source);
    // Sets what openUrl returns; a refused URL is recorded all the same.
    p.setOpenUrlResult(false);
    QVERIFY(!p.openUrl(QUrl("https://example.test/guide.pdf")));
    p.setClipboardText("123");
    p.presentAlert("Left open", "", {{"OK", Style::Default, {}}});
    p.replaceRoot("tabCon", 0);

    QCOMPARE(p.banners().size(), 1);
    QCOMPARE(p.banners().first().durationMs, 3000);
    // Progress and sync overlay share one list: show, end, dismiss, sync show, sync hide. Index 1
    // is thus the error ending and index 3 the sync call with 0.25.
    QCOMPARE(p.overlays().size(), 5);
    QCOMPARE(p.overlays().at(1).event, RecordingPresenter::OverlayEvent::EndError);
    QCOMPARE(p.overlays().at(3).progress, 0.25);
    // The empty text takes the badge away, while both changes stay in the history.
    QVERIFY(!p.hasBadge(4));
    QCOMPARE(p.badgeChanges().size(), 2);
    QCOMPARE(p.segues().first().source.data(), &source);
    QCOMPARE(p.urls(), QList<QUrl>{QUrl("https://example.test/guide.pdf")});
    QCOMPARE(p.clipboard(), QStringList{"123"});
    QCOMPARE(p.roots().size(), 1);
    QCOMPARE(p.roots().first().storyboardIdentifier, QString("tabCon"));
    QVERIFY(p.openAlerts().isEmpty());
    // Banner and progress come first, so the ending is entry 2.
    QCOMPARE(p.log().at(2), QString(R"(error "Failed with Error")"));
    QCOMPARE(p.log().last(), QString(R"(root "tabCon" 0)"));

    p.clear();
    QVERIFY(p.log().isEmpty());
    QVERIFY(p.alerts().isEmpty());
}

void TestPlatformUi::recordedTextFieldAlertTakesTypedText()
{
    RecordingPresenter p;
    // False before an alert is shown, and again at the end, when Create has closed it.
    QVERIFY(!p.typeText("nowhere"));
    QString created;
    p.presentTextFieldAlert("Name", "Type one", "Placeholder",
                            {{"Create", Presenter::ActionStyle::Default, [&](const QString &text) { created = text; }},
                             {"Cancel", Presenter::ActionStyle::Cancel, {}}});
    QVERIFY(p.alerts().last().textField);
    QCOMPARE(p.alerts().last().placeholder, QString("Placeholder"));
    QVERIFY(p.typeText("  Clinic"));
    QVERIFY(p.press("Create"));
    // The two leading spaces reach the handler: typed text is not trimmed.
    QCOMPARE(created, QString("  Clinic"));
    QCOMPARE(p.log().first(), QString("textalert \"Name\" \"Type one\" [Create:default,Cancel:cancel]"));
    QVERIFY(!p.typeText("again"));
}
