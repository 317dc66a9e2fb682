#pragma once

// A screen's QML view on its controller, in a window of its own (1024x768 unless told), for the
// tests of one screen without the application: the engine imports the modules from the resources
// as the app's does (the test imports the plugins its view needs), and the view's items go before
// the window (QuickTeardown.h). Header only (Qt6::Quick, Qt6::Qml, Qt6::Test).

#include "tests/support/QuickTeardown.h"
#include "tests/support/WindowDriver.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace testsupport {

struct ScreenView
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickItem *view = nullptr; // null when the view did not load: `error` says why
    QQuickWindow window;
    QString error;

    ScreenView(const QUrl &source, QObject *controller, QSize size = QSize(1024, 768))
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, source);
        object.reset(component.createWithInitialProperties({{"controller", QVariant::fromValue(controller)}}));
        view = qobject_cast<QQuickItem *>(object.get());
        if (!view) {
            error = component.errorString();
            return;
        }
        window.resize(size);
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(size));
        window.show();
    }
    ~ScreenView()
    {
        object.reset();
        releaseWindowTextures(window);
    }

    template<typename T = QQuickItem> T *find(const char *name) const
    {
        return view ? view->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // The visible items of that name, through the visual tree (list delegates included).
    QList<QQuickItem *> all(const char *name) const { return WindowDriver::visibleItems(view, QLatin1String(name)); }
    // A tap at a point of the item (its centre by default).
    void tap(QQuickItem *item, QPointF at = QPointF(-1, -1))
    {
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
};

} // namespace testsupport
