/*
 * Loads the sign-in, recovery and help QML views against real controllers and checks what they
 * show and what they pass on. A test builds a LoginRig, hands a controller to load() or show(),
 * then plays the navigation's part through appear(), after which the view's items can be read by
 * object name. Tests that look at pixels go through show(), which puts the view in a window, waits
 * for its pictures and grabs it. One QML engine serves the whole run. Controllers are declared
 * before the views bound to them, so the views are destroyed first.
 */
#include "Legibility.h"
#include "LoginRig.h"
#include "tests/support/QuickTeardown.h"

#include "signin/HelpViewController.h"
#include "signin/RecoveryViewController.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

// The QML modules are linked statically; without these imports the engine could not resolve their
// types at run time.
Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SignInPlugin)

// The three views load and forward to their controllers.
class tst_sessionviews : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // Gives back the root object, owned by the caller, or null after logging the component's
    // errors. The view keeps using the controller, so the controller has to outlive the returned
    // pointer.
    std::unique_ptr<QObject> load(const char *view, QObject *controller)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pillbay/SignIn/") + QLatin1String(view)));
        // Passing the controller as an initial property sets it before the bindings are first
        // evaluated; set after creation, they would first run without it.
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(controller)}}));
        if (!root)
            qWarning() << component.errorString();
        return root;
    }

    // What the navigation does when the screen comes into view: orientation, load, appearance.
    static void appear(ViewController *screen, QSize size = QSize(1024, 768))
    {
        // Width decides on a tie: 1024x768 and a square are landscape, 768x1024 is portrait.
        screen->setInterfaceOrientation(size.width() >= size.height() ? Qt::LandscapeOrientation
                                                                      : Qt::PortraitOrientation);
        screen->beginAppearanceTransition(true);
        screen->endAppearanceTransition();
    }

    // A view in a window of its own, rendered; its picture is kept under screenshots/session.
    struct Shown
    {
        // The window is a member of its own and root owns the view; the view is only a visual
        // child of the window, which does not delete it.
        QQuickWindow window;
        std::unique_ptr<QObject> root;
        QImage picture;
        ~Shown()
        {
            // The view goes while its window still exists, and the window's textures are released
            // after that, before the window member itself is destroyed.
            root.reset();
            testsupport::releaseWindowTextures(window);
        }
    };
    // Loads the view, sizes it, exposes the window and grabs it. Null means that a step failed, so
    // callers check the result before reading window or picture.
    std::unique_ptr<Shown> show(const char *view, QObject *controller, QSize size, const QString &shotName)
    {
        auto shown = std::make_unique<Shown>();
        shown->root = load(view, controller);
        // A cast of null gives null, so a view that failed to load is caught by the same check as
        // a root that is not an item.
        auto *item = qobject_cast<QQuickItem *>(shown->root.get());
        auto *screen = qobject_cast<ViewController *>(controller);
        if (!item || !screen)
            return nullptr;
        // Orientation and appearance come before the window is shown, so the first frames are
        // already those of the requested size.
        appear(screen, size);
        shown->window.resize(size);
        item->setSize(size);
        // This sets the visual parent and leaves ownership with root.
        item->setParentItem(shown->window.contentItem());
        shown->window.show();
        if (!QTest::qWaitForWindowExposed(&shown->window))
            return nullptr;
        if (!picturesDecoded(shown->window))
            return nullptr;
        // The checks work on this image in memory; the PNG written below is for looking at.
        shown->picture = shown->window.grabWindow();
        const QString dir = QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/session");
        QDir().mkpath(dir);
        shown->picture.save(QDir(dir).filePath(shotName + QStringLiteral(".png")));
        return shown;
    }

    // The screens decode their full-window pictures off the UI thread: a picture taken before they
    // are in shows white text on the window's white. Waits, however long the machine takes, until
    // no image of the window is still loading.
    static bool picturesDecoded(QQuickWindow &window)
    {
        // A lambda cannot name itself, so it receives itself as its first argument to walk down
        // the item tree. The walk stops at the first image still loading.
        const auto loading = [](const auto &self, QQuickItem *item) -> bool {
            constexpr int imageLoading = 2; // Image.Loading
            // The image base class is private to Qt Quick, hence the test by class name and the
            // status read as a plain number.
            if (item->inherits("QQuickImageBase") && item->property("status").toInt() == imageLoading)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.cbegin(), children.cend(),
                               [&](QQuickItem *child) { return self(self, child); });
        };
        // The wait runs the event loop, which lets finished pictures reach their items. It gives
        // up after 60000 ms, so a picture that stays in loading fails the test rather than hanging
        // it.
        if (!QTest::qWaitFor([&] { return !loading(loading, window.contentItem()); }, 60000)) {
            qWarning() << "an image of the window is still loading";
            return false;
        }
        return true;
    }

    // Searches depth first along visual children, starting with the item itself, and returns the
    // first match or null. QObject::findChild follows object ownership instead, which can differ
    // from what is on screen.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard paths to separate test locations, so it comes before the
        // fixture is set up and the user's own files stay out of the run.
        QStandardPaths::setTestModeEnabled(true);
        useLoginFixture();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        // The graphics API has to be chosen before the first window is built. Software rendering
        // lets the pictures be grabbed without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Follows one sign-in through the view: the client data arrives, the controller's user name
    // appears in the field, and a click on the button ends with the user logged in.
    void loginViewForwards()
    {
        LoginRig rig;
        // The spy is set up before the view loads, so a signal sent during loading or appearing is
        // counted too.
        QSignalSpy loaded(rig.login, &LoginViewController::clientDataLoaded);
        auto root = load("LoginView.qml", rig.login);
        QVERIFY(root);
        appear(rig.login);
        // wait() answers to new emissions only; the count covers a signal that came before this
        // line.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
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
        QCOMPARE(user->property("text").toString(), QStringLiteral("jsmith"));
        // Emits the button's signal directly, without a mouse event, so the handler runs even
        // though this view has no window.
        QMetaObject::invokeMethod(button, "clicked");
        // The end of the sign-in is expected after the click's handler has returned, because
        // wait() needs an emission of its own.
        QVERIFY(ended.wait(5000));
        QVERIFY(rig.login->isLoggedIn());
    }

    void recoveryAndHelpViewsLoad()
    {
        LoginRig rig;
        rig.app->setGlobalClientName(QStringLiteral("bexton"));
        rig.app->setGlobalClientHomePage(QStringLiteral("e"));
        // Locals are destroyed in reverse order, so recoveryView goes before the controller it
        // uses.
        RecoveryViewController recovery(rig.app.get());
        auto recoveryView = load("RecoveryView.qml", &recovery);
        QVERIFY(recoveryView);
        appear(&recovery);
        // The recovery address carries another name than the client set above, whereas the help
        // page below uses the client's own.
        QCOMPARE(recovery.supportAddress(), QStringLiteral("sorvane@support.example.test"));
        QSignalSpy closed(&recovery, &ViewController::dismissRequested);
        recovery.cancelButton_touchUpInside();
        // Read without waiting: the cancel handler has to ask for dismissal once, before it
        // returns.
        QCOMPARE(closed.size(), 1);

        HelpViewController help(rig.app.get());
        auto helpView = load("HelpView.qml", &help);
        QVERIFY(helpView);
        appear(&help);
        auto *page = helpView->findChild<QQuickItem *>(QStringLiteral("webView"));
        QVERIFY(page);
        QVERIFY(page->property("text").toString().contains(QLatin1String("mailto:bexton@support.example.test")));
        QVERIFY(!help.backButtonVisible());
    }

    // The sign-in screens' picture is asked for once the window has drawn its first frame; until
    // it is in, its colour is drawn under the screen's white texts, and then the picture over it.
    void pictureWaitsForTheFirstFrame()
    {
        // The small window supplies firstFrameDrawn itself, so the test decides when the first
        // frame counts as drawn.
        QQmlComponent component(&m_engine);
        component.setData(
            "import QtQuick\n"
            "import Pillbay.SignIn\n"
            "Window {\n"
            "    property bool firstFrameDrawn: false\n"
            "    width: 1024; height: 768\n"
            "    SignInFrame { anchors.fill: parent; background: \"qrc:/assets/Default-Landscape.png\" }\n"
            "}\n",
            QUrl(QStringLiteral("qrc:/tst_sessionviews/FirstFrame.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // Declared after root, so it runs before root deletes the window, also when a failed check
        // leaves the function early.
        const auto release = qScopeGuard([&] { testsupport::releaseWindowTextures(*window); });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *picture = find(window->contentItem(), QStringLiteral("backgroundPicture"));
        QQuickItem *colour = find(window->contentItem(), QStringLiteral("backgroundColour"));
        QVERIFY(picture && colour);

        const QColor blackberry(QStringLiteral("#4a2545"));
        // Gives the event loop time to act, so that a picture requested too early would show up in
        // the next check.
        QTest::qWait(50);
        QCOMPARE(picture->property("source").toUrl(), QUrl());
        QVERIFY(colour->isVisible());
        // In the 1024x768 window this point lies near the bottom left corner, where the plain
        // colour is expected to show.
        QCOMPARE(window->grabWindow().pixelColor(10, 758), blackberry);

        window->setProperty("firstFrameDrawn", true);
        // Read straight after the property changes: the source follows through its binding, with
        // no event loop in between.
        QCOMPARE(picture->property("source").toUrl(), QUrl(QStringLiteral("qrc:/assets/Default-Landscape.png")));
        QVERIFY(picturesDecoded(*window));
        constexpr int imageReady = 1; // Image.Ready
        QCOMPARE(picture->property("status").toInt(), imageReady);
        QVERIFY(!colour->isVisible());
        // The picture drawn: its colour darkens towards the bottom.
        QVERIFY(window->grabWindow().pixelColor(10, 758).lightness() < blackberry.lightness());
    }

    // The French screens: the privacy links stay one English and one French, the help page's
    // courier link and header are French.
    void frenchScreens()
    {
        // The translator is installed before the views load, so their texts are translated when
        // first evaluated. The scope guard removes it on every way out, which keeps French out of
        // the tests that follow.
        QTranslator french;
        QVERIFY(french.load(QStringLiteral(":/i18n/pillbay_fr.qm")));
        QVERIFY(QCoreApplication::installTranslator(&french));
        const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&french); });
        LoginRig rig;
        rig.login->setPreferredLanguages({QStringLiteral("fr-CA")});
        QSignalSpy loaded(rig.login, &LoginViewController::clientDataLoaded);
        auto login = load("LoginView.qml", rig.login);
        QVERIFY(login);
        appear(rig.login);
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // A missing item yields a text such as "<no goRvx>", so the comparison fails with the
        // item's name instead of following a null pointer.
        const auto textOf = [](QObject *root, const char *name) {
            auto *item = root->findChild<QQuickItem *>(QLatin1String(name));
            return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
        };
        QCOMPARE(textOf(login.get(), "goPrivacyUrl"), QStringLiteral("Privacy policy"));
        QCOMPARE(textOf(login.get(), "goPolitiqueUrl"), QStringLiteral("Politique de confidentialité"));
        QCOMPARE(textOf(login.get(), "UserLoginBtn"), QStringLiteral("Connexion"));

        rig.app->setGlobalClientName(QStringLiteral("Brenmoor"));
        rig.app->setGlobalClientHomePage(QStringLiteral("abcde"));
        HelpViewController help(rig.app.get());
        help.setEnvironment(QStringLiteral("qa"));
        help.setPreferredLanguages({QStringLiteral("fr-CA")});
        auto helpView = load("HelpView.qml", &help);
        QVERIFY(helpView);
        appear(&help);
        QCOMPARE(textOf(helpView.get(), "goRvx"), QStringLiteral("Messager"));
        QCOMPARE(textOf(helpView.get(), "usefullLinks"), QStringLiteral("Sites utiles"));
        const QString page = textOf(helpView.get(), "webView");
        QVERIFY2(page.contains(QStringLiteral("Numéro de compilation 00")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("[Environnement AQ]")), qPrintable(page));
        // The English label has to be gone, not merely joined by the French one.
        QVERIFY(!page.contains(QStringLiteral("Build Number")));
        QVERIFY(page.contains(QStringLiteral("Bienvenue sur la page d'accueil")));
    }

    // Every text the three screens show reads on what is behind it, in both environments and
    // orientations (WCAG AA: 4.5:1, 3:1 for large text).
    void textsAreLegible_data()
    {
        // Three screens, two environments and two orientations make twelve rows.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QSize>("size");
        const QSize landscape(1024, 768), portrait(768, 1024);
        for (const char *screen : {"sign-in", "recovery", "help"}) {
            for (const char *environment : {"qa", "www"}) {
                QTest::addRow("%s, %s, landscape", screen, environment) << screen << environment << landscape;
                QTest::addRow("%s, %s, portrait", screen, environment) << screen << environment << portrait;
            }
        }
    }
    void textsAreLegible()
    {
        QFETCH(QString, screen);
        QFETCH(QString, environment);
        QFETCH(QSize, size);
        LoginRig rig;
        rig.fresh(QStringLiteral("demo"), environment);
        rig.app->setGlobalClientName(QStringLiteral("Brenmoor"));
        rig.app->setGlobalClientHomePage(QStringLiteral("abcdefgh"));
        // The row's tag becomes the file name: "sign-in, qa, landscape" is saved as
        // sign-in-qa-landscape.png.
        const QString shot =
            QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));
        // Both controllers are built for every row, though a row shows one screen. They stand
        // before shown, so the view is destroyed ahead of them.
        RecoveryViewController recovery(rig.app.get());
        recovery.setEnvironment(environment);
        HelpViewController help(rig.app.get());
        help.setEnvironment(environment);
        std::unique_ptr<Shown> shown;
        if (screen == QLatin1String("sign-in")) {
            QSignalSpy loaded(rig.login, &LoginViewController::clientDataLoaded);
            shown = show("LoginView.qml", rig.login, size, shot);
            QVERIFY(shown);
            QVERIFY(loaded.count() > 0 || loaded.wait(5000));
            // The client's data may name other pictures.
            QVERIFY(picturesDecoded(shown->window));
            // Replaces the grab that show() made, which may predate the client's pictures. The PNG
            // on disk remains the earlier one.
            shown->picture = shown->window.grabWindow();
        } else if (screen == QLatin1String("recovery")) {
            shown = show("RecoveryView.qml", &recovery, size, shot);
        } else {
            shown = show("HelpView.qml", &help, size, shot);
        }
        QVERIFY(shown);
        // Texts are looked up in the window and judged on the picture, so the two have to show the
        // same state.
        const auto findings = Legibility::illegibleTexts(shown->window, shown->picture);
        QVERIFY2(findings.isEmpty(), qPrintable(Legibility::describe(findings)));

        if (screen == QLatin1String("help")) {
            // The client's black logo shows whole, on something it reads on.
            QQuickItem *logo = find(shown->window.contentItem(), QStringLiteral("logo_hdr"));
            QVERIFY(logo);
            QVERIFY(logo->width() > 0 && logo->height() > 0);
            const QRectF area = logo->mapRectToScene(QRectF(0, 0, logo->width(), logo->height()));
            // Whole means that the logo's rectangle, in scene coordinates, lies inside the window.
            QVERIFY2(QRectF(0, 0, size.width(), size.height()).contains(area), qPrintable(QDebug::toString(area)));
            // The rectangle is rounded outwards to whole pixels, so edges at 10.4 and 20.2 become
            // 10 and 21. The background colour is found first because the search for the ink takes
            // it as an argument.
            const QColor behind = Legibility::dominantColour(shown->picture, area.toAlignedRect());
            const QColor ink = Legibility::dominantColour(shown->picture, area.toAlignedRect(), behind);
            QVERIFY(ink.isValid());
            // The logo is held to the 3:1 of large text, not to 4.5:1.
            QVERIFY2(Legibility::contrast(ink, behind) >= 3.0,
                     qPrintable(QStringLiteral("logo %1 on %2").arg(ink.name(), behind.name())));
        }
    }
};

// The views need windows, so this main creates a GUI application.
QTEST_MAIN(tst_sessionviews)
#include "tst_sessionviews.moc"
