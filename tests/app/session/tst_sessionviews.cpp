/*
 * Loads the session screens from their QML module without a window and checks that view and
 * controller reach each other. Each test builds a LoginRig, makes a controller or takes the rig's,
 * and hands it to load(), which sets it on the new root item. The test then changes one side and
 * looks at the other through object names, properties and signals. The engine is shared by the
 * tests, while rigs and views are made anew.
 */
#include "LoginRig.h"

#include "app/session/HelpViewController.h"
#include "app/session/RecoveryViewController.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Brings in the static QML plugins; without these lines the linker may drop them and the engine
// would not find their types.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SessionPlugin)

// The three views load and forward to their controllers.
class tst_sessionviews : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // The controller goes in as an initial property, so the first bindings already see it. The
    // caller owns the root; on failure it is null and the QML errors are printed.
    std::unique_ptr<QObject> load(const char *view, QObject *controller)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pillbay/Session/") + QLatin1String(view)));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{"controller", QVariant::fromValue(controller)}}));
        if (!root)
            qWarning() << component.errorString();
        return root;
    }

private slots:
    void initTestCase()
    {
        // Moves the standard paths to test locations, away from the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        useLoginFixture();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    void loginViewForwards()
    {
        LoginRig rig;
        // Must exist before the view is loaded, or a signal sent early would be missed.
        QSignalSpy loaded(rig.login, &LoginViewController::clientDataLoaded);
        auto root = load("LoginView.qml", rig.login);
        QVERIFY(root);
        QVERIFY(loaded.wait(5000)); // the view ran the screen's load
        auto *user = root->findChild<QQuickItem *>(QStringLiteral("txtUserName"));
        QVERIFY(user);
        QCOMPARE(user->property("placeholderText").toString(), QStringLiteral("user name"));
        QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("lblAppVersion"))->property("text").toString(),
                 rig.login->appVersion());

        rig.login->setUserName(QStringLiteral("jsmith"));
        rig.login->setPassword(QStringLiteral("pw"));
        QSignalSpy ended(rig.login, &LoginViewController::signInEnded);
        auto *button = root->findChild<QQuickItem *>(QStringLiteral("UserLoginBtn"));
        QVERIFY(button);
        // Only the controller was given the name, so this proves that the field follows it.
        QCOMPARE(user->property("text").toString(), QStringLiteral("jsmith"));
        // Emits the button's signal directly, since the view is in no window that could take a
        // mouse click.
        QMetaObject::invokeMethod(button, "clicked");
        QVERIFY(ended.wait(5000));
        QVERIFY(rig.login->isLoggedIn());
    }

    void recoveryAndHelpViewsLoad()
    {
        LoginRig rig;
        rig.app->setGlobalClientName(QStringLiteral("bexton"));
        rig.app->setGlobalClientHomePage(QStringLiteral("e"));
        RecoveryViewController recovery(rig.app.get());
        auto recoveryView = load("RecoveryView.qml", &recovery);
        QVERIFY(recoveryView);
        QCOMPARE(recovery.supportAddress(), QStringLiteral("sorvane@support.example.test"));
        // The signal is looked up by its text because the view's QML type has no C++ class to name
        // here.
        QSignalSpy closed(recoveryView.get(), SIGNAL(closed()));
        recovery.cancelButton_touchUpInside();
        QCOMPARE(closed.size(), 1);

        HelpViewController help(rig.app.get());
        auto helpView = load("HelpView.qml", &help);
        QVERIFY(helpView);
        auto *page = helpView->findChild<QQuickItem *>(QStringLiteral("webView"));
        QVERIFY(page);
        QVERIFY(page->property("text").toString().contains(QLatin1String("mailto:bexton@support.example.test")));
        QVERIFY(!help.backButtonVisible());
    }
};

QTEST_MAIN(tst_sessionviews)
#include "tst_sessionviews.moc"
