/*
 * Checks the app's data model, the stack that opens its SQLite store, and the rules for searching,
 * showing and deleting what is stored. The usual path is a PersistentStack on a new folder, its
 * context, objects filled by key, a save, and a fetch or count to compare. Some tests close one
 * stack and open another on the same folder, so that the second works from the file. Where a test
 * changes the file itself, the stack that made it must be gone first.
 */
#include "app/store/HealthCareProfessional.h"
#include "app/store/PersistentStack.h"
#include "app/store/PillbayModel.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFile>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/Database.h>

class tst_app_store : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts the folders handed out, so that no two tests or data rows share a store.
    int m_n = 0;
    // Gives docs1, docs2 and so on. It only makes the path; the folder itself is left to whoever
    // opens a store there.
    QString freshFolder() { return m_dir.filePath(QStringLiteral("docs%1").arg(++m_n)); }

    // A store made by the app, with one pending order, cut or spoiled in the ways a file is damaged.
    enum class Damage { Junk, GarbledHeader, Truncated, Emptied };

    // Returns the bytes it left in the file, for comparison with the copy kept later. An empty
    // result means a failure, except for Emptied, where it is the expected content.
    QByteArray damagedStore(const QString &folder, Damage damage)
    {
        // Junk needs no real store first. For the others the stack lives only in this block, so
        // the file is closed before it is changed.
        if (damage != Damage::Junk) {
            PersistentStack stack(folder);
            ManagedObjectContext *ctx = stack.managedObjectContext();
            for (int i = 0; i < 400; ++i) {
                // Each name has 120 to 160 characters ("Name 0" and "Name 399", twenty times), so
                // the file is large enough to lose two thirds and still have a header.
                ManagedObjectPtr hcp = ctx->insertObject(QStringLiteral("HealthCareProfessional"));
                hcp->setValue(QStringLiteral("lastname"), QStringLiteral("Name %1").arg(i).repeated(20));
            }
            ctx->insertObject(QStringLiteral("Order"))
                ->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
            if (!ctx->save())
                return {};
        }
        QFile f(folder + QLatin1String("/Pillbay_iOS.sqlite"));
        // In the junk case no stack has made the folder, and opening the file would fail without
        // it.
        QDir().mkpath(folder);
        if (!f.open(QIODevice::ReadWrite))
            return {};
        QByteArray bytes = f.readAll();
        switch (damage) {
        case Damage::Junk:
            bytes = QByteArray("pending orders may live here").repeated(100);
            break;
        case Damage::GarbledHeader:
            // A SQLite file starts with a fixed text of 16 bytes. Replacing just those keeps the
            // length and all the pages after them.
            bytes.replace(0, 16, QByteArray(16, 'x'));
            break;
        case Damage::Truncated:
            // The header survives, but it describes a longer file than the one that is left.
            bytes.truncate(bytes.size() / 3);
            break;
        case Damage::Emptied:
            bytes.clear();
            break;
        }
        // Emptied before writing, so that shorter content leaves no old bytes behind it.
        f.resize(0);
        f.seek(0);
        f.write(bytes);
        return bytes;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Keeps the store's debug lines out of the test output; its warnings still come through,
        // and some tests expect them.
        QLoggingCategory::setFilterRules(QStringLiteral("pillbay.store.debug=false"));
        QVERIFY(m_dir.isValid());
    }

    void modelHasTheSeventeenEntities()
    {
        const auto model = PillbayModel::create();
        QStringList names;
        for (const EntityDescription &e : model->entities())
            names << e.name();
        // Sorted by code point, with capitals before small letters: "CRS_Order" comes before
        // "ClientInfo" because R precedes l. A new entity has to be put into the list below by the
        // same order.
        names.sort();
        QCOMPARE(names,
                 (QStringList{"ActiveOrder", "Allocation", "AllocationHeader", "CRS_Hcp", "CRS_Order", "ClientInfo",
                              "HealthCareProfessional", "Order", "OrderLineItem", "OrderTemplate", "OrderTemplateLine",
                              "Product", "Rep", "RepInventory", "Territory", "TerritoryFSA", "Tokenized_Credentials"}));
        QCOMPARE(model->name(), QStringLiteral("Pillbay_iOS"));
        // The counts catch an attribute added or lost; they have to change together with the
        // model.
        QCOMPARE(model->entity("HealthCareProfessional")->attributes().size(), 24);
        QCOMPARE(model->entity("Order")->attributes().size(), 44);
        QCOMPARE(model->entity("ClientInfo")->attributes().size(), 30);
        QCOMPARE(model->entity("Tokenized_Credentials")->attributes().size(), 16);
    }

    // Qt Test calls a function ending in _data first and then runs the test of that name once for
    // each row. The column names and types must match the QFETCH lines of the test.
    void attributeTypes_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::newRow("phlid") << "HealthCareProfessional"
                               << "phlid" << int(AttributeType::Integer);
        QTest::newRow("percentage_used") << "Allocation"
                                         << "percentage_used" << int(AttributeType::Real);
        QTest::newRow("stored_xml") << "Order"
                                    << "stored_xml" << int(AttributeType::Bytes);
        QTest::newRow("datesigned") << "Order"
                                    << "datesigned" << int(AttributeType::Date);
        QTest::newRow("quantityordered") << "OrderLineItem"
                                         << "quantityordered" << int(AttributeType::Integer);
        QTest::newRow("sync_data_report") << "Tokenized_Credentials"
                                          << "sync_data_report" << int(AttributeType::TextList);
        QTest::newRow("rel_date") << "CRS_Order"
                                  << "rel_date" << int(AttributeType::Date);
        QTest::newRow("max") << "RepInventory"
                             << "max" << int(AttributeType::Integer);
        QTest::newRow("enciphered clientid") << "Rep"
                                             << "clientid" << int(AttributeType::Text);
    }

    void attributeTypes()
    {
        QFETCH(QString, entity);
        QFETCH(QString, key);
        QFETCH(int, type);
        const auto model = PillbayModel::create();
        const EntityDescription *e = model->entity(entity);
        QVERIFY(e);
        const int i = e->attributeIndex(key);
        // Checked before it is used as an index; a key the entity does not have would otherwise
        // read outside the list.
        QVERIFY(i >= 0);
        QCOMPARE(int(e->attributes()[i].type), type);
    }

    void newStagingRowReadsZero()
    {
        PersistentStack stack(freshFolder());
        auto row = stack.managedObjectContext()->insertObject(QStringLiteral("ActiveOrder"));
        // Neither attribute was set: user_input has a default of zero, held as a 64-bit integer,
        // while ordermax has none and reads as an invalid value.
        QCOMPARE(row->value(QStringLiteral("user_input")), QVariant(qint64(0)));
        QVERIFY(!row->value(QStringLiteral("ordermax")).isValid());
    }

    // Model, then coordinator with its store file, then context; a second access makes nothing.
    void lazyCreationOrder()
    {
        const QString folder = freshFolder();
        PersistentStack stack(folder);
        QStringList parts;
        QStringList fileThere;
        // Must be set before the first access to the context, which makes all three parts. The
        // file is looked for at each call, which shows that the coordinator is reported only after
        // its store file exists.
        stack.setCreationObserver([&](const QString &part) {
            parts << part;
            fileThere << (QFile::exists(stack.storePath()) ? QStringLiteral("file") : QStringLiteral("no file"));
        });
        // Constructing the stack and asking for its path touch nothing on disk.
        QVERIFY(!QFile::exists(stack.storePath()));
        QCOMPARE(stack.storePath(), folder + QLatin1String("/Pillbay_iOS.sqlite"));
        ManagedObjectContext *context = stack.managedObjectContext();
        QVERIFY(context);
        QCOMPARE(parts, (QStringList{"model", "coordinator", "context"}));
        QCOMPARE(fileThere, (QStringList{"no file", "file", "file"}));
        // The same pointer and still three reports: the second access made nothing.
        QCOMPARE(stack.managedObjectContext(), context);
        QCOMPARE(parts.size(), 3);
        QVERIFY(stack.openError().isEmpty());
        QVERIFY(PersistentStack::applicationDocumentsDirectory().endsWith(QLatin1String("/Documents")));
    }

    void hcpSections()
    {
        PersistentStack stack(freshFolder());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        // Covers the awkward first letters: none at all, small against capital, an accent as one
        // character or as a separate mark, and a letter outside the 16-bit range, which QString
        // holds as two units that must stay together in the title.
        const QStringList lastNames{"O'Brien", "allen", "Émile", "Adams",
                                    "",        "𝒜ngel", "Olsen", QStringLiteral("E\u0301ric")};
        for (const QString &name : lastNames)
            ctx->insertObject(QStringLiteral("HealthCareProfessional"))->setValue(QStringLiteral("lastname"), name);
        // Has no last name at all, unlike the empty one in the list.
        ctx->insertObject(QStringLiteral("HealthCareProfessional"));
        QVERIFY(stack.saveContext());
        FetchRequest r(QStringLiteral("HealthCareProfessional"));
        r.setSortDescriptors({{QStringLiteral("lastname")}});
        FetchedResultsController frc(ctx, r, QStringLiteral("sectionTitle"));
        QVERIFY(frc.performFetch());
        // Sorted by code point, so "E\u0301ric" comes before "allen" but shares the section of "Émile".
        QCOMPARE(frc.sectionIndexTitles(), (QStringList{"#", "A", "É", "O", "a", "𝒜"}));
        QCOMPARE(frc.sections()[2].objects.size(), 2);
        QCOMPARE(frc.sections()[0].objects.size(), 2); // the empty and the missing last name
        QCOMPARE(frc.sections()[3].objects.size(), 2);
        QCOMPARE(frc.sections()[3].objects[0]->value(QStringLiteral("lastname")).toString(), QStringLiteral("O'Brien"));
    }

    // Makes one HCP from key and value pairs and leaves the saving to the caller. It stands among
    // the slots, but Qt Test does not run it as a test because it takes arguments.
    ManagedObjectPtr hcp(ManagedObjectContext *ctx, const QVariantMap &values)
    {
        auto o = ctx->insertObject(QStringLiteral("HealthCareProfessional"));
        for (auto it = values.begin(); it != values.end(); ++it)
            o->setValue(it.key(), it.value());
        return o;
    }

    void hcpSearchScopes_data()
    {
        // Scope 0 searches everything, 1 the name, 2 the postal code, 3 the address and 4 the
        // phone. Expected names are listed in code point order, as the fetch sorts them.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // "Lefèvre" on Rue Tremblay; "Tremblay" at 12 Oak, postal H2X; "Roy" whose phone holds 514.
        QTest::newRow("all, part of a last name") << 0 << "lef" << QStringList{"Lefèvre"};
        QTest::newRow("name, no accent typed") << 1 << "LEFEVRE" << QStringList{"Lefèvre"};
        QTest::newRow("postal code ignores last names") << 2 << "lef" << QStringList{};
        QTest::newRow("address ignores last names") << 3 << "lef" << QStringList{};
        QTest::newRow("phone ignores last names") << 4 << "lef" << QStringList{};
        QTest::newRow("all finds an address line") << 0 << "tremblay" << QStringList{"Lefèvre", "Tremblay"};
        QTest::newRow("name finds only the name") << 1 << "tremblay" << QStringList{"Tremblay"};
        QTest::newRow("address, two words side by side") << 3 << "rue trem" << QStringList{"Lefèvre"};
        // The address has "12 Oak" and the postal code "H2X 2B2", but no single field holds both
        // words in a row.
        QTest::newRow("address, words in different fields") << 3 << "oak h2x" << QStringList{};
        QTest::newRow("postal code") << 2 << "h2x" << QStringList{"Tremblay"};
        QTest::newRow("phone") << 4 << "514" << QStringList{"Roy"};
        QTest::newRow("an unknown scope is all") << 9 << "514" << QStringList{"Roy"};
        // As a wildcard this would find all three people.
        QTest::newRow("pattern characters are plain") << 0 << "%" << QStringList{};
        // Includes Roy, who has no address, so an empty text sets no condition even in a narrow
        // scope.
        QTest::newRow("empty text is every HCP") << 3 << "" << QStringList{"Lefèvre", "Roy", "Tremblay"};
        // A long paste searches its first 256 characters, as one text.
        QTest::newRow("100,000 characters") << 0 << QString(100000, QLatin1Char('r')) << QStringList{};
    }

    void hcpSearchScopes()
    {
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        PersistentStack stack(freshFolder());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        hcp(ctx, {{"lastname", "Lefèvre"}, {"address1", "5 Rue Tremblay"}, {"postal", "J4K 1A1"}});
        hcp(ctx, {{"lastname", "Tremblay"}, {"address1", "12 Oak"}, {"postal", "H2X 2B2"}});
        hcp(ctx, {{"lastname", "Roy"}, {"phone", "(514) 555-0101"}});
        QVERIFY(stack.saveContext());
        FetchRequest r(QStringLiteral("HealthCareProfessional"));
        // The search runs in a fetch on saved rows, so the predicate is tested as the store
        // evaluates it.
        r.setPredicate(HealthCareProfessional::searchPredicate(scope, text));
        r.setSortDescriptors({{QStringLiteral("lastname")}});
        QStringList names;
        for (const auto &o : ctx->fetch(r))
            names << o->value(QStringLiteral("lastname")).toString();
        QCOMPARE(names, found);
    }

    void hcpRowTextsAndHeights_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("height");
        // The maps are built up by copying: each starts from an earlier one and adds a field or
        // two, and a later insert does not change the map it was copied from.
        const QVariantMap place{
            {"lastname", "Lefèvre"}, {"firstname", "anne"}, {"city", "Laval"}, {"province", "QC"}, {"postal", "H7N"}};
        QVariantMap facility = place;
        facility.insert("facility", "Clinique Sud");
        facility.insert("suite", "12");
        QVariantMap second = facility;
        second.insert("address1", "5 Rue Roy");
        second.insert("address2", "Bureau 300");
        QVariantMap third = second;
        third.insert("address3", "Porte B");
        QVariantMap thirdOnly = place;
        thirdOnly.insert("address3", "Porte B");
        QVariantMap shortSecond = facility;
        shortSecond.insert("address2", "B3");
        // Values of two letters are left out: facility "AB", suite "12" and second line "B3" add
        // neither text nor height.
        QTest::newRow("two-letter facility")
            << QVariantMap{{"lastname", "Lefèvre"}, {"firstname", "anne"}, {"facility", "AB"},
                           {"city", "Laval"},       {"province", "QC"},    {"postal", "H7N"}}
            << "LEFÈVRE, ANNE"
            << " Laval,QC,H7N" << 70;
        QTest::newRow("facility, short suite") << facility << "LEFÈVRE, ANNE"
                                               << "Clinique Sud \n Laval,QC,H7N" << 80;
        QTest::newRow("second address line") << second << "LEFÈVRE, ANNE"
                                             << "Clinique Sud \n5 Rue Roy \nBureau 300 \n Laval,QC,H7N" << 100;
        QTest::newRow("third address line") << third << "LEFÈVRE, ANNE"
                                            << "Clinique Sud \n5 Rue Roy \nBureau 300 \nPorte B \n Laval,QC,H7N" << 120;
        // The height follows the furthest address line in use, not the number of lines shown: this
        // two-line text gets 120, while "facility, short suite", also two lines, gets 80.
        QTest::newRow("third line without facility") << thirdOnly << "LEFÈVRE, ANNE"
                                                     << "Porte B \n Laval,QC,H7N" << 120;
        QTest::newRow("two-letter second line") << shortSecond << "LEFÈVRE, ANNE"
                                                << "Clinique Sud \n Laval,QC,H7N" << 80;
        // Missing parts leave their separators in place, so the title ends with a comma and a
        // space and the detail is just a space and two commas.
        QTest::newRow("nothing but a name") << QVariantMap{{"lastname", "Roy"}} << "ROY, "
                                            << " ,," << 70;
    }

    void hcpRowTextsAndHeights()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(int, height);
        PersistentStack stack(freshFolder());
        const auto o = hcp(stack.managedObjectContext(), values);
        QCOMPARE(HealthCareProfessional::rowTitle(*o), title);
        QCOMPARE(HealthCareProfessional::rowDetail(*o), detail);
        QCOMPARE(HealthCareProfessional::rowHeight(*o), height);
    }

    void oneDraftPerHcp_data()
    {
        // refused is true when a draft already exists for the address id. The match takes the
        // whole id and ignores letter case.
        QTest::addColumn<QString>("shipTo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the draft's own id") << "A-123" << true;
        QTest::newRow("other letter case") << "a-123" << true;
        QTest::newRow("part of the draft's id") << "A-12" << false;
        QTest::newRow("longer than the draft's id") << "A-1234" << false;
        // In an SQL LIKE pattern the underscore stands for one character, so "A-12_" would match
        // "A-123"; it has to be taken literally.
        QTest::newRow("a pattern character") << "A-12_" << false;
        QTest::newRow("id of a submitted order") << "B-7" << false;
        QTest::newRow("no draft at all") << "C-1" << false;
    }

    void oneDraftPerHcp()
    {
        QFETCH(QString, shipTo);
        QFETCH(bool, refused);
        PersistentStack stack(freshFolder());
        ManagedObjectContext *ctx = stack.managedObjectContext();
        auto draft = ctx->insertObject(QStringLiteral("Order"));
        draft->setValue(QStringLiteral("projectcode"), QStringLiteral("DRAFT"));
        draft->setValue(QStringLiteral("shipping_addressid"), QStringLiteral("A-123"));
        // Has an address id as well but is no draft, so the "B-7" row shows that the project code
        // counts too.
        auto sent = ctx->insertObject(QStringLiteral("Order"));
        sent->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        sent->setValue(QStringLiteral("shipping_addressid"), QStringLiteral("B-7"));
        QVERIFY(stack.saveContext());
        QCOMPARE(HealthCareProfessional::hasDraftInProgress(*ctx, shipTo), refused);
    }

    // Orders and templates follow the same rule, so one test serves both; the rows give the entity
    // names and the relation that joins them.
    void deletingAnOrderOrTemplateDeletesItsLines_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("lines");
        QTest::newRow("order") << "Order"
                               << "OrderLineItem"
                               << "toOrderDetails";
        QTest::newRow("template") << "OrderTemplate"
                                  << "OrderTemplateLine"
                                  << "toOrdTempDetails";
    }

    void deletingAnOrderOrTemplateDeletesItsLines()
    {
        QFETCH(QString, header);
        QFETCH(QString, line);
        QFETCH(QString, lines);
        const QString folder = freshFolder();
        {
            // The block closes the first stack, so the deletion below works on objects and
            // relations loaded from the file, not on those just made in memory.
            PersistentStack stack(folder);
            ManagedObjectContext *ctx = stack.managedObjectContext();
            for (int h = 0; h < 2; ++h) {
                auto head = ctx->insertObject(header);
                head->setValue(QStringLiteral("orderid"), QStringLiteral("H%1").arg(h));
                for (int i = 0; i < 3; ++i)
                    head->addObject(lines, ctx->insertObject(line));
            }
            QVERIFY(stack.saveContext());
        }
        PersistentStack stack(folder);
        ManagedObjectContext *ctx = stack.managedObjectContext();
        FetchRequest r(header);
        r.setPredicate(Predicate::equals("orderid", "H0"));
        const auto found = ctx->fetch(r);
        QCOMPARE(found.size(), 1);
        QVERIFY(ctx->deleteObject(found.first()));
        QVERIFY(stack.saveContext());
        // Two headers with three lines each make six. Deleting H0 takes its three and leaves those
        // of H1, which shows that the deletion stops at its own lines.
        QCOMPARE(ctx->count(FetchRequest(line)), 3);
        // Returns the number of headers deleted, not counting their lines. The lines must go by
        // this route as well as by deleteObject().
        QCOMPARE(ctx->deleteAll(header), 1);
        QVERIFY(stack.saveContext());
        QCOMPARE(ctx->count(FetchRequest(line)), 0);
    }

    void saveContextSavesOnlyChanges()
    {
        PersistentStack stack(freshFolder());
        QVERIFY(stack.saveContext()); // no context yet: nothing is made
        ManagedObjectContext *ctx = stack.managedObjectContext();
        // Attached after the context exists and before the first change, so the counts below start
        // from zero.
        QSignalSpy spy(ctx, &ManagedObjectContext::objectsDidChange);
        QVERIFY(stack.saveContext());
        QCOMPARE(spy.size(), 0);
        ctx->insertObject(QStringLiteral("ClientInfo"));
        QVERIFY(stack.saveContext());
        // One signal for the insert and its save taken together.
        QCOMPARE(spy.size(), 1);
        ctx->insertObject(QStringLiteral("ClientInfo"));
        QVERIFY(stack.saveContext());
        // Saving leaves the context usable: the second object joins the first.
        QCOMPARE(ctx->count(FetchRequest(QStringLiteral("ClientInfo"))), 2);
    }

    void damagedStoreIsKeptAside_data()
    {
        // The kind travels as a plain int and is turned back into the enum in the test.
        QTest::addColumn<int>("damageKind");
        QTest::newRow("not a database") << int(Damage::Junk);
        QTest::newRow("garbled header") << int(Damage::GarbledHeader);
        QTest::newRow("truncated") << int(Damage::Truncated);
        QTest::newRow("zero length") << int(Damage::Emptied);
    }

    // A damaged file is never deleted, written over or silently replaced: it is kept aside as it
    // was, damage() tells, and a new store takes its place so that what the rep enters next is kept.
    void damagedStoreIsKeptAside()
    {
        QFETCH(int, damageKind);
        const Damage damage = Damage(damageKind);
        const QString folder = freshFolder();
        const QByteArray bytes = damagedStore(folder, damage);
        // Stops the test if the damaged file could not be prepared; only the emptied one may have
        // no bytes.
        QVERIFY(damage == Damage::Emptied || !bytes.isEmpty());

        // An expected message that never comes fails the test, so these two lines also check that
        // both warnings are given. They must stand before the stack is used.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the store cannot be opened and is left as it is"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the damaged store was kept as"));
        PersistentStack stack(folder);
        ManagedObjectContext *ctx = stack.managedObjectContext();
        QVERIFY(ctx);
        QVERIFY(stack.damage());
        // Set aside and replaced, the damage no longer counts as an open error; damage() alone
        // reports it.
        QVERIFY(stack.openError().isEmpty());
        QVERIFY(!stack.damage()->reason.isEmpty());
        QFile kept(stack.damage()->keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Byte for byte what was in the file before the stack saw it.
        QCOMPARE(kept.readAll(), bytes);
        QVERIFY(QFileInfo(stack.damage()->keptAs).fileName().startsWith("Pillbay_iOS.sqlite.damaged-"));

        ctx->insertObject(QStringLiteral("Order"))->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        // Proves that the replacement store really accepts and returns an order.
        QVERIFY(stack.saveContext());
        QCOMPARE(ctx->count(FetchRequest(QStringLiteral("Order"))), 1);
    }

    // A store this version cannot read for another reason than damage (a newer schema) stays as it is.
    void newerStoreIsLeftAsItIs()
    {
        const QString folder = freshFolder();
        {
            PersistentStack stack(folder);
            QVERIFY(stack.managedObjectContext());
        }
        {
            SQLite::Database db((folder + QStringLiteral("/Pillbay_iOS.sqlite")).toStdString(), SQLite::OPEN_READWRITE);
            // Changes only the version number in an otherwise intact file, so a refusal can come
            // only from the version.
            db.exec("PRAGMA user_version = 99");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the store cannot be opened and is left as it is"));
        PersistentStack stack(folder);
        ManagedObjectContext *ctx = stack.managedObjectContext();
        QVERIFY(!stack.damage());
        QVERIFY(!stack.openError().isEmpty());
        ctx->insertObject(QStringLiteral("Order"));
        // The context still exists and takes the insert, but the save has to report failure
        // because no store is open behind it.
        QVERIFY(!stack.saveContext());
        // No copy set aside either: that is kept for damage.
        QCOMPARE(QDir(folder).entryList({"*.damaged-*"}), QStringList());
    }

    // A store that opens but whose order pages are garbled: the first read that meets them tells
    // once, and the store is left as it is.
    void damageFoundInUseIsTold()
    {
        const QString folder = freshFolder();
        const QString path = folder + QStringLiteral("/Pillbay_iOS.sqlite");
        {
            PersistentStack stack(folder);
            ManagedObjectContext *ctx = stack.managedObjectContext();
            // Each order carries 400 characters, so 300 of them spread over many pages.
            for (int i = 0; i < 300; ++i)
                ctx->insertObject(QStringLiteral("Order"))
                    ->setValue(QStringLiteral("shipping_instructions"), QStringLiteral("Back door ").repeated(40));
            QVERIFY(ctx->save());
        }
        // Spoil every page of the order table but its root, in place.
        int rootPage = 0;
        int pageSize = 0;
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
            // SQLite lists the first page of each table in sqlite_master. Both numbers are read
            // through a connection that is closed before the file is written.
            rootPage = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Order'").getInt();
            pageSize = db.execAndGet("PRAGMA page_size").getInt();
        }
        // Page 1 holds the file header and the schema; spoiling it would stop the store from
        // opening, which is a different case.
        QVERIFY(rootPage > 1);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Pages count from 1, so page 5 with a page size of 4096 starts at byte 16384. One
            // page is overwritten and the file keeps its length.
            f.seek(qint64(rootPage - 1) * pageSize);
            f.write(QByteArray(pageSize, '\xA5'));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged"));
        PersistentStack stack(folder);
        int told = 0;
        // Set before the first read, so that no report can be missed.
        stack.setDamageObserver([&told] { ++told; });
        ManagedObjectContext *ctx = stack.managedObjectContext();
        // Opening finds nothing wrong because the header and schema are intact. damage() is for a
        // store set aside at opening, damagedInUse() for trouble met later.
        QVERIFY(!stack.damage());
        QVERIFY(!stack.damagedInUse());
        QString error;
        // An empty list alone would look like a store without orders; the error text tells the two
        // apart.
        QVERIFY(ctx->fetch(FetchRequest(QStringLiteral("Order")), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(stack.damagedInUse());
        QVERIFY(ctx->fetch(FetchRequest(QStringLiteral("Order"))).isEmpty());
        // The second failed read above must not call the observer again.
        QCOMPARE(told, 1);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_app_store)
#include "tst_app_store.moc"
