/*
 * Exercises the QML user interface from C++ in two ways: by reading pictures straight from the
 * resource, and by loading small inline QML scenes around a presenter or a table model. A scene
 * test makes the presenter or model first and the Scene after it, so the QML that points at it is
 * destroyed before it. It then calls the C++ side, looks items up by objectName, sends real mouse
 * and key events to the window, and checks counters, properties or grabbed pixels. Loading must
 * come before any lookup, click or grab. State that the QML side reaches later is awaited with the
 * QTRY macros, while results expected within the call are compared directly.
 */
#include "tst_platform_ui.h"

#include "assets/Assets.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
using Style = Presenter::ActionStyle;

// One window with one QML root made from inline text that imports the module.
struct Scene
{
    // Members are destroyed in reverse order: the root goes first, while the window it hangs in
    // and the engine that made it still exist. Keep this order when adding fields.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    // The import path must be set before load() compiles anything, or the Pillbay.Ui import in the
    // inline scenes is not found.
    Scene()
    {
        // Qt 6.4 does not look under qrc:/ for modules by itself.
        engine.addImportPath(QStringLiteral("qrc:/"));
    }

    // Returns false, with the QML errors printed, when the text does not compile or the object
    // cannot be created, and false as well when the window is not exposed in time. The properties
    // fill the scene's required properties. Callers wrap the call in QVERIFY, because the lookups
    // after it need a living root.
    bool load(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine);
        // The text comes from the argument; the URL serves as the base for relative paths and as
        // the name shown in error messages.
        component.setData(qml, QUrl("qrc:/tests/Scene.qml"));
        if (!component.isReady()) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        // Initial values are set before creation completes, which is what a required property
        // needs: one left without a value makes creation fail and leaves root null.
        root.reset(component.createWithInitialProperties(properties));
        if (!root) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        // A visual root is placed at the window's origin and the window takes its size, so root
        // coordinates are window coordinates. setParentItem sets the visual parent; root still
        // owns the object. A root that is no item, such as the QtObject of the theme tests, skips
        // this and needs no window.
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            window.resize(int(item->width()), int(item->height()));
            item->setParentItem(window.contentItem());
            window.show();
            // Grabbing pixels and sending input both need a window that is really on screen, so an
            // exposure that times out counts as a failed load.
            return QTest::qWaitForWindowExposed(&window);
        }
        return true;
    }

    // Depth-first search that returns the first match, or null when there is none or the start is
    // null. It follows childItems, the visual tree, so it sees what is shown in the window
    // wherever it was declared. Hidden items are found too; use shows() when visibility matters.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        const auto children = from->childItems();
        for (QQuickItem *child : children)
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) { return find(window.contentItem(), name); }
    // Found in the window and shown: a closed popup's items leave the window.
    bool shows(const QString &name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // Unlike find(), this goes on below and beside a match, so it returns every item of that name,
    // parents before children. Hidden items are included, and callers that care must filter them.
    QList<QQuickItem *> findAll(const QString &name)
    {
        QList<QQuickItem *> found;
        // A std::function, because the lambda has to call itself through the captured variable.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == name)
                found.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window.contentItem());
        return found;
    }

    // Returns the window's present look for pixel checks and also keeps it as a picture under the
    // build folder. The checks use the returned image, so they do not depend on the file being
    // written.
    QImage grab(const QString &fileName)
    {
        // Gives changes made just before the call time to be rendered; without it the picture
        // could show the previous state.
        QTest::qWait(50);
        const QImage image = window.grabWindow();
        const QString dir = QStringLiteral(PILLBAY_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + fileName);
        return image;
    }

    // Presses at the item's centre, as a user would: anchorButton at 800,40 with size 80 by 40 is
    // clicked at 840,60. The event goes to the window, not to the item, so whatever lies on top
    // there receives it. The modal tests rely on this. The item must not be null.
    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
};

// The pixel and position checks depend on these numbers: the white ground reads 255 when nothing
// dims it, and the anchor spans y 40 to 80 on the right half. The layer comes last so that it lies
// above the rest.
const QByteArray layerScene = R"(
import QtQuick
import Pillbay.Ui
Rectangle {
    required property QmlPresenter presenter
    width: 1024; height: 768
    color: "white"
    Rectangle { objectName: "anchorButton"; x: 800; y: 40; width: 80; height: 40; color: "grey" }
    PresenterLayer { anchors.fill: parent; presenter: parent.presenter }
}
)";

// A screen behind the presenter's layer: a button that has the keyboard and a field, both
// counting what reaches them.
const QByteArray keysScene = R"(
import QtQuick
import QtQuick.Controls
import Pillbay.Ui
Rectangle {
    required property QmlPresenter presenter
    property int behindPresses: 0
    width: 1024; height: 768
    color: "white"
    Rectangle { objectName: "anchorButton"; x: 800; y: 40; width: 80; height: 40; color: "grey" }
    TouchButton {
        objectName: "behindButton"; x: 20; y: 20; text: "Behind"; focus: true
        onClicked: parent.behindPresses++
    }
    TouchTextField { objectName: "behindField"; x: 20; y: 80; width: 200 }
    PresenterLayer { anchors.fill: parent; presenter: parent.presenter }
}
)";

// Brightness from 0 for black to 255 for white. The coordinates are image pixels, which match
// window coordinates at a device pixel ratio of 1.
int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}
} // namespace

// A name without a suffix gets ".png", one with a suffix is kept, and both land under ":/assets/".
// A name that is empty or climbs out of the folder gives an empty path.
void TestPlatformUi::assetPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("without suffix") << "button_back"
                                    << ":/assets/button_back.png";
    QTest::newRow("with suffix") << "no_cloud.png"
                                 << ":/assets/no_cloud.png";
    QTest::newRow("client logo") << "logo_Brenmoor_blk.png"
                                 << ":/assets/logo_Brenmoor_blk.png";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no way out of the folder") << "../config/secrets"
                                              << "";
}

void TestPlatformUi::assetPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(Assets::path(name), path);
    // The URL is the path with "qrc" in front: ":/assets/button_back.png" becomes
    // "qrc:/assets/button_back.png". An empty path must give an empty URL, not a bare "qrc".
    QCOMPARE(Assets::url(name), path.isEmpty() ? QUrl() : QUrl("qrc" + path));
}

void TestPlatformUi::assetImagesAreInTheResource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // A default QSize is invalid and marks a picture whose dimensions are free: it must load, but
    // its size is not compared.
    QTest::newRow("no_cloud") << "no_cloud.png" << QSize();
    QTest::newRow("cloud_connect") << "cloud_connect.png" << QSize();
    QTest::newRow("button_back") << "button_back" << QSize(30, 30);
    QTest::newRow("Landscape-1024") << "Landscape-1024" << QSize(1024, 768);
    QTest::newRow("Portrait-768") << "Portrait-768" << QSize(768, 1024);
    QTest::newRow("Default-Landscape") << "Default-Landscape.png" << QSize(1024, 768);
    QTest::newRow("Default-Landscape_qa") << "Default-Landscape_qa.png" << QSize(1024, 768);
    QTest::newRow("Default-Portrait") << "Default-Portrait.png" << QSize(768, 1024);
    QTest::newRow("Default-Portrait_qa") << "Default-Portrait_qa.png" << QSize(768, 1024);
    QTest::newRow("logo_demo") << "logo_demo.png" << QSize();
    QTest::newRow("logo_Brenmoor_blk") << "logo_Brenmoor_blk.png" << QSize();
}

void TestPlatformUi::assetImagesAreInTheResource()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(Assets::path(name));
    // QImage does not report a missing or unreadable file by itself, it just stays null, so this
    // is the check that the picture is there at all.
    QVERIFY2(!image.isNull(), qPrintable(Assets::path(name)));
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

void TestPlatformUi::imagesHaveHighDensityCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("ratios");
    // The ratios list the copies that must exist: the small pictures here have 2x and 3x, the
    // full-screen ones 2x.
    QTest::newRow("button_back") << "button_back" << QList<int>{2, 3};
    QTest::newRow("no_cloud") << "no_cloud" << QList<int>{2, 3};
    QTest::newRow("my_team") << "my_team" << QList<int>{2, 3};
    QTest::newRow("logo_demo") << "logo_demo" << QList<int>{2, 3};
    QTest::newRow("Landscape-1024") << "Landscape-1024" << QList<int>{2};
    QTest::newRow("Default-Portrait_qa") << "Default-Portrait_qa" << QList<int>{2};
}

// Qt picks "name@2x.png" on a screen of pixel ratio 2: each copy is the same picture at that many
// pixels per point, not a stretched one.
void TestPlatformUi::imagesHaveHighDensityCopies()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, ratios);
    const QImage base(Assets::path(name));
    QVERIFY(!base.isNull());
    for (const int ratio : ratios) {
        const QString path = QStringLiteral(":/assets/%1@%2x.png").arg(name).arg(ratio);
        const QImage dense(path);
        QVERIFY2(!dense.isNull(), qPrintable(path));
        // size() counts pixels whatever the density, so button_back at 30 by 30 needs a 2x copy of
        // 60 by 60 and a 3x copy of 90 by 90.
        QCOMPARE(dense.size(), base.size() * ratio);
        // Drawn at that density: scaled back down it is the 1x picture, give or take the edges.
        const QImage down =
            dense.scaled(base.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(base.format());
        // One pixel in the middle is compared, away from the edges where smoothing differs most.
        // The 40 grey levels of tolerance absorb the resampling but still catch a different
        // picture.
        const QPoint middle(base.width() / 2, base.height() / 2);
        QVERIFY(qAbs(qGray(down.pixel(middle)) - qGray(base.pixel(middle))) < 40);
    }
}

void TestPlatformUi::theWindowIconHasItsSizes()
{
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon(QStringLiteral(":/assets/app-icon-%1.png").arg(size));
        // A missing icon is a null image of size 0 by 0, so it fails here, before any pixel is
        // read.
        QCOMPARE(icon.size(), QSize(size, size));
        // The tile is drawn, its corners are clear.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        // Alpha 0 in the first corner pixel shows that the background is transparent and not
        // filled with a colour.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    }
}

void TestPlatformUi::themeBarColorByEnvironment_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("colour");
    // The environment is matched without regard to case, so "qa" and "QA" share one colour. "www"
    // and an empty environment both give the other one.
    QTest::newRow("qa") << "qa"
                        << "custom-tavola-trueteal"
                        << "#00827f";
    QTest::newRow("QA upper case") << "QA"
                                   << "custom-tavola-trueteal"
                                   << "#00827f";
    QTest::newRow("www") << "www"
                         << "custom-tavola-blackberry"
                         << "#4a2545";
    QTest::newRow("unset") << ""
                           << "custom-tavola-blackberry"
                           << "#4a2545";
}

void TestPlatformUi::themeBarColorByEnvironment()
{
    QFETCH(QString, environment);
    QFETCH(QString, asset);
    QFETCH(QString, colour);
    Scene scene;
    // The two readonly properties are bound before onCompleted sets the environment, so the checks
    // below also show that the bar colour follows a later change and is not fixed at the first
    // reading.
    QVERIFY(scene.load(R"(
import QtQuick
import Pillbay.Ui
QtObject {
    required property string env
    readonly property string current: Theme.barColorName
    readonly property color bar: Theme.barColor
    Component.onCompleted: Theme.environment = env
}
)",
                       {{"env", environment}}));
    QCOMPARE(scene.root->property("current").toString(), asset);
    QCOMPARE(scene.root->property("bar").value<QColor>(), QColor(colour));
}

void TestPlatformUi::themeColorAssets()
{
    Scene scene;
    // The function is declared with types, which lets C++ call it with a plain QString and receive
    // a QColor.
    QVERIFY(scene.load(R"(
import QtQuick
import Pillbay.Ui
QtObject {
    function colour(name: string): color { return Theme.colorAsset(name) }
}
)"));
    const QStringList names{"custom-tavola-blackberry",    "custom-tavola-trueteal",    "custom-tavola-regalpurple",
                            "custom-tavola-vividplum",     "custom-tavola-freshcoral",  "custom-tavola-morningmist",
                            "custom-blue-brenmoor",        "custom-white-universal",    "custom-white-uiversal",
                            "custom-text-universal",       "custom-black-universal",    "custom-gray-universal",
                            "custom-light-gray-universal", "custom-dark-gray-universal"};
    const auto colour = [&](const QString &name) {
        QColor result;
        const bool called =
            QMetaObject::invokeMethod(scene.root.get(), "colour", Q_RETURN_ARG(QColor, result), Q_ARG(QString, name));
        // A call that does not go through returns an invalid colour, which the validity check
        // below then reports under the asset's name.
        return called ? result : QColor();
    };
    for (const QString &name : names) {
        const QColor value = colour(name);
        // Validity is checked besides alpha, because a default QColor is invalid and yet reports
        // full alpha.
        QVERIFY2(value.isValid() && value.alpha() == 255, qPrintable(name));
    }
    QCOMPARE(colour("custom-tavola-trueteal"), QColor("#00827f"));
    // This spelling is a name in its own right and must resolve to white like any other entry.
    QCOMPARE(colour("custom-white-uiversal"), QColor(Qt::white));
    // An unknown name gives a fully transparent colour. A failed call would not pass here, since
    // an invalid QColor has alpha 255.
    QCOMPARE(colour("custom-no-such-colour").alpha(), 0);
}

void TestPlatformUi::alertIsDrawnAndItsButtonWorks()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    int logins = 0;
    presenter.presentAlert("Ended Session", "Session has expired", {{"Login", Style::Destructive, [&] { ++logins; }}});
    // The box is built by QML in answer to the presenter's alert stack, so it is awaited; the
    // pointer fetched next is then known not to be null.
    QTRY_VERIFY(scene.find("alertBox"));
    QQuickItem *box = scene.find("alertBox");
    QVERIFY(box->isVisible());

    const QImage image = scene.grab("alert.png");
    // A point 4 in from the left edge and a quarter of the way down falls on the box's own ground,
    // clear of its corners and of centred text.
    const QPointF inside = box->mapToScene(QPointF(4, box->height() / 4));
    QVERIFY2(grey(image, int(inside.x()), int(inside.y())) > 240, "the alert's box is drawn white");
    // The point 5,700 lies on the bare white ground far from the box. It would read 255 without a
    // dimming layer.
    QVERIFY2(grey(image, 5, 700) < 200, "the background is dimmed");

    QQuickItem *button = scene.find("alertButton_Login");
    QVERIFY(button);
    scene.click(button);
    // The click runs the action and takes the alert off the stack before it returns, so both are
    // compared directly. The drawn box may go a little later, hence the waiting check after them.
    QCOMPARE(logins, 1);
    QCOMPARE(presenter.alerts()->count(), 0);
    QTRY_VERIFY(!scene.find("alertBox"));
}

void TestPlatformUi::imageChooserOpensWhileAskedAndAnswersOnce()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    // The chooser is not a visual item, so Scene::find cannot reach it; this walks the QObject
    // tree instead. It is recognised by class name, which avoids needing the type's header.
    const auto findChooser = [&scene]() -> QObject * {
        for (QObject *object : scene.root->findChildren<QObject *>())
            if (object->inherits("QQuickFileDialog"))
                return object;
        return nullptr;
    };
    // No chooser is made before a picture is asked for.
    QVERIFY(!findChooser());

    QStringList received;
    presenter.chooseImageFile("Choose a photo", [&received](const QString &path) { received << path; });
    // The chooser is created on the first request. The pointer taken next is used to the end of
    // the test, because the same object is closed and opened again.
    QTRY_VERIFY(findChooser());
    QObject *chooser = findChooser();
    QTRY_VERIFY(chooser->property("visible").toBool());
    QCOMPARE(chooser->property("title").toString(), QString("Choose a photo"));

    // Closed without a choice: the one who asked hears it once, and the chooser is down.
    QVERIFY(QMetaObject::invokeMethod(chooser, "reject"));
    // A list holding one empty string, not an empty list: the callback did run, exactly once, and
    // an empty path is how it learns that nothing was chosen.
    QCOMPARE(received, QStringList{QString()});
    QVERIFY(!presenter.imageChooserVisible());
    QTRY_VERIFY(!chooser->property("visible").toBool());

    // Asked again, it opens again; an answer from the presenter's side closes it too.
    presenter.chooseImageFile("Choose another", [&received](const QString &path) { received << path; });
    QTRY_VERIFY(chooser->property("visible").toBool());
    QCOMPARE(chooser->property("title").toString(), QString("Choose another"));
    // The answer goes in as a file URL and reaches the callback as a plain local path.
    presenter.imageFileChosen(QUrl::fromLocalFile("/pictures/signature.png"));
    QCOMPARE(received, (QStringList{QString(), "/pictures/signature.png"}));
    QTRY_VERIFY(!chooser->property("visible").toBool());
}

void TestPlatformUi::stackedAlertsDimOnlyOnce()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    presenter.presentAlert("First", "", {{"OK", Style::Destructive, {}}});
    QTRY_COMPARE(scene.findAll("alertBox").size(), 1);
    // The brightness with one alert is the reference for the second reading at the same spot.
    const int once = grey(scene.grab("alert-one.png"), 5, 700);

    presenter.presentAlert("Idle Session", "Session has expired due to inactivity",
                           {{"Login", Style::Destructive, {}}});
    QTRY_COMPARE(scene.findAll("alertBox").size(), 2);
    const int twice = grey(scene.grab("alert-stacked.png"), 5, 700);
    // Two dimming layers would multiply: a half-black one, for instance, takes white from 255 to
    // about 128 and a second one to about 64. A difference of at most 3 leaves room for rendering
    // noise only.
    QVERIFY2(std::abs(once - twice) <= 3, qPrintable(QString("%1 vs %2").arg(once).arg(twice)));

    // The newest is on top: its button takes the tap.
    scene.click(scene.find("alertButton_Login"));
    // Only the clicked alert has gone, and the one left in row 0 is the earlier one.
    QCOMPARE(presenter.alerts()->count(), 1);
    QCOMPARE(presenter.alerts()->data(presenter.alerts()->index(0), AlertStack::TitleRole).toString(),
             QString("First"));
}

void TestPlatformUi::syncOverlayIsDrawn()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    QVERIFY(!scene.find("syncProgressBar"));
    presenter.showSyncOverlay("Syncing Data", "Downloading orders", 0.5);
    // The bar must exist as soon as showSyncOverlay returns; only its becoming visible is awaited.
    QQuickItem *bar = scene.find("syncProgressBar");
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->property("value").toDouble(), 0.5);
    QCOMPARE(bar->property("indeterminate").toBool(), false);
    const QImage image = scene.grab("sync-overlay.png");
    QVERIFY2(grey(image, 5, 700) < 200, "the background is dimmed");
    QQuickItem *box = scene.find("syncBox");
    // Close to the left edge and just below half height, so the sample hits the box's white ground
    // and not its content.
    const QPointF inside = box->mapToScene(QPointF(3, 3 + box->height() / 2));
    QVERIFY(grey(image, int(inside.x()), int(inside.y())) > 240);

    // A negative progress means the amount is unknown, and the bar turns indeterminate. The
    // overlay is updated in place: the bar found earlier is still the one on screen, and it is
    // also the one that hides afterwards.
    presenter.showSyncOverlay("Syncing Data", "Uploading", -1);
    QCOMPARE(bar->property("indeterminate").toBool(), true);
    presenter.hideSyncOverlay();
    QTRY_VERIFY(!bar->isVisible());
}

void TestPlatformUi::progressOverlayShowsTheEndingMark()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    // Nothing of the overlay is made before it first shows.
    QVERIFY(!scene.find("progressBox"));
    presenter.showProgress("Loading Orders");
    QTRY_VERIFY(scene.shows("progressBox"));
    QQuickItem *mark = scene.find("progressMark");
    QVERIFY(mark);
    // The mark already exists while the work runs, but stays hidden until an ending is given.
    QVERIFY(!mark->isVisible());
    // endProgress does not remove the box at once: it stays with its mark for the ending and then
    // goes by itself. The short duration keeps the test quick, so keep slow steps from coming
    // between endProgress and the check that the mark is visible.
    presenter.setEndingDuration(200);
    presenter.endProgress(Presenter::Ending::Error, "Failed with Error");
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(mark->property("success").toBool(), false);
    scene.grab("progress-error.png");
    QTRY_VERIFY_WITH_TIMEOUT(!scene.shows("progressBox"), 3000);
}

// The sync's box and a network check's box never lie over each other: the second waits under
// the first and shows once the sync's box has gone.
void TestPlatformUi::oneProgressBoxAtATime()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    presenter.showSyncOverlay("Loading", "user");
    QTRY_VERIFY(scene.shows("syncBox"));
    presenter.showProgress("Updating network status");
    // The presenter's flag says that progress was asked for, not that it is drawn: it is true here
    // although the box is still held back.
    QVERIFY(presenter.progressVisible());
    // A fixed wait, because the next checks say that nothing changes. A QTRY check would pass at
    // once and miss a box that appears a moment later.
    QTest::qWait(50);
    QVERIFY(scene.shows("syncBox"));
    QVERIFY(!scene.shows("progressBox"));
    scene.grab("sync-and-network-check.png");
    presenter.hideSyncOverlay();
    QTRY_VERIFY(scene.shows("progressBox"));
    QVERIFY(!scene.shows("syncBox"));
    presenter.dismissProgress();
    QTRY_VERIFY(!scene.shows("progressBox"));
}

void TestPlatformUi::actionSheetTapOutsideCancels()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    int picked = 0, cancelled = 0;
    // The last argument is the objectName of the item the sheet opens at.
    presenter.presentActionSheet(
        "Scope", "", {{"Pick", Style::Default, [&] { ++picked; }}, {"Cancel", Style::Cancel, [&] { ++cancelled; }}},
        "anchorButton");
    QTRY_VERIFY(scene.find("sheetBox"));
    QQuickItem *box = scene.find("sheetBox");
    // A popover below its anchor, the cancel action not drawn as a button.
    QTRY_VERIFY(box->mapToScene(QPointF(0, 0)).y() >= 80);
    // The anchor starts at x 800, so a left edge beyond 500 shows that the sheet opened near it
    // and not at the left or centred across the whole window.
    QVERIFY(box->mapToScene(QPointF(0, 0)).x() > 500);
    QVERIFY(!scene.shows("sheetButton_Cancel"));
    scene.grab("action-sheet.png");

    // Far from both the sheet and its anchor: a tap there counts as the cancel action, which
    // therefore needs no button of its own in the popover.
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(20, 700));
    QCOMPARE(cancelled, 1);
    QCOMPARE(picked, 0);
    QCOMPARE(presenter.alerts()->count(), 0);

    // Without an anchor and without a cancel action the sheet must still open, and a pick runs its
    // action once and closes it. The cancel count above has been checked already, so the counters
    // do not mix.
    presenter.presentActionSheet("Scope", "", {{"Pick", Style::Default, [&] { ++picked; }}});
    QTRY_VERIFY(scene.find("sheetButton_Pick"));
    scene.click(scene.find("sheetButton_Pick"));
    QCOMPARE(picked, 1);
    QCOMPARE(presenter.alerts()->count(), 0);
}

// The current choice of a sheet is drawn with a check mark, and only that one.
void TestPlatformUi::actionSheetChecksTheCurrentChoice()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    // The action is built apart from the list so that its checked flag can be set before it is
    // handed over.
    Presenter::Action current{"2 months", Style::Default, {}};
    current.checked = true;
    presenter.presentActionSheet("", "", {{"1 month", Style::Default, {}}, current, {"3 months", Style::Default, {}}},
                                 "anchorButton");
    QTRY_VERIFY(scene.find("sheetBox"));
    // Every row has its mark as an item, hidden where the choice is not the current one, so all
    // three lookups find something and visibility alone tells them apart.
    QQuickItem *mark = scene.find("sheetCheck_2 months");
    QVERIFY(mark);
    QVERIFY(mark->isVisible());
    QVERIFY(!scene.find("sheetCheck_1 month")->isVisible());
    QVERIFY(!scene.find("sheetCheck_3 months")->isVisible());
    // Drawn inside its own choice's row, in the accent colour.
    const QImage image = scene.grab("action-sheet-checked.png");
    QQuickItem *row = scene.find("sheetButton_2 months");
    const QRectF rowArea(row->mapToScene(QPointF(0, 0)), row->size());
    const QRectF markArea(mark->mapToScene(QPointF(0, 0)), mark->size());
    QVERIFY(rowArea.contains(markArea));
    bool accent = false;
    // Looks for one clearly blue pixel within the mark and stops at the first. White, grey and
    // black have equal red and blue, a difference of 0, so neither the ground nor dark text can
    // exceed 100.
    for (int x = int(markArea.left()); x < int(markArea.right()) && !accent; ++x)
        for (int y = int(markArea.top()); y < int(markArea.bottom()) && !accent; ++y)
            accent = qBlue(image.pixel(x, y)) - qRed(image.pixel(x, y)) > 100;
    QVERIFY2(accent, qPrintable(QStringLiteral("the check mark is drawn at %1,%2 %3x%4")
                                    .arg(markArea.x())
                                    .arg(markArea.y())
                                    .arg(markArea.width())
                                    .arg(markArea.height())));
}

// A text field alert with a maximum length: a key beyond it is not taken and a paste is cut to
// what fits, in the field and in what the buttons get.
void TestPlatformUi::modalsHoldTheKeys_data()
{
    // Names the branch of the test that opens the modal, not a title on screen.
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QList<int>>("keys");
    // The action run, "" for none.
    QTest::addColumn<QString>("ran");
    const int tab = Qt::Key_Tab, space = Qt::Key_Space, escape = Qt::Key_Escape, enter = Qt::Key_Return;
    const int down = Qt::Key_Down, x = Qt::Key_X;
    QTest::newRow("alert: Escape runs its only action") << "ok" << QList<int>{x, escape} << "OK";
    QTest::newRow("alert: Enter runs its only action") << "ok" << QList<int>{enter} << "OK";
    QTest::newRow("alert: Escape runs its cancel") << "confirm" << QList<int>{escape} << "Cancel";
    // Enter takes the default action, which here is the destructive one and not Cancel. The key x
    // in front shows that an ordinary key changes nothing.
    QTest::newRow("alert: Enter runs its default") << "confirm" << QList<int>{x, enter} << "Delete";
    // The focus starts on Delete and each Tab moves to the other button, so six Tabs end on Delete
    // again and Space presses it. If the walk could leave the alert, the count would not come out.
    QTest::newRow("alert: Tab walks its buttons only")
        << "confirm" << QList<int>{tab, tab, tab, tab, tab, tab, space} << "Delete";
    // One Tab moves the focus from Delete to Cancel, and Enter then runs the focused button
    // instead of the default.
    QTest::newRow("alert: Tab then Enter runs the focused button") << "confirm" << QList<int>{tab, enter} << "Cancel";
    QTest::newRow("text alert: Enter in the field runs its default") << "text" << QList<int>{x, enter} << "Create";
    QTest::newRow("text alert: Escape runs its cancel") << "text" << QList<int>{x, escape} << "Cancel";
    QTest::newRow("sheet: Escape cancels") << "sheet" << QList<int>{escape} << "Cancel";
    QTest::newRow("sheet: Down then Enter picks the next") << "sheet" << QList<int>{down, enter} << "Second";
    // These modals have no actions, so whatever is pressed must neither run anything nor close
    // them.
    QTest::newRow("progress: every key is eaten")
        << "progress" << QList<int>{tab, tab, tab, tab, tab, tab, space, escape, enter, x} << "";
    QTest::newRow("sync: every key is eaten")
        << "sync" << QList<int>{tab, tab, tab, tab, tab, tab, space, escape, enter, x} << "";
}

// While a modal shows, no key reaches the screen behind it; Escape and Enter run its actions; when
// it goes, the keyboard is back where it was.
void TestPlatformUi::modalsHoldTheKeys()
{
    QFETCH(QString, modal);
    QFETCH(QList<int>, keys);
    QFETCH(QString, ran);
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(keysScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    QQuickItem *behind = scene.find("behindButton");
    QQuickItem *field = scene.find("behindField");
    QVERIFY(behind && field);
    // The screen's button must hold the keyboard before the modal opens, so that there is a place
    // for it to return to.
    behind->forceActiveFocus();
    QTRY_VERIFY(behind->hasActiveFocus());

    QStringList runs;
    // Makes a handler that records its title. The title is captured by value because the handler
    // runs after this call has returned. Text alerts pass the entered text to their actions, so
    // they need the second maker.
    auto note = [&runs](const QString &title) { return [&runs, title] { runs << title; }; };
    auto noteText = [&runs](const QString &title) { return [&runs, title](const QString &) { runs << title; }; };
    if (modal == QLatin1String("ok")) {
        presenter.presentAlert("No Data", "Please load data", {{"OK", Style::Default, note("OK")}});
    } else if (modal == QLatin1String("confirm")) {
        presenter.presentAlert(
            "Delete?", "", {{"Cancel", Style::Cancel, note("Cancel")}, {"Delete", Style::Destructive, note("Delete")}});
    } else if (modal == QLatin1String("text")) {
        presenter.presentTextFieldAlert(
            "Template Name", "", "Name",
            {{"Cancel", Style::Cancel, noteText("Cancel")}, {"Create", Style::Default, noteText("Create")}});
    } else if (modal == QLatin1String("sheet")) {
        presenter.presentActionSheet("Scope", "",
                                     {{"First", Style::Default, note("First")},
                                      {"Second", Style::Default, note("Second")},
                                      {"Cancel", Style::Cancel, note("Cancel")}},
                                     "anchorButton");
    } else if (modal == QLatin1String("progress")) {
        presenter.showProgress("Loading");
    } else {
        presenter.showSyncOverlay("Syncing Data", "Downloading orders", 0.5);
    }
    QTRY_VERIFY(!behind->hasActiveFocus());
    // The modal puts the keyboard on its default control once its actions are in.
    QTest::qWait(100);
    for (const int key : keys)
        QTest::keyClick(&scene.window, Qt::Key(key));

    // Space would have pressed the button behind and x would have filled the field, so an
    // untouched count and text show that no key got through.
    QCOMPARE(scene.root->property("behindPresses").toInt(), 0);
    QCOMPARE(field->property("text").toString(), QString());
    // Exactly one entry: an action that ran twice, or a second action run by a later key, fails
    // here.
    QCOMPARE(runs, ran.isEmpty() ? QStringList() : QStringList{ran});
    if (ran.isEmpty()) {
        // The keys must not have closed the overlay, so this is checked before the test takes it
        // down itself. The row opened one of the two; both are dismissed so that one path serves
        // either.
        QVERIFY(presenter.progressVisible() || presenter.syncOverlayVisible());
        presenter.dismissProgress();
        presenter.hideSyncOverlay();
    }
    QTRY_COMPARE(presenter.alerts()->count(), 0);
    // The keyboard is back on the screen's control.
    QTRY_VERIFY(behind->hasActiveFocus());
    // Proves that the returned focus works: a single Space now presses the button, for the first
    // time in the test.
    QTest::keyClick(&scene.window, Qt::Key_Space);
    QCOMPARE(scene.root->property("behindPresses").toInt(), 1);
}

// A click behind an alert reaches nothing, and the banner shown over it takes no keyboard.
void TestPlatformUi::modalsHoldTheMouseAndBannersNoKeys()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(keysScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    QQuickItem *behind = scene.find("behindButton");
    int oks = 0;
    presenter.presentAlert("No Data", "Please load data", {{"OK", Style::Default, [&] { ++oks; }}});
    QTRY_VERIFY(scene.find("alertBox"));
    // The click lands where the button is, but the modal lies above it and must swallow it.
    scene.click(behind);
    QCOMPARE(scene.root->property("behindPresses").toInt(), 0);
    // Remembered so that the same item can be expected to hold the keyboard after the banner has
    // appeared.
    QQuickItem *focused = scene.window.activeFocusItem();
    QVERIFY(focused);
    presenter.showBanner("Saved", "The draft is saved", Presenter::BannerType::Success);
    QTRY_VERIFY(scene.find("bannerPopup") || presenter.bannerVisible());
    QTest::qWait(50);
    QCOMPARE(scene.window.activeFocusItem(), focused);
    // With the banner still up, Enter must reach the alert below it and run its only action.
    QTest::keyClick(&scene.window, Qt::Key_Return);
    QCOMPARE(oks, 1);
    QCOMPARE(scene.root->property("behindPresses").toInt(), 0);
    // Gone, it lets go of the window at once: a tap right after it reaches the screen.
    presenter.hideBanner();
    QTRY_VERIFY(!presenter.bannerVisible());
    QTest::qWait(50);
    presenter.presentAlert("Again", "", {{"OK", Style::Default, [&] { ++oks; }}});
    QTRY_VERIFY(scene.find("alertBox"));
    // The presenter addresses an alert by its id, not its row, so the id is read from the model.
    // The second argument of trigger is the position of the action, here the first.
    const int id = presenter.alerts()->data(presenter.alerts()->index(0), AlertStack::AlertIdRole).toInt();
    QVERIFY(presenter.trigger(id, 0));
    // Sent with no waiting in between: an alert that kept the window until its box was gone would
    // swallow this tap.
    scene.click(behind);
    QCOMPARE(scene.root->property("behindPresses").toInt(), 1);
}

void TestPlatformUi::textFieldAlertHoldsItsMaximumLength()
{
    QmlPresenter presenter;
    Scene scene;
    QVERIFY(scene.load(layerScene, {{"presenter", QVariant::fromValue(&presenter)}}));
    QString created;
    // The last argument is the maximum length, 5 characters.
    presenter.presentTextFieldAlert("Template Name", "", "Name",
                                    {{"Create", Style::Default, [&](const QString &text) { created = text; }}}, 5);
    QTRY_VERIFY(scene.find("alertTextField"));
    QQuickItem *field = scene.find("alertTextField");
    // The field takes the keyboard by itself when the alert opens; the keys below go to the window
    // and reach whatever has the focus.
    QTRY_VERIFY(field->hasActiveFocus());
    // Iterating a QByteArray leaves out the terminating zero, which a loop over the plain literal
    // would send as a ninth key.
    for (const char c : QByteArray("abcdefgh"))
        QTest::keyClick(&scene.window, c);
    QCOMPARE(field->property("text").toString(), QStringLiteral("abcde"));
    QMetaObject::invokeMethod(field, "clear");
    // Inserts text in one step as a paste does: of 10000 characters the first 5 stay.
    QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, QString(10000, QLatin1Char('x'))));
    QCOMPARE(field->property("text").toString(), QStringLiteral("xxxxx"));
    scene.click(scene.find("alertButton_Create"));
    QCOMPARE(created, QStringLiteral("xxxxx"));
    // What reaches the presenter from elsewhere is held to the same length.
    presenter.presentTextFieldAlert("Again", "", "",
                                    {{"Create", Style::Default, [&](const QString &text) { created = text; }}}, 5);
    const int id = presenter.alerts()->data(presenter.alerts()->index(0), AlertStack::AlertIdRole).toInt();
    QCOMPARE(presenter.alerts()->data(presenter.alerts()->index(0), AlertStack::MaxLengthRole).toInt(), 5);
    // Sets the text without going through the field, so the presenter has to apply the limit too.
    // A text that is too long is accepted and cut, not refused: "0123456789" reaches the action as
    // "01234".
    QVERIFY(presenter.setAlertText(id, QStringLiteral("0123456789")));
    QVERIFY(presenter.trigger(id, 0));
    QCOMPARE(created, QStringLiteral("01234"));
}

void TestPlatformUi::offlineToolbarSyncItem_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("showsSyncItem");
    QTest::addColumn<bool>("userInteraction");
    QTest::addColumn<bool>("triggers");
    // A tap triggers the sync when the sync item is shown and touches are allowed; the other two
    // rows each lack at least one of these. The bar itself is visible in all three.
    QTest::newRow("sync screen online") << false << true << true << true;
    QTest::newRow("offline bar without touches") << false << false << false << false;
    QTest::newRow("sync item without touches") << false << true << false << false;
}

void TestPlatformUi::offlineToolbarSyncItem()
{
    QFETCH(bool, hidden);
    QFETCH(bool, showsSyncItem);
    QFETCH(bool, userInteraction);
    QFETCH(bool, triggers);
    Scene scene;
    QVERIFY(scene.load(R"(
import QtQuick
import Pillbay.Ui
Item {
    width: 1024; height: 100
    required property bool hiddenBar
    required property bool sync
    required property bool touches
    OfflineToolbar {
        objectName: "toolbar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        hidden: parent.hiddenBar
        showsSyncItem: parent.sync
        userInteraction: parent.touches
        image: sync ? "cloud_connect.png" : "no_cloud.png"
        barTint: Qt.rgba(0.67, 0.96, 0.54, 1)
    }
}
)",
                       {{"hiddenBar", hidden}, {"sync", showsSyncItem}, {"touches", userInteraction}}));
    QQuickItem *toolbar = scene.find("toolbar");
    QVERIFY(toolbar);
    QCOMPARE(toolbar->isVisible(), !hidden);
    QTRY_COMPARE(scene.find("toolbarImage")->property("status").toInt(), 1); // Image.Ready: the asset loads
    // The signal is named as a string because the toolbar is known here as a plain QQuickItem, not
    // as a C++ type with that signal.
    QSignalSpy triggered(toolbar, SIGNAL(syncTriggered()));
    // The click goes to the middle of the bar, so the count also depends on the sync item lying
    // there.
    scene.click(toolbar);
    QCOMPARE(triggered.count(), triggers ? 1 : 0);
}

void TestPlatformUi::tableViewChoosesCellsByIdentifier()
{
    TableModel model;
    // The custom cell's views are its own: 601 its text, 605 its button, as a screen would tag them.
    TableRow custom;
    // The identifier picks the component from the view's cells map and also appears in the cell's
    // objectName, after "cell_": "_custom" gives "cell__custom".
    custom.cellIdentifier = "_custom";
    custom.set(601, "A");
    custom.height = 80;
    TableRow plain;
    plain.cellIdentifier = "_plain";
    // A row without a component of its own uses the default tags, which the view's built-in cell
    // shows as title and detail.
    plain.set(TableModel::DefaultTitleTag, "Plain row").set(TableModel::DefaultDetailTag, "detail");
    model.setSections({{"First", {custom}}, {"Second", {plain}}});

    Scene scene;
    // The map has an entry for "_custom" only, so "_plain" falls back to the built-in cell. The
    // custom cell reads its values by tag and reports its button by tag; the view adds the section
    // and row.
    QVERIFY(scene.load(R"(
import QtQuick
import Pillbay.Ui
Item {
    width: 600; height: 400
    required property TableModel table
    Component {
        id: customCell
        TableCell {
            Text { objectName: "customText"; text: "custom " + parent.value(601) }
            TouchButton { objectName: "customButton"; x: 400; text: "Details"; onClicked: parent.activate(605) }
        }
    }
    TableModelView {
        anchors.fill: parent
        tableModel: parent.table
        cells: ({ "_custom": customCell })
    }
}
)",
                       {{"table", QVariant::fromValue(&model)}}));
    QTRY_VERIFY(scene.find("cell__custom"));
    QVERIFY(scene.find("cell__plain"));
    QCOMPARE(scene.find("cell__custom")->height(), 80.0);
    QCOMPARE(scene.find("customText")->property("text").toString(), QString("custom A"));
    // Each section under its own title.
    QStringList headers;
    // Hidden headers are in the tree as well and are skipped, so each section's title must show
    // once and in order.
    for (QQuickItem *header : scene.findAll("sectionHeader"))
        if (header->isVisible())
            headers << header->property("text").toString();
    QCOMPARE(headers, (QStringList{"First", "Second"}));
    scene.grab("table.png");

    QSignalSpy rows(&model, &TableModel::rowActivated);
    QSignalSpy views(&model, &TableModel::viewActivated);
    scene.click(scene.find("customButton"));
    QCOMPARE(views.count(), 1);
    // Section 0, row 0 and the tag 605 that the button passed to activate. The row signal stays
    // silent, because a tap on a control inside a cell must not also count as a tap on the row.
    QCOMPARE(views.first(), (QList<QVariant>{0, 0, 605}));
    QCOMPARE(rows.count(), 0);

    scene.click(scene.find("cell__plain"));
    QCOMPARE(rows.count(), 1);
    // Section 1, row 0: rows are counted within their section, not through the whole table.
    QCOMPARE(rows.first(), (QList<QVariant>{1, 0}));

    // A single value changed in the model must reach the cell already on screen, through the
    // binding on value(601), without setting the sections again.
    model.setValue(0, 0, 601, "B");
    QTRY_COMPARE(scene.find("customText")->property("text").toString(), QString("custom B"));
}
