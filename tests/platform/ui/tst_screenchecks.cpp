// The screen checks every real-window test leans on (tests/support/FingerReach.h and
// DrawnPixels.h), on small scenes that show each fault they must catch, and one they must pass.
#include "tests/support/DrawnPixels.h"
#include "tests/support/FingerReach.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// Holds one small QML scene in a real window. Members are destroyed in reverse order, so the item
// goes first, then the window, then the engine that made the item; keep the declarations in this
// order.
struct Scene
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    // Returns true only once the window is exposed, since before that nothing is sure to be drawn.
    // QML that does not compile, or whose root is not an Item, gives false after the error string
    // is printed.
    bool load(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("file:///Scene.qml")));
        root.reset(component.create());
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        window.resize(400, 300);
        // Sets only the visual parent: root still owns the item.
        item->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QQuickItem *item() const { return qobject_cast<QQuickItem *>(root.get()); }
};

// A list of rows, each a row area with a field on it, under a bar with a button.
const QByteArray kReachable = R"(
import QtQuick
Item {
    width: 400; height: 300
    MouseArea { objectName: "barButton"; x: 10; y: 5; width: 80; height: 40 }
    ListView {
        objectName: "list"
        y: 50; width: 400; height: 250
        clip: true
        model: 30
        delegate: Item {
            width: 400; height: 50
            MouseArea { anchors.fill: parent }
            TextInput { x: 20; y: 10; width: 200; height: 30; text: "row " + index }
        }
    }
}
)";

} // namespace

class tst_screenchecks : public QObject
{
    Q_OBJECT
private slots:
    // 30 rows of 50 make 1500 px in a view of 250, so 5 rows show at first and the list has to
    // move on by 1250 to bring in the last one.
    void everyControlReachedInAListAFingerScrolls()
    {
        Scene scene;
        QVERIFY(scene.load(kReachable));
        testsupport::FingerReach reach(&scene.window);
        const QStringList faults = reach.walk(scene.item());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The walk went all the way down the list.
        QQuickItem *list = scene.item()->findChild<QQuickItem *>(QStringLiteral("list"));
        QVERIFY(list);
        // An empty fault list alone could also come from a walk that stopped early; the list
        // standing at its end rules that out.
        QVERIFY(list->property("atYEnd").toBool());
    }

    void faultsAFingerMeets_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("fault");
        // Siblings declared later lie on top, so the MouseArea takes the taps meant for the field.
        QTest::newRow("a field under a mouse area") << QByteArray(R"(
import QtQuick
Item {
    width: 400; height: 300
    TextInput { objectName: "field"; x: 20; y: 20; width: 200; height: 30 }
    MouseArea { x: 0; y: 0; width: 400; height: 100 }
}
)") << QStringLiteral("covered by");
        // 6 of the 30 rows fit in 300 px; with interactive off, dragging does not bring in the
        // others.
        QTest::newRow("a list a finger cannot move") << QByteArray(R"(
import QtQuick
ListView {
    width: 400; height: 300
    interactive: false
    model: 30
    delegate: MouseArea { width: 400; height: 50 }
}
)") << QStringLiteral("cannot move it on");
        // The button spans 280 to 320, 20 px past the window's 300, and nothing here scrolls it
        // up.
        QTest::newRow("a button past the window's bottom") << QByteArray(R"(
import QtQuick
Item {
    width: 400; height: 300
    MouseArea { objectName: "lost"; x: 20; y: 280; width: 100; height: 40 }
}
)") << QStringLiteral("never comes whole into view");
        QTest::newRow("a field a tap does not focus") << QByteArray(R"(
import QtQuick
Item {
    width: 400; height: 300
    TextInput { objectName: "field"; x: 20; y: 20; width: 200; height: 30; activeFocusOnPress: false }
}
)") << QStringLiteral("gives it no focus");
        // Keys handlers run before the item's own handling by default, so accepting each press
        // keeps it from the TextInput even when the field has focus.
        QTest::newRow("a field the keys do not reach") << QByteArray(R"(
import QtQuick
Item {
    width: 400; height: 300
    TextInput {
        objectName: "field"; x: 20; y: 20; width: 200; height: 30
        Keys.onPressed: (event) => event.accepted = true
    }
}
)") << QStringLiteral("do not reach it");
    }
    void faultsAFingerMeets()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, fault);
        Scene scene;
        QVERIFY(scene.load(qml));
        testsupport::FingerReach reach(&scene.window);
        const QStringList faults = reach.walk(scene.item());
        // The faults are joined and searched, so a scene may report more than the expected one; on
        // failure the whole list is printed.
        QVERIFY2(faults.join(QLatin1Char('\n')).contains(fault), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A row drawn white with black text passes; the same row drawn black (its text black on it)
    // is no longer the row's colour, and its text is not readable.
    void drawnRowColoursAndText_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("readable");
        QTest::newRow("black on white") << QStringLiteral("white") << true;
        QTest::newRow("black on black") << QStringLiteral("black") << false;
    }
    void drawnRowColoursAndText()
    {
        QFETCH(QString, background);
        QFETCH(bool, readable);
        Scene scene;
        QVERIFY(scene.load(QByteArrayLiteral(R"(
import QtQuick
Rectangle {
    width: 400; height: 300
    color: "#e3ecee"
    Rectangle {
        objectName: "row"; y: 100; width: 400; height: 44; color: ")")
                           + background.toLatin1() + QByteArrayLiteral(R"("
        Text { objectName: "label"; x: 10; y: 8; text: "Glucavia 500 mg"; color: "black"; font.pixelSize: 17 }
    }
}
)")));
        // Gives the scene graph time to draw a frame before the pixels are looked at.
        QTest::qWait(50);
        QQuickItem *row = scene.item()->childItems().first();
        QQuickItem *label = row->childItems().first();
        const testsupport::DrawnPixels drawn(&scene.window);
        // White is looked for in both data rows, so the black row has to answer false.
        QCOMPARE(drawn.carries(row, Qt::white), readable);
        // Here the real background is passed: black text on black cannot be told apart, so false
        // is expected. The next check leaves the text colour out and must agree.
        QCOMPARE(drawn.textDrawn(label, QColor(background), Qt::black), readable);
        QVERIFY(drawn.textDrawn(label, QColor(background)) == readable);
    }
};

QTEST_MAIN(tst_screenchecks)
#include "tst_screenchecks.moc"
