// The order screen's Save Draft, template menu, template-name dialog and template record, on a
// store of their own: the name checks, what a template keeps (every line, the suite, the record's
// instructions and carrier code), the draft re-save in one save, and the reopened draft kept while
// a picker opens and when the rep cancels.
#include "PickerRig.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "orderentry/screen/OrderTemplates.h"
#include "orderentry/screen/QuantityEntry.h"

#include <QtTest>

namespace {
// Adds an order screen to the rig. The screen gets raw pointers to the app and to the session, so
// both must outlive it: the session is declared before the screen, and the app belongs to the
// base.
struct ScreenRig : PickerRig
{
    OrderScreenSession session;
    std::unique_ptr<OrderDetailViewController_iPad> screen;

    // Drops the screen first, while the session, the global order object and the app it points to
    // are still there. The base destructor clears the order object only after this body has run.
    ~ScreenRig() { screen.reset(); }

    // Writes the choice straight into the record, as if the HCP picker had already handed it back,
    // so the screen tests need no picker and no stored HCP. The ids differ from those
    // PickerRig::hcp() would build: here "S1" goes with "P-1", and the template test looks for
    // exactly these values.
    void chooseHcp()
    {
        app->setGlobalHcpChosen(OrderInProgress::kNew);
        app->setGlobalHcpDictionary({{"firstname", "Ann"},
                                     {"lastname", "Lee"},
                                     {"suite", "Suite 4"},
                                     {"address1", "1 Main St"},
                                     {"city", "Ottawa"},
                                     {"province", "ON"},
                                     {"postal", "K1A 0B1"},
                                     {"shiptoaddressid", "S1"},
                                     {"identitymanagerid", "P-1"}});
    }
    // Mode and territory go into the record before the screen is built and shown, so it appears
    // with both in place. The territory is fixed at "13", which is why the tests stage their lines
    // there. A test that wants an HCP or a reopened order sets it before this call. The returned
    // pointer belongs to the rig, and a second call would destroy the screen it points to.
    OrderDetailViewController_iPad *open(const QString &mode = QString())
    {
        app->setGlobalMode(mode);
        OrderInProgress(*app, *defaults).setTerritoryId(QStringLiteral("13"));
        OrderDetailViewController_iPad::Options options;
        options.checking = checking.get();
        options.environment = QStringLiteral("www");
        options.language = QStringLiteral("en");
        screen = std::make_unique<OrderDetailViewController_iPad>(app.get(), &session, options);
        // The begin and end calls take the screen through a full appearance without a window, so
        // whatever it prepares on appearing is done before the test acts on it.
        screen->beginAppearanceTransition(true);
        screen->endAppearanceTransition();
        return screen.get();
    }
    // Makes a draft with exactly one line, linked through its header relation, so a test can tell
    // from the line count whether a draft's lines went with it. The reference is the mark by which
    // a test recognises this draft later. Nothing is saved here.
    ManagedObjectPtr storedDraft(const QString &reference)
    {
        ManagedObjectPtr draft = insert(QStringLiteral("Order"), {{"projectcode", "DRAFT"},
                                                                  {"status", "DRAFT"},
                                                                  {"reference", reference},
                                                                  {"shipping_addressid", "S1"},
                                                                  {"shipping_lastname", "Lee"}});
        ManagedObjectPtr item = insert(QStringLiteral("OrderLineItem"), {{"productid", "1"}, {"quantityordered", 2}});
        item->setObject(QStringLiteral("toOrderHeader"), draft);
        return draft;
    }
    // Walks back from the newest alert to the latest one shown as a sheet, so a plain alert raised
    // after the menu does not hide it. The list is empty if no sheet was shown.
    QStringList sheetActions() const
    {
        for (qsizetype i = presenter.alerts().size() - 1; i >= 0; --i)
            if (presenter.alerts().at(i).sheet)
                return presenter.alerts().at(i).actionTitles();
        return {};
    }
};
} // namespace

class tst_draftsandtemplates : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin three things: how the length is counted, which characters act as wildcards
    // against the stored names, and that the rest of the text is compared as a plain value.
    void templateNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("check");
        const int accepted = int(OrderTemplates::NameCheck::Accepted);
        const int invalid = int(OrderTemplates::NameCheck::Invalid);
        const int inUse = int(OrderTemplates::NameCheck::InUse);
        // Stored: "Clinic A" and "Clinic LIKE B".
        QTest::newRow("one letter in blanks") << " a " << invalid;
        QTest::newRow("one letter in tabs") << "\ta\t" << invalid;
        QTest::newRow("empty") << "" << invalid;
        // Two characters are the shortest name accepted; " a " has three, but one is left without
        // its blanks.
        QTest::newRow("two letters") << "ab" << accepted;
        // Blanks and tabs at the ends are not counted but a line break is, so this name has two
        // characters and passes.
        QTest::newRow("a line break stays") << "a\n" << accepted;
        QTest::newRow("the same name") << "Clinic A" << inUse;
        // The star stands for any run of characters, so this matches "Clinic A" as well as "Clinic
        // LIKE B".
        QTest::newRow("a star matches the rest") << "Clinic*" << inUse;
        // Matches "Clinic A", where one character follows the blank; "Clinic LIKE B" has six there
        // and would not match.
        QTest::newRow("a question mark one character") << "Clinic ?" << inUse;
        QTest::newRow("letter case counts") << "clinic a" << accepted;
        // Differs from the stored "Clinic LIKE B" by its missing end, so it is free. It would fail
        // if the word were read as part of the query.
        QTest::newRow("a query word is a plain value") << "Clinic LIKE" << accepted;
        QTest::newRow("a query word in use") << "Clinic LIKE B" << inUse;
        // The quotes must not end the value inside the query. If they did, the condition after
        // them would hold for any row and the name would be reported as in use.
        QTest::newRow("quotes are plain") << "Clinic' OR '1'='1" << accepted;
    }
    // Calls the check directly on the store's context; no screen is needed. The enum is compared
    // as int because the data column holds an int.
    void templateNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(int, check);
        PickerRig rig;
        rig.insert(QStringLiteral("OrderTemplate"), {{"templatename", "Clinic A"}});
        rig.insert(QStringLiteral("OrderTemplate"), {{"templatename", "Clinic LIKE B"}});
        QVERIFY(rig.save());
        QCOMPARE(int(OrderTemplates::checkName(rig.context(), name)), check);
    }

    // Takes the whole path a rep takes: menu sheet, Save Template, name dialog, Create, success
    // message. Then it reads the stored template field by field. The three lines include one with
    // quantity 0, which has to be kept too.
    void saveTemplateKeepsTheWholeOrder()
    {
        ScreenRig rig;
        rig.line(QStringLiteral("13"), QStringLiteral("1"), 0);
        rig.line(QStringLiteral("13"), QStringLiteral("2"), 2);
        rig.line(QStringLiteral("13"), QStringLiteral("3"), 5);
        QVERIFY(rig.save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        // What the rep chose is in the record: a French label does not change the code kept.
        rig.app->setGlobalShipType(QStringLiteral("air"));
        rig.app->setGlobalShipTypeSelected(QStringLiteral("Aérien"));
        rig.app->setGlobalShipInfo(QStringLiteral("Back door"));
        screen->TemplateMenu_Clicked();
        QCOMPARE(rig.presenter.alerts().last().title, QStringLiteral("Template:"));
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("Please select the following:"));
        QVERIFY(rig.presenter.press(QStringLiteral("Save Template")));
        // Copied by value, so the checks below do not depend on the presenter's list, which grows
        // with each further alert.
        const RecordingPresenter::Alert dialog = rig.presenter.alerts().last();
        QCOMPARE(dialog.title, QStringLiteral("Template Name"));
        QVERIFY(dialog.textField);
        QCOMPARE(dialog.placeholder, QStringLiteral("Template Name"));
        QCOMPARE(dialog.actionTitles(), (QStringList{QStringLiteral("Create"), QStringLiteral("Cancel")}));
        // The two leading blanks are deliberate: they do not count towards the length, yet the
        // name is stored and shown with them, as the checks below expect.
        QVERIFY(rig.presenter.typeText(QStringLiteral("  Clinic B")));
        QVERIFY(rig.presenter.press(QStringLiteral("Create")));
        QCOMPARE(rig.presenter.alerts().last().title, QStringLiteral("Success"));
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("The template was saved successfully"));

        const QList<ManagedObjectPtr> templates = rig.rows(QStringLiteral("OrderTemplate"));
        QCOMPARE(templates.size(), 1);
        const ManagedObjectPtr &tmpl = templates.first();
        QCOMPARE(tmpl->value(QStringLiteral("templatename")).toString(), QStringLiteral("  Clinic B"));
        QCOMPARE(screen->templateName(), QStringLiteral("  Clinic B"));
        QCOMPARE(tmpl->value(QStringLiteral("shipping_suite")).toString(), QStringLiteral("Suite 4"));
        QCOMPARE(tmpl->value(QStringLiteral("shipping_addressid")).toString(), QStringLiteral("S1"));
        // This is the identity id from the chosen HCP, not the ship-to id, which sits in the
        // address id field above.
        QCOMPARE(tmpl->value(QStringLiteral("shiptoid")).toString(), QStringLiteral("P-1"));
        // Derived from the code "air" in the record. Had the label "Aérien" been used, this text
        // would differ.
        QCOMPARE(tmpl->value(QStringLiteral("shipping_type")).toString(), QStringLiteral("Air"));
        QCOMPARE(tmpl->value(QStringLiteral("shipping_instructions")).toString(), QStringLiteral("Back door"));
        QCOMPARE(tmpl->value(QStringLiteral("territoryid")).toString(), QStringLiteral("13"));
        QCOMPARE(tmpl->value(QStringLiteral("orderid")).toString(), QStringLiteral("template"));
        QList<qint64> quantities;
        for (const ManagedObjectPtr &line : tmpl->objects(QStringLiteral("toOrdTempDetails"))) {
            quantities << line->value(QStringLiteral("quantityordered")).toLongLong();
            QCOMPARE(line->value(QStringLiteral("orderid")).toString(), QStringLiteral("unassigned]"));
            QCOMPARE(line->value(QStringLiteral("stored_product_code")).toString(), QStringLiteral("--"));
        }
        // The relation promises no order, so the quantities are sorted before the comparison.
        std::sort(quantities.begin(), quantities.end());
        QCOMPARE(quantities, (QList<qint64>{0, 2, 5}));
        // Saving a template does not end the order.
        QCOMPARE(rig.app->globalHcpChosen().isEmpty(), false);
        // No transition means that the rep stays on the order screen after saving a template,
        // unlike after Save Draft.
        QVERIFY(rig.presenter.segues().isEmpty());
    }

    // One name for each reason to refuse: " a " is too short without its blanks, and "Clinic*"
    // matches the stored "Clinic A". The titles differ, so a mix-up of the two reasons shows.
    void aRefusedNameStoresNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("too short") << " a "
                                   << "Invalid Template";
        QTest::newRow("in use") << "Clinic*"
                                << "Name In Use";
    }
    // An HCP is chosen so that the name is the one thing that can stop the save. The count of 1
    // afterwards is the template stored at the start.
    void aRefusedNameStoresNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        ScreenRig rig;
        rig.insert(QStringLiteral("OrderTemplate"), {{"templatename", "Clinic A"}});
        QVERIFY(rig.save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        // Opens the name dialog directly; the menu in front of it is covered by another test.
        screen->enterTemplateName();
        QVERIFY(rig.presenter.typeText(name));
        QVERIFY(rig.presenter.press(QStringLiteral("Create")));
        QCOMPARE(rig.presenter.alerts().last().title, title);
        QCOMPARE(rig.count(QStringLiteral("OrderTemplate")), 1);
    }

    // A template name holds no more than the shipping instructions: the field takes at most as
    // many characters (a longer paste is cut to them), and so does Create whatever it is given.
    void aTemplateNameIsCappedAsTheInstructionsAre_data()
    {
        QTest::addColumn<bool>("throughTheField");
        QTest::newRow("pasted into the field") << true;
        QTest::newRow("handed to Create") << false;
    }
    // Both ways in must end with the same stored name. The field's limit alone would not protect a
    // caller that hands the text over directly, so Create has to cut it as well.
    void aTemplateNameIsCappedAsTheInstructionsAre()
    {
        QFETCH(bool, throughTheField);
        ScreenRig rig;
        rig.line(QStringLiteral("13"), QStringLiteral("1"), 2);
        QVERIFY(rig.save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        // 7 characters plus 10000 make 10007. The test proves something only while the limit is
        // below that length, since left() returns the whole text when asked for more.
        const QString pasted = QStringLiteral("Clinic ") + QString(10000, QLatin1Char('x'));
        if (throughTheField) {
            screen->enterTemplateName();
            // The limit is read from the dialog's own settings, so this fails if the field is
            // opened without one, even if Create would still cut the name.
            QCOMPARE(rig.presenter.alerts().last().maxLength, QuantityEntry::kInstructionsLength);
            QVERIFY(rig.presenter.typeText(pasted));
            QVERIFY(rig.presenter.press(QStringLiteral("Create")));
        } else {
            screen->createTemplateNameAction(pasted);
        }
        QCOMPARE(rig.presenter.alerts().last().title, QStringLiteral("Success"));
        const QList<ManagedObjectPtr> templates = rig.rows(QStringLiteral("OrderTemplate"));
        QCOMPARE(templates.size(), 1);
        // The name is cut and then stored, not refused: the first characters up to the limit are
        // expected, and the success message has already been checked.
        QCOMPARE(templates.first()->value(QStringLiteral("templatename")).toString(),
                 pasted.left(QuantityEntry::kInstructionsLength));
    }

    // Load Template is offered for a new request alone. It is missing when the order came from the
    // HCP screen and when a draft was reopened, while Save Template is offered in each of the
    // three cases.
    void theMenuOffersWhatTheOrderAllows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fromHcp");
        QTest::addColumn<QStringList>("actions");
        const QStringList both{QStringLiteral("Save Template"), QStringLiteral("Load Template")};
        const QStringList saveOnly{QStringLiteral("Save Template")};
        QTest::newRow("new request") << "" << false << both;
        QTest::newRow("from the HCP screen") << "" << true << saveOnly;
        QTest::newRow("reopened draft") << "DRAFT" << false << saveOnly;
    }
    // The suppress flag has to be in the record before the screen opens. The sheet must also name
    // its anchor, the button it was opened from.
    void theMenuOffersWhatTheOrderAllows()
    {
        QFETCH(QString, mode);
        QFETCH(bool, fromHcp);
        QFETCH(QStringList, actions);
        ScreenRig rig;
        if (fromHcp)
            rig.app->setGlobalSuppressTemplateMenu(OrderInProgress::kTrue);
        OrderDetailViewController_iPad *screen = rig.open(mode);
        screen->TemplateMenu_Clicked();
        QCOMPARE(rig.sheetActions(), actions);
        QCOMPARE(rig.presenter.alerts().last().anchor, QStringLiteral("templateMenuButton"));
    }

    // Saving needs an HCP and loading needs that none is chosen yet, so the two actions have
    // opposite conditions. An empty alert or segue column means that none is expected.
    void theMenuNeedsTheRightHcpState_data()
    {
        QTest::addColumn<bool>("hcpChosen");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("segue");
        QTest::newRow("save without HCP") << false << "Save Template"
                                          << "No HCP Selected"
                                          << "";
        QTest::newRow("load after an HCP") << true << "Load Template"
                                           << "Template Loading Unavailable"
                                           << "";
        QTest::newRow("load before an HCP") << false << "Load Template"
                                            << ""
                                            << "_usrOrderTemplate";
    }
    // Presses one action of the menu and checks both outcomes, message and transition, so that an
    // action which warns and still moves on would fail.
    void theMenuNeedsTheRightHcpState()
    {
        QFETCH(bool, hcpChosen);
        QFETCH(QString, action);
        QFETCH(QString, alert);
        QFETCH(QString, segue);
        ScreenRig rig;
        if (hcpChosen)
            rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        screen->TemplateMenu_Clicked();
        QVERIFY(rig.presenter.press(action));
        // Looks at the alerts still open, not at the whole record: the menu sheet is recorded too,
        // but pressing its action closes it. What is left can only come from the action itself.
        QCOMPARE(rig.presenter.openAlerts().isEmpty() ? QString() : rig.presenter.openAlerts().last().title, alert);
        QCOMPARE(rig.presenter.segues().isEmpty() ? QString() : rig.presenter.segues().last().identifier, segue);
        // None of the three cases gets as far as storing a template; saving without an HCP stops
        // at the message.
        QCOMPARE(rig.count(QStringLiteral("OrderTemplate")), 0);
    }

    // A line with quantity 2 is staged, so the missing HCP is what stops the save and not an empty
    // order. The rep stays on the screen and no order is stored.
    void saveDraftNeedsAnHcp()
    {
        ScreenRig rig;
        rig.line(QStringLiteral("13"), QStringLiteral("1"), 2);
        QVERIFY(rig.save());
        OrderDetailViewController_iPad *screen = rig.open();
        screen->SaveDraft();
        QCOMPARE(rig.presenter.alerts().last().title, QStringLiteral("No HCP Selected"));
        QCOMPARE(rig.presenter.alerts().last().message, QStringLiteral("Must Select HCP To Save Draft!"));
        QCOMPARE(rig.count(QStringLiteral("Order")), 0);
        QVERIFY(rig.presenter.segues().isEmpty());
    }

    // A line with quantity 0 becomes a line item like the one with 4, so two are expected.
    // Afterwards the order is over: the transition goes back to the orders, and HCP and territory
    // are cleared from the record.
    void saveDraftStoresEveryLineAndEndsTheOrder()
    {
        ScreenRig rig;
        rig.line(QStringLiteral("13"), QStringLiteral("1"), 0);
        rig.line(QStringLiteral("13"), QStringLiteral("2"), 4);
        QVERIFY(rig.save());
        rig.chooseHcp();
        OrderDetailViewController_iPad *screen = rig.open();
        screen->SaveDraft();
        const QList<ManagedObjectPtr> orders = rig.rows(QStringLiteral("Order"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first()->value(QStringLiteral("projectcode")).toString(), QStringLiteral("DRAFT"));
        QCOMPARE(rig.count(QStringLiteral("OrderLineItem")), 2);
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        // Tests for null, not for empty text: the value has to be unset, as before an order
        // begins.
        QVERIFY(rig.app->globalHcpChosen().isNull());
        QVERIFY(OrderInProgress(*rig.app, *rig.defaults).territoryId().isNull());
    }

    // Saving a reopened draft must leave one draft, not two. The test follows a reopened order
    // through a picker and back, then saves, and tells old from new by the reference.
    void reSavingADraftReplacesIt()
    {
        ScreenRig rig;
        const ManagedObjectPtr old = rig.storedDraft(QStringLiteral("OLD"));
        rig.line(QStringLiteral("13"), QStringLiteral("1"), 3);
        QVERIFY(rig.save());
        // These two mark the order as reopened, together with the draft mode given to open(). They
        // have to be set before the screen opens.
        rig.app->setGlobalHcpChosen(OrderInProgress::kExisting);
        rig.app->setGlobalOrderMO(old);
        OrderDetailViewController_iPad *screen = rig.open(OrderInProgress::kDraft);
        // A picker opened and came back: the reopened draft is still the one being edited.
        QVERIFY(screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kChooseHcpSegue, screen));
        // If the order object were dropped on the way to the picker, the save below would have no
        // draft to replace and would leave the old one beside the new one.
        QCOMPARE(rig.app->globalOrderMO(), old);
        screen->SaveDraft();
        const QList<ManagedObjectPtr> drafts = rig.rows(QStringLiteral("Order"));
        QCOMPARE(drafts.size(), 1);
        // The count alone could not tell a replaced draft from one left untouched; the changed
        // reference can.
        QVERIFY(drafts.first()->value(QStringLiteral("reference")).toString() != QLatin1String("OLD"));
        QVERIFY(!screen->iPadOrderId().isEmpty());
        // The old draft's line went with it; the new draft has its own.
        const QList<ManagedObjectPtr> items = rig.rows(QStringLiteral("OrderLineItem"));
        // Two items here would mean that the old draft's line stayed behind without its header.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->object(QStringLiteral("toOrderHeader")), drafts.first());
    }

    // The counterpart to the reopened draft: with no mode set, an order object left over from
    // earlier is cleared on the way to a picker, so that a new request cannot act on someone
    // else's draft.
    void aPickerFromANewRequestHoldsNoOrder()
    {
        ScreenRig rig;
        const ManagedObjectPtr stale = rig.storedDraft(QStringLiteral("STALE"));
        QVERIFY(rig.save());
        rig.app->setGlobalOrderMO(stale);
        OrderDetailViewController_iPad *screen = rig.open();
        QVERIFY(screen->shouldPerformSegueWithIdentifier(OrderDetailViewController_iPad::kProductChoiceSegue, screen));
        QVERIFY(!rig.app->globalOrderMO());
    }

    // Cancel ends with the same transition as Save Draft, so the transition alone does not show
    // what happened. The counts do: the draft and its one line are still stored.
    void cancelKeepsTheReopenedDraft()
    {
        ScreenRig rig;
        const ManagedObjectPtr draft = rig.storedDraft(QStringLiteral("KEEP"));
        QVERIFY(rig.save());
        rig.app->setGlobalHcpChosen(OrderInProgress::kExisting);
        rig.app->setGlobalOrderMO(draft);
        OrderDetailViewController_iPad *screen = rig.open(OrderInProgress::kDraft);
        screen->cancel();
        QCOMPARE(rig.presenter.segues().last().identifier, OrderDetailViewController_iPad::kUnwindToOrdersSegue);
        QCOMPARE(rig.count(QStringLiteral("Order")), 1);
        QCOMPARE(rig.count(QStringLiteral("OrderLineItem")), 1);
    }

    // Two drafts with a line each are stored and one is removed. The remaining reference and the
    // single line show that the deletion reaches the draft's own line and stops there.
    void removeDraftDeletesItsLines()
    {
        ScreenRig rig;
        const ManagedObjectPtr draft = rig.storedDraft(QStringLiteral("GONE"));
        rig.storedDraft(QStringLiteral("OTHER"));
        QVERIFY(rig.save());
        // The order object in the record decides which draft is removed; removeDraft() takes no
        // argument.
        rig.app->setGlobalOrderMO(draft);
        OrderDetailViewController_iPad *screen = rig.open(OrderInProgress::kDraft);
        QVERIFY(screen->removeDraft());
        QCOMPARE(rig.count(QStringLiteral("Order")), 1);
        QCOMPARE(rig.rows(QStringLiteral("Order")).first()->value(QStringLiteral("reference")).toString(),
                 QStringLiteral("OTHER"));
        QCOMPARE(rig.count(QStringLiteral("OrderLineItem")), 1);
    }
};

// Runs the tests with a core application and without a display. The generated moc source is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_draftsandtemplates)
#include "tst_draftsandtemplates.moc"
