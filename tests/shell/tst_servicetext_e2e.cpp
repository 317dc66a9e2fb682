// What the service sends is drawn as the text it is: markup in a product's or a territory's name
// shows as written, and the picture it names is never fetched (a listener on loopback stands for
// the host the markup points at).
#include "refservice/Server.h"
#include "tests/support/AppSession.h"
#include "tests/support/ConnectionCounter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Every value of these keys, anywhere in the answer, wrapped in markup that names a picture.
QJsonValue withMarkup(const QJsonValue &value, const QString &picture, const QStringList &keys)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(withMarkup(v, picture, keys));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (keys.contains(it.key()) && it.value().isString())
            it.value() = QStringLiteral("<img src=\"%1\"><b>%2</b> &amp;").arg(picture, it.value().toString());
        else
            it.value() = withMarkup(it.value(), picture, keys);
    }
    return out;
}

// The text items of the window showing exactly this text.
void textItems(QQuickItem *from, const QString &text, QList<QQuickItem *> *found)
{
    if (!from)
        return;
    if (from->isVisible() && from->inherits("QQuickText") && from->property("text").toString() == text)
        found->append(from);
    for (QQuickItem *child : from->childItems())
        textItems(child, text, found);
}

} // namespace

class tst_servicetext_e2e : public QObject
{
    Q_OBJECT

    testsupport::AppSession m_session;
    testsupport::ConnectionCounter m_listener;

private slots:
    void initTestCase()
    {
        QVERIFY(m_listener.listenOnLoopback());
        QVERIFY(m_session.startService());
    }

    void cleanupTestCase() { m_session.stop(); }

    void markupInTheLiveAllocationIsShownAsText()
    {
        const QString picture = QStringLiteral("http://127.0.0.1:%1/pixel.png").arg(m_listener.serverPort());
        const QJsonObject allocation = m_session.server()->allocationOf(QStringLiteral("jsmith"));
        const QJsonObject marked =
            withMarkup(allocation, picture, {QStringLiteral("ProductName"), QStringLiteral("Name")}).toObject();
        QVERIFY(marked != allocation);
        m_session.server()->setFault(QStringLiteral("Services/GetAllocationByRepId"),
                                     refservice::Fault::answering(QJsonDocument(marked).toJson()));

        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/servicetext")));
        m_session.signIn();

        // The first product of the first territory, as the Home table lists it.
        QString shown;
        for (const QJsonValue &territory : marked.value(QLatin1String("Territories")).toArray()) {
            for (const QJsonValue &line : territory.toObject().value(QLatin1String("Allocations")).toArray()) {
                shown = line.toObject().value(QLatin1String("ProductName")).toString();
                if (!shown.isEmpty())
                    break;
            }
            if (!shown.isEmpty())
                break;
        }
        QVERIFY(shown.startsWith(QLatin1String("<img")));
        QTRY_VERIFY_WITH_TIMEOUT(m_session.ui().drawn(shown), 10000);
        QList<QQuickItem *> items;
        textItems(m_session.application().window()->contentItem(), shown, &items);
        QVERIFY(!items.isEmpty());
        for (QQuickItem *item : items) {
            // Drawn as plain text: the markup's characters are what the rep reads.
            QCOMPARE(item->property("textFormat").toInt(), 0); // Text.PlainText
            QVERIFY(item->property("lineCount").toInt() >= 1);
        }
        m_session.ui().shoot(QStringLiteral("home-markup"));

        // Nothing asked for the picture, by the text or by the engine.
        QTest::qWait(1000);
        QCOMPARE(m_listener.connections(), 0);
    }
};

QTEST_MAIN(tst_servicetext_e2e)
#include "tst_servicetext_e2e.moc"
