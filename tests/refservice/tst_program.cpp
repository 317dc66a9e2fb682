// The program pillbay-refservice, the generator and dataset files.
#include "TestClient.h"
#include "tst_suites.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace refservice;

namespace {

// Runs the service program as a child process and checks what can be seen from outside: the port
// line, the answers over HTTPS, the exit code for bad arguments and the data file it writes. Tests
// that talk to the child go one way: startProgram adds the development certificate and reads the
// port, a TestClient aimed at that port signs in for a cookie, and stop ends the child. The
// remaining tests call the generator and the Dataset JSON functions directly, or load a data file
// into a Server in this process. runProgramTests hands the class to QTest.
QStringList certArgs()
{
    return {"--cert", devCertPath("server.crt"), "--key", devCertPath("server.key")};
}

// Starts the program and reads the port from its first line; 0 when it does not come.
quint16 startProgram(QProcess &p, const QStringList &args)
{
    p.start(QStringLiteral(PILLBAY_REFSERVICE_EXE), args);
    if (!p.waitForStarted(5000))
        return 0;
    // The line may arrive in pieces, so output is gathered until a newline is there. Silence for
    // five seconds or the end of the program ends the loop as well, and the pattern below then
    // finds nothing.
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(5000))
        out += p.readAllStandardOutput();
    // The pattern is tied to the start of the output only, so the line must come first but may be
    // followed by others.
    const QRegularExpressionMatch m =
        QRegularExpression("^listening on https://127\\.0\\.0\\.1:(\\d+)\\n").match(QString::fromLatin1(out));
    // No listening socket has port 0, which leaves 0 free to mean failure.
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
}

void stop(QProcess &p)
{
    // A polite request comes first, and a kill only after five seconds. The last wait lets the
    // child end before its QProcess is destroyed, which would otherwise warn about a running
    // process.
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(2000);
}

// A set makes the comparison independent of the order of the HCPs. The postal code is joined on
// without a space, so two people of the same name stay apart if their codes differ.
QSet<QString> hcpNames(const Dataset &d)
{
    QSet<QString> names;
    for (const QJsonValue &h : d.hcps)
        names.insert(h.toObject().value("FirstName").toString() + ' ' + h.toObject().value("LastName").toString()
                     + h.toObject().value("PostalCode").toString());
    return names;
}

} // namespace

// A failing check leaves its test function before stop() is reached. The child is then killed by
// the destructor of QProcess.
class ProgramTests : public QObject
{
    Q_OBJECT

private slots:
    void printsPortAndAnswers()
    {
        QProcess p;
        // With port 0 on the command line the real number is known only from the printed line.
        const quint16 port = startProgram(p, QStringList{"--port", "0"} + certArgs());
        QVERIFY2(port != 0, p.readAllStandardError().constData());
        TestClient c(QStringLiteral("https://127.0.0.1:%1").arg(port));
        // This call goes out before any sign-in, so the image has to be served without a cookie.
        const TestClient::Reply probe = c.post("/Content/Images/Pillbay.png");
        QCOMPARE(probe.status, 200);
        // The hex escape ends before the P, which is no hex digit. The four bytes are the start of
        // the PNG signature.
        QVERIFY(probe.body.startsWith("\x89PNG"));
        QVERIFY(!c.signIn("jsmith", "Sample1!").isEmpty());
        stop(p);
    }

    void faultFromCommandLine()
    {
        QProcess p;
        // The fault names one path and count=1 limits it to one call: the first request gets 500,
        // the second is answered normally. The sign-in uses another path and does not use the
        // fault up.
        const quint16 port =
            startProgram(p, QStringList{"--fault", "Services/GetOrdersByRepId:status=500,count=1"} + certArgs());
        QVERIFY(port != 0);
        TestClient c(QStringLiteral("https://127.0.0.1:%1").arg(port));
        const QString cookie = c.signIn("mtremblay", "Sample2!");
        QCOMPARE(c.post("Services/GetOrdersByRepId", {}, cookie).status, 500);
        const TestClient::Reply second = c.post("Services/GetOrdersByRepId", {}, cookie);
        QCOMPARE(second.status, 200);
        QVERIFY(second.json().isArray());
        stop(p);
    }

    void orderRulesFromCommandLine()
    {
        QProcess p;
        const quint16 port = startProgram(p, QStringList{"--refuse-orders", "signature"} + certArgs());
        QVERIFY2(port != 0, p.readAllStandardError().constData());
        TestClient c(QStringLiteral("https://127.0.0.1:%1").arg(port));
        const QString cookie = c.signIn("mtremblay", "Sample2!");
        // HCP and product are taken from this rep's own data, so that the signature is the only
        // difference between the two orders sent below.
        const QJsonObject hcp =
            c.post("Services/GetActiveHcpsInARepsReach", {}, cookie).json().array().first().toObject();
        const int product = c.post("Services/GetAllocationByRepId", {}, cookie)
                                .json()
                                .object()
                                .value("Territories")
                                .toArray()
                                .first()
                                .toObject()
                                .value("Allocations")
                                .toArray()
                                .first()
                                .toObject()
                                .value("ProductId")
                                .toInt();
        QList<QPair<QString, QString>> values = orderValuesFor(hcp, "E1A1B2C3-0000-4000-8000-000000000001");
        // Built while the signature is still in the values, because the loop below empties it in
        // place through references.
        const QByteArray signedDoc = orderDocument(values, {{QString::number(product), "1", {}}});
        for (auto &[name, value] : values)
            if (name == "Signature")
                value.clear();
        // The unsigned order goes first and has the same id as the signed one. That the second is
        // created shows that the refused one left nothing in its way.
        const TestClient::Reply unsignedReply =
            c.post("Services/CreateOrder", orderDocument(values, {{QString::number(product), "1", {}}}), cookie);
        QVERIFY2(unsignedReply.body.contains("error"), unsignedReply.body.constData());
        const TestClient::Reply signedReply = c.post("Services/CreateOrder", signedDoc, cookie);
        QVERIFY2(signedReply.body.contains("created"), signedReply.body.constData());
        stop(p);
    }

    void refusesBadArguments_data()
    {
        // Each row holds only the arguments under test; the test itself adds a working certificate
        // and key.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unreadable fault") << QStringList{"--fault", "nonsense"};
        QTest::newRow("missing certificate") << QStringList{"--cert", "/nonexistent/server.crt"};
        QTest::newRow("zero count") << QStringList{"--hcps", "0"};
        QTest::newRow("lifetime not a number") << QStringList{"--session-lifetime", "soon"};
        QTest::newRow("unknown order rule") << QStringList{"--refuse-orders", "allocation,lots"};
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, args);
        QProcess p;
        QStringList all = certArgs();
        // The certificate row replaces the good pair instead of following it, so that --cert is
        // given once and the key stays valid.
        if (args.first() == "--cert")
            all.clear(), all << args << "--key" << devCertPath("server.key");
        else
            all << args;
        p.start(QStringLiteral(PILLBAY_REFSERVICE_EXE), all);
        // A program that accepted the arguments would go on listening and fail here after ten
        // seconds.
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        // Standard output is where a caller looks for the port line, so it has to stay empty on a
        // refusal.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    void generatorCounts()
    {
        // The counts all differ, so one used in the place of another shows up below.
        GeneratorCounts c;
        c.hcps = 120;
        c.products = 30;
        c.territories = 4;
        c.orders = 9;
        c.lots = 5;
        c.fsas = 3;
        c.allocations = 20;
        c.seed = 7;
        const Dataset d = generateDataset(c);
        QCOMPARE(d.hcps.size(), 120);
        QCOMPARE(d.products.size(), 30);
        QCOMPARE(d.territories.size(), 4);
        QCOMPARE(d.reps.size(), 2);
        // The reaches are added up: an HCP in both would count twice, one in neither not at all.
        int reach = 0;
        for (const Rep &r : d.reps) {
            QCOMPARE(r.territoryIds.size(), 2);
            QCOMPARE(r.inventory.size(), 5);
            reach += int(d.hcpsOf(r).size());
            // Only entries of kind Order count, and the number holds per rep: nine each, not nine
            // shared by the two.
            int orders = 0;
            for (const HeldOrder &o : d.orders)
                orders += o.kind == HeldOrder::Kind::Order && o.repUserName == r.userName ? 1 : 0;
            QCOMPARE(orders, 9);
        }
        QCOMPARE(reach, 120);
        for (const Territory &t : d.territories) {
            QCOMPARE(t.fsas.size(), 3);
            // The bounds accept 18 or 19 allocations per territory when 20 are asked for.
            QVERIFY(t.allocations.size() < 20 && t.allocations.size() >= 18);
        }
        // Four territories with three FSAs each give twelve different codes only if no two
        // territories share one.
        QSet<QString> fsas;
        for (const Territory &t : d.territories)
            for (const QJsonValue &f : t.fsas)
                fsas.insert(f.toObject().value("FSA").toString());
        QCOMPARE(fsas.size(), 12);
    }

    void generatorSeed()
    {
        GeneratorCounts a;
        a.hcps = 60;
        a.seed = 11;
        GeneratorCounts b = a;
        b.seed = 12;
        // The same moment is passed to each call, so that the seed is the only thing that differs.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(hcpNames(generateDataset(a, now)), hcpNames(generateDataset(a, now)));
        QVERIFY(hcpNames(generateDataset(a, now)) != hcpNames(generateDataset(b, now)));
        QVERIFY(!GeneratorCounts().active());
        QVERIFY(a.active());
    }

    void dataFileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("data.json");
        QProcess p;
        // With --write-data the program ends by itself, and it gets no certificate here.
        p.start(QStringLiteral(PILLBAY_REFSERVICE_EXE), {"--write-data", file, "--hcps", "30", "--seed", "5"});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);

        Server::Options o = devServerOptions();
        o.dataFile = file;
        Server s(o);
        QVERIFY2(s.listen(), qPrintable(s.errorString()));
        TestClient c(s.baseUrl());
        const QString smith = c.signIn("jsmith", "Sample1!");
        const QString tremblay = c.signIn("mtremblay", "Sample2!");
        const int hcps = int(c.post("Services/GetActiveHcpsInARepsReach", {}, smith).json().array().size()
                             + c.post("Services/GetActiveHcpsInARepsReach", {}, tremblay).json().array().size());
        QCOMPARE(hcps, 30);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Comparing parsed objects keeps spacing and key order out of the comparison.
        const QJsonObject written = QJsonDocument::fromJson(f.readAll()).object();
        const std::optional<Dataset> read = Dataset::fromJson(QJsonDocument(written).toJson());
        QVERIFY(read.has_value());
        QCOMPARE(read->toJson(), written);
        // The expected list is built from the file in file order, since the comparison of JSON
        // arrays depends on order.
        QJsonArray smithOrders;
        for (const QJsonValue &o : written.value("orders").toArray())
            if (o.toObject().value("rep") == "jsmith" && o.toObject().value("kind") == "order")
                smithOrders.append(o.toObject().value("order"));
        // Without this check two empty lists would pass as equal.
        QVERIFY(!smithOrders.isEmpty());
        QCOMPARE(c.post("Services/GetOrdersByRepId", {}, smith).json().array(), smithOrders);
    }

    // The demo, with its per-HCP allocations, survives a data file.
    void demoRoundTrip()
    {
        const Dataset demo = demoDataset(QDateTime::currentDateTime());
        QCOMPARE(demo.hcpAllocations.keys(), QList<QString>{"80101"});
        const std::optional<Dataset> read = Dataset::fromJson(QJsonDocument(demo.toJson()).toJson());
        QVERIFY(read.has_value());
        // Compared directly as well, because a field that toJson() left out would be missing on
        // both sides of the comparison below.
        QCOMPARE(read->hcpAllocations, demo.hcpAllocations);
        QCOMPARE(read->toJson(), demo.toJson());
    }

    void badDataFile_data()
    {
        // The first two rows are no JSON object at all; the other two are objects with one
        // unusable entry.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{oops");
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("rep without password") << QByteArray("{\"reps\":[{\"UserName\":\"x\"}]}");
        QTest::newRow("order of unknown kind") << QByteArray("{\"orders\":[{\"kind\":\"gift\"}]}");
    }

    void badDataFile()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes, so the server reads the whole content.
        f.close();
        Server::Options o = devServerOptions();
        o.dataFile = f.fileName();
        Server s(o);
        // The bad file is reported by listen(), not by the constructor. The message names the
        // file, and the port stays 0.
        QVERIFY(!s.listen());
        QVERIFY(s.errorString().contains("bad.json"));
        QCOMPARE(s.port(), quint16(0));
    }
};

int runProgramTests(int argc, char **argv)
{
    ProgramTests t;
    // qExec returns the number of failed tests, so 0 means that all passed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_program.moc"
