// pillbay-refservice: the reference service as a program, for the demo and for scripts.
#include "refservice/Server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <cstdio>

using namespace refservice;

namespace {

// Ties an option's name to the member it sets through a pointer to member, so one loop in main can
// parse and store all the counts.
struct CountOption
{
    const char *name;
    int GeneratorCounts::*field;
    const char *what;
};

// A row's place matters: main builds its options in this order and later uses the same index for
// both lists. A new count needs only a row here.
const CountOption kCounts[] = {
    {"hcps", &GeneratorCounts::hcps, "HCPs in all"},
    {"orders", &GeneratorCounts::orders, "orders per rep"},
    {"lines", &GeneratorCounts::lines, "most line items per order"},
    {"products", &GeneratorCounts::products, "products"},
    {"territories", &GeneratorCounts::territories, "territories"},
    {"allocations", &GeneratorCounts::allocations, "allocations per territory"},
    {"fsas", &GeneratorCounts::fsas, "postal areas per territory"},
    {"lots", &GeneratorCounts::lots, "inventory lots per rep"},
};

// Gives back the exit code, so main can report and leave in one statement. The message goes to
// stderr, apart from the address line on stdout.
int fail(const QString &message)
{
    std::fprintf(stderr, "pillbay-refservice: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pillbay-refservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local HTTPS stand-in for the client firm's web service (tests and demo)."));
    parser.addHelpOption();
    const QString certDir = QStringLiteral(PILLBAY_DEV_CERT_DIR);
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                            QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."), QStringLiteral("FILE"),
                            certDir + QStringLiteral("/server.crt"));
    QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."), QStringLiteral("FILE"),
                           certDir + QStringLiteral("/server.key"));
    QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Dataset file written by --write-data."),
                            QStringLiteral("FILE"));
    QCommandLineOption writeData(QStringLiteral("write-data"), QStringLiteral("Write the dataset to FILE and exit."),
                                 QStringLiteral("FILE"));
    QCommandLineOption lifetime(QStringLiteral("session-lifetime"),
                                QStringLiteral("Seconds a session lives without use."), QStringLiteral("SECS"),
                                QStringLiteral("3600"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generator."), QStringLiteral("S"));
    QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral(
            "A fault: PATH:delay=MS,status=N,type=MIME,truncate,drop,count=N,body=TEXT (body last). Repeatable."),
        QStringLiteral("SPEC"));
    QCommandLineOption refuseOrders(
        QStringLiteral("refuse-orders"),
        QStringLiteral("Refuse orders that break these rules: allocation,maximum,stock,signature or all."),
        QStringLiteral("RULES"));
    parser.addOptions({port, cert, key, data, writeData, lifetime, seed, fault, refuseOrders});
    // Kept in a list of their own, since they are looked up by index after parsing.
    QList<QCommandLineOption> countOptions;
    for (const CountOption &c : kCounts)
        countOptions.append(QCommandLineOption(QString::fromLatin1(c.name),
                                               QStringLiteral("Generate: %1.").arg(QLatin1String(c.what)),
                                               QStringLiteral("N")));
    parser.addOptions(countOptions);
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // declared above.
    parser.process(app);

    Server::Options options;
    options.certFile = parser.value(cert);
    options.keyFile = parser.value(key);
    options.dataFile = parser.value(data);
    bool ok = false;
    // The default text "3600" takes the same path as a given value. A text that is no number
    // yields 0 with ok false.
    options.sessionLifetimeSecs = parser.value(lifetime).toInt(&ok);
    if (!ok || options.sessionLifetimeSecs < 1)
        return fail(QStringLiteral("--session-lifetime takes a whole number of seconds above 0"));
    for (int i = 0; i < countOptions.size(); ++i) {
        // A count that was not given is left as Options set it up, rather than overwritten with 0.
        if (!parser.isSet(countOptions[i]))
            continue;
        const int n = parser.value(countOptions[i]).toInt(&ok);
        if (!ok || n < 1)
            return fail(QStringLiteral("--%1 takes a whole number above 0").arg(QLatin1String(kCounts[i].name)));
        // For "--orders 40", i is 1 and this writes 40 to options.generate.orders.
        options.generate.*(kCounts[i].field) = n;
    }
    if (parser.isSet(seed)) {
        // Seed 0 is refused even though it parses, and the option has no default, so the seed is
        // touched only when given.
        options.generate.seed = parser.value(seed).toUInt(&ok);
        if (!ok || options.generate.seed == 0)
            return fail(QStringLiteral("--seed takes a whole number above 0"));
    }
    if (parser.isSet(refuseOrders)) {
        // An empty result means the text could not be read as rules; the program then stops rather
        // than start with other rules than asked for.
        const std::optional<OrderRules> rules = OrderRules::parse(parser.value(refuseOrders));
        if (!rules)
            return fail(QStringLiteral("--refuse-orders takes allocation, maximum, stock, signature or all"));
        options.orderRules = *rules;
    }
    // The 16-bit conversion is also the range check: 65535 passes, 70000 clears ok, and 0 passes
    // as the request for a free port.
    const quint16 listenPort = parser.value(port).toUShort(&ok);
    if (!ok)
        return fail(QStringLiteral("--port takes a port number"));

    // Comes after the checks above, so a bad port or seed stops this mode too. It returns before a
    // Server is made, and --fault is not read.
    if (parser.isSet(writeData)) {
        const Dataset d = options.generate.active() ? generateDataset(options.generate) : demoDataset();
        QFile out(parser.value(writeData));
        // The write runs only if the file opened, and a negative count means that it failed.
        // Truncating keeps the tail of a longer old file from following the new JSON.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(QJsonDocument(d.toJson()).toJson(QJsonDocument::Indented)) < 0)
            return fail(QStringLiteral("cannot write %1").arg(out.fileName()));
        return 0;
    }

    Server server(options);
    // Faults are set before listening starts, so they are in place for the first request. The
    // option may be repeated, and one unreadable spec stops the start.
    for (const QString &spec : parser.values(fault)) {
        QString path;
        Fault f;
        if (!parseFaultSpec(spec, &path, &f))
            return fail(QStringLiteral("cannot read the fault %1").arg(spec));
        server.setFault(path, f);
    }
    if (!server.listen(listenPort))
        return fail(server.errorString());
    // Printed only once listening has succeeded, so a script can take this line as the sign that
    // it may connect.
    std::printf("listening on %s\n", qPrintable(server.baseUrl()));
    // Output to a pipe is buffered in blocks and exec keeps running, so without the flush a
    // waiting script would not see the line.
    std::fflush(stdout);
    return app.exec();
}
