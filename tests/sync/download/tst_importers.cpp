#include "ImportFixture.h"

#include "sync/download/DataImport.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace {

QJsonArray hcps(int n, int skipAt = -1)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"FirstName", i == skipAt ? QString() : QStringLiteral("First%1").arg(i)},
                                {"LastName", QStringLiteral("Last%1").arg(i)},
                                {"Id", QStringLiteral("P%1").arg(i)},
                                {"AddressId", i}});
    return list;
}

Predicate madeOnDevice()
{
    return Predicate::notEquals("unique_reference", QVariant());
}

QStringList texts(const QList<ManagedObjectPtr> &rows, const QString &key)
{
    QStringList out;
    for (const ManagedObjectPtr &r : rows)
        out.append(r->value(key).toString());
    out.sort();
    return out;
}

} // namespace

class TestImporters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void hcpImportReplacesAndCountsSkipped()
    {
        ImportFixture f;
        f.insert("HealthCareProfessional", {{"firstname", "Old"}});
        QVERIFY(f.save());
        ImportCounters counters;
        counters.noHcpFound = 7;
        DataImporters::popHcpData(f.services(), jsonArray(R"([
            {"FirstName":"Ann","LastName":"Lee","FacilityName":"A","AddressLine2":"","Suite":"","Phone":null,"Deparment":"ER","PHLID":42},
            {"FirstName":"","LastName":"Skipped"},
            {"LastName":"AlsoSkipped"}])"),
                                  counters);
        QCOMPARE(counters.tot_hcp, 3);
        QCOMPARE(counters.noHcpFound, 0);
        const auto rows = f.rows("HealthCareProfessional");
        QCOMPARE(rows.size(), 1);
        const ManagedObjectPtr ann = rows.first();
        QCOMPARE(ann->value("lastname").toString(), QStringLiteral("Lee"));
        QCOMPARE(ann->value("facility").toString(), QStringLiteral(" "));
        QCOMPARE(ann->value("address2").toString(), QStringLiteral(" "));
        QCOMPARE(ann->value("suite").toString(), QStringLiteral(" "));
        QCOMPARE(ann->value("phone").toString(), QStringLiteral(" "));
        QCOMPARE(ann->value("department").toString(), QStringLiteral("ER"));
        QCOMPARE(ann->value("id").toString(), QStringLiteral("42"));
        QCOMPARE(ann->value("clientid").toString(), QStringLiteral("TEST123"));
        QVERIFY(!f.context().hasChanges());
    }

    void hcpSaveCadence_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("skipAt");
        QTest::addColumn<QList<int>>("insertedPerSave");
        QTest::newRow("2,500") << 2500 << -1 << QList<int>{1, 1000, 1000, 499};
        QTest::newRow("1,000th skipped: no save there") << 2500 << 1000 << QList<int>{1, 1999, 499};
        QTest::newRow("first skipped") << 3 << 0 << QList<int>{2};
        QTest::newRow("exactly 1,001") << 1001 << -1 << QList<int>{1, 1000};
    }

    void hcpSaveCadence()
    {
        QFETCH(int, elements);
        QFETCH(int, skipAt);
        QFETCH(QList<int>, insertedPerSave);
        ImportFixture f;
        QList<int> perSave;
        QObject::connect(&f.context(), &ManagedObjectContext::objectsDidChange, [&](const StoreChanges &changes) {
            const int n = int(changes.inserted.value("HealthCareProfessional").size());
            if (n)
                perSave.append(n);
        });
        ImportCounters counters;
        DataImporters::popHcpData(f.services(), hcps(elements, skipAt), counters);
        QCOMPARE(perSave, insertedPerSave);
        QCOMPARE(counters.tot_hcp, elements);
        QCOMPARE(f.count("HealthCareProfessional"), elements - (skipAt >= 0 ? 1 : 0));
    }

    void ordersKeptOrDeletedByProjectCode_data()
    {
        QTest::addColumn<QVariant>("projectcode");
        QTest::addColumn<bool>("kept");
        QTest::newRow("draft") << QVariant("DRAFT") << true;
        QTest::newRow("offline") << QVariant("OFFLINE") << true;
        QTest::newRow("error") << QVariant("ERROR") << true;
        QTest::newRow("lower case") << QVariant("error") << true;
        QTest::newRow("accented") << QVariant(QString::fromUtf8("Éŕror")) << true;
        QTest::newRow("downloaded (none)") << QVariant() << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("temp") << QVariant("TEMP") << false;
    }

    void ordersKeptOrDeletedByProjectCode()
    {
        QFETCH(QVariant, projectcode);
        QFETCH(bool, kept);
        ImportFixture f;
        const ManagedObjectPtr old = f.insert("Order", {{"orderid", "old"}, {"projectcode", projectcode}});
        for (int i = 0; i < 3; ++i)
            f.insert("OrderLineItem", {{"orderid", "old"}})->setObject("toOrderHeader", old);
        QVERIFY(f.save());
        ImportCounters counters;
        DataImporters::popOrderData(
            f.services(), jsonArray(R"([{"orderId":"new","orderLineItems":[{"Orderid":"new","ProductId":1}]}])"),
            counters);
        QCOMPARE(texts(f.rows("Order"), "orderid"), (kept ? QStringList{"new", "old"} : QStringList{"new"}));
        QCOMPARE(f.count("OrderLineItem"), kept ? 4 : 1); // the old lines go with their order
        QCOMPARE(counters.tot_orders, 1);
    }

    // An order the service accepted from this device goes only when the answer lists it by the
    // reference the reply gave; otherwise it is held for the next upload with its lines.
    void acceptedOnDeviceReplacedOnlyWhenListed_data()
    {
        QTest::addColumn<QString>("refprefix");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << "SR"
                                << "1234" << true;
        QTest::newRow("listed, blanks and case as the reply had them") << " sr "
                                                                       << " 1234 " << true;
        QTest::newRow("listed, leading zeros") << "SR"
                                               << "01234" << true;
        QTest::newRow("another number") << "SR"
                                        << "1235" << false;
        QTest::newRow("another prefix") << "DB"
                                        << "1234" << false;
        QTest::newRow("words the reply took for a number") << "SqlException (0x80131904)"
                                                           << " Timeout" << false;
    }

    void acceptedOnDeviceReplacedOnlyWhenListed()
    {
        QFETCH(QString, refprefix);
        QFETCH(QString, reference);
        QFETCH(bool, listed);
        ImportFixture f;
        const ManagedObjectPtr mine = f.insert("Order", {{"orderid", "U-1"},
                                                         {"unique_reference", "U-1"},
                                                         {"projectcode", "TEMP"},
                                                         {"status", "New"},
                                                         {"refprefix", refprefix},
                                                         {"reference", reference}});
        for (int i = 0; i < 2; ++i)
            f.insert("OrderLineItem", {{"orderid", "unassigned"}})->setObject("toOrderHeader", mine);
        QVERIFY(f.save());
        ImportCounters counters;
        DataImporters::popOrderData(
            f.services(), jsonArray(R"([{"orderId":"900","refprefix":"SR","reference":1234,"orderLineItems":[]}])"),
            counters);
        const auto device = f.rows("Order", Predicate::equals("unique_reference", "U-1"));
        if (listed) {
            QVERIFY(device.isEmpty());
            QCOMPARE(texts(f.rows("Order"), "orderid"), QStringList{"900"});
            QCOMPARE(f.count("OrderLineItem"), 0);
            return;
        }
        QCOMPARE(device.size(), 1);
        QCOMPARE(device[0]->value("projectcode").toString(), QStringLiteral("ERROR"));
        QCOMPARE(device[0]->value("refprefix").toString(), QStringLiteral("ERR"));
        QCOMPARE(device[0]->value("reference").toString(), QStringLiteral("ERROR"));
        QCOMPARE(device[0]->objects("toOrderDetails").size(), 2);
        // Held, it survives the next import as any pending order does.
        DataImporters::popOrderData(f.services(), jsonArray("[]"), counters);
        QCOMPARE(f.rows("Order", Predicate::equals("unique_reference", "U-1")).size(), 1);
    }

    // The device's accepted disbursement waits through the order import for the disbursements' answer.
    void acceptedDisbursementSettledByTheDisbursements()
    {
        ImportFixture f;
        f.insert("Order", {{"unique_reference", "D-listed"},
                           {"projectcode", "TEMP"},
                           {"status", "Disbursement"},
                           {"refprefix", "DB"},
                           {"reference", "77"}});
        f.insert("Order", {{"unique_reference", "D-unlisted"},
                           {"projectcode", "TEMP"},
                           {"status", "Disbursement"},
                           {"refprefix", "DB"},
                           {"reference", "78"}});
        QVERIFY(f.save());
        ImportCounters counters;
        DataImporters::popOrderData(f.services(), jsonArray(R"([{"orderId":"O1","refprefix":"DB","reference":77}])"),
                                    counters);
        QCOMPARE(f.rows("Order", madeOnDevice()).size(), 2);
        DataImporters::popDisbData(f.services(), jsonArray(R"([{"orderId":"D1","refprefix":"DB","reference":77}])"),
                                   counters);
        const auto device = f.rows("Order", madeOnDevice());
        QCOMPARE(texts(device, "unique_reference"), QStringList{"D-unlisted"});
        QCOMPARE(device[0]->value("projectcode").toString(), QStringLiteral("ERROR"));
        QCOMPARE(f.rows("Order", Predicate::equals("id", "D1")).size(), 1);
    }

    void orderImportMapsOrdersAndLines()
    {
        ImportFixture f;
        ImportCounters counters;
        ImportServices s = f.services();
        const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
        s.now = [now] { return now; };
        DataImporters::popOrderData(s, jsonArray(R"([
            {"orderId":"A","reference":1001,"refprefix":"PB","shipping_carrierType":"Air","shipping_trackingnumber":"T-1",
             "status":"Shipped","ParentOrderNumber":123,"ChildrenOrders":[4,5],"datecreated":"2024-05-01T10:00:00",
             "orderLineItems":[{"Orderid":"A","ProductId":7,"Stored_Product_Name":"Pill","quantityordered":3},
                               {"Orderid":"A","ProductId":"8","quantityordered":1}]},
            {"orderId":"B","reference":"1002","shipping_carrierType":"Ground","shipping_trackingnumber":"T-2",
             "ShipAcknowledgementType":null,"datesigned":null,"orderLineItems":null}])"),
                                    counters);
        QCOMPARE(counters.tot_orders, 2);
        const auto a = f.rows("Order", Predicate::equals("orderid", "A"));
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0]->value("reference").toString(), QStringLiteral("1001"));
        QVERIFY(a[0]->value("trackingnumbers").isNull());
        QCOMPARE(a[0]->value("related_orders").toString(), QStringLiteral("PARENT: 123 CHILDS: 4, 5"));
        QVERIFY(a[0]->value("projectcode").isNull());
        QVERIFY(a[0]->value("datecreated").toDateTime().isValid());
        const auto lines = a[0]->objects("toOrderDetails");
        QCOMPARE(texts(lines, "productid"), (QStringList{"7", "8"}));
        QCOMPARE(lines[0]->value("datecreated").toDateTime(), now);
        const auto b = f.rows("Order", Predicate::equals("orderid", "B"));
        QCOMPARE(b[0]->value("trackingnumbers").toString(), QStringLiteral("T-2"));
        QCOMPARE(b[0]->value("ship_acknowledgement_type").toString(), QString(""));
        QVERIFY(b[0]->value("datesigned").isNull());
        QVERIFY(b[0]->objects("toOrderDetails").isEmpty());
    }

    // "" is a value of its own: it reaches the store as "", while null and absent leave no value.
    void emptyTextsReachTheStoreAsGiven()
    {
        ImportFixture f;
        ImportCounters counters;
        DataImporters::popOrderData(f.services(), jsonArray(R"([
            {"orderId":"E","shipping_line2":"","shipping_instructions":"","shipping_carrierType":"","status":"",
             "shipping_line3":null,"orderLineItems":[{"ProductId":1,"Stored_Product_Name":""}]}])"),
                                    counters);
        DataImporters::popHcpData(f.services(), jsonArray(R"([{"FirstName":"Ann","LastName":"","Email":null}])"),
                                  counters);
        f.stack.reset(); // read back from the file, not from the context's objects
        f.stack = std::make_unique<PersistentStack>(f.dir.filePath(QStringLiteral("store")));
        const auto noValue = [](const QVariant &v) { return !v.isValid() || v.isNull(); };

        const auto orders = f.rows("Order");
        QCOMPARE(orders.size(), 1);
        for (const char *attribute : {"shipping_addressline2", "shipping_instructions", "shipping_type", "status"}) {
            const QVariant value = orders[0]->value(attribute);
            QVERIFY2(value.isValid() && !value.toString().isNull() && value.toString().isEmpty(), attribute);
        }
        QVERIFY(noValue(orders[0]->value("shipping_addressline3")));
        QVERIFY(noValue(orders[0]->value("formnumber")));
        const QVariant name = orders[0]->objects("toOrderDetails").value(0)->value("stored_product_name");
        QVERIFY(name.isValid() && !name.toString().isNull());
        const auto hcps = f.rows("HealthCareProfessional");
        QCOMPARE(hcps.size(), 1);
        QVERIFY(hcps[0]->value("lastname").isValid() && !hcps[0]->value("lastname").toString().isNull());
        QVERIFY(noValue(hcps[0]->value("email")));
    }

    void disbursementsAddToOrders()
    {
        ImportFixture f;
        ImportCounters counters;
        DataImporters::popOrderData(f.services(), jsonArray(R"([{"orderId":"O1"}])"), counters);
        DataImporters::popDisbData(f.services(),
                                   jsonArray(R"([{"orderId":"D1","reference":77,"status":"New","ChildrenOrders":[4,5],
            "orderLineItems":[{"ProductId":3,"QuantityDisbursed":2,"LotCode":null},{"ProductId":3,"QuantityDisbursed":1,"LotCode":"L-7"}]}])"),
                                   counters);
        QCOMPARE(counters.tot_disb, 1);
        QCOMPARE(f.count("Order"), 2);
        const auto d = f.rows("Order", Predicate::equals("id", "D1"));
        QCOMPARE(d.size(), 1);
        QCOMPARE(d[0]->value("status").toString(), QStringLiteral("Disbursement"));
        QCOMPARE(d[0]->value("related_orders").toString(), QStringLiteral("4, 5"));
        QCOMPARE(texts(d[0]->objects("toOrderDetails"), "productlotnumber"), (QStringList{" ", "L-7"}));
        // The next order import removes the downloaded disbursement too.
        DataImporters::popOrderData(f.services(), jsonArray(R"([{"orderId":"O2"}])"), counters);
        QCOMPARE(texts(f.rows("Order"), "orderid"), QStringList{"O2"});
    }

    void referenceKindsReplaceTheirRows()
    {
        ImportFixture f;
        f.insert("Product", {{"id", "old"}});
        f.insert("Territory", {{"territory_id", "old"}});
        f.insert("TerritoryFSA", {{"fsa", "OLD"}});
        f.insert("RepInventory", {{"lotcode", "old"}});
        f.insert("Rep", {{"firstname", "old"}});
        QVERIFY(f.save());
        ImportCounters counters;
        const ImportServices s = f.services();
        DataImporters::popProductData(s, jsonArray(R"([{"Id":1,"Code":"C1"},{"Id":"2","Code":"C2"}])"), counters);
        DataImporters::popTerrData(
            s, jsonArray(R"([{"Id":10,"Name":"North"},{"Id":11,"Name":"South"},{"Id":12,"Name":"East"}])"), counters);
        DataImporters::popFsaData(
            s, jsonArray(R"([{"FSA":"M5V","FSAGrnShipDays":2,"FSAAirShipDays":1,"TerritoryId":10}])"));
        DataImporters::popRepInv(
            s,
            jsonArray(
                R"([{"LotCode":"L1","ProductId":1,"QtyAvailable":5},{"LotCode":"L2","ProductId":2,"QtyAvailable":0,"Max":10}])"),
            counters);
        DataImporters::popRepData(s, jsonObject(R"({"Id":"rep-guid","Name":"Jo Smith"})"));
        QCOMPARE(texts(f.rows("Product"), "id"), (QStringList{"1", "2"}));
        QCOMPARE(counters.tot_prod, 2);
        QCOMPARE(counters.tot_terr, 3);
        QCOMPARE(texts(f.rows("Territory"), "territory_id"), (QStringList{"10", "11", "12"}));
        const auto fsa = f.rows("TerritoryFSA");
        QCOMPARE(fsa.size(), 1);
        QCOMPARE(fsa[0]->value("fsaGrnShipDays").toInt(), 2);
        QCOMPARE(fsa[0]->value("territory_id").toString(), QStringLiteral("10"));
        QCOMPARE(counters.tot_repinv, 2);
        const auto noMax = f.rows("RepInventory", Predicate::equals("lotcode", "L1"));
        QVERIFY(noMax[0]->value("max").isNull());
        QCOMPARE(f.rows("RepInventory", Predicate::equals("lotcode", "L2"))[0]->value("max").toInt(), 10);
        const auto rep = f.rows("Rep");
        QCOMPARE(rep.size(), 1);
        QCOMPARE(rep[0]->value("firstname").toString(), QStringLiteral("Jo Smith"));
        QCOMPARE(f.crypter.decipher(rep[0]->value("clientid").toString()).value_or(QString()),
                 QStringLiteral("rep-guid"));
    }

    void allocationHeaderImport()
    {
        ImportFixture f;
        f.insert("AllocationHeader", {{"id", "old"}});
        f.insert("Tokenized_Credentials", {{"id", "current_rep"}});
        QVERIFY(f.save());
        DataImporters::popAllocHdrData(
            f.services(), jsonObject(R"({"Id":31,"ClientId":"client-guid","Name":"2019","Description":"Annual",
            "DateStart":"Tue, 1 Jan 2019 00:00:00 EST","DateEnd":"bad","Inactive":false,"Year":null,"Territories":[]})"));
        const auto headers = f.rows("AllocationHeader");
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->value("id").toString(), QStringLiteral("31"));
        QCOMPARE(f.crypter.decipher(headers[0]->value("clientid").toString()).value_or(QString()),
                 QStringLiteral("client-guid"));
        QCOMPARE(headers[0]->value("datestart").toDateTime().toUTC(),
                 QDateTime(QDate(2019, 1, 1), QTime(5, 0), QTimeZone::utc()));
        QVERIFY(headers[0]->value("dateend").isNull());
        QVERIFY(headers[0]->value("year").isNull());
        QCOMPARE(headers[0]->value("inactive").toInt(), 0);
        QCOMPARE(f.rows("Tokenized_Credentials")[0]->value("allocationid").toString(), QStringLiteral("31"));
        QCOMPARE(f.defaults->stringForKey("KTR_allocationid"), QStringLiteral("31"));
    }

    void headerWithoutCredentialsRow()
    {
        ImportFixture f;
        DataImporters::popAllocHdrData(f.services(), jsonObject(R"({"Id":"A9"})"));
        QCOMPARE(f.count("AllocationHeader"), 1);
        QCOMPARE(f.count("Tokenized_Credentials"), 0);
        QCOMPARE(f.defaults->stringForKey("KTR_allocationid"), QStringLiteral("A9"));
    }

    void clientImport()
    {
        ImportFixture f;
        f.insert("Rep", {{"firstname", "old"}});
        f.insert("Tokenized_Credentials", {{"id", "current_rep"}});
        QVERIFY(f.save());
        const QJsonObject config =
            jsonObject(R"({"Id":"client-guid","Name":"Demo","Options_OrderType_AllowsBackOrder":1,
            "Options_OrderType_AllowsAllocationBackOrder":"0","login_msg_fr":"Bonjour","ClientOptionDontRememberPwd":"1",
            "Options_FulfillmentType_CanDoDisbursement":1,"GlobalClientAutoSync":"true"})");
        DataImporters::popClientData(f.services(), config);
        DataImporters::popClientData(f.services(), config);
        QCOMPARE(f.count("ClientInfo"), 2);
        QCOMPARE(f.count("Rep"), 0);
        const auto info = f.rows("ClientInfo");
        QCOMPARE(info[0]->value("global_LowLevelAlloc_Percent").toString(), QStringLiteral("30"));
        QCOMPARE(info[0]->value("displayname").toString(), QStringLiteral("Demo"));
        QCOMPARE(info[0]->value("login_msg_fr").toString(), QStringLiteral("Bonjour"));
        QCOMPARE(f.state.globalClientOptionCanDisburse(), QStringLiteral("YES"));
        QCOMPARE(f.state.globalClientOptionDontRememberPwd(), QStringLiteral("YES"));
        QCOMPARE(f.state.globalLowLevelAllocPercent(), QStringLiteral("30"));
        QVERIFY(f.state.globalLoginMsgEn().isNull()); // no substitute text on the download's import
        QCOMPARE(f.state.globalClientOptionBO(), QStringLiteral("1"));
        QCOMPARE(f.state.globalClientOptionBO_Alloc(), QStringLiteral("0"));
        const auto credentials = f.rows("Tokenized_Credentials");
        QCOMPARE(credentials[0]->value("allow_backorder").toString(), QStringLiteral("1"));
        QCOMPARE(credentials[0]->value("allow_backorder_allocation").toString(), QStringLiteral("0"));
    }

    // The whole import order through DataImport, from the files.
    void importRunFromFiles()
    {
        ImportFixture f;
        f.insert("Product", {{"id", "kept"}});
        f.insert("Territory", {{"territory_id", "kept"}});
        QVERIFY(f.save());
        f.writeFile("ALLOC", jsonObject(R"({"Id":5,"Territories":[{"Name":"T","AvailableOrderItems":[{"ProductId":1}],
            "Allocations":[{"TerritoryId":9,"ProductId":1,"Max":10},{"TerritoryId":9,"ProductId":2,"Max":4}]}]})"));
        f.writeFile("HCP", hcps(3));
        f.writeFile("ORDER", jsonArray(R"([{"orderId":"O1"}])"));
        f.writeRawFile("PRODUCT", "[]"); // written, but nothing to import
        f.writeFile("CLIENT", jsonObject(R"({"Id":"c","Name":"Demo"})"));
        f.writeFile("USER", jsonArray(R"([{"Id":"u"}])")); // an object is expected
        f.writeRawFile("TERR", "<html>sign in</html>");    // (never written by the download)
        f.writeFile("REPINV", jsonArray(R"([{"LotCode":"L"}])"));
        f.writeFile("DISB", jsonArray(R"([{"orderId":"D"}])"));
        // No FSA file at all.

        for (bool canDisburse : {false, true}) {
            DataImport import(f.services());
            QSignalSpy done(&import, &DataImport::finished);
            import.start(readImportFiles(f.documents(), kFixturePass, canDisburse), canDisburse, ImportCounters());
            QVERIFY(import.isRunning());
            QVERIFY(done.wait(10000));
            QCOMPARE(import.loadErrorMsg(), (QStringList{"dataPRODUCT.pbdata File From Server Could Not Be Validated",
                                                         "dataUSER.pbdata File From Server Could Not Be Validated",
                                                         "dataTERR.pbdata Error Reading File From Server",
                                                         "dataTERR.pbdata File From Server Could Not Be Validated"}));
            QCOMPARE(import.counters().tot_hcp, 3);
            QCOMPARE(import.counters().tot_alloc, 2);
            QCOMPARE(import.counters().tot_prod, 0);
            QCOMPARE(texts(f.rows("Product"), "id"), QStringList{"kept"});
            QCOMPARE(texts(f.rows("Territory"), "territory_id"), QStringList{"kept"});
            QCOMPARE(f.count("Allocation"), 1);
            QCOMPARE(f.count("HealthCareProfessional"), 3);
            QCOMPARE(f.count("RepInventory"), canDisburse ? 1 : 0);
            QCOMPARE(texts(f.rows("Order"), "orderid"), (canDisburse ? QStringList{"", "O1"} : QStringList{"O1"}));
            QCOMPARE(f.defaults->stringForKey("KTR_allocationid"), QStringLiteral("5"));
        }
    }

    void brokenAllocationFileIsReportedForBothSteps()
    {
        ImportFixture f;
        QVERIFY(writeDataFile(f.documents(), "ALLOC", "{\"Id\":1}", QStringLiteral("another-pass")));
        DataImport import(f.services());
        QSignalSpy done(&import, &DataImport::finished);
        import.start(readImportFiles(f.documents(), kFixturePass, false), false, ImportCounters());
        QVERIFY(done.wait(10000));
        const QString read = QStringLiteral("dataALLOC.pbdata Error Reading File From Server");
        const QString valid = QStringLiteral("dataALLOC.pbdata File From Server Could Not Be Validated");
        QCOMPARE(import.loadErrorMsg(), (QStringList{read, valid, read, valid}));
        QVERIFY(f.defaults->stringForKey("KTR_allocationid").isNull());
    }

    void importKeepsTheUiThreadServing()
    {
        ImportFixture f;
        f.writeFile("HCP", hcps(4500));
        DataImport import(f.services());
        QSignalSpy done(&import, &DataImport::finished);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        import.start(readImportFiles(f.documents(), kFixturePass, false), false, ImportCounters());
        QVERIFY(done.wait(20000));
        QCOMPARE(f.count("HealthCareProfessional"), 4500);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // events ran between the slices
    }
};

QTEST_GUILESS_MAIN(TestImporters)
#include "tst_importers.moc"
