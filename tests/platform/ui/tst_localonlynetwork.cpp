// The QML engine's network access: only the app's resources and local files load; a URL on the
// network fails at once and nothing reaches its host.
#include "platform/ui/LocalOnlyNetworkAccess.h"
#include "tests/support/ConnectionCounter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One side asks for a URL through an engine with LocalOnlyNetworkAccessFactory set; the other, a
// listener on this machine, shows whether a connection came. The listener opens once in
// initTestCase. QtTest calls init before each test function and data row, so no count carries
// over.
class TestLocalOnlyNetwork : public QObject
{
    Q_OBJECT

    // Counts the connections a host on the network would see.
    testsupport::ConnectionCounter m_listener;

    // Points at the listener, so the port means something only after initTestCase. With port 40000
    // and "pixel.png" the result ends in :40000/pixel.png.
    QString networkUrl(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_listener.serverPort()).arg(path);
    }

    // The qrc: address is only the base for relative URLs; the QML itself comes from the bytes.
    // The caller owns the object and must drop it before the engine, which the tests do by
    // declaring the engine first. Broken QML gives null after its errors are printed.
    std::unique_ptr<QObject> make(QQmlEngine &engine, const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning() << component.errors();
        return object;
    }

private slots:
    void initTestCase() { QVERIFY(m_listener.listenOnLoopback()); }
    void init() { m_listener.reset(); }

    void allowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("resource") << "qrc:/assets/no_cloud.png" << true;
        QTest::newRow("local file") << "file:///tmp/x.png" << true;
        QTest::newRow("localhost file") << "file://localhost/tmp/x.png" << true;
        QTest::newRow("http") << "http://example.com/x.png" << false;
        QTest::newRow("https") << "https://example.com/x.png" << false;
        QTest::newRow("ftp") << "ftp://example.com/x.png" << false;
        // Same file scheme as the rows above, but the host is another machine, so a check of the
        // scheme alone is not enough.
        QTest::newRow("file on a share") << "file://server/share/x.png" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("no scheme") << "x.png" << false;
    }
    void allowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(LocalOnlyNetworkAccessManager::isAllowed(QUrl(url)), allowed);
    }

    void networkImageIsNeverFetched()
    {
        QQmlEngine engine;
        LocalOnlyNetworkAccessFactory factory;
        engine.setNetworkAccessManagerFactory(&factory);
        // ignoreMessage also demands the message: QtTest fails the test if either warning does not
        // come, so these two lines are checks.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a load from the network"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QML Image"));
        auto image = make(engine, "import QtQuick\nImage { source: \"" + networkUrl("pixel.png").toUtf8() + "\" }");
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        // The error may show before a connection would arrive, so the event loop gets 200 ms more
        // before zero counts as proof.
        QTest::qWait(200);
        QCOMPARE(m_listener.connections(), 0);
    }

    void networkRequestFromScriptIsRefused()
    {
        QQmlEngine engine;
        LocalOnlyNetworkAccessFactory factory;
        engine.setNetworkAccessManagerFactory(&factory);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a load from the network"));
        // status starts at -1 and is set only in the DONE handler, so a final 0, which
        // XMLHttpRequest reports when there was no response, cannot be the starting value.
        auto object = make(engine, "import QtQuick\nQtObject {\n property int status: -1\n"
                                   " property bool done: false\n"
                                   " Component.onCompleted: { var r = new XMLHttpRequest();\n"
                                   "  r.onreadystatechange = function() { if (r.readyState === XMLHttpRequest.DONE)"
                                   " { status = r.status; done = true } };\n"
                                   "  r.open(\"GET\", \""
                                       + networkUrl("data.json").toUtf8() + "\"); r.send() }\n}");
        QVERIFY(object);
        QTRY_VERIFY(object->property("done").toBool());
        QCOMPARE(object->property("status").toInt(), 0);
        QTest::qWait(200);
        QCOMPARE(m_listener.connections(), 0);
    }

    // Guards the other direction: a factory that refused everything would pass the two tests above
    // and fail here.
    void localImagesStillLoad()
    {
        QQmlEngine engine;
        LocalOnlyNetworkAccessFactory factory;
        engine.setNetworkAccessManagerFactory(&factory);
        QTemporaryDir dir;
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString file = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(picture.save(file));
        auto image =
            make(engine, "import QtQuick\nImage { source: \"" + QUrl::fromLocalFile(file).toString().toUtf8() + "\" }");
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    }
};

QTEST_MAIN(TestLocalOnlyNetwork)
#include "tst_localonlynetwork.moc"
