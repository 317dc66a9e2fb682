/*
 * Checks the shared screen helpers without a window: alerts, overlays, the sync tab badge, nil
 * fallbacks, e-mail rules and location tracking. The helpers act on a RecordingPresenter; the
 * tests read back its records and press buttons by title to run the callbacks. For the badge, a
 * count function feeds updateSyncBadge, in some tests as a fixed number and in others as a query
 * on a temporary store, with -1 marking an unreadable count. Delayed and queued work needs the
 * event loop, so those tests first check that nothing has happened and then let it run.
 */
#include "app/AppState.h"
#include "app/ui/EmailValidation.h"
#include "app/ui/LocationIdentifier.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "app/ui/StringOrEmpty.h"
#include "app/ui/SyncBadge.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/RecordingPresenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

using namespace SharedUi;
using Event = RecordingPresenter::OverlayEvent;

namespace {
// Marks every text of the shared operations' context, so a test sees what went through translation.
class MarkingTranslator : public QTranslator
{
public:
    // The null string returned for other contexts makes Qt fall back to the source text, so only
    // the SharedUi texts get the mark.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QLatin1String(context) == QLatin1String("SharedUi")
                   ? QStringLiteral("FR:") + QString::fromUtf8(sourceText)
                   : QString();
    }
    // A QTranslator with no file loaded reports itself empty; this one translates in code, so it
    // has to say that it has content.
    bool isEmpty() const override { return false; }
};

// Records on which thread each badge arrives.
class ThreadRecordingPresenter : public RecordingPresenter
{
public:
    QList<QThread *> badgeThreads;
    // The base class still records the change, so badge() and badgeChanges() work as in the plain
    // presenter.
    void setTabBadge(int tag, const QString &badge) override
    {
        badgeThreads.append(QThread::currentThread());
        RecordingPresenter::setTabBadge(tag, badge);
    }
};

// The part of the entity model the count reads.
ManagedObjectModel orderModel()
{
    ManagedObjectModel model(QStringLiteral("Pillbay_iOS"), 1);
    model.addEntity(QStringLiteral("Order"))
        .addAttribute(QStringLiteral("projectcode"), AttributeType::Text)
        .addAttribute(QStringLiteral("reference"), AttributeType::Text);
    // The model is handed back before finalize(); the tests call that themselves, ahead of
    // building the coordinator.
    return model;
}

// Stands in for the device: the test sets the status, and the two calls are only counted. A
// request changes nothing by itself; the user's answer is played by emitting authorizationChanged
// from the test.
class FakeLocationProvider : public LocationProvider
{
public:
    Authorization status = Authorization::NotDetermined;
    int requests = 0;
    int starts = 0;
    Authorization authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++requests; }
    void startUpdatingLocation() override { ++starts; }
};
} // namespace

class TestAppUi : public QObject
{
    Q_OBJECT
private slots:
    // Points QStandardPaths at its test locations instead of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void basicMessageHasOneDestructiveButton();
    void basicMessageHooksRunInOrder();
    void basicMessageAndCloseClosesTheScreen();
    void basicMessageAfterDismissingDismissesFirst();
    void basicMessageAfterSyncBadgeRefreshesTheBadge();
    void endedSessionAlertLogsBackIn();
    void textsGoThroughTranslation();
    void overlayEndings_data();
    void overlayEndings();
    void dismissLaterWaitsTheDelay();
    void dismissLaterDropsAGoneScreen();
    void stringOrEmptyStringJson_data();
    void stringOrEmptyStringJson();
    void stringOrEmptyStringVariant_data();
    void stringOrEmptyStringVariant();
    void stringOrEmptyStringText();
    void badgeText_data();
    void badgeText();
    void updateSyncBadgeRules_data();
    void updateSyncBadgeRules();
    void unreadableCountLeavesTheBadge();
    void pendingOrdersAreCountedInTheStore_data();
    void pendingOrdersAreCountedInTheStore();
    void unreadableStoreCountsAsUnknown();
    void queuedBadgeRunsOnTheUiThread();
    void queuedBadgeDropsAGoneScreen();
    void recoveryEmailRule_data();
    void recoveryEmailRule();
    void orderScreenEmailRule_data();
    void orderScreenEmailRule();
    void nullLocationProviderNeverStarts();
    void locationStartsWhenAuthorised_data();
    void locationStartsWhenAuthorised();
    void locationKeepsOrDropsFixes();
};

void TestAppUi::basicMessageHasOneDestructiveButton()
{
    RecordingPresenter p;
    basicMessage(p, "Invalid quantity", "Enter a number", "OK");
    QCOMPARE(p.alerts().size(), 1);
    const auto &alert = p.alerts().first();
    QCOMPARE(alert.title, QString("Invalid quantity"));
    QCOMPARE(alert.message, QString("Enter a number"));
    QCOMPARE(alert.actionTitles(), QStringList{"OK"});
    QCOMPARE(alert.styleOf("OK"), Presenter::ActionStyle::Destructive);
    QVERIFY(p.press("OK"));
    QVERIFY(p.openAlerts().isEmpty());
    QCOMPARE(p.log().size(), 2); // the alert and the press: the button does nothing else
}

void TestAppUi::basicMessageHooksRunInOrder()
{
    RecordingPresenter p;
    QStringList order;
    // The first hook notes how many alerts exist when it runs. "before:0" proves that it ran ahead
    // of the alert; after it, the text would be "before:1".
    basicMessage(p, "Sync", "Done", "OK",
                 {[&] { order << "before:" + QString::number(p.alerts().size()); }, [&] { order << "button"; }});
    QCOMPARE(order, QStringList{"before:0"});
    QVERIFY(p.press("OK"));
    // The first press closed the alert, so a second one finds nothing to press and the button hook
    // runs once.
    QVERIFY(!p.press("OK"));
    QCOMPARE(order, (QStringList{"before:0", "button"}));
}

void TestAppUi::basicMessageAndCloseClosesTheScreen()
{
    RecordingPresenter p;
    int closed = 0;
    basicMessageAndClose(p, "Password", "An e-mail was sent", "OK", [&] { ++closed; });
    // Showing the alert must not close the screen yet; that waits for the button.
    QCOMPARE(closed, 0);
    QVERIFY(p.press("OK"));
    QCOMPARE(closed, 1);
}

void TestAppUi::basicMessageAfterDismissingDismissesFirst()
{
    RecordingPresenter p;
    // Starting at -1 tells a dismissal that never ran apart from one that ran with 0 alerts shown.
    int alertsWhenDismissed = -1;
    basicMessageAfterDismissing(
        p, [&] { alertsWhenDismissed = int(p.alerts().size()); }, "HCP", "No HCP", "OK");
    QCOMPARE(alertsWhenDismissed, 0);
    QCOMPARE(p.alerts().size(), 1);
}

void TestAppUi::basicMessageAfterSyncBadgeRefreshesTheBadge()
{
    RecordingPresenter p;
    QObject screen;
    // The sources are the presenter, a count of 3, no AppState and no connectivity function; this
    // path has to work without the last two.
    basicMessageAfterSyncBadge(p, &screen, {&p, [] { return 3; }, nullptr, {}}, "Sync", "Upload failed", "OK");
    QCOMPARE(p.alerts().size(), 1);
    QCOMPARE(p.alerts().first().styleOf("OK"), Presenter::ActionStyle::Destructive);
    // The alert is there at once, but the badge may need a turn of the event loop, so it is waited
    // for.
    QTRY_COMPARE(p.badge(syncTabTag), QString("3"));
    QVERIFY(p.openAlerts().size() == 1);
}

void TestAppUi::endedSessionAlertLogsBackIn()
{
    RecordingPresenter p;
    AppState state;
    state.setGlobalClientId("42");
    showEndedSessionAlert(p);
    QCOMPARE(p.openAlerts().size(), 1);
    const auto &alert = p.alerts().first();
    QCOMPARE(alert.title, QString("Ended Session"));
    QCOMPARE(alert.message, QString("Session has expired"));
    QCOMPARE(alert.actionTitles(), QStringList{"Login"});
    QCOMPARE(alert.styleOf("Login"), Presenter::ActionStyle::Destructive);
    // The root stays untouched while the alert is open; only the Login press replaces it.
    QVERIFY(p.roots().isEmpty());

    // After this the log holds three entries: the alert, the press and the new root.
    QVERIFY(p.press("Login"));
    QCOMPARE(p.roots().size(), 1);
    QCOMPARE(p.roots().first().storyboardIdentifier, QString("tabCon"));
    QCOMPARE(p.roots().first().selectedTab, 0);
    // Nothing but the new root: the state and everything else stay as they are.
    QCOMPARE(p.log().size(), 3);
    QCOMPARE(state.globalClientId(), QString("42"));
}

void TestAppUi::textsGoThroughTranslation()
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    RecordingPresenter p;
    showEndedSessionAlert(p);
    dismissNoRecords(p, OverlayWording::HomeAndHcpDetail);
    basicMessage(p, "Title as given", "Message as given", "Close");
    // Texts are translated when the helper is called, not when the record is read, so the
    // translator can be removed before the checks.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(p.alerts().at(0).title, QString("FR:Ended Session"));
    QCOMPARE(p.alerts().at(0).message, QString("FR:Session has expired"));
    QCOMPARE(p.alerts().at(0).actionTitles(), QStringList{"FR:Login"});
    QCOMPARE(p.overlays().first().text, QString("FR:No Orders Found!"));
    // basicMessage hands on its caller's texts unchanged. A caller that wants them translated has
    // to do so before the call.
    QCOMPARE(p.alerts().at(1).title, QString("Title as given"));
    QCOMPARE(p.alerts().at(1).actionTitles(), QStringList{"Close"});
}

void TestAppUi::overlayEndings_data()
{
    // The operation number picks the call in overlayEndings(): 0 dismisses, 1 ends with success, 2
    // reports no records and 3 an error. Enums travel as int and are cast back there.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("wording");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("text");
    const int standard = int(OverlayWording::Standard), home = int(OverlayWording::HomeAndHcpDetail);
    QTest::newRow("dismiss") << 0 << standard << int(Event::Dismiss) << "";
    QTest::newRow("success") << 1 << standard << int(Event::EndSuccess) << "Loading Complete!";
    // Finding nothing ends the overlay as a success, not as an error; only the text differs.
    QTest::newRow("no records") << 2 << standard << int(Event::EndSuccess) << "No Records Found!";
    QTest::newRow("no orders (Home, HCP detail)") << 2 << home << int(Event::EndSuccess) << "No Orders Found!";
    QTest::newRow("error") << 3 << standard << int(Event::EndError) << "Failed with Error";
    // This wording differs from the standard one only in the capital W, so the comparison has to
    // stay case-sensitive.
    QTest::newRow("error (Home, HCP detail)") << 3 << home << int(Event::EndError) << "Failed With Error";
}

void TestAppUi::overlayEndings()
{
    QFETCH(int, operation);
    QFETCH(int, wording);
    QFETCH(int, event);
    QFETCH(QString, text);
    RecordingPresenter p;
    switch (operation) {
    case 0:
        dismiss(p);
        break;
    case 1:
        dismissSuccess(p);
        break;
    case 2:
        dismissNoRecords(p, OverlayWording(wording));
        break;
    default:
        dismissError(p, OverlayWording(wording));
        break;
    }
    // Exactly one event is allowed: an ending must not also send a separate dismissal.
    QCOMPARE(p.overlays().size(), 1);
    QCOMPARE(int(p.overlays().first().event), event);
    QCOMPARE(p.overlays().first().text, text);
}

void TestAppUi::dismissLaterWaitsTheDelay()
{
    RecordingPresenter p;
    QObject screen;
    QElapsedTimer clock;
    clock.start();
    // The ending is passed as a function that gets the presenter when the delay is over. Without a
    // fourth argument the delay is dismissDelayMs.
    dismissLater(p, &screen, [](Presenter &target) { dismissNoRecords(target); });
    QVERIFY(p.overlays().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(p.overlays().size(), 1, 3000);
    // The 20 ms of slack allow for a Qt timer that fires slightly early. The 3000 ms limit above
    // has to stay larger than dismissDelayMs.
    QVERIFY2(clock.elapsed() >= dismissDelayMs - 20, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(p.overlays().first().text, QString("No Records Found!"));

    // An empty function means a plain dismissal, and the explicit 10 ms replaces the usual delay.
    dismissLater(p, &screen, {}, 10);
    QTRY_COMPARE(p.overlays().size(), 2);
    QCOMPARE(p.overlays().last().event, Event::Dismiss);
}

void TestAppUi::dismissLaterDropsAGoneScreen()
{
    RecordingPresenter p;
    auto *screen = new QObject;
    dismissLater(p, screen, {}, 20);
    // The screen is the context of the delayed call. Deleting it before the 20 ms are over must
    // cancel the call, and the 100 ms wait leaves ample time for a wrong one to show.
    delete screen;
    QTest::qWait(100);
    QVERIFY(p.overlays().isEmpty());
}

void TestAppUi::stringOrEmptyStringJson_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QJsonValue>("expected");
    // The fallback applies to null and missing values only; it gives "", " " or "0" as text. Every
    // other value has to come back unchanged, whatever the fallback.
    const int empty = int(NilFallback::Empty), space = int(NilFallback::Space), zero = int(NilFallback::Zero);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << empty << QJsonValue("");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << empty << QJsonValue("");
    QTest::newRow("null on sync") << QJsonValue(QJsonValue::Null) << space << QJsonValue(" ");
    QTest::newRow("null on Home") << QJsonValue(QJsonValue::Null) << zero << QJsonValue("0");
    QTest::newRow("number 5 stays a number") << QJsonValue(5) << empty << QJsonValue(5);
    // The number 0 is a value, so it stays a number and doesn't become the fallback text "0".
    QTest::newRow("number on Home") << QJsonValue(0) << zero << QJsonValue(0);
    QTest::newRow("text") << QJsonValue("Smith") << space << QJsonValue("Smith");
    // Empty text is not nil: even with the Zero fallback it stays "".
    QTest::newRow("empty text stays empty") << QJsonValue("") << zero << QJsonValue("");
    QTest::newRow("false") << QJsonValue(false) << empty << QJsonValue(false);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << empty << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << empty << QJsonValue(QJsonArray{1, 2});
}

void TestAppUi::stringOrEmptyStringJson()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, fallback);
    QFETCH(QJsonValue, expected);
    const QJsonValue result = stringOrEmptyString(value, NilFallback(fallback));
    // Checking the type first makes it plain when a number such as 5 comes back as the text "5".
    QCOMPARE(result.type(), expected.type());
    QCOMPARE(result, expected);
}

void TestAppUi::stringOrEmptyStringVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("no value") << QVariant() << int(NilFallback::Empty) << QVariant(QString(""));
    // This variant is valid and holds a null pointer, while the one above has no type at all. Both
    // count as nil.
    QTest::newRow("null pointer") << QVariant::fromValue(nullptr) << int(NilFallback::Space) << QVariant(QString(" "));
    // A JSON null wrapped in a variant has to be looked into, because the variant around it is
    // valid.
    QTest::newRow("JSON null inside") << QVariant::fromValue(QJsonValue(QJsonValue::Null)) << int(NilFallback::Zero)
                                      << QVariant(QString("0"));
    QTest::newRow("number 5 stays an int") << QVariant(5) << int(NilFallback::Empty) << QVariant(5);
    QTest::newRow("double") << QVariant(2.5) << int(NilFallback::Zero) << QVariant(2.5);
    QTest::newRow("text") << QVariant(QString("x")) << int(NilFallback::Empty) << QVariant(QString("x"));
    // A JSON number stays wrapped as a QJsonValue; it isn't unpacked to an int.
    QTest::newRow("JSON number inside") << QVariant::fromValue(QJsonValue(5)) << int(NilFallback::Empty)
                                        << QVariant::fromValue(QJsonValue(5));
}

void TestAppUi::stringOrEmptyStringVariant()
{
    QFETCH(QVariant, value);
    QFETCH(int, fallback);
    QFETCH(QVariant, expected);
    const QVariant result = stringOrEmptyString(value, NilFallback(fallback));
    // QVariant equality can convert between number types, so 5 and 5.0 may compare equal.
    // Comparing the meta types as well catches an int that came back as a double.
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestAppUi::stringOrEmptyStringText()
{
    QCOMPARE(stringOrEmptyString(QString(), NilFallback::Space), QString(" "));
    // For a QString only the null string is nil. An empty but non-null one is kept, so the Space
    // fallback isn't used here.
    QCOMPARE(stringOrEmptyString(QString(""), NilFallback::Space), QString(""));
    QCOMPARE(stringOrEmptyString(QString("A1B"), NilFallback::Zero), QString("A1B"));
    // A null QString compares equal to an empty one, so QCOMPARE couldn't see the difference;
    // isNull() can.
    QVERIFY(!stringOrEmptyString(QString()).isNull());
}

void TestAppUi::badgeText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("twelve") << 12 << "12";
    // As text, an unreadable count looks the same as zero. Telling them apart is up to
    // updateSyncBadge, which writes no badge at all for -1.
    QTest::newRow("unreadable") << -1 << "";
}

void TestAppUi::badgeText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(syncBadgeText(count), text);
}

void TestAppUi::updateSyncBadgeRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("connectivity");
    QTest::addColumn<bool>("badgeSet");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<uint>("stored");
    // Canonical writes the badge and leaves the state alone. KeepBadgeAtZero skips the write when
    // the count is 0. StoreCount also puts the count into AppState, and StoreCountWhenOnline does
    // so only with a connection, where connectivity 0 means offline.
    const int canonical = int(SyncBadgeRule::Canonical), keep = int(SyncBadgeRule::KeepBadgeAtZero),
              store = int(SyncBadgeRule::StoreCount), online = int(SyncBadgeRule::StoreCountWhenOnline);
    // The state starts with 99 stored and the badge "7" shown.
    QTest::newRow("twelve pending") << canonical << 12 << 1 << true << "12" << 99u;
    QTest::newRow("none pending: no badge") << canonical << 0 << 1 << true << "" << 99u;
    QTest::newRow("HCP detail, twelve") << keep << 12 << 1 << true << "12" << 99u;
    // With a count of 0 this rule writes nothing, so the old "7" stays visible although no order
    // is pending.
    QTest::newRow("HCP detail, none: badge left") << keep << 0 << 1 << false << "7" << 99u;
    QTest::newRow("tab bar keeps the count") << store << 3 << 0 << true << "3" << 3u;
    // Zero is stored like any other count: the 99 becomes 0 while the badge is cleared.
    QTest::newRow("tab bar keeps zero") << store << 0 << 0 << true << "" << 0u;
    QTest::newRow("HCP list online keeps it") << online << 5 << 2 << true << "5" << 5u;
    // The badge follows the count even offline; only the stored number stays at 99.
    QTest::newRow("HCP list offline does not") << online << 5 << 0 << true << "5" << 99u;
}

void TestAppUi::updateSyncBadgeRules()
{
    QFETCH(int, rule);
    QFETCH(int, count);
    QFETCH(int, connectivity);
    QFETCH(bool, badgeSet);
    QFETCH(QString, badge);
    QFETCH(uint, stored);
    RecordingPresenter p;
    AppState state;
    state.setNumberOfflineRecords(99);
    // This first badge is itself recorded as a change. A rule that writes therefore ends with 2
    // changes, and one that leaves the badge alone with 1.
    p.setTabBadge(syncTabTag, "7");
    int asked = 0;
    const SyncBadgeSources sources{&p,
                                   [&] {
                                       ++asked;
                                       return count;
                                   },
                                   &state, [&] { return connectivity; }};

    QCOMPARE(updateSyncBadge(sources, SyncBadgeRule(rule)), count);
    // The count may be a store query, so one update asks for it once and uses the same number for
    // badge, state and result.
    QCOMPARE(asked, 1);
    QCOMPARE(p.badgeChanges().size(), badgeSet ? 2 : 1);
    QCOMPARE(p.badge(syncTabTag), badge);
    // Setting an empty text removes the badge, so hasBadge() has to be false as well.
    QCOMPARE(p.hasBadge(syncTabTag), !badge.isEmpty());
    // The tag is compared with a bare 4, because the checks above would simply follow syncTabTag
    // if its value changed.
    if (badgeSet)
        QCOMPARE(p.badgeChanges().last().first, 4);
    QCOMPARE(state.numberOfflineRecords(), stored);
}

void TestAppUi::unreadableCountLeavesTheBadge()
{
    RecordingPresenter p;
    AppState state;
    state.setNumberOfflineRecords(4);
    p.setTabBadge(syncTabTag, "4");
    // The expected warning has to be announced before the call. Qt Test also fails the test if it
    // doesn't arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be counted"));
    // StoreCount would write both badge and state for 0, but -1 must leave both at 4. The caller
    // still gets the -1 back.
    QCOMPARE(updateSyncBadge({&p, [] { return -1; }, &state, {}}, SyncBadgeRule::StoreCount), -1);
    QCOMPARE(p.badge(syncTabTag), QString("4"));
    QCOMPARE(p.badgeChanges().size(), 1);
    QCOMPARE(state.numberOfflineRecords(), 4u);
}

void TestAppUi::pendingOrdersAreCountedInTheStore_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("unsaved");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("badge");
    // A null QString, not an empty one: the insert step below turns it into an order whose project
    // code has no value.
    const QString none; // a downloaded order has no project code
    QTest::newRow("empty store") << QStringList{} << QStringList{} << 0 << "";
    QTest::newRow("only downloaded, drafts and temporary")
        << QStringList{none, "DRAFT", "TEMP"} << QStringList{} << 0 << "";
    // OFFLINE and ERROR count; the draft and the order without a code don't, which leaves 2 of 4.
    QTest::newRow("offline and error count")
        << QStringList{"OFFLINE", "ERROR", "DRAFT", none} << QStringList{} << 2 << "2";
    // Only the exact upper-case "OFFLINE" matches, so the count is 1 and not 3.
    QTest::newRow("case matters") << QStringList{"offline", "Error", "OFFLINE"} << QStringList{} << 1 << "1";
    // Eight saved orders plus two ERROR and two OFFLINE still unsaved make 12; the draft is left
    // out. The count has to include objects that exist only in the context.
    QTest::newRow("twelve, some not yet saved")
        << QStringList(8, "OFFLINE") << QStringList{"ERROR", "ERROR", "OFFLINE", "OFFLINE", "DRAFT"} << 12 << "12";
}

void TestAppUi::pendingOrdersAreCountedInTheStore()
{
    QFETCH(QStringList, saved);
    QFETCH(QStringList, unsaved);
    QFETCH(int, count);
    QFETCH(QString, badge);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ManagedObjectModel model = orderModel();
    QVERIFY(model.finalize());
    PersistentStoreCoordinator coordinator(model);
    QVERIFY(coordinator.addStore(dir.filePath("Pillbay_iOS.sqlite")));
    ManagedObjectContext context(&coordinator);
    const auto insert = [&](const QStringList &codes) {
        for (const QString &code : codes) {
            ManagedObjectPtr order = context.insertObject("Order");
            QVERIFY(order);
            // An empty QVariant leaves the attribute without a value, which differs from storing
            // the text "".
            order->setValue("projectcode", code.isNull() ? QVariant() : QVariant(code));
        }
    };
    insert(saved);
    QVERIFY(context.save());
    // These come after the save on purpose, so they are pending in the context while the first
    // group is in the file.
    insert(unsaved);

    QCOMPARE(pendingOrderCount(context), count);
    RecordingPresenter p;
    // The badge update runs the query again through its count function, which covers the whole way
    // from store to badge.
    updateSyncBadge({&p, [&] { return pendingOrderCount(context); }, nullptr, {}});
    QCOMPARE(p.badge(syncTabTag), badge);
    QCOMPARE(p.hasBadge(syncTabTag), count > 0);
}

void TestAppUi::unreadableStoreCountsAsUnknown()
{
    ManagedObjectModel model = orderModel();
    QVERIFY(model.finalize());
    PersistentStoreCoordinator coordinator(model);
    // The failed open logs a warning whose text doesn't matter here, so the pattern accepts any.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    // No folder can be created under /proc, so the store can't be opened and the coordinator is
    // left without one.
    QVERIFY(!coordinator.addStore("/proc/no-such-folder/Pillbay_iOS.sqlite"));
    ManagedObjectContext context(&coordinator);
    // The result must be -1 and not 0: a zero would clear the badge as if nothing were pending.
    QCOMPARE(pendingOrderCount(context), -1);
}

void TestAppUi::queuedBadgeRunsOnTheUiThread()
{
    ThreadRecordingPresenter p;
    QObject screen;
    QList<QThread *> countThreads;
    // Both functions note their thread: the presenter for the badge write, this one for the count.
    SyncBadgeSources sources{&p,
                             [&] {
                                 countThreads << QThread::currentThread();
                                 return 2;
                             },
                             nullptr,
                             {}};

    // The worker uses the test's local objects by reference, so it has to be finished before they
    // go out of scope.
    QThread *worker = QThread::create([&] { updateSyncBadgeQueued(&screen, sources); });
    worker->start();
    // wait() blocks this thread without running its event loop. The worker's call is therefore
    // still in the queue at the check below.
    QVERIFY(worker->wait(5000));
    delete worker;
    QVERIFY(p.badgeChanges().isEmpty());

    // From the UI thread too it is queued, not run at once.
    updateSyncBadgeQueued(&screen, sources);
    QVERIFY(p.badgeChanges().isEmpty());

    // Waiting runs the event loop, which delivers both queued updates: one from the worker and one
    // from this thread.
    QTRY_COMPARE(p.badgeChanges().size(), 2);
    QCOMPARE(p.badge(syncTabTag), QString("2"));
    QCOMPARE(p.badgeThreads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    // The count too runs on the UI thread and not on the worker, so a count function may use a
    // context that belongs to the UI thread.
    QCOMPARE(countThreads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
}

void TestAppUi::queuedBadgeDropsAGoneScreen()
{
    RecordingPresenter p;
    auto *screen = new QObject;
    updateSyncBadgeQueued(screen, {&p, [] { return 1; }, nullptr, {}});
    // The update is already queued when its screen goes. Deleting the receiver has to drop it,
    // although the presenter is still alive.
    delete screen;
    QTest::qWait(50);
    QVERIFY(p.badgeChanges().isEmpty());
}

void TestAppUi::recoveryEmailRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "jane.doe@example.com" << true;
    QTest::newRow("upper case") << "JANE.DOE@EXAMPLE.COM" << true;
    QTest::newRow("plus and percent") << "j+x%y_z-1@mail-1.example.ca" << true;
    // The last part may have two to four letters: "ca" and "info" pass, while "c" with one and
    // "museu" with five are refused.
    QTest::newRow("four-letter end") << "rep@pharma.info" << true;
    // This rule doesn't trim, so an otherwise valid address with spaces around it fails. The order
    // screen accepts the same text.
    QTest::newRow("surrounded by spaces") << "  JANE.DOE@EXAMPLE.COM  " << false;
    QTest::newRow("single-letter end") << "jane@example.c" << false;
    QTest::newRow("five-letter end") << "jane@example.museu" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no at") << "jane.example.com" << false;
    QTest::newRow("space inside") << "jane doe@example.com" << false;
    // In many regular expressions $ also matches just before a final line break. This row makes
    // sure that the pattern covers the whole text.
    QTest::newRow("trailing line break") << "jane@example.com\n" << false;
    // One address only: the comma can't be part of either side of the @.
    QTest::newRow("two addresses") << "a@b.com,c@d.com" << false;
}

void TestAppUi::recoveryEmailRule()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(validateEmailWithString(text, EmailRule::Recovery), valid);
}

void TestAppUi::orderScreenEmailRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "jane.doe@example.com" << true;
    // Unlike the recovery rule, this one ignores spaces and tabs around the address before
    // matching.
    QTest::newRow("upper case in spaces") << "  JANE.DOE@EXAMPLE.COM  " << true;
    QTest::newRow("tabs around") << "\tjane@example.org\t" << true;
    QTest::newRow("mixed case") << "Jane@Example.Ca" << true;
    QTest::newRow("single-letter end") << "JANE@EXAMPLE.C" << false;
    QTest::newRow("empty") << "" << false;
    // Once the spaces are trimmed nothing is left, and empty text isn't an address.
    QTest::newRow("only spaces") << "   " << false;
    QTest::newRow("space inside") << "jane doe@example.com" << false;
    // Trimming covers spaces and tabs but not line breaks. QString::trimmed() would remove the
    // break too and make this row pass as valid.
    QTest::newRow("trailing line break") << "jane@example.com\n" << false;
    QTest::newRow("no domain dot") << "jane@example" << false;
}

void TestAppUi::orderScreenEmailRule()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(validateEmailWithString(text, EmailRule::OrderScreen), valid);
}

void TestAppUi::nullLocationProviderNeverStarts()
{
    NullLocationProvider provider;
    LocationTracker tracker(&provider, LocationTracker::Updates::KeepLast);
    // The result says that tracking is wanted and a provider exists, not that updates are running:
    // it is true here although updating() stays false.
    QVERIFY(tracker.CurrentLocationIdentifier("YES"));
    QVERIFY(!tracker.updating());
    QVERIFY(tracker.latitude().isEmpty());
    LocationTracker without(nullptr, LocationTracker::Updates::KeepLast);
    // With no provider at all the answer is false even for "YES", and the null pointer must not be
    // used.
    QVERIFY(!without.CurrentLocationIdentifier("YES"));
}

void TestAppUi::locationStartsWhenAuthorised_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("requests");
    // startsAtOnce is the number of starts right after the call. startsAfter is the total once the
    // authorisation signal has brought the status in "later", so it includes the earlier ones.
    QTest::addColumn<int>("startsAtOnce");
    QTest::addColumn<int>("later");
    QTest::addColumn<int>("startsAfter");
    using A = LocationProvider::Authorization;
    // Updates already run when the signal arrives, so the total stays at 1 and tracking isn't
    // started twice.
    QTest::newRow("already authorised") << "YES" << int(A::WhenInUse) << 0 << 1 << int(A::WhenInUse) << 1;
    QTest::newRow("asks, then granted") << "YES" << int(A::NotDetermined) << 1 << 0 << int(A::WhenInUse) << 1;
    QTest::newRow("asks, then always") << "YES" << int(A::NotDetermined) << 1 << 0 << int(A::Always) << 1;
    QTest::newRow("asks, then denied") << "YES" << int(A::NotDetermined) << 1 << 0 << int(A::Denied) << 0;
    // Only WhenInUse starts at once. With Always the tracker still asks first and starts when the
    // signal comes.
    QTest::newRow("always asks for when-in-use") << "YES" << int(A::Always) << 1 << 0 << int(A::Always) << 1;
    QTest::newRow("client does not track") << "NO" << int(A::WhenInUse) << 0 << 0 << int(A::WhenInUse) << 0;
    // An empty option counts like "NO": nothing is requested, and a later grant must not start
    // tracking that was never asked for.
    QTest::newRow("nil option") << "" << int(A::NotDetermined) << 0 << 0 << int(A::WhenInUse) << 0;
}

void TestAppUi::locationStartsWhenAuthorised()
{
    QFETCH(QString, track);
    QFETCH(int, status);
    QFETCH(int, requests);
    QFETCH(int, startsAtOnce);
    QFETCH(int, later);
    QFETCH(int, startsAfter);
    FakeLocationProvider provider;
    provider.status = LocationProvider::Authorization(status);
    LocationTracker tracker(&provider, LocationTracker::Updates::Drop);
    QCOMPARE(tracker.CurrentLocationIdentifier(track), track == "YES");
    QCOMPARE(provider.requests, requests);
    QCOMPARE(provider.starts, startsAtOnce);
    // provider.status keeps its old value here, so a tracker that has asked must go by the status
    // in the signal. In "asks, then granted" the provider still says NotDetermined, yet one start
    // is expected.
    emit provider.authorizationChanged(LocationProvider::Authorization(later));
    QCOMPARE(provider.starts, startsAfter);
}

void TestAppUi::locationKeepsOrDropsFixes()
{
    FakeLocationProvider provider;
    provider.status = LocationProvider::Authorization::WhenInUse;
    // Both trackers listen to the same provider, so each fix reaches the two of them; what is kept
    // depends on the Updates mode.
    LocationTracker orderScreen(&provider, LocationTracker::Updates::KeepLast);
    LocationTracker signIn(&provider, LocationTracker::Updates::Drop);
    QVERIFY(orderScreen.CurrentLocationIdentifier("YES"));
    emit provider.locationUpdated(43.65107, -79.347015);
    // The second fix replaces the first; no list of positions is kept.
    emit provider.locationUpdated(45.5, -73.566667);
    // Coordinates are given as text with six decimals, so 45.5 is padded to "45.500000".
    QCOMPARE(orderScreen.latitude(), QString("45.500000"));
    QCOMPARE(orderScreen.longitude(), QString("-73.566667"));
    QVERIFY(signIn.latitude().isEmpty());
}

// No GUI application is needed, since the presenter only records; the core application still
// provides the event loop for timers and queued calls.
QTEST_GUILESS_MAIN(TestAppUi)
#include "tst_app_ui.moc"
