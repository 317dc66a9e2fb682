// The sliced import, reading one kind's file at a time, writes the same rows as the importers run
// whole one after another: a count and a checksum per entity over a generated data set.

#include "ImportFixture.h"

#include "platform/store/ManagedObjectModel.h"
#include "refservice/DemoData.h"
#include "refservice/Service.h"
#include "sync/download/DataImport.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);

struct EntitySum
{
    int count = 0;
    QByteArray checksum;
};

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QDateTime)
        return QString::number(v.toDateTime().toMSecsSinceEpoch());
    return v.toString();
}

// One row as text: its attributes, and for each to-one relationship the related row's attributes
// (store ids differ between two stores; what the row points at does not).
QString rowText(const ManagedObjectPtr &object)
{
    const EntityDescription &entity = object->entity();
    QStringList parts;
    for (int i = 0; i < entity.attributes().size(); ++i)
        parts << entity.attributes().at(i).name + QLatin1Char('=') + valueText(object->value(i));
    for (int r : entity.toOneRelationships()) {
        const QString name = entity.relationships().at(r).name;
        const ManagedObjectPtr related = object->object(name);
        QStringList target;
        if (related)
            for (int i = 0; i < related->entity().attributes().size(); ++i)
                target << valueText(related->value(i));
        parts << name + QLatin1String("->") + (related ? target.join(QLatin1Char('|')) : QStringLiteral("<none>"));
    }
    return parts.join(QLatin1Char(';'));
}

// Count and an order-free checksum of every entity of the store.
QHash<QString, EntitySum> sums(ImportFixture &f)
{
    QHash<QString, EntitySum> out;
    for (const EntityDescription &entity : f.context().model().entities()) {
        QStringList rows;
        for (const ManagedObjectPtr &o : f.rows(entity.name()))
            rows << rowText(o);
        std::sort(rows.begin(), rows.end());
        EntitySum sum;
        sum.count = int(rows.size());
        sum.checksum = QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
        out.insert(entity.name(), sum);
    }
    return out;
}

// The answers of the service for its first rep, written as this fixture's data files.
void writeAnswers(ImportFixture &f, const refservice::GeneratorCounts &counts)
{
    refservice::Service service(refservice::generateDataset(counts, kNow), 3600);
    const QString rep = QStringLiteral("jsmith");
    const QList<std::pair<const char *, const char *>> kinds{
        {"HCP", "/Services/GetActiveHcpsInARepsReach"},
        {"ORDER", "/Services/GetOrdersByRepId"},
        {"PRODUCT", "/Services/GetProductByUserId"},
        {"ALLOC", "/Services/GetAllocationByRepId"},
        {"USER", "/Services/GetUserById"},
        {"TERR", "/Services/GetTerritoriesByUserId"},
        {"FSA", "/Services/GetFSAByUserId"},
        {"DISB", "/Services/GetDisbursementsByRepId"},
        {"REPINV", "/Services/GetRepInventoryByRepId"},
    };
    for (const auto &[kind, path] : kinds) {
        const refservice::Answer answer = service.render(QLatin1String(path), rep);
        QCOMPARE(answer.status, 200);
        f.writeRawFile(QLatin1String(kind), answer.body);
    }
    const QByteArray clientBody = "{\"clientId\":\"" + refservice::demoClientId().toUtf8() + "\"}";
    const refservice::Answer client = service.handle("POST", QStringLiteral("/Services/GetClientById"), {}, clientBody);
    QCOMPARE(client.status, 200);
    f.writeRawFile(QStringLiteral("CLIENT"), client.body);
}

// The importers run whole, in the import order, each on the file's value.
void importWhole(ImportFixture &f, ImportCounters &counters)
{
    ImportServices s = f.services();
    s.now = [] { return kNow; };
    const ImportFiles files = readImportFiles(f.documents(), kFixturePass, true);
    for (const ImportStep &step : importOrder(true)) {
        const DataFileContent content = files.value(QLatin1String(step.kind));
        QCOMPARE(content.status, DataFileStatus::Ok);
        const QByteArray name(step.importer);
        if (name == "popAllocHdrData")
            DataImporters::popAllocHdrData(s, content.value.toObject());
        else if (name == "popHcpData")
            DataImporters::popHcpData(s, content.value.toArray(), counters);
        else if (name == "popOrderData")
            DataImporters::popOrderData(s, content.value.toArray(), counters);
        else if (name == "popProductData")
            DataImporters::popProductData(s, content.value.toArray(), counters);
        else if (name == "popClientData")
            DataImporters::popClientData(s, content.value.toObject());
        else if (name == "popAllocDetailData")
            DataImporters::popAllocDetailData(s, content.value.toObject(), counters);
        else if (name == "popRepData")
            DataImporters::popRepData(s, content.value.toObject());
        else if (name == "popTerrData")
            DataImporters::popTerrData(s, content.value.toArray(), counters);
        else if (name == "popFsaData")
            DataImporters::popFsaData(s, content.value.toArray());
        else if (name == "popRepInv")
            DataImporters::popRepInv(s, content.value.toArray(), counters);
        else if (name == "popDisbData")
            DataImporters::popDisbData(s, content.value.toArray(), counters);
        else
            QFAIL(name.constData());
    }
}

void importSliced(ImportFixture &f, ImportCounters &counters)
{
    ImportServices s = f.services();
    s.now = [] { return kNow; };
    DataImport import(s);
    QSignalSpy done(&import, &DataImport::finished);
    import.start(importFileReader(f.documents(), kFixturePass), true, counters);
    QVERIFY(done.wait(60000));
    QVERIFY(import.loadErrorMsg().isEmpty());
    counters = import.counters();
}

void addDraft(ImportFixture &f)
{
    f.insert(QStringLiteral("Order"), {{QStringLiteral("projectcode"), QStringLiteral("DRAFT")},
                                       {QStringLiteral("orderid"), QStringLiteral("D-1")}});
    QVERIFY(f.save());
}

} // namespace

class tst_ImportChecksum : public QObject
{
    Q_OBJECT
private slots:
    void sameRowsAsWholeImport_data();
    void sameRowsAsWholeImport();
    void readsEachKindOnceOffTheUiThread();
};

void tst_ImportChecksum::sameRowsAsWholeImport_data()
{
    QTest::addColumn<int>("hcps");
    QTest::addColumn<int>("orders");
    QTest::addColumn<bool>("twoRuns");
    QTest::addColumn<bool>("draft");
    // Several HCP saves and slices of every large kind; then a second run over the first, with a
    // draft that must stay.
    QTest::newRow("one run") << 2600 << 400 << false << false;
    QTest::newRow("second run over the first, with a draft") << 2600 << 400 << true << true;
    QTest::newRow("small set") << 12 << 5 << false << true;
}

void tst_ImportChecksum::sameRowsAsWholeImport()
{
    QFETCH(int, hcps);
    QFETCH(int, orders);
    QFETCH(bool, twoRuns);
    QFETCH(bool, draft);
    refservice::GeneratorCounts counts;
    counts.hcps = hcps;
    counts.orders = orders;
    counts.lines = 3;
    counts.products = 60;
    counts.territories = 4;
    counts.allocations = 30;
    counts.fsas = 20;
    counts.lots = 25;
    counts.seed = 77;

    ImportFixture whole;
    ImportFixture sliced;
    writeAnswers(whole, counts);
    writeAnswers(sliced, counts);
    if (draft) {
        addDraft(whole);
        addDraft(sliced);
    }
    ImportCounters wholeCounters;
    ImportCounters slicedCounters;
    for (int run = 0; run < (twoRuns ? 2 : 1); ++run) {
        importWhole(whole, wholeCounters);
        importSliced(sliced, slicedCounters);
    }

    const QHash<QString, EntitySum> expected = sums(whole);
    const QHash<QString, EntitySum> actual = sums(sliced);
    QVERIFY(expected.value(QStringLiteral("HealthCareProfessional")).count > 0);
    QVERIFY(expected.value(QStringLiteral("Order")).count > 0);
    QVERIFY(expected.value(QStringLiteral("Allocation")).count > 0);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(actual.value(it.key()).count == it->count, qPrintable(QStringLiteral("%1: %2 rows, expected %3")
                                                                           .arg(it.key())
                                                                           .arg(actual.value(it.key()).count)
                                                                           .arg(it->count)));
        QVERIFY2(actual.value(it.key()).checksum == it->checksum, qPrintable(it.key()));
    }
    if (draft)
        QCOMPARE(
            sliced.rows(QStringLiteral("Order"), Predicate::equals(QStringLiteral("orderid"), QStringLiteral("D-1")))
                .size(),
            1);
    QCOMPARE(slicedCounters.tot_hcp, wholeCounters.tot_hcp);
    QCOMPARE(slicedCounters.tot_orders, wholeCounters.tot_orders);
    QCOMPARE(slicedCounters.tot_disb, wholeCounters.tot_disb);
    QCOMPARE(slicedCounters.tot_alloc, wholeCounters.tot_alloc);
    QCOMPARE(slicedCounters.tot_repinv, wholeCounters.tot_repinv);
}

// The import opens each kind's file once, on a thread of its own, in the import order; a file that
// does not open gives its messages and the other kinds still import.
void tst_ImportChecksum::readsEachKindOnceOffTheUiThread()
{
    refservice::GeneratorCounts counts;
    counts.hcps = 30;
    counts.orders = 6;
    counts.territories = 2;
    counts.seed = 5;
    ImportFixture f;
    writeAnswers(f, counts);
    f.writeRawFile(QStringLiteral("PRODUCT"), "not json");

    struct Read
    {
        QString kind;
        bool onUiThread;
    };
    auto reads = std::make_shared<QList<Read>>();
    auto guard = std::make_shared<QMutex>();
    QThread *ui = QThread::currentThread();
    const ImportFileReader files = importFileReader(f.documents(), kFixturePass);
    DataImport import(f.services());
    QSignalSpy done(&import, &DataImport::finished);
    import.start(
        [=](const QString &kind) {
            {
                QMutexLocker lock(guard.get());
    reads->append({kind, QThread::currentThread() == ui});
}
return files(kind);
},
        true, ImportCounters());
QVERIFY(done.wait(60000));

QStringList expected;
for (const ImportStep &step : importOrder(true))
    if (!expected.contains(QLatin1String(step.kind)))
        expected << QLatin1String(step.kind);
QStringList kinds;
for (const Read &r : *reads) {
    kinds << r.kind;
    QVERIFY2(!r.onUiThread, qPrintable(r.kind));
}
QCOMPARE(kinds, expected);
QCOMPARE(import.loadErrorMsg(),
         dataFileMessages(EncryptedDataFile::fileName(QStringLiteral("PRODUCT")), DataFileStatus::Undecipherable));
QCOMPARE(f.count(QStringLiteral("Product")), 0);
QVERIFY(f.count(QStringLiteral("HealthCareProfessional")) > 0);
QVERIFY(f.count(QStringLiteral("Allocation")) > 0);
}

QTEST_GUILESS_MAIN(tst_ImportChecksum)
#include "tst_importchecksum.moc"
