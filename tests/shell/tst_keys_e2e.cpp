#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/OrderViewController.h"
#include "orderentry/pickers/HcpChoice.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/QmlPresenter.h"
#include "refservice/Server.h"
#include "shell/Translations.h"
#include "sync/screen/SyncScreenRules.h"
#include "sync/screen/SyncViewController_iPad.h"
#include "tests/support/AccessibleWalk.h"
#include "tests/support/AppSession.h"
#include "tests/support/KeyboardWalk.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// The real window by keyboard and as a screen reader reads it, in the shown language: the first
// focus and the Enter of the sign-in, an alert and the sync's overlay that hold the keys, every
// working tab walked by Tab and read for names and roles in landscape and portrait, the privacy
// cover on minimising only, and Qt's own file dialog in the rep's language.
class tst_keys_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    QQuickWindow *window() const { return m_ui.window(); }
    static QString login(const char *text) { return QCoreApplication::translate("LoginView", text); }
    // A stock button's text as Qt's own table gives it, without its mnemonic.
    static QString stock(const char *text)
    {
        return QCoreApplication::translate("QPlatformTheme", text).remove(QLatin1Char('&'));
    }
    static bool french() { return testsupport::AppSession::language() == QLatin1String("fr"); }

    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible() && !presenter().syncOverlayVisible(), 20000);
        QTest::qWait(300);
        m_ui.closeAlerts();
        QTest::qWait(100);
    }
    QStringList walkFaults(const QString &where)
    {
        QStringList faults;
        testsupport::AccessibleWalk reader;
        for (const QString &fault : reader.walk(window()->contentItem()))
            faults << where + QStringLiteral(": ") + fault;
        testsupport::KeyboardWalk keys(window());
        for (const QString &fault : keys.walk(window()->contentItem()))
            faults << where + QStringLiteral(": ") + fault;
        return faults;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_session.installTranslation());
        if (french())
            QVERIFY2(Translations::installQts(*QCoreApplication::instance()), "qt6-translations-l10n is missing");
        QVERIFY(m_session.startService());
        // The sign-in answers after the network overlay's dismissal, as in the other window tests.
        m_session.server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));
        // A screen reader that runs as the app starts.
        testsupport::AccessibleWalk turnOn;
        Q_UNUSED(turnOn);
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/keys"), m_session.language()));
    }

    void cleanupTestCase() { m_session.stop(); }

    // The window opens with the user name taking the keys; the screen reads by its labels, Tab
    // walks it, and Enter in the password signs in.
    void signInByKeyboard()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("txtUserName")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app().globalClientOptionCanDisburseOn(), 10000);
        settle();
        QQuickItem *user = m_ui.topItem(QStringLiteral("txtUserName"));
        QQuickItem *password = m_ui.topItem(QStringLiteral("txtPassword"));
        QQuickItem *remember = m_ui.topItem(QStringLiteral("Remember_Button"));
        QVERIFY(user && password && remember);
        QTRY_VERIFY(user->hasActiveFocus());
        QVERIFY(!window()->icon().isNull());
        QVERIFY(window()->icon().availableSizes().contains(QSize(256, 256)));

        testsupport::AccessibleWalk reader;
        QCOMPARE(reader.name(user), login("User Name"));
        QCOMPARE(reader.name(remember), login("Remember Me"));
        QCOMPARE(reader.role(user), QAccessible::EditableText);
        if (french())
            QVERIFY(reader.name(user) != QLatin1String("User Name"));
        const QStringList faults = walkFaults(QStringLiteral("sign-in"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The switch answers Space as a tap.
        remember->forceActiveFocus(Qt::TabFocusReason);
        const bool on = remember->property("checked").toBool();
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(remember->property("checked").toBool(), !on);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(remember->property("checked").toBool(), on);

        user->forceActiveFocus(Qt::TabFocusReason);
        m_ui.type(QStringLiteral("jsmith"));
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(password->hasActiveFocus());
        m_ui.type(QStringLiteral("Sample1!"));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->rowCount(), 6, 20000);
        QTest::qWait(500);
        settle();
    }

    // The Sync tab's first visit says no data is loaded: Tab walks only the alert's buttons, never
    // the Report button behind it, and Space presses the alert's own button.
    void aKeyWhileAnAlertShowsFiresNothingBehind()
    {
        m_ui.tap(m_ui.item(testsupport::tabButton(TabTag::Sync)));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("syncItemArea")));
        QTRY_VERIFY_WITH_TIMEOUT(presenter().alerts()->rowCount() > 0, 10000);
        QTest::qWait(200);
        const QStringList shown = m_session.openAlertTitles();
        QVERIFY2(shown.contains(SyncScreenRules::text("Please load data to enable features")),
                 qPrintable(shown.join(QLatin1String(" / "))));
        auto *sync = m_session.visible<SyncViewController_iPad>();
        QVERIFY(sync);
        QQuickItem *box = m_ui.topItem(QStringLiteral("alertBox"));
        QVERIFY(box);
        testsupport::AccessibleWalk reader;
        const QStringList faults = reader.walk(window()->contentItem());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QQuickItem *focused = window()->activeFocusItem();
            QVERIFY(focused);
            QVERIFY2(box->parentItem()->isAncestorOf(focused),
                     qPrintable(testsupport::KeyboardWalk::describe(focused)));
        }
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(presenter().alerts()->rowCount(), shown.size() - 1);
        QTest::qWait(300);
        QVERIFY(!m_session.openAlertTitles().contains(SyncScreenRules::text("Data Load Complete")));
        QVERIFY(!sync->profileShown());
        QVERIFY(app().isInSyncingProcess().isNull());
        m_ui.closeAlerts();
    }

    // The sync item answers Space once Tab is on it; while the sync runs its overlay eats every key.
    void theSyncOverlayEatsTheKeys()
    {
        QQuickItem *syncItem = m_ui.topItem(QStringLiteral("syncItemArea"));
        QVERIFY(syncItem);
        auto *sync = m_session.visible<SyncViewController_iPad>();
        QVERIFY(sync);
        syncItem->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess() == QLatin1String("YES"), 10000);
        QTRY_VERIFY(presenter().syncOverlayVisible());
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Return})
            QTest::keyClick(window(), key);
        QVERIFY(!sync->profileShown());
        QTRY_VERIFY_WITH_TIMEOUT(app().isInSyncingProcess().isNull(), 90000);
        QVERIFY(!sync->profileShown());
        settle();
    }

    void everyTabByKeyboardAndScreenReader_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1024, 768), QSize(768, 1024)})
            for (const int tag : {1, 2, 3, 4, 5, 6})
                QTest::addRow("tab %d %dx%d", tag, size.width(), size.height()) << tag << size;
    }
    // Every working tab: each control and row has a name and a role, and Tab reaches every control.
    void everyTabByKeyboardAndScreenReader()
    {
        QFETCH(int, tag);
        QFETCH(QSize, size);
        if (window()->size() != size) {
            window()->resize(size);
            QTRY_COMPARE(window()->size(), size);
        }
        m_ui.tap(m_ui.item(QStringLiteral("tab%1").arg(tag)));
        QTRY_VERIFY(tabs()->itemAt(tabs()->selectedIndex()) == tabs()->itemWithTag(tag));
        settle();
        testsupport::AccessibleWalk reader;
        QQuickItem *tab = m_ui.item(QStringLiteral("tab%1").arg(tag));
        QVERIFY(tab);
        QCOMPARE(reader.role(tab), QAccessible::PageTab);
        QCOMPARE(reader.name(tab), tabs()->itemWithTag(tag)->title());
        const QStringList faults = walkFaults(QStringLiteral("tab %1").arg(tag));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        m_ui.shoot(QStringLiteral("tab%1-%2x%3").arg(tag).arg(size.width()).arg(size.height()));
    }

    // An order opened from the Orders list by the keyboard (Enter on its summary row is its View
    // Details): the order screen reads and walks by Tab, and Escape is its Cancel, back to the list.
    void anOrderByKeyboardAndEscapeBack()
    {
        window()->resize(1024, 768);
        m_ui.tap(m_ui.item(testsupport::tabButton(TabTag::Orders)));
        settle();
        auto *orders = m_session.visible<OrderViewController>();
        QVERIFY(orders);
        QTRY_VERIFY(!m_ui.items(QStringLiteral("viewDetailsButton")).isEmpty());
        QQuickItem *list = m_ui.topItem(QStringLiteral("ordersTableView"));
        QVERIFY(list);
        list->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->property("currentIndex").toInt() >= 0);
        // Down to the first order's summary row (header, lines, summary).
        for (int i = 0; i < 20 && !qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController());
             ++i) {
            QTest::keyClick(window(), Qt::Key_Return);
            QTest::qWait(100);
            if (qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController()))
                break;
            QTest::keyClick(window(), Qt::Key_Down);
        }
        QTRY_VERIFY(qobject_cast<OrderDetailViewController_iPad *>(tabs()->visibleViewController()));
        settle();
        testsupport::AccessibleWalk reader;
        QStringList faults = reader.walk(window()->contentItem());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(tabs()->visibleViewController(), orders);
    }

    // The request-type sheet leaves by Escape; the HCP picker opens with its search taking the keys,
    // reads for a screen reader, and Escape is its Cancel, back to the order screen.
    void aPickerByKeyboard()
    {
        auto *orders = m_session.visible<OrderViewController>();
        QVERIFY(orders);
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QTest::qWait(100);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(presenter().alerts()->rowCount(), 0);
        QCOMPARE(tabs()->visibleViewController(), orders);

        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QTest::qWait(100);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_session.visible<OrderDetailViewController_iPad>(), 15000);
        settle();
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("button_22")));
        m_ui.tap(m_ui.topItem(QStringLiteral("button_22")));
        QTRY_VERIFY(m_session.visible<HcpChoice>());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        QQuickItem *search = m_ui.topItem(QStringLiteral("pickerSearchField"));
        QVERIFY(search);
        QTRY_VERIFY(search->hasActiveFocus());
        // Focused, the search not begun: no scope bar yet.
        QVERIFY(!m_ui.topItem(QStringLiteral("pickerSearchCancelButton")));
        // The picker as the rep meets it, over the order screen.
        QQuickItem *picker = m_ui.topItem(QStringLiteral("pickerBar"))->parentItem()->parentItem();
        QVERIFY(picker);
        testsupport::AccessibleWalk reader;
        const QStringList faults = reader.walk(picker);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(m_session.visible<OrderDetailViewController_iPad>());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(300);
        m_ui.closeAlerts();
        QTRY_COMPARE(tabs()->visibleViewController(), orders);
        settle();
    }

    // The cover shows when the window is minimised, not when another window takes the focus.
    void privacyCoverOnMinimiseOnly()
    {
        window()->resize(1024, 768);
        const auto cover = [this] { return m_ui.item(QStringLiteral("privacyCover")); };
        QVERIFY(!cover());
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QTest::qWait(200);
        QVERIFY(!cover());
        QVERIFY(app().backgroundImage().isNull());
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);

        window()->showMinimized();
        QTRY_VERIFY(!app().backgroundImage().isNull());
        QTRY_VERIFY(cover());
        window()->showNormal();
        QTRY_VERIFY(app().backgroundImage().isNull());
        QTRY_VERIFY(!cover());
    }

    // Qt's own file dialog (the signature's photo) names its buttons in the rep's language and
    // answers Escape.
    void theFileDialogSpeaksTheLanguage()
    {
        QStringList chosen;
        presenter().chooseImageFile(QStringLiteral("Photo"), [&chosen](const QString &path) { chosen << path; });
        const QString open = stock("Open");
        const QString cancel = stock("Cancel");
        if (french()) {
            QVERIFY2(open != QLatin1String("Open"), qPrintable(open));
            QVERIFY2(cancel != QLatin1String("Cancel"), qPrintable(cancel));
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.drawn(open) && m_ui.drawn(cancel), 10000);
        m_ui.shoot(QStringLiteral("file-dialog"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(chosen, QStringList{QString()});
    }
};

QTEST_MAIN(tst_keys_e2e)
#include "tst_keys_e2e.moc"
