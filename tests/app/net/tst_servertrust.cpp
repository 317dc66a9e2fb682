/*
 * Checks the rule that decides whether a server's certificate is accepted, at three levels. rule()
 * calls it directly with each input given, againstServers() puts it behind real TLS connections to
 * two local servers, and buildRule() uses the forms that take the pin from BuildSettings. The two
 * servers present certificates from different CAs, and requests trust just one of those, which
 * separates failures of ordinary verification from refusals by the rule. Pins are compared as DER
 * bytes, so pinOf() and pinnedCertificateBytes() both deliver that form.
 */
#include "NetTestSupport.h"

#include "app/config/BuildSettings.h"
#include "app/security/ServerTrust.h"
#include "platform/net/HttpCall.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::devCertificate;
using testsupport::devCertPath;

class TestServerTrust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rule_data();
    void rule();
    void pinnedCertificateBytes_data();
    void pinnedCertificateBytes();
    void againstServers_data();
    void againstServers();
    void buildRule();

private:
    QByteArray pinOf(const QString &name) const;

    // An empty directory that supplies a path at which no file exists.
    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_devServer;
    // Presents a certificate from a CA that the requests do not trust.
    std::unique_ptr<refservice::ServerThread> m_otherServer;
};

void TestServerTrust::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_devServer = testsupport::startDevService(testsupport::devServerOptions("server"));
    m_otherServer = testsupport::startDevService(testsupport::devServerOptions("other-server"));
    QVERIFY(m_devServer);
    QVERIFY(m_otherServer);
    // A canned answer without delay or limit. Both servers give the same one, so the body "[1]" at
    // the client shows that the request got through.
    for (auto *s : {m_devServer->server(), m_otherServer->server()})
        s->setFault("Services/GetTeamReport", {0, 200, QByteArray("[1]"), {}, false, false, -1});
}

// "none" yields empty bytes, which stand for no pin. Any other name is read from the PEM file and
// converted to DER.
QByteArray TestServerTrust::pinOf(const QString &name) const
{
    if (name == "none")
        return {};
    return devCertificate(name + ".crt").toDer();
}

// The rows spell out the order of the rule. A failed verification or a missing leaf refuses at
// once; after that the environments www and qa accept in any letter case, whatever the pin says;
// any other environment needs a leaf equal to the pin.
void TestServerTrust::rule_data()
{
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("www, no pin") << true << "server"
                                 << "none"
                                 << "www" << true;
    QTest::newRow("qa, no pin") << true << "server"
                                << "none"
                                << "qa" << true;
    QTest::newRow("QA upper case") << true << "server"
                                   << "none"
                                   << "QA" << true;
    QTest::newRow("Www mixed case") << true << "server"
                                    << "none"
                                    << "Www" << true;
    QTest::newRow("other environment, no pin") << true << "server"
                                               << "none"
                                               << "prod" << false;
    // An empty environment gets no default: without a pin it is refused like an unknown one.
    QTest::newRow("empty environment, no pin") << true << "server"
                                               << "none"
                                               << "" << false;
    // The name is compared without trimming, so " qa" is not qa.
    QTest::newRow("padded environment") << true << "server"
                                        << "none"
                                        << " qa" << false;
    QTest::newRow("other environment, pin matches") << true << "server"
                                                    << "server"
                                                    << "demo" << true;
    QTest::newRow("other environment, pin differs") << true << "server"
                                                    << "other-server"
                                                    << "demo" << false;
    // In a known environment the pin does not narrow the choice: a leaf that differs from it is
    // still accepted.
    QTest::newRow("www, pin differs") << true << "server"
                                      << "other-server"
                                      << "www" << true;
    QTest::newRow("verification failed, www") << false << "server"
                                              << "none"
                                              << "www" << false;
    // The pin adds to ordinary verification and does not replace it, so a matching leaf cannot
    // rescue a failed one.
    QTest::newRow("verification failed, pin matches") << false << "server"
                                                      << "server"
                                                      << "demo" << false;
    // The environment alone would accept here, so this row shows that a null certificate is
    // refused before the environment counts.
    QTest::newRow("no leaf, qa") << true << ""
                                 << "none"
                                 << "qa" << false;
}

void TestServerTrust::rule()
{
    QFETCH(bool, passed);
    QFETCH(QString, leaf);
    QFETCH(QString, pin);
    QFETCH(QString, environment);
    QFETCH(bool, accepted);
    const QSslCertificate cert = leaf.isEmpty() ? QSslCertificate() : devCertificate(leaf + ".crt");
    QCOMPARE(ServerTrust::accepts(passed, cert, pinOf(pin), environment), accepted);
}

void TestServerTrust::pinnedCertificateBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("matchesServer");

    // DER and PEM files of one certificate must give the same bytes, or a pin would depend on how
    // its file was saved.
    QTest::newRow("DER file") << devCertPath("server.der") << true;
    QTest::newRow("PEM file") << devCertPath("server.crt") << true;
    QTest::newRow("other certificate") << devCertPath("other-server.crt") << false;
    QTest::newRow("missing file") << m_dir.filePath("missing.der") << false;
    QTest::newRow("not a certificate") << devCertPath("server.key") << false;
    QTest::newRow("no file named") << QString() << false;
}

void TestServerTrust::pinnedCertificateBytes()
{
    QFETCH(QString, file);
    QFETCH(bool, matchesServer);
    // The expected warnings have to be registered before the call. QTest also fails the row if
    // such a warning does not come, so a silent failure would be noticed. The row without a file
    // name expects no warning.
    if (file.endsWith("missing.der"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
    if (file.endsWith(".key"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("holds no certificate"));
    const QByteArray bytes = ServerTrust::pinnedCertificateBytes(file);
    QCOMPARE(bytes == devCertificate("server.crt").toDer(), matchesServer);
    // Picks the rows that must give nothing: the missing file, the empty name and the key.
    // "other-server.crt" contains "server." and is passed over, because it holds a real
    // certificate whose bytes are merely different.
    if (!file.contains("server.") || file.endsWith(".key"))
        QVERIFY(bytes.isEmpty());
}

void TestServerTrust::againstServers_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("accepted");

    for (const char *env : {"www", "qa", "QA", "demo"}) {
        // Lower-casing makes QA count as known, which leaves demo as the one environment here
        // where the pin decides.
        const bool known = QByteArray(env).toLower() == "www" || QByteArray(env).toLower() == "qa";
        QTest::addRow("dev CA, no pin, %s", env) << "server"
                                                 << "none" << env << known;
        QTest::addRow("dev CA, pinned leaf, %s", env) << "server"
                                                      << "server" << env << true;
        QTest::addRow("dev CA, other pin, %s", env) << "server"
                                                    << "other-server" << env << known;
        // A certificate from an unrelated CA never passes, not even when it is the pinned one.
        QTest::addRow("unrelated CA, no pin, %s", env) << "other-server"
                                                       << "none" << env << false;
        QTest::addRow("unrelated CA, pinned, %s", env) << "other-server"
                                                       << "other-server" << env << false;
    }
}

void TestServerTrust::againstServers()
{
    QFETCH(QString, served);
    QFETCH(QString, pin);
    QFETCH(QString, environment);
    QFETCH(bool, accepted);

    refservice::Server *server = (served == "server" ? m_devServer : m_otherServer)->server();
    server->clearRequests();
    HttpRequest request;
    request.url = QUrl(server->baseUrl() + "/Services/GetTeamReport");
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // This is the CA behind the dev server's certificate. The other server's certificate does not
    // chain to it and so fails ordinary verification.
    request.extraCaCertificates = {devCertificate("ca.crt")};
    const QByteArray pinned = pinOf(pin);
    // Passing true says that verification has already succeeded. For the unrelated CA under www
    // this rule would accept, yet the row expects a refusal, so that refusal has to come from the
    // TLS verification and not from the hook.
    request.trustHook = [pinned, environment](const QSslCertificate &leaf, const QString &) {
        return ServerTrust::accepts(true, leaf, pinned, environment);
    };
    int calls = 0;
    HttpResponse seen;
    HttpCall::send(request, nullptr, [&](const HttpResponse &r) {
        ++calls;
        seen = r;
    });
    QTRY_COMPARE(calls, 1);
    QCOMPARE(!seen.transportError, accepted);
    QCOMPARE(seen.body, accepted ? QByteArray("[1]") : QByteArray());
    // A refused connection must end before the HTTP request is sent; it is not enough to throw the
    // answer away.
    QCOMPARE(server->requests().size(), accepted ? 1 : 0);
}

void TestServerTrust::buildRule()
{
    // Whatever the build's environment, a verified leaf equal to the pinned file is accepted and
    // a failed verification is refused.
    BuildSettings settings = BuildSettings::instance();
    // The calls below take neither pin nor environment, so the pin has to be in the settings
    // before they run.
    settings.pinnedCertificate = devCertPath("server.der");
    BuildSettings::setInstance(settings);
    QVERIFY(ServerTrust::URLSession_didReceiveChallenge_completionHandler(true, devCertificate("server.crt")));
    QVERIFY(ServerTrust::hook()(devCertificate("server.crt"), "127.0.0.1"));
    // Registered right before the refusal that logs it; the two accepted calls above are expected
    // to stay silent.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused by the trust rule"));
    QVERIFY(!ServerTrust::URLSession_didReceiveChallenge_completionHandler(false, devCertificate("server.crt")));
}

QTEST_MAIN(TestServerTrust)
#include "tst_servertrust.moc"
