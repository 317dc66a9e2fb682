/*
 * Exercises the functions behind the repeat-interval and shipping-notification part of an order
 * screen, and the link that opens a tracking page. A test builds a fresh OrderScreenState, hands
 * it to the function under test, and then compares the changed fields. ActionsRecorder takes the
 * place of the screen's redraw and scroll callbacks and logs them as text, while
 * RecordingPresenter keeps the alerts, banners and opened addresses and lets a test press a
 * button. The tests share no state, so they can run alone or in another order.
 */
#include "ActionsRecorder.h"

#include "orderentry/screen/ShippingNotifications.h"
#include "platform/ui/RecordingPresenter.h"

#include <QTest>
#include <QUrlQuery>

using namespace ShippingNotifications;

using Horizons = QList<qint64>;

// Qt Test finds the tests through the meta-object, so a new test must be a private slot. A slot
// whose name ends in _data is not run as a test; it fills the table for the slot of the same name
// without the ending.
class tst_ShippingNotifications : public QObject
{
    Q_OBJECT

private slots:
    void horizons_data();
    void horizons();
    void choosingIntervalResetsHorizon();
    void monthTitles_data();
    void monthTitles();
    void intervalSheet();
    void horizonSheet();

    void toggleBuildsTargetsFromHcp_data();
    void toggleBuildsTargetsFromHcp();
    void toggleOffKeepsOnRebuilds();
    void addTarget_data();
    void addTarget();
    void removeTarget_data();
    void removeTarget();
    void editTarget_data();
    void editTarget();

    void acceptTargets_data();
    void acceptTargets();

    void trackingUrl_data();
    void trackingUrl();
    void openTracking();
};

// The expected lists are the multiples of the interval up to six: 2 gives 2, 4 and 6, while 4
// gives 4 alone because 8 is already past six.
void tst_ShippingNotifications::horizons_data()
{
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<Horizons>("horizons");
    QTest::newRow("0") << qint64(0) << Horizons{0};
    QTest::newRow("1") << qint64(1) << Horizons{1, 2, 3, 4, 5, 6};
    QTest::newRow("2") << qint64(2) << Horizons{2, 4, 6};
    QTest::newRow("3") << qint64(3) << Horizons{3, 6};
    QTest::newRow("4") << qint64(4) << Horizons{4};
    QTest::newRow("5") << qint64(5) << Horizons{5};
    QTest::newRow("6") << qint64(6) << Horizons{6};
    // An interval outside 1 to 6 gives the same list as 0 and not an empty one. The caller can
    // therefore take the first entry without checking, as horizons() does with constFirst().
    QTest::newRow("7 is none") << qint64(7) << Horizons{0};
    QTest::newRow("negative is none") << qint64(-1) << Horizons{0};
}

void tst_ShippingNotifications::horizons()
{
    QFETCH(qint64, interval);
    QFETCH(Horizons, horizons);
    QCOMPARE(timesButtonArray(interval), horizons);

    // Choosing the interval takes its first horizon and redraws the repeat row.
    ActionsRecorder rec;
    OrderScreenState screen;
    // 99 is in none of the expected lists, so the later comparison can pass only if choosingMonth
    // has written the field.
    screen.timesToRepeat = 99;
    choosingMonth(screen, interval, rec.actions());
    QCOMPARE(screen.selectedMonths, interval);
    QCOMPARE(screen.timesToRepeat, horizons.constFirst());
    // Comparing the whole log means that exactly one redraw is allowed. A second reload, or a
    // reload of another row, fails the test.
    QCOMPARE(rec.calls(), QStringList{QStringLiteral("reloadRows 5 [0]")});
}

// A horizon of 6 would also fit the new interval of 3, whose list is 3 and 6, yet the expected
// result is 3. The horizon is reset on a new interval even when the old value would still be
// valid.
void tst_ShippingNotifications::choosingIntervalResetsHorizon()
{
    ActionsRecorder rec;
    OrderScreenState screen;
    choosingMonth(screen, 1, rec.actions());
    choosingTimes(screen, 6, rec.actions());
    QCOMPARE(screen.timesToRepeat, 6);
    choosingMonth(screen, 3, rec.actions());
    QCOMPARE(screen.selectedMonths, 3);
    QCOMPARE(screen.timesToRepeat, 3);
}

// Zero takes the singular form just as one does; the plural starts at 2. The sheets tested below
// use the same titles for their buttons.
void tst_ShippingNotifications::monthTitles_data()
{
    QTest::addColumn<qint64>("months");
    QTest::addColumn<QString>("title");
    QTest::newRow("0") << qint64(0) << QStringLiteral("0 month");
    QTest::newRow("1") << qint64(1) << QStringLiteral("1 month");
    QTest::newRow("2") << qint64(2) << QStringLiteral("2 months");
    QTest::newRow("6") << qint64(6) << QStringLiteral("6 months");
}

void tst_ShippingNotifications::monthTitles()
{
    QFETCH(qint64, months);
    QFETCH(QString, title);
    QCOMPARE(monthsTitle(months), title);
}

// Follows an interval from the stored state to the sheet and back: the current choice is marked,
// the sheet lists the titles, and a press changes the state.
void tst_ShippingNotifications::intervalSheet()
{
    ActionsRecorder rec;
    RecordingPresenter presenter;
    OrderScreenState screen;
    choosingMonth(screen, 2, rec.actions());

    const QList<RepeatChoice> choices = monthChoices(screen, rec.actions());
    QCOMPARE(choices.size(), 7);
    // The choices run from 0 to 6 months, so the index equals the number of months, and with
    // interval 2 chosen only index 2 may be marked.
    for (qint64 n = 0; n < choices.size(); ++n)
        QCOMPARE(choices.at(n).checked, n == 2);

    monthStepper_touchUpInside(screen, presenter, rec.actions(), QStringLiteral("601"));
    QCOMPARE(presenter.alerts().size(), 1);
    const RecordingPresenter::Alert sheet = presenter.alerts().constFirst();
    QVERIFY(sheet.sheet);
    QVERIFY(sheet.title.isEmpty());
    QVERIFY(sheet.message.isEmpty());
    // The tag text given to the stepper must come back as the sheet's anchor.
    QCOMPARE(sheet.anchor, QStringLiteral("601"));
    QCOMPARE(sheet.actionTitles(),
             (QStringList{"0 month", "1 month", "2 months", "3 months", "4 months", "5 months", "6 months"}));
    QCOMPARE(sheet.styleOf(QStringLiteral("3 months")), Presenter::ActionStyle::Default);

    // The press runs the handler kept with the button, which uses the screen and the recorder
    // again. Both must still be alive at this point. The result is the same as a direct
    // choosingMonth call: interval 3 and its first horizon, 3.
    QVERIFY(presenter.press(QStringLiteral("3 months")));
    QCOMPARE(screen.selectedMonths, 3);
    QCOMPARE(screen.timesToRepeat, 3);
}

void tst_ShippingNotifications::horizonSheet()
{
    ActionsRecorder rec;
    RecordingPresenter presenter;
    OrderScreenState screen;
    // Interval 2 also sets the horizon to 2, which is why the first of the three choices is the
    // marked one below.
    choosingMonth(screen, 2, rec.actions());

    const QList<RepeatChoice> choices = timesChoices(screen, rec.actions());
    QCOMPARE(choices.size(), 3);
    QVERIFY(choices.at(0).checked);
    QVERIFY(!choices.at(1).checked);

    timeStepper_touchUpInside(screen, presenter, rec.actions(), QStringLiteral("604"));
    QCOMPARE(presenter.alerts().constFirst().actionTitles(), (QStringList{"2 months", "4 months", "6 months"}));
    QVERIFY(presenter.press(QStringLiteral("4 months")));
    // Picking a horizon leaves the interval alone; it is the other direction, a new interval, that
    // resets the horizon.
    QCOMPARE(screen.selectedMonths, 2);
    QCOMPARE(screen.timesToRepeat, 4);
    // The choices are built anew from the state on each call, so the mark has moved from 2 months
    // to 4 months, the second entry.
    QVERIFY(timesChoices(screen, rec.actions()).at(1).checked);
}

// The address text is cut at the commas and at most three pieces are kept. The pieces are neither
// trimmed nor checked here; that happens when the order is accepted.
void tst_ShippingNotifications::toggleBuildsTargetsFromHcp_data()
{
    QTest::addColumn<QVariantMap>("hcp");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("two addresses") << QVariantMap{{"email", "a@clinic.ca,b@clinic.ca"}}
                                   << QStringList{"a@clinic.ca", "b@clinic.ca"};
    QTest::newRow("four parts give the three shown")
        << QVariantMap{{"email", "a@x.ca,b@x.ca,c@x.ca,d@x.ca"}} << QStringList{"a@x.ca", "b@x.ca", "c@x.ca"};
    // Two commas make three pieces, the last two empty. The leading blank stays, so dropping empty
    // pieces or trimming at this step would break the row.
    QTest::newRow("pieces unchanged") << QVariantMap{{"email", " a@x.ca,,"}} << QStringList{" a@x.ca", "", ""};
    QTest::newRow("no e-mail key") << QVariantMap{{"phone", "5551234567"}} << QStringList{};
    // A missing key and a null value must both give an empty list. Splitting an empty QString
    // yields one empty piece, so this case cannot simply go through the split.
    QTest::newRow("null e-mail") << QVariantMap{{"email", QVariant()}} << QStringList{};
}

void tst_ShippingNotifications::toggleBuildsTargetsFromHcp()
{
    QFETCH(QVariantMap, hcp);
    QFETCH(QStringList, targets);
    ActionsRecorder rec;
    OrderScreenState screen;
    // The old entry shows that turning the switch on replaces the list and does not append to it.
    screen.targetNotificationList = {QStringLiteral("old@x.ca")};
    enableShippingNotification(screen, hcp, rec.actions());
    QVERIFY(screen.isShippingNotificationEnabled);
    QCOMPARE(screen.targetNotificationList, targets);
    // The order matters: the section is reloaded first, so that the scroll to the bottom works
    // with the rows it now has.
    QCOMPARE(rec.calls(), (QStringList{"reloadSection 4", "scrollingToBottom"}));
}

// One function serves both directions of the switch. Turning it off leaves the list as it is, and
// turning it on again builds the list from the HCP data, which loses what was typed.
void tst_ShippingNotifications::toggleOffKeepsOnRebuilds()
{
    ActionsRecorder rec;
    OrderScreenState screen;
    const QVariantMap hcp{{"email", "a@clinic.ca,b@clinic.ca"}};
    enableShippingNotification(screen, hcp, rec.actions());
    QVERIFY(addNewNotificationTarget(screen, rec.actions()));
    // Field tags start at 702 for the first target, so 704 means index 2, the blank entry that the
    // line above has just added. Without that entry the edit would be refused.
    QVERIFY(targetEdited(screen, 704, QStringLiteral("typed@x.ca")));

    enableShippingNotification(screen, hcp, rec.actions());
    QVERIFY(!screen.isShippingNotificationEnabled);
    QCOMPARE(screen.targetNotificationList, (QStringList{"a@clinic.ca", "b@clinic.ca", "typed@x.ca"}));

    enableShippingNotification(screen, hcp, rec.actions());
    QVERIFY(screen.isShippingNotificationEnabled);
    QCOMPARE(screen.targetNotificationList, (QStringList{"a@clinic.ca", "b@clinic.ca"}));
}

void tst_ShippingNotifications::addTarget_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("added");
    QTest::newRow("none") << 0 << true;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("two") << 2 << true;
    QTest::newRow("three is the limit") << 3 << false;
    // A list that is already longer than three must be refused too, so the limit has to be tested
    // as three or more and not as exactly three.
    QTest::newRow("four from the HCP") << 4 << false;
}

void tst_ShippingNotifications::addTarget()
{
    QFETCH(int, before);
    QFETCH(bool, added);
    ActionsRecorder rec;
    OrderScreenState screen;
    for (int i = 0; i < before; ++i)
        screen.targetNotificationList << QStringLiteral("t%1@x.ca").arg(i);
    // The function changes the list in place, so a copy is needed to compare with afterwards.
    const QStringList old = screen.targetNotificationList;

    QCOMPARE(addNewNotificationTarget(screen, rec.actions()), added);
    if (added) {
        // The new entry is blank and goes at the end, which keeps the tags of the existing fields
        // valid.
        QCOMPARE(screen.targetNotificationList, old + QStringList{QString()});
        QCOMPARE(rec.calls(), QStringList{QStringLiteral("reloadSection 4")});
    } else {
        // A refusal changes nothing and asks for no redraw.
        QCOMPARE(screen.targetNotificationList, old);
        QVERIFY(rec.calls().isEmpty());
    }
}

// The list index is the row less 2, so row 3 removes index 1, the address starting with b. Row 2,
// the first target, is refused although it holds an entry.
void tst_ShippingNotifications::removeTarget_data()
{
    QTest::addColumn<int>("row");
    // An empty list can serve as the mark for a refusal because an accepted removal takes one of
    // three entries and leaves two.
    QTest::addColumn<QStringList>("after"); // empty: refused
    QTest::newRow("switch row") << 1 << QStringList{};
    QTest::newRow("first target") << 2 << QStringList{};
    QTest::newRow("second target") << 3 << QStringList{"a@x.ca", "c@x.ca"};
    QTest::newRow("third target") << 4 << QStringList{"a@x.ca", "b@x.ca"};
    QTest::newRow("add row") << 5 << QStringList{};
    // Row 40 would be index 38, and the negative row lies before the list, so both ends have to be
    // checked before the list is touched.
    QTest::newRow("past the rows") << 40 << QStringList{};
    QTest::newRow("negative") << -1 << QStringList{};
}

void tst_ShippingNotifications::removeTarget()
{
    QFETCH(int, row);
    QFETCH(QStringList, after);
    ActionsRecorder rec;
    OrderScreenState screen;
    screen.isShippingNotificationEnabled = true;
    const QStringList before{"a@x.ca", "b@x.ca", "c@x.ca"};
    screen.targetNotificationList = before;

    const bool removed = removeNotificationTarget(screen, row, rec.actions());
    QCOMPARE(removed, !after.isEmpty());
    // When refused, the list is compared with the full original, so an entry lost along with a
    // false result would be noticed.
    QCOMPARE(screen.targetNotificationList, removed ? after : before);
    QCOMPARE(rec.calls().size(), removed ? 1 : 0);
}

// The index is the tag less 702. Tag 704 gives index 2 in a list of two and is refused, since an
// edit never extends the list; tag 701 gives -1 and is refused as well.
void tst_ShippingNotifications::editTarget_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first") << 702 << true << QStringList{"new@x.ca", "b@x.ca"};
    QTest::newRow("second") << 703 << true << QStringList{"a@x.ca", "new@x.ca"};
    QTest::newRow("no third entry") << 704 << false << QStringList{"a@x.ca", "b@x.ca"};
    QTest::newRow("tag 710") << 710 << false << QStringList{"a@x.ca", "b@x.ca"};
    QTest::newRow("below the targets") << 701 << false << QStringList{"a@x.ca", "b@x.ca"};
}

void tst_ShippingNotifications::editTarget()
{
    QFETCH(int, tag);
    QFETCH(bool, stored);
    QFETCH(QStringList, after);
    OrderScreenState screen;
    screen.targetNotificationList = {QStringLiteral("a@x.ca"), QStringLiteral("b@x.ca")};
    QCOMPARE(targetEdited(screen, tag, QStringLiteral("new@x.ca")), stored);
    QCOMPARE(screen.targetNotificationList, after);
    // A stored edit also copies the typed text into shippingNotificationEmail. A refused one
    // leaves that field empty, as it was in the new state.
    QCOMPARE(screen.shippingNotificationEmail, stored ? QStringLiteral("new@x.ca") : QString());
}

// Having no target at all is reported by an alert, a bad address by a banner. A row names one or
// neither of them, and the test checks that the other kind did not appear.
void tst_ShippingNotifications::acceptTargets_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("alert");  // message of the alert shown, or ""
    QTest::addColumn<QString>("banner"); // description of the banner shown, or ""
    QTest::addColumn<QString>("email");  // shippingNotificationEmail afterwards

    const QString none;
    // With the switch off the call succeeds at once, without looking at the list or writing the
    // e-mail field.
    QTest::newRow("off: nothing checked") << false << QStringList{} << "," << true << none << none << "kept";
    QTest::newRow("off: bad targets ignored")
        << false << QStringList{"not an address"} << "," << true << none << none << "kept";
    QTest::newRow("on, no target") << true << QStringList{} << "," << false
                                   << "Not valid method of notification detected" << none << "kept";
    QTest::newRow("on, one bad") << true << QStringList{"a@x.ca", "nope"} << "," << false << none
                                 << "Not valid Email for Shipping Notification"
                                 << "kept";
    // A blank entry counts as a bad address, so a target that was added and never filled in holds
    // up the whole order.
    QTest::newRow("on, empty entry") << true << QStringList{"a@x.ca", ""} << "," << false << none
                                     << "Not valid Email for Shipping Notification"
                                     << "kept";
    QTest::newRow("joined trimmed with ,")
        << true << QStringList{" a@x.ca ", "\tB@Clinic.org"} << "," << true << none << none << "a@x.ca,B@Clinic.org";
    QTest::newRow("joined with ;") << true << QStringList{"a@x.ca", "b@x.ca"} << ";" << true << none << none
                                   << "a@x.ca;b@x.ca";
}

void tst_ShippingNotifications::acceptTargets()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, targets);
    QFETCH(QString, separator);
    QFETCH(bool, accepted);
    QFETCH(QString, alert);
    QFETCH(QString, banner);
    QFETCH(QString, email);
    RecordingPresenter presenter;
    OrderScreenState screen;
    screen.isShippingNotificationEnabled = enabled;
    screen.targetNotificationList = targets;
    // A known text tells a field that was left alone from one that was cleared, which an empty
    // start value could not do.
    screen.shippingNotificationEmail = QStringLiteral("kept");

    QCOMPARE(acceptNotificationTargets(screen, presenter, separator), accepted);
    QCOMPARE(screen.shippingNotificationEmail, email);
    if (alert.isEmpty()) {
        QVERIFY(presenter.alerts().isEmpty());
    } else {
        QCOMPARE(presenter.alerts().size(), 1);
        QCOMPARE(presenter.alerts().constFirst().title, QStringLiteral("Error"));
        QCOMPARE(presenter.alerts().constFirst().message, alert);
        QCOMPARE(presenter.alerts().constFirst().actionTitles(), QStringList{QStringLiteral("OK")});
    }
    if (banner.isEmpty()) {
        QVERIFY(presenter.banners().isEmpty());
    } else {
        QCOMPARE(presenter.banners().size(), 1);
        QCOMPARE(presenter.banners().constFirst().title, QStringLiteral("Error"));
        QCOMPARE(presenter.banners().constFirst().description, banner);
        QCOMPARE(presenter.banners().constFirst().type, Presenter::BannerType::Error);
        QCOMPARE(presenter.banners().constFirst().durationMs, 3000);
    }
}

void tst_ShippingNotifications::trackingUrl_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("url"); // "" for none

    QTest::newRow("plain") << "https://track.example.test"
                           << "1Z999AA1"
                           << "https://track.example.test/quickTrackResult.aspx?ship=1Z999AA1";
    // One slash must stand between host and page, whether or not the host already ends in one.
    QTest::newRow("host with slash") << "https://track.example.test/"
                                     << "42"
                                     << "https://track.example.test/quickTrackResult.aspx?ship=42";
    QTest::newRow("host with a path") << "https://example.test/courier"
                                      << "42"
                                      << "https://example.test/courier/quickTrackResult.aspx?ship=42";
    // Each reserved character has to be escaped. A bare & would begin a second parameter and a
    // bare # would cut the rest off as a fragment; here they become %26 and %23, and the space
    // becomes %20.
    QTest::newRow("reserved characters encoded")
        << "https://track.example.test"
        << "12 34&ship=9+1#x/?"
        << "https://track.example.test/quickTrackResult.aspx?ship=12%2034%26ship%3D9%2B1%23x%2F%3F";
    // Several numbers travel as one value with the comma escaped as %2C, and not as repeated
    // parameters.
    QTest::newRow("two numbers") << "https://track.example.test"
                                 << "111,222"
                                 << "https://track.example.test/quickTrackResult.aspx?ship=111%2C222";
    QTest::newRow("no host") << ""
                             << "42"
                             << "";
    // A complete address with the file scheme is turned down like an empty host: the result is an
    // invalid QUrl.
    QTest::newRow("not a web address") << "file:///etc"
                                       << "42"
                                       << "";
}

void tst_ShippingNotifications::trackingUrl()
{
    QFETCH(QString, host);
    QFETCH(QString, number);
    QFETCH(QString, url);
    // The namespace must be written out. Inside this class the plain name finds the test slot
    // trackingUrl first, and the using directive does not help.
    const QUrl built = ShippingNotifications::trackingUrl(host, number);
    if (url.isEmpty()) {
        QVERIFY(!built.isValid());
        return;
    }
    // The encoded form is compared because other ways of turning a QUrl into text may show escapes
    // decoded and so hide a missing one.
    QCOMPARE(QString::fromLatin1(built.toEncoded()), url);
    // The number reads back whole as the one value of "ship".
    const QUrlQuery query(built);
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("ship"), QUrl::FullyDecoded), number);
}

void tst_ShippingNotifications::openTracking()
{
    RecordingPresenter presenter;
    QVERIFY(openTrackingUrl(QStringLiteral("A B"), presenter, QStringLiteral("https://track.example.test")));
    QCOMPARE(presenter.urls(),
             QList<QUrl>{QUrl(QStringLiteral("https://track.example.test/quickTrackResult.aspx?ship=A%20B"))});

    // The system cannot open it: nothing else happens.
    presenter.setOpenUrlResult(false);
    QVERIFY(!openTrackingUrl(QStringLiteral("7"), presenter, QStringLiteral("https://track.example.test")));

    // A new presenter is used because the first already holds recorded addresses. With a mailto
    // host no address can be built, so the presenter must not be asked to open anything.
    RecordingPresenter none;
    QVERIFY(!openTrackingUrl(QStringLiteral("7"), none, QStringLiteral("mailto:x@y.ca")));
    QVERIFY(none.urls().isEmpty());
}

// This main starts a QCoreApplication, so tests added here must not create widgets or pixmaps. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ShippingNotifications)
#include "tst_shippingnotifications.moc"
