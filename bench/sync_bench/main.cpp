// The sync benchmark: whole data downloads (requests, data files, import) against the reference
// service's generated data, each beside the floor measured in the same process: the same answers
// fetched by a bare client loop, the same bytes parsed by QJsonDocument, the PBKDF2 cost of the
// files, and the same rows inserted by a bare prepared statement in one transaction. Three runs
// (SYNC_BENCH_RUNS), each into a new store; the figures are the median run's. The service runs in
// a child process, so the memory and CPU figures are the client's alone.

#include "app/AppState.h"
#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"
#include "app/datafile/EncryptedDataFile.h"
#include "app/security/KTRCrypter.h"
#include "app/store/PersistentStack.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpSession.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreValues.h"
#include "refservice/Server.h"
#include "sync/download/AllocationMapper.h"
#include "sync/download/DataDownload.h"
#include "sync/download/FreedMemory.h"
#include "sync/download/ImportMapping.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The development secrets of config/, as the tests read them; the reference service's demo client matches them.
const Secrets kSecrets = [] {
    QFile file(QStringLiteral(PILLBAY_SOURCE_ROOT "/config/secrets.dev.json"));
    return file.open(QIODevice::ReadOnly) ? Secrets::fromJson(file.readAll()) : Secrets{};
}();
const QString kPass = kSecrets.storagePassPhrase;
const QString kClientKey = kSecrets.clientKeys.value(QStringLiteral("demo"));

double seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QString cert(const char *file)
{
    return QStringLiteral(PILLBAY_DEV_CERT_DIR "/") + QLatin1String(file);
}

// The local floor of the checks and the import's reading: every answer parsed once.
qint64 parseFloor(const QHash<QString, QByteArray> &bodies)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype elements = 0;
    for (const QByteArray &body : bodies) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        elements += doc.isArray() ? doc.array().size() : doc.object().size();
    }
    const qint64 ns = clock.nsecsElapsed();
    if (elements == 0)
        std::printf("  (no element parsed)\n");
    return ns;
}

// The UI thread's responsiveness: a timer every 5 ms; the gaps between its ticks.
class TickProbe
{
public:
    void start()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gaps.push_back(now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        m_gaps.push_back(m_clock.nsecsElapsed() - m_last);
    }
    double longestMs() const
    {
        return m_gaps.empty() ? 0 : double(*std::max_element(m_gaps.begin(), m_gaps.end())) / 1e6;
    }
    double percentileMs(double p) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<qint64> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
        return double(sorted[at]) / 1e6;
    }
    size_t ticks() const { return m_gaps.size(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<qint64> m_gaps;
};

// The bare client: one QNetworkAccessManager, the same POSTs, one after another.
qint64 bareFetch(const QString &baseUrl, const QString &cookie, const QByteArray &clientBody,
                 QHash<QString, QByteArray> *bodies)
{
    QNetworkAccessManager manager;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(cert("ca.crt"));
    QElapsedTimer clock;
    clock.start();
    for (const DataKind &entry : downloadList(true)) {
        if (entry.path == QLatin1String("Pop_HCP"))
            continue;
        QNetworkRequest request(QUrl(baseUrl + QLatin1Char('/') + entry.path));
        request.setSslConfiguration(tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Cookie", cookie.toUtf8());
        QNetworkReply *reply = manager.post(request, entry.sendsClientId ? clientBody : QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (qEnvironmentVariableIsSet("SYNC_BENCH_EACH"))
            std::printf("  bare %s %.3f s\n", qPrintable(entry.path), double(clock.nsecsElapsed()) / 1e9);
        bodies->insert(entry.kind, reply->readAll());
        reply->deleteLater();
    }
    return clock.nsecsElapsed();
}

// The key derivations the run made, counted by the data files' code: two per file whose keys were
// not known yet (the import reads the files back with the keys the download derived for them).
qint64 pbkdf2Floor(int derivations)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < derivations; ++i)
        Crypto::pbkdf2HmacSha1(kPass.toUtf8(), QByteArray(8, char(i)), 10000, 32);
    return clock.nsecsElapsed();
}

// The rows one import writes, mapped beforehand (not timed), by table.
struct BareTable
{
    QString name;
    QString entity; // the store's table the import writes these rows to
    QList<ImportRow> rows;
};

QList<BareTable> rowsOf(const QHash<QString, QByteArray> &bodies)
{
    const auto array = [&](const char *kind) { return QJsonDocument::fromJson(bodies.value(kind)).array(); };
    const auto object = [&](const char *kind) { return QJsonDocument::fromJson(bodies.value(kind)).object(); };
    const ImportMapping::Encipher none = [](const QString &t) { return std::optional<QString>(t); };
    QList<BareTable> tables;
    BareTable hcp{"hcp", "HealthCareProfessional", {}}, orders{"orders", "Order", {}},
        lines{"lines", "OrderLineItem", {}};
    for (const QJsonValue &v : array("HCP"))
        if (auto row = ImportMapping::hcpRow(v.toObject()))
            hcp.rows.append(*row);
    const QDateTime now = QDateTime::currentDateTime();
    for (const char *kind : {"ORDER", "DISB"}) {
        const bool disbursement = QByteArray(kind) == "DISB";
        for (const QJsonValue &v : array(kind)) {
            orders.rows.append(disbursement ? ImportMapping::disbursementRow(v.toObject())
                                            : ImportMapping::orderRow(v.toObject()));
            for (const QJsonObject &l : ImportMapping::lineItems(v.toObject()))
                lines.rows.append(ImportMapping::orderLineRow(l, disbursement, now));
        }
    }
    tables << hcp << orders << lines;
    BareTable products{"products", "Product", {}}, territories{"territories", "Territory", {}},
        fsas{"fsas", "TerritoryFSA", {}}, lots{"lots", "RepInventory", {}},
        allocations{"allocations", "Allocation", {}}, header{"header", "AllocationHeader", {}}, rep{"rep", "Rep", {}};
    for (const QJsonValue &v : array("PRODUCT"))
        products.rows.append(ImportMapping::productRow(v.toObject()));
    for (const QJsonValue &v : array("TERR"))
        territories.rows.append(ImportMapping::territoryRow(v.toObject()));
    for (const QJsonValue &v : array("FSA"))
        fsas.rows.append(ImportMapping::fsaRow(v.toObject()));
    for (const QJsonValue &v : array("REPINV"))
        lots.rows.append(ImportMapping::repInventoryRow(v.toObject()));
    for (const QJsonObject &a : AllocationMapper::select(object("ALLOC")).allocations)
        allocations.rows.append(AllocationMapper::allocationRow(a, AllocationMapper::Fields::OrderEntry));
    header.rows.append(ImportMapping::allocationHeaderRow(object("ALLOC"), none));
    rep.rows.append(ImportMapping::repRow(object("USER"), none));
    tables << products << territories << fsas << lots << allocations << header << rep;
    return tables;
}

void bindValue(SQLite::Statement &insert, int index, const QVariant &v)
{
    if (!v.isValid())
        insert.bind(index);
    else if (v.typeId() == QMetaType::LongLong)
        insert.bind(index, static_cast<int64_t>(v.toLongLong()));
    else if (v.typeId() == QMetaType::Double)
        insert.bind(index, v.toDouble());
    else if (v.typeId() == QMetaType::QDateTime)
        insert.bind(index, static_cast<int64_t>(v.toDateTime().toMSecsSinceEpoch()));
    else
        insert.bind(index, v.toString().toStdString());
}

// The same rows inserted by bare prepared statements into a store the app's own schema made: its
// tables and the indexes its lists and searches read, which the import keeps up as it writes. One
// statement a table, every row in one transaction.
qint64 storeInsert(const QString &directory, const QList<BareTable> &tables, int *rowCount)
{
    QString path;
    {
        PersistentStack stack(directory);
        path = stack.managedObjectContext()->persistentStoreCoordinator()->storePath();
    }
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA journal_mode=WAL");
    // Every row's values by column, laid out beforehand (not timed), as the bare tables' are.
    QList<QStringList> columnsOf;
    QList<QList<QList<int>>> placesOf;
    for (const BareTable &t : tables) {
        QHash<QString, int> index;
        QStringList columns;
        QList<QList<int>> places;
        for (const ImportRow &r : t.rows) {
            QList<int> place;
            for (const auto &[attribute, value] : r) {
                auto it = index.constFind(attribute);
                if (it == index.constEnd()) {
                    it = index.insert(attribute, int(columns.size()));
                    columns.append(attribute);
                }
                place.append(*it);
            }
            places.append(place);
        }
        columnsOf.append(columns);
        placesOf.append(places);
    }
    QElapsedTimer clock;
    clock.start();
    SQLite::Transaction transaction(db);
    *rowCount = 0;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const QStringList &columns = columnsOf.at(t);
        if (columns.isEmpty())
            continue;
        QStringList quoted;
        QStringList marks;
        for (const QString &c : columns) {
            quoted << StoreValues::quoted(c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(StoreValues::quoted(tables.at(t).entity), quoted.join(QLatin1String(", ")),
                                     marks.join(QLatin1String(", ")));
        SQLite::Statement insert(db, sql.toStdString());
        const QList<ImportRow> &rows = tables.at(t).rows;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            insert.clearBindings();
            const QList<int> &place = placesOf.at(t).at(r);
            for (qsizetype v = 0; v < rows.at(r).size(); ++v)
                bindValue(insert, place.at(v) + 1, rows.at(r).at(v).second);
            insert.exec();
            insert.reset();
            ++*rowCount;
        }
    }
    transaction.commit();
    return clock.nsecsElapsed();
}

qint64 bareInsert(const QString &path, const QList<BareTable> &tables, int *rowCount)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    for (const BareTable &t : tables) {
        int columns = 0;
        for (const ImportRow &r : t.rows)
            columns = qMax(columns, int(r.size()));
        QString sql = "CREATE TABLE " + t.name + " (id INTEGER PRIMARY KEY";
        for (int c = 0; c < columns; ++c)
            sql += QStringLiteral(", c%1").arg(c);
        db.exec((sql + ")").toStdString());
    }
    QElapsedTimer clock;
    clock.start();
    SQLite::Transaction transaction(db);
    *rowCount = 0;
    for (const BareTable &t : tables) {
        int columns = 0;
        for (const ImportRow &r : t.rows)
            columns = qMax(columns, int(r.size()));
        QString sql = "INSERT INTO " + t.name + " VALUES (NULL";
        for (int c = 0; c < columns; ++c)
            sql += QStringLiteral(", ?");
        SQLite::Statement insert(db, (sql + ")").toStdString());
        for (const ImportRow &r : t.rows) {
            for (int c = 0; c < columns; ++c)
                bindValue(insert, c + 1, c < r.size() ? r.at(c).second : QVariant());
            insert.exec();
            insert.reset();
            ++*rowCount;
        }
    }
    transaction.commit();
    return clock.nsecsElapsed();
}

// One local floor: the answers parsed, the key derivations, the rows inserted bare.
struct Floor
{
    qint64 parseNs = 0;
    qint64 pbkdf2Ns = 0;     // kFloorDerivations of them
    qint64 insertNs = 0;     // into the store's own tables and indexes: the floor's
    qint64 bareTablesNs = 0; // into tables of bare columns without an index: beside it
    int rows = 0;

    static Floor meanOf(const Floor &a, const Floor &b)
    {
        return {(a.parseNs + b.parseNs) / 2, (a.pbkdf2Ns + b.pbkdf2Ns) / 2, (a.insertNs + b.insertNs) / 2,
                (a.bareTablesNs + b.bareTablesNs) / 2, b.rows};
    }
};

// The key derivations a floor times; the run's own count scales it.
constexpr int kFloorDerivations = 10;

// One download and the floor set beside it.
struct Pass
{
    qint64 fetchBeforeNs = 0;
    qint64 fetchAfterNs = 0;
    qint64 totalNs = 0;
    qint64 networkNs = 0;
    qint64 downloadEndNs = 0;
    int derivations = 0;
    DownloadSummary summary;
    Floor floor;

    qint64 appSideNs() const { return totalNs - networkNs; }
    // The floor's derivations scaled to the run's own count.
    qint64 pbkdf2Ns() const { return floor.pbkdf2Ns * derivations / kFloorDerivations; }
    qint64 localFloorNs() const { return floor.parseNs + pbkdf2Ns() + floor.insertNs; }
    double appRatio() const { return double(appSideNs()) / double(qMax<qint64>(1, localFloorNs())); }
};

// The run, as the sync screen starts it, into a new store of its own (a first sync).
bool runDownload(const QString &directory, const QString &baseUrl, const QString &cookie, const KTRCrypter &crypter,
                 TickProbe *ui, Pass *pass)
{
    QDir().mkpath(directory);
    PersistentStack stack(QDir(directory).filePath(QStringLiteral("store")));
    AppState state;
    UserDefaults defaults(QDir(directory).filePath(QStringLiteral("defaults.ini")));
    ImportServices services;
    services.context = stack.managedObjectContext();
    services.state = &state;
    services.defaults = &defaults;
    services.encipher = [crypter](const QString &t) { return crypter.encipher(t); };
    DataDownload::Hooks hooks;
    hooks.deepCheck = [](std::function<void(bool)> done) { done(true); };
    hooks.sessionCookie = [cookie] { return cookie; };
    hooks.decipher = [crypter](const QString &t) { return crypter.decipher(t); };
    DataDownload download(services, hooks);

    std::atomic<qint64> networkNs{0};
    download.setTransport([&networkNs](const DownloadRequest &request) {
        QElapsedTimer t;
        t.start();
        DownloadReply reply = sendDownloadRequest(request);
        networkNs += t.nsecsElapsed();
        if (qEnvironmentVariableIsSet("SYNC_BENCH_EACH"))
            std::printf("  %s %.3f s\n", qPrintable(request.url.path()), seconds(t.nsecsElapsed()));
        return reply;
    });
    QElapsedTimer clock;
    qint64 downloadEnd = 0;
    QObject::connect(&download, &DataDownload::progressChanged, [&](const QString &label, const QString &) {
        if (label == QLatin1String("Downloading info"))
            downloadEnd = clock.nsecsElapsed();
    });
    DownloadSettings run;
    run.globalBaseUrl = baseUrl;
    run.globalClientId = kClientKey;
    run.globalClientOptionCanDisburse = QStringLiteral("YES");
    run.storagePivot = kPass;
    run.documentsDirectory = directory;

    QEventLoop loop;
    QObject::connect(&download, &DataDownload::finished, &loop, &QEventLoop::quit);
    const int derivationsBefore = EncryptedDataFile::keyDerivations();
    if (ui)
        ui->start();
    clock.start();
    download.manualReload(run);
    loop.exec();
    pass->totalNs = clock.nsecsElapsed();
    if (ui)
        ui->stop();
    pass->networkNs = networkNs;
    pass->downloadEndNs = downloadEnd;
    pass->derivations = EncryptedDataFile::keyDerivations() - derivationsBefore;
    pass->summary = download.lastSummary();
    const DownloadSummary &summary = pass->summary;
    if (summary.interrupted || summary.endedSession || summary.storeFailed || !summary.loadErrorMsg.isEmpty()) {
        std::fprintf(stderr, "the run did not complete (%s%s)\n", qPrintable(summary.loadErrorMsg.join(", ")),
                     summary.storeFailed ? " the store did not take what was received" : "");
        return false;
    }
    // A run is timed only if the store holds what it received.
    const qsizetype hcps = stack.managedObjectContext()->count(FetchRequest(QStringLiteral("HealthCareProfessional")));
    if (hcps != summary.counters.tot_hcp || hcps == 0) {
        std::fprintf(stderr, "the store holds %lld HCPs of the %d received\n", static_cast<long long>(hcps),
                     summary.counters.tot_hcp);
        return false;
    }
    return true;
}

// A local floor: the answers parsed, the key derivations, the rows (mapped beforehand) inserted by
// bare statements into a new store of the app's schema and, beside it, into bare tables without an
// index. A run's floor is the mean of one measured just before it and one just after it (the first
// run's: after it only), so that a change of the machine's speed during the run moves the floor
// with it.
Floor measureFloor(const QHash<QString, QByteArray> &bodies, const QList<BareTable> &rows, const QString &barePath)
{
    const QString storeDirectory = barePath + QStringLiteral(".store");
    const auto removeBare = [&] {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(barePath + QLatin1String(suffix));
        QDir(storeDirectory).removeRecursively();
    };
    Floor floor;
    floor.parseNs = parseFloor(bodies);
    floor.pbkdf2Ns = pbkdf2Floor(kFloorDerivations);
    removeBare();
    int bareRows = 0;
    floor.bareTablesNs = bareInsert(barePath, rows, &bareRows);
    floor.insertNs = storeInsert(storeDirectory, rows, &floor.rows);
    removeBare();
    return floor;
}

// The child: the reference service with the benchmark's data; it writes its address and the rep's
// session cookie to `ready` and serves until `stop` closes (the parent's exit).
int serve(int argc, char **argv, int ready, int stop)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    refservice::Server::Options options;
    options.certFile = cert("server.crt");
    options.keyFile = cert("server.key");
    // Territories alternate between the two reps: six give the benchmark's rep three.
    options.generate.hcps = 40000;
    options.generate.orders = 5000;
    options.generate.lines = 3;
    options.generate.products = 1000;
    options.generate.territories = 6;
    options.generate.allocations = 400;
    options.generate.fsas = 1000;
    options.generate.lots = 500;
    options.generate.seed = 20240601;
    std::printf("generating the service's data...\n");
    std::fflush(stdout);
    refservice::ServerThread server(options);
    if (!server.start(0)) {
        std::fprintf(stderr, "the reference service did not start: %s\n", qPrintable(server.server()->errorString()));
        return 1;
    }
    const QByteArray hello = server.server()->baseUrl().toUtf8() + '\n'
                             + server.server()->createSession(QStringLiteral("jsmith")).toUtf8() + '\n';
    if (write(ready, hello.constData(), size_t(hello.size())) != hello.size())
        return 1;
    close(ready);
    char byte = 0;
    while (read(stop, &byte, 1) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The app's own allocator settings, made as its start makes them.
    FreedMemory::configure();
    if (!kSecrets.isValid() || kClientKey.isEmpty()) {
        std::fprintf(stderr, "no development secrets in %s\n", PILLBAY_SOURCE_ROOT "/config/secrets.dev.json");
        return 1;
    }
    int ready[2];
    int stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0)
        return 1;
    std::fflush(stdout);
    const pid_t service = fork();
    if (service < 0)
        return 1;
    if (service == 0) {
        close(ready[0]);
        close(stop[1]);
        return serve(argc, argv, ready[1], stop[0]);
    }
    close(ready[1]);
    close(stop[0]);
    QByteArray hello;
    char chunk[512];
    for (ssize_t n; (n = read(ready[0], chunk, sizeof chunk)) > 0;)
        hello.append(chunk, n);
    close(ready[0]);
    const QList<QByteArray> lines = hello.split('\n');
    if (lines.size() < 2 || lines.at(1).isEmpty()) {
        std::fprintf(stderr, "the reference service did not start\n");
        waitpid(service, nullptr, 0);
        return 1;
    }
    const QString baseUrl = QString::fromUtf8(lines.at(0));
    const QString cookie = QString::fromUtf8(lines.at(1));

    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;

    BuildSettings settings = BuildSettings::instance();
    settings.extraCaCertificates = {cert("ca.crt")};
    BuildSettings::setInstance(settings);
    // A rep signs in before a sync, and that call has read the system's trusted CAs beside the
    // build's (once a process): the first run does not wait for them, as a rep's first sync does not.
    HttpSession::baseConfiguration(QSslCertificate::fromPath(cert("ca.crt")));
    const long startRssMb = peakRssMb();

    const KTRCrypter crypter(kSecrets.storagePassPhrase, kSecrets.cipherIV);
    const QByteArray clientBody =
        "{\"clientId\":\"" + crypter.decipher(kClientKey).value_or(QString()).toUtf8() + "\"}";

    // The machine's speed moves over seconds (other work, a shared host): each run is set beside a
    // bare client loop just before it and local floors just before and after it, and the figures
    // are the median run's.
    const int asked = qEnvironmentVariableIntValue("SYNC_BENCH_RUNS");
    const int runs = asked > 0 ? asked : 3;
    // The answers the floors parse and insert, fetched after the first run (the first run meets the
    // service as a rep's first sync does, and holds nothing of the benchmark's beside it), and their
    // rows, mapped once.
    QHash<QString, QByteArray> bodies;
    QList<BareTable> bareRows;
    std::vector<Pass> passes;
    TickProbe ui;
    long runPeakRssMb = 0;
    const QString bare = dir.filePath(QStringLiteral("bare.sqlite"));
    for (int r = 0; r < runs; ++r) {
        Pass pass;
        std::printf("run %d of %d...\n", r + 1, runs);
        std::fflush(stdout);
        Floor before;
        if (r > 0)
            before = measureFloor(bodies, bareRows, bare);
        QHash<QString, QByteArray> fetched;
        pass.fetchBeforeNs = bareFetch(baseUrl, cookie, clientBody, &fetched);
        fetched.clear();
        if (!runDownload(dir.filePath(QStringLiteral("run%1").arg(r)), baseUrl, cookie, crypter, r == 0 ? &ui : nullptr,
                         &pass))
            return 1;
        if (r == 0) {
            runPeakRssMb = peakRssMb();
            pass.fetchAfterNs = bareFetch(baseUrl, cookie, clientBody, &bodies);
            bareRows = rowsOf(bodies);
        }
        const Floor after = measureFloor(bodies, bareRows, bare);
        pass.floor = Floor::meanOf(r > 0 ? before : after, after);
        std::printf("  app side %.3f s (import %.3f s), local floor %.3f s (parse %.3f, PBKDF2 %.3f, inserts %.3f): "
                    "%.2f\n",
                    seconds(pass.appSideNs()), seconds(pass.totalNs - pass.downloadEndNs), seconds(pass.localFloorNs()),
                    seconds(pass.floor.parseNs), seconds(pass.pbkdf2Ns()), seconds(pass.floor.insertNs),
                    pass.appRatio());
        passes.push_back(pass);
    }
    const Pass first = passes.front();
    std::vector<Pass> byRatio = passes;
    std::sort(byRatio.begin(), byRatio.end(), [](const Pass &a, const Pass &b) { return a.appRatio() < b.appRatio(); });
    const Pass &median = byRatio.at(byRatio.size() / 2);
    const qint64 totalNs = median.totalNs;
    const qint64 networkNs = median.networkNs;
    const qint64 downloadEnd = median.downloadEndNs;
    const qint64 fetchBeforeNs = median.fetchBeforeNs;
    const qint64 fetchNs = first.fetchAfterNs;
    const qint64 parseNs = median.floor.parseNs;
    const qint64 pbkdf2Ns = median.pbkdf2Ns();
    const qint64 insertNs = median.floor.insertNs;
    const int runDerivations = median.derivations;
    const int rows = median.floor.rows;
    const qint64 floorNs = fetchBeforeNs + pbkdf2Ns + insertNs;
    const qint64 localFloorNs = median.localFloorNs();
    const qint64 appSideNs = median.appSideNs();
    const DownloadSummary &summary = first.summary;

    qint64 answerBytes = 0;
    for (const QByteArray &b : bodies)
        answerBytes += b.size();
    const ImportCounters &c = summary.counters;
    std::printf(
        "\ndata: %d HCPs, %d orders, %d disbursements, %d products, %d territories, %d allocations (last territory), "
        "%d lots; %.1f MB of answers; %d rows\n",
        c.tot_hcp, c.tot_orders, c.tot_disb, c.tot_prod, c.tot_terr, c.tot_alloc, c.tot_repinv,
        double(answerBytes) / 1e6, rows);
    std::printf("\nthe median run of %d (DataDownload), beside its own floor\n", runs);
    std::printf("  requests (network)        %8.3f s\n", seconds(networkNs));
    std::printf("  checks, files written     %8.3f s\n", seconds(downloadEnd - networkNs));
    std::printf("  import (files read, store)%8.3f s\n", seconds(totalNs - downloadEnd));
    std::printf("  total                     %8.3f s\n", seconds(totalNs));
    std::printf("  app side (all but network)%8.3f s\n", seconds(appSideNs));
    std::printf("  key derivations made      %8d (the floor counts as many)\n", runDerivations);
    std::printf("\nfloor (same process, beside the median run)\n");
    std::printf("  bare client loop, before  %8.3f s  (%.1f MB/s)\n", seconds(fetchBeforeNs),
                double(answerBytes) / 1e6 / seconds(fetchBeforeNs));
    std::printf("  bare client loop, after   %8.3f s  (%.1f MB/s)\n", seconds(fetchNs),
                double(answerBytes) / 1e6 / seconds(fetchNs));
    std::printf("  QJsonDocument parse       %8.3f s\n", seconds(parseNs));
    std::printf("  PBKDF2 (%d derivations)   %8.3f s\n", runDerivations, seconds(pbkdf2Ns));
    std::printf("  bare prepared inserts     %8.3f s  (the store's tables and indexes; %.3f s into bare tables "
                "without an index)\n",
                seconds(insertNs), seconds(median.floor.bareTablesNs));
    std::printf("  floor (loop, PBKDF2, inserts)%5.3f s\n", seconds(floorNs));
    std::printf("  local floor (parse, PBKDF2, inserts)%6.3f s\n", seconds(localFloorNs));
    // Every figure printed with a target counts in the last line.
    int figures = 0;
    int withinTarget = 0;
    const auto target = [&](bool met) {
        ++figures;
        withinTarget += met ? 1 : 0;
        return met ? "" : "  OVER TARGET";
    };
    std::printf("\nratio total / floor         %8.2f\n", double(totalNs) / double(floorNs));
    std::printf("ratio app side / local floor, each run:");
    for (const Pass &pass : passes)
        std::printf(" %.2f", pass.appRatio());
    std::printf("\n");
    const double networkRatio = double(networkNs) / double(fetchBeforeNs);
    std::printf("ratio network / bare client before the run %.2f (target <= 1.30)%s\n", networkRatio,
                target(networkRatio <= 1.30));
    std::printf("ratio network / bare client after the first run %.2f\n", double(first.networkNs) / double(fetchNs));
    const double appRatio = double(appSideNs) / double(localFloorNs);
    std::printf("ratio app side / local floor%8.2f (target <= 1.50)%s\n", appRatio, target(appRatio <= 1.50));
    std::printf("peak resident memory (first run) %3ld MB (%ld MB before the run; target <= 150)%s\n", runPeakRssMb,
                startRssMb, target(runPeakRssMb <= 150));
    std::printf("UI thread, 5 ms timer, first run: longest gap %.1f ms, 99th percentile %.1f ms over %zu ticks (target "
                "longest <= 50)%s\n",
                ui.longestMs(), ui.percentileMs(0.99), ui.ticks(), target(ui.longestMs() <= 50));
    std::printf("\n%d of %d figures within target\n", withinTarget, figures);
    close(stop[1]);
    waitpid(service, nullptr, 0);
    return 0;
}
