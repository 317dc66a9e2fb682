/*
 * Pins down what OrderInProgress clears, keeps and stores, with no service involved. The record
 * spreads over two places, the app state and the KTR_ settings in the defaults, and the signature
 * is cleared through a callback. A table drives the main test: it fills each field, runs one reset
 * and looks at one field. The remaining tests cover what the table can't show: silence when there
 * is nothing to clear, single settings, the order options with their edited mark, and how the
 * notification targets follow a change of ship-to. Each test function and data row builds its own
 * fixture, so no order state passes between them.
 */
#include "OrderEntryFixture.h"

#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>
#include <map>

// The resets of the order in progress, each against the fields it clears, and the settings.
class tst_orderinprogress : public QObject
{
    Q_OBJECT

    // Resets in the order of the columns of the expectations below.
    enum Reset { OrderList, HcpList, HcpDetail, Template, RemoveValues };

    // Maps a table column to the call it stands for. The first four go through clearOrderValues
    // with a different starter, and the last column, RemoveValues, is reached by the default
    // branch, so a new reset needs a case of its own here.
    static void run(OrderInProgress &order, int reset)
    {
        switch (reset) {
        case OrderList:
            order.clearOrderValues(OrderInProgress::Starter::OrderViewController);
            break;
        case HcpList:
            order.clearOrderValues(OrderInProgress::Starter::HcpListViewController);
            break;
        case HcpDetail:
            order.clearOrderValues(OrderInProgress::Starter::HcpDetailController);
            break;
        case Template:
            order.clearOrderValues(OrderInProgress::Starter::TemplateSelection);
            break;
        default:
            order.removeValues();
        }
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Makes one data row per field and reset, 21 fields by 5 resets, so a failure names the exact
    // pair. For example, the marks "x-xg-" of globalShipType say that the order list and the HCP
    // detail clear it, the HCP list and removeValues keep it, and template selection sets it to
    // "ground".
    void resetClearsItsFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("reset");
        QTest::addColumn<QChar>("expected"); // 'x' cleared, '-' kept, 'g' set to "ground"
        // Per field: order list, HCP list, HCP detail, template selection, removeValues.
        const QList<QPair<QString, QString>> table{
            {"globalMode", "-x-xx"},
            {"globalHcpChosen", "xx-xx"},
            {"globalProductChosen", "xx-xx"},
            {"globalOrderMO", "xx-xx"},
            {"globalHcpMO", "xx-xx"},
            {"globalHcpDictionary", "xx-xx"},
            {"globalProductsRmv", "xxxxx"},
            {"globalProductsScrn", "xxxxx"},
            {"globalRmvProductsFetch", "xxxxx"},
            {"globalShipInfo", "xxx--"},
            {"globalShipType", "x-xg-"},
            {"globalShipTypeSelected", "--x--"},
            {"globalShipDays", "--x-x"},
            {"globalSuppressTemplateMenu", "x----"},
            {"globalOrderOptions", "xxxxx"},
            {"KTR_territoryid", "xx-xx"},
            {"KTR_fsaGrnShipDays", "-xx-x"},
            {"KTR_fsaAirShipDays", "-xx-x"},
            {"signature", "----x"},
            {"KTR_templatename", "-----"},
            {"KTR_detail_products", "-----"},
        };
        // These names only label the rows, but they have to follow the order of the Reset enum:
        // the index r picks the label and the mark here and the call in run().
        const char *resets[] = {"OrderViewController", "HcpListViewController", "HcpDetailController",
                                "TemplateSelection", "removeValues"};
        // Each string of marks needs five characters, one for each reset, because marks.at(r) is
        // read for every r from 0 to 4.
        for (const auto &[field, marks] : table)
            for (int r = 0; r < 5; ++r)
                QTest::addRow("%s %s", resets[r], qPrintable(field)) << field << r << marks.at(r);
    }

    void resetClearsItsFields()
    {
        QFETCH(QString, field);
        QFETCH(int, reset);
        QFETCH(QChar, expected);

        OrderEntryFixture f;
        AppState &s = f.state;
        const ManagedObjectPtr order = f.insert("Order", {{"orderid", "o1"}});
        const ManagedObjectPtr hcp = f.insert("HealthCareProfessional", {{"lastname", "Roy"}});
        // Every field gets a value that differs from its cleared state, so a cleared field can be
        // told from one that was never set. The ship type starts as "air" so that a change to
        // "ground" shows.
        s.setGlobalMode("DRAFT");
        s.setGlobalHcpChosen("EXISTING");
        s.setGlobalProductChosen("NEW");
        s.setGlobalOrderMO(order);
        s.setGlobalHcpMO(hcp);
        s.setGlobalHcpDictionary({{"lastname", "Roy"}});
        s.setGlobalProductsRmv({1});
        s.setGlobalProductsScrn({2});
        s.setGlobalRmvProductsFetch(3);
        s.setGlobalShipInfo("leave at door");
        s.setGlobalShipType("air");
        s.setGlobalShipTypeSelected("Air");
        s.setGlobalShipDays(" 3 day(s)");
        s.setGlobalSuppressTemplateMenu("TRUE");
        s.setGlobalOrderOptions({{"selectedMonths", 2}, {"edited", true}});
        f.defaults->setString("KTR_territoryid", "T1");
        f.defaults->setString("KTR_fsaGrnShipDays", "2");
        f.defaults->setString("KTR_fsaAirShipDays", "1");
        f.defaults->setString("KTR_templatename", "Weekly");
        f.defaults->setString("KTR_detail_products", "1001");
        // The signature has no field to inspect here, so clearing it is observed as a call of this
        // callback, expected exactly once.
        int signatureClears = 0;
        f.order->setClearSignature([&] { ++signatureClears; });

        // One check per field outside the settings, looked up by name and run only after the
        // reset. A new table field without the KTR_ prefix needs an entry here, or at() throws.
        const std::map<QString, std::function<bool()>> cleared{
            {"globalMode", [&] { return s.globalMode().isNull(); }},
            {"globalHcpChosen", [&] { return s.globalHcpChosen().isNull(); }},
            {"globalProductChosen", [&] { return s.globalProductChosen().isNull(); }},
            {"globalOrderMO", [&] { return s.globalOrderMO().isNull(); }},
            {"globalHcpMO", [&] { return s.globalHcpMO().isNull(); }},
            {"globalHcpDictionary", [&] { return s.globalHcpDictionary().isEmpty(); }},
            {"globalProductsRmv", [&] { return s.globalProductsRmv().isEmpty(); }},
            {"globalProductsScrn", [&] { return s.globalProductsScrn().isEmpty(); }},
            {"globalRmvProductsFetch", [&] { return !s.globalRmvProductsFetch().isValid(); }},
            {"globalShipInfo", [&] { return s.globalShipInfo().isNull(); }},
            {"globalShipType", [&] { return s.globalShipType().isNull(); }},
            {"globalShipTypeSelected", [&] { return s.globalShipTypeSelected().isNull(); }},
            {"globalShipDays", [&] { return s.globalShipDays().isNull(); }},
            {"globalSuppressTemplateMenu", [&] { return s.globalSuppressTemplateMenu().isNull(); }},
            {"globalOrderOptions", [&] { return s.globalOrderOptions().isEmpty(); }},
            {"signature", [&] { return signatureClears == 1; }},
        };

        run(*f.order, reset);

        // Settings live in the defaults, where cleared means that the key is gone, not that its
        // text is empty.
        if (field.startsWith("KTR_")) {
            QCOMPARE(!f.defaults->contains(field), expected == 'x');
            return;
        }
        // This case needs its own branch. In the general comparison below, 'g' would count as "not
        // cleared", and an untouched "air" would pass as well.
        if (expected == 'g') {
            QCOMPARE(s.globalShipType(), QStringLiteral("ground"));
            return;
        }
        QCOMPARE(cleared.at(field)(), expected == 'x');
    }

    // A reset of fields already nil changes nothing and notifies nothing.
    void resetOfIdleRecordIsQuiet()
    {
        OrderEntryFixture f;
        QSignalSpy mode(&f.state, &AppState::globalModeChanged);
        QSignalSpy days(&f.state, &AppState::globalShipDaysChanged);
        // removeValues clears both watched fields and the HCP list's reset clears the mode again,
        // so both signals would have a chance to fire if setting null over null were announced.
        f.order->removeValues();
        f.order->clearOrderValues(OrderInProgress::Starter::HcpListViewController);
        QCOMPARE(mode.count(), 0);
        QCOMPARE(days.count(), 0);
    }

    void settings()
    {
        OrderEntryFixture f;
        f.order->setTerritoryId("T7");
        // The arguments are ground days first, then air days. Different values are used so that a
        // swap would show in the two checks below.
        f.order->setShipDays("2", "1");
        QCOMPARE(f.defaults->stringForKey("KTR_territoryid"), QStringLiteral("T7"));
        QCOMPARE(f.order->fsaGrnShipDays(), QStringLiteral("2"));
        QCOMPARE(f.order->fsaAirShipDays(), QStringLiteral("1"));
        // A nil territory removes the setting rather than storing an empty text.
        f.order->setTerritoryId(QString());
        QVERIFY(!f.defaults->contains("KTR_territoryid"));
        QVERIFY(f.order->territoryId().isNull());

        // The template name outlives even removeValues, in line with its row of dashes in the
        // table above.
        f.order->setTemplateName("Weekly");
        f.order->removeValues();
        QCOMPARE(f.order->templateName(), QStringLiteral("Weekly"));

        // No reset in the table clears KTR_detail_products. It goes only through its own removal
        // call, tested here together with the one for the product and quantity setting.
        f.defaults->setString("KTR_detail_products", "1001");
        f.defaults->setString("KTR_productandqty", "x");
        f.order->removeDetailProducts();
        f.order->removeProductAndQty();
        QVERIFY(!f.defaults->contains("KTR_detail_products"));
        QVERIFY(!f.defaults->contains("KTR_productandqty"));
    }

    // The repeat choice and notifications kept for the order, and whether it was edited.
    void orderOptionsAreKept()
    {
        OrderEntryFixture f;
        // With nothing stored, the options read back equal to default-constructed ones, so callers
        // need no separate test for "none yet".
        QCOMPARE(f.order->orderOptions(), OrderInProgress::OrderOptions());
        QVERIFY(!f.order->isEdited());
        OrderInProgress::OrderOptions options;
        options.selectedMonths = 2;
        options.timesToRepeat = 6;
        options.notificationsOn = false;
        // The empty target is deliberate input: the list has to come back unchanged, blank entry
        // included.
        options.targets = QStringList{"a@x.ca", ""};
        f.order->setOrderOptions(options);
        QCOMPARE(f.order->orderOptions(), options);
        // Storing options does not by itself count as an edit. Only setEdited() sets the mark.
        QVERIFY(!f.order->isEdited());
        f.order->setEdited();
        QVERIFY(f.order->isEdited());
        // Choices kept again leave the edited mark.
        options.notificationsOn.reset();
        // An unset notification choice differs from false, and has to replace the false stored
        // earlier instead of leaving it in place.
        f.order->setOrderOptions(options);
        QCOMPARE(f.order->orderOptions(), options);
        QVERIFY(f.order->isEdited());
        // The options and the edited mark go together, so the next order starts with neither.
        f.order->removeValues();
        QCOMPARE(f.order->orderOptions(), OrderInProgress::OrderOptions());
        QVERIFY(!f.order->isEdited());
    }

    // A new ship-to: its addresses take the previous one's place among the targets kept; the ones
    // the rep typed stay after them, up to the limit.
    void aNewShipToReplacesItsAddressesAmongTheTargets_data()
    {
        // QVariant stands in for an optional list: an invalid one means that no targets were kept,
        // which is not the same as an empty list.
        QTest::addColumn<QVariant>("kept"); // the targets kept, or none
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QVariant>("targets");
        QTest::newRow("typed one stays") << QVariant(QStringList{"old@a.ca", "typed@b.ca"}) << "old@a.ca"
                                         << "new@c.ca" << QVariant(QStringList{"new@c.ca", "typed@b.ca"});
        // The new ship-to's email field holds two addresses separated by a comma. They take the
        // first two of three places, the first typed address takes the third, and the second typed
        // one is dropped.
        QTest::newRow("two addresses, up to three targets")
            << QVariant(QStringList{"old@a.ca", "t1@b.ca", "t2@b.ca"}) << "old@a.ca"
            << "n1@c.ca,n2@c.ca" << QVariant(QStringList{"n1@c.ca", "n2@c.ca", "t1@b.ca"});
        QTest::newRow("no address on the new ship-to") << QVariant(QStringList{"old@a.ca", "typed@b.ca"}) << "old@a.ca"
                                                       << QString() << QVariant(QStringList{"typed@b.ca"});
        // The address is both typed and on the new ship-to, and has to appear once, in the
        // ship-to's place.
        QTest::newRow("a typed one the new ship-to has too")
            << QVariant(QStringList{"old@a.ca", "new@c.ca"}) << "old@a.ca"
            << "new@c.ca" << QVariant(QStringList{"new@c.ca"});
        // With no targets kept there is nothing to replace, and the change of ship-to must not
        // create a list.
        QTest::newRow("nothing kept: the screen's default") << QVariant() << "old@a.ca"
                                                            << "new@c.ca" << QVariant();
    }
    void aNewShipToReplacesItsAddressesAmongTheTargets()
    {
        QFETCH(QVariant, kept);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QVariant, targets);
        OrderEntryFixture f;
        OrderInProgress::OrderOptions options;
        if (kept.isValid())
            options.targets = kept.toStringList();
        f.order->setOrderOptions(options);
        QVariantMap nextShipTo;
        // A null text leaves the email key out of the map altogether, which is how the row without
        // an address reaches shipToChanged.
        if (!next.isNull())
            nextShipTo.insert("email", next);
        f.order->shipToChanged({{"email", previous}}, nextShipTo, 3);
        const std::optional<QStringList> now = f.order->orderOptions().targets;
        // Presence is compared before content, so a list appearing where none was kept fails here
        // instead of slipping past the check below.
        QCOMPARE(now.has_value(), targets.isValid());
        if (now)
            QCOMPARE(*now, targets.toStringList());
    }

    void disbursementMode()
    {
        OrderEntryFixture f;
        QVERIFY(!f.order->isDisbursement());
        // The mode is set on the app state alone. The order reads it from there, so no call on the
        // order is needed for isDisbursement() to change.
        f.state.setGlobalMode("DISBURSEMENT");
        QVERIFY(f.order->isDisbursement());
        // The order list's reset keeps the mode its request-type sheet has just set.
        f.order->clearOrderValues(OrderInProgress::Starter::OrderViewController);
        QVERIFY(f.order->isDisbursement());
    }
};

// No GUI is needed: the fixture and the signal spies work under a plain QCoreApplication.
QTEST_GUILESS_MAIN(tst_orderinprogress)
#include "tst_orderinprogress.moc"
