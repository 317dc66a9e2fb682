// Store benchmark: 100,000 HCPs inserted through the context against a bare prepared statement, and
// a case- and diacritic-insensitive last-name search against a bare instr() scan.
#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
// An odd count leaves one middle run for median(); it must be at least 1, since median() indexes
// into the list unchecked.
constexpr int kRuns = 3;

// Column names matched by position to the values makeRows() appends, so the two lists must keep
// the same order and length (23). The integer column phlid is not here; both insert paths set it
// separately.
const QStringList kTextKeys{
    "id",        "identitymanagerid", "shiptoaddressid", "firstname",  "lastname", "title",    "language", "gender",
    "specialty", "specialty2",        "facility",        "department", "suite",    "address1", "address2", "address3",
    "city",      "province",          "postal",          "phone",      "fax",      "email",    "clientid"};

using Row = QStringList;

QVector<Row> makeRows()
{
    const QStringList first{"Anne", "Émile", "Jean", "Marie", "Noah", "Chloé", "Liam", "Zoë", "Raj", "Mei"};
    const QStringList stems{"Tremb", "Gagn",  "Roy",  "Côt",  "Bouch",  "Gauth", "Morin", "Lav",  "Fort", "Gir",
                            "Smith", "Brown", "Wils", "Mart", "Thomps", "Whit",  "Lefèb", "O'Br", "Nguy", "Pat"};
    const QStringList ends{"lay", "on", "er", "é", "ard", "ier", "in", "oie", "son", "ault", "ez", "ley"};
    // The fixed seed makes the same build draw the same names on each execution, so timings from
    // separate executions cover the same data.
    QRandomGenerator random(42);
    QVector<Row> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        Row r;
        r.reserve(kTextKeys.size());
        // Stem plus ending, as in "Tremb" + "lay"; about one name in ten also gets a number, as in
        // "Tremblay-123". With 20 stems, about 5,000 of the 100,000 rows start with "Tremb".
        const QString last = stems[random.bounded(stems.size())] + ends[random.bounded(ends.size())]
                             + (random.bounded(10) == 0 ? QStringLiteral("-%1").arg(random.bounded(1000)) : QString());
        // One value per entry of kTextKeys, in its order. address2 and address3 are null strings,
        // which insertBare() stores as SQL NULL.
        r << QStringLiteral("PHL%1").arg(i) << QStringLiteral("IM%1").arg(i * 7) << QStringLiteral("SA%1").arg(i * 3)
          << first[random.bounded(first.size())] << last << QStringLiteral("Dr.") << QStringLiteral("EN")
          << QStringLiteral("F") << QStringLiteral("Cardiology") << QStringLiteral("Internal medicine")
          << QStringLiteral("Hôpital %1").arg(random.bounded(500)) << QStringLiteral("Dept %1").arg(random.bounded(40))
          << QStringLiteral("Suite %1").arg(random.bounded(900)) << QStringLiteral("%1 rue Principale").arg(i % 9999)
          << QString() << QString() << QStringLiteral("Montréal") << QStringLiteral("QC")
          << QStringLiteral("H%1X %2Y%3").arg(i % 10).arg(i % 7).arg(i % 9)
          << QStringLiteral("514-555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')) << QStringLiteral("514-555-0000")
          << QStringLiteral("hcp%1@example.org").arg(i) << QStringLiteral("TEST123");
        rows.append(r);
    }
    return rows;
}

// Takes a copy because sorting reorders it. Three values give index 1, the middle one; an even
// count would give the upper of the two middle values.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A store file with the model's tables and nothing in them.
QString emptyStore(const QString &folder)
{
    PersistentStack stack(folder);
    // Called for its effect on disk, so the result is dropped. The stack is closed on return,
    // before insertBare() opens the file through its own connection.
    stack.persistentStoreCoordinator();
    return stack.storePath();
}

double insertThroughContext(const QString &folder, const QVector<Row> &rows)
{
    PersistentStack stack(folder);
    ManagedObjectContext *ctx = stack.managedObjectContext();
    QElapsedTimer t;
    // The stack is already open here, so the figure covers creating the objects, setting their
    // values and the single save.
    t.start();
    for (int i = 0; i < rows.size(); ++i) {
        const ManagedObjectPtr hcp = ctx->insertObject(QStringLiteral("HealthCareProfessional"));
        const Row &r = rows[i];
        for (int k = 0; k < kTextKeys.size(); ++k)
            hcp->setValue(kTextKeys[k], r[k]);
        hcp->setValue(QStringLiteral("phlid"), i);
    }
    // Without a completed save the time would mean nothing, so the process aborts.
    if (!ctx->save())
        qFatal("save failed");
    return t.nsecsElapsed() / 1e6;
}

double insertBare(const QString &path, const QVector<Row> &rows)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    // Under FULL the commit waits for the disk, and that wait falls inside the timed span.
    db.exec("PRAGMA synchronous = FULL");
    QString columns;
    QString marks;
    for (const QString &k : kTextKeys) {
        // Each name and mark ends in a comma, which the SQL text relies on: phlid and a last "?"
        // close the two lists, making 24 of each.
        columns += QLatin1Char('"') + k + QLatin1String("\", ");
        marks += QLatin1String("?, ");
    }
    const std::string sql = QStringLiteral("INSERT INTO \"HealthCareProfessional\" (%1\"phlid\") VALUES (%2?)")
                                .arg(columns, marks)
                                .toStdString();
    QElapsedTimer t;
    t.start();
    // One transaction for all the rows; without it SQLite would commit after each insert.
    SQLite::Transaction tx(db);
    SQLite::Statement insert(db, sql);
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        for (int k = 0; k < kTextKeys.size(); ++k) {
            // SQLite numbers parameters from 1, hence k + 1. bind() with an index alone binds
            // NULL, keeping a null string distinct from an empty one.
            if (r[k].isNull())
                insert.bind(k + 1);
            else
                insert.bind(k + 1, r[k].toStdString());
        }
        insert.bind(int(kTextKeys.size()) + 1, i);
        insert.exec();
        // A statement that has run must be reset before new values can be bound. Old bindings
        // survive the reset, but the loop overwrites all 24.
        insert.reset();
    }
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

// Opens a new stack for each search, so no objects are left in its context from the inserts or an
// earlier search.
double searchThroughContext(const QString &folder, const QString &text, int *found)
{
    PersistentStack stack(folder);
    ManagedObjectContext *ctx = stack.managedObjectContext();
    FetchRequest r(QStringLiteral("HealthCareProfessional"));
    r.setPredicate(Predicate::contains("lastname", text, Predicate::CaseInsensitive | Predicate::DiacriticInsensitive));
    QElapsedTimer t;
    t.start();
    const QList<ManagedObjectPtr> hcps = ctx->fetch(r);
    // Read before the list goes out of scope, so releasing the objects is not counted.
    const double ms = t.nsecsElapsed() / 1e6;
    *found = int(hcps.size());
    return ms;
}

double searchBare(const QString &path, const QString &text, int *found)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    // instr() compares exactly, with no folding of case or accents, so the needle must be spelled
    // as stored.
    SQLite::Statement scan(db, "SELECT * FROM \"HealthCareProfessional\" WHERE instr(\"lastname\", ?) > 0");
    QElapsedTimer t;
    t.start();
    scan.bind(1, text.toStdString());
    int n = 0;
    while (scan.executeStep()) {
        // Reads each column as text so the scan also pays for getting the values out, not just for
        // finding the rows. Columns count from 0, unlike parameters.
        for (int c = 0; c < scan.getColumnCount(); ++c)
            (void)scan.getColumn(c).getText();
        ++n;
    }
    *found = n;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("pillbay.store.debug=false"));
    const QVector<Row> rows = makeRows();
    QTemporaryDir dir;
    QVector<double> ctxInsert;
    QVector<double> bareInsert;
    // The two ways take turns, so a slow spell of the machine tends to touch both. Each run fills
    // a new folder under the temporary directory.
    for (int run = 0; run < kRuns; ++run) {
        ctxInsert << insertThroughContext(dir.filePath(QStringLiteral("ctx%1").arg(run)), rows);
        bareInsert << insertBare(emptyStore(dir.filePath(QStringLiteral("bare%1").arg(run))), rows);
    }
    // The same rows either way: the folded needle "TREMB" and the stored spelling "Tremb".
    QVector<double> ctxSearch;
    QVector<double> bareSearch;
    int ctxFound = 0;
    int bareFound = 0;
    for (int run = 0; run < kRuns; ++run) {
        ctxSearch << searchThroughContext(dir.filePath(QStringLiteral("ctx0")), QStringLiteral("TREMB"), &ctxFound);
        // This path must match the one emptyStore() returned for run 0, because a read-only open
        // does not create a missing file.
        bareSearch << searchBare(dir.filePath(QStringLiteral("bare0/Pillbay_iOS.sqlite")), QStringLiteral("Tremb"),
                                 &bareFound);
    }
    const double ci = median(ctxInsert);
    const double bi = median(bareInsert);
    const double cs = median(ctxSearch);
    const double bs = median(bareSearch);
    // The context's insert against the bare statement, and the folded search against the bare scan.
    constexpr double kInsertTarget = 1.50;
    constexpr double kSearchTarget = 3.00;
    // Above 1 the context is slower: 900 ms against 600 ms gives 1.50, which still meets the
    // inclusive target.
    const double insertRatio = ci / bi;
    const double searchRatio = cs / bs;
    const int within = (insertRatio <= kInsertTarget ? 1 : 0) + (searchRatio <= kSearchTarget ? 1 : 0);
    std::printf("store_bench: %d HealthCareProfessional rows, median of %d runs\n", kRows, kRuns);
    std::printf("insert  context + one save   %8.1f ms\n", ci);
    std::printf("insert  bare prepared stmt   %8.1f ms   ratio %.2f (target <= %.2f)%s\n", bi, insertRatio,
                kInsertTarget, insertRatio <= kInsertTarget ? "" : "  OVER");
    std::printf("search  contains[cd] \"TREMB\" %8.1f ms   %d rows\n", cs, ctxFound);
    std::printf("search  bare instr() \"Tremb\" %8.1f ms   %d rows   ratio %.2f (target <= %.2f)%s\n", bs, bareFound,
                searchRatio, kSearchTarget, searchRatio <= kSearchTarget ? "" : "  OVER");
    std::printf("\n%d of 2 figures within target\n", within);
    // The exit status stays 0 even when a figure is over its target; only the printed text tells.
    return 0;
}
