// The HCPs tab in the real window, made by the application's own composition, on the reference
// service: a rep signs in, opens the empty tab and syncs the demo data, then the tab lists the HCPs
// one section per letter (each row's texts within its height), a search typed with the keyboard
// narrows it, a touched HCP opens its detail screen whose order history and online orders load from
// the service, the additional details open and go back, and a request started from the HCP opens
// the order screen. Pictures go to <build>/screenshots/hcps/.
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/net/ServiceRequest.h"
#include "app/store/HealthCareProfessional.h"
#include "browse/BrowseViewTag.h"
#include "browse/HcpAdditionalDetails.h"
#include "browse/HcpDetailController.h"
#include "browse/HcpListViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "shell/Application.h"
#include "tests/support/AppSession.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

#include <memory>
#include <optional>

// Qt Test runs the private slots in the order they are declared, against one running application
// and one service, so each slot starts where the one before left off. Sign-in and sync choose the
// target HCP; the search leaves the list narrowed to rows that include it; the history and bar
// tests open the detail from that list and go back each time. The touch test leaves the detail
// open, and the additional details and the order request start from it. The macro lets a service
// fault be a column of test data.
Q_DECLARE_METATYPE(refservice::Fault)

class tst_hcps_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    // A reference into the session, so the session must stay declared above it: members are
    // initialised in the order of their declaration.
    const testsupport::WindowDriver &m_ui = m_session.ui();
    // Chosen after the sync and compared by pointer in the later slots, which therefore count on
    // the list handing out the same object.
    ManagedObjectPtr m_target; // an HCP the rep has shipped an order to

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return m_session.tabs(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    HcpListViewController *hcps() const { return m_session.tabScreen<HcpListViewController>(TabTag::Hcps); }
    static QString detailTitle() { return QCoreApplication::translate("HcpDetailController", "HCP Details"); }
    // Null while a screen of another type is in front, so the same call serves as the check for a
    // screen and as the way to reach it.
    template<typename T> T *visible() const { return qobject_cast<T *>(tabs()->visibleViewController()); }

    // Walks the table model section by section instead of the drawn cells, so rows scrolled out of
    // sight count too and the result can be compared with what the store holds.
    QList<ManagedObjectPtr> listed() const
    {
        QList<ManagedObjectPtr> shown;
        TableModel *table = hcps()->table();
        for (int s = 0; s < table->sectionCount(); ++s)
            for (int r = 0; r < table->rowCount(s); ++r)
                shown << hcps()->hcpAt(s, r);
        return shown;
    }

    // Every HCP row drawn holds its texts within its own height: none runs into its neighbours.
    bool rowsFitTheirCells() const
    {
        const QList<QQuickItem *> texts = m_ui.items(QStringLiteral("hcpCellText"));
        // With no text drawn the loop below would have nothing to object to, so an empty list has
        // to fail here.
        if (texts.isEmpty())
            return false;
        for (QQuickItem *text : texts) {
            const QQuickItem *cell = text->parentItem();
            // A text may end exactly at the cell's edge: in a cell 44 high, a text at y 4 may be
            // 40 high (4 + 40 is not above 44), while one 41 high fails. A height of zero also
            // fails, since such a text shows nothing.
            if (text->height() <= 0 || text->y() < 0 || text->y() + text->height() > cell->height()) {
                qWarning() << "an HCP row of height" << cell->height() << "draws" << text->height() << "high";
                return false;
            }
        }
        return true;
    }

    // Opens the detail screen of the target HCP from the list.
    HcpDetailController *openTargetDetail()
    {
        QQuickItem *cell = nullptr;
        for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell__hcplist"))) {
            // A cell carries one running index over the whole table. The model turns it back into
            // the section and row that hcpAt() takes.
            const int flat = candidate->property("index").toInt();
            TableModel *table = hcps()->table();
            if (hcps()->hcpAt(table->sectionOf(flat), table->rowOf(flat)) == m_target)
                cell = candidate;
        }
        // Only cells that exist in the scene are looked through, so a target scrolled far away
        // gives null as well. Callers verify the result before they use it.
        if (!cell)
            return nullptr;
        m_ui.tap(cell);
        // The wait keeps the event loop running, which the tap needs to take effect. After 5 s
        // without a detail screen the answer is null.
        if (!QTest::qWaitFor([&] { return visible<HcpDetailController>() != nullptr; }, 5000))
            return nullptr;
        return visible<HcpDetailController>();
    }
    QQuickItem *orderPlaceholder() const
    {
        // A list view creates items only for rows in or near its visible part, so the row may not
        // exist until the list is scrolled to its end.
        QQuickItem *placeholder = m_ui.item(QStringLiteral("cell__typeD"));
        if (!placeholder) {
            QMetaObject::invokeMethod(m_ui.topItem(QStringLiteral("hcpDetailTableView")), "positionViewAtEnd");
            // The condition itself stores the item it finds, so the result of the wait is not
            // needed: after 3 s without the row the placeholder is still null, and the callers
            // verify that.
            [[maybe_unused]] const bool found = QTest::qWaitFor(
                [&] { return (placeholder = m_ui.item(QStringLiteral("cell__typeD"))) != nullptr; }, 3000);
        }
        return placeholder;
    }
    // The scene rectangle of an item.
    static QRectF sceneRect(const QQuickItem *item)
    {
        // Null gives an empty rectangle, which intersects nothing and has its left edge at 0. It
        // would pass the layout checks, so callers must test the item for null first.
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_session.installTranslation());
        // The service has to run before a fault can be set on it, and the fault is set before the
        // launch so that the first sign-in already meets it.
        QVERIFY(m_session.startService());
        // The sign-in answers after the network overlay's 0.4 s dismissal.
        m_session.server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/hcps"), m_session.language()));
    }

    void cleanupTestCase()
    {
        // The managed object is let go before the session that provides its context is stopped.
        m_target.reset();
        m_session.stop();
    }

    void signInAndSyncTheDemoData()
    {
        m_session.signIn();
        // A failed check inside a called helper returns from that helper only. Without this line
        // the slot would carry on after a failed sign-in.
        QVERIFY(!QTest::currentTestFailed());
        // The HCPs tab is opened before the first sync: it lists what the sync brings later.
        m_ui.tap(m_ui.item(testsupport::tabButton(TabTag::Hcps)));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
        QCOMPARE(hcps()->table()->sectionCount(), 0);
        m_ui.closeAlerts();
        m_session.syncFromTheSyncTab(false, 4);
        QVERIFY(!QTest::currentTestFailed());
        // The downloaded records may reach the store after the sync call returns, so the count is
        // polled for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(context().count(FetchRequest(QStringLiteral("HealthCareProfessional"))) > 5, 10000);

        // An HCP that a downloaded order of the rep ships to (its order history has that order)
        // and that has ordered online itself, as the service says.
        const QString cookie = m_session.server()->createSession(QStringLiteral("jsmith"));
        // The test asks the service directly, beside the application, so it brings a session
        // cookie of its own and the development certificate authority for the connection.
        ServiceTransport transport;
        transport.cookieSource = [cookie] { return cookie; };
        transport.extraCaCertificates =
            ServiceTransport::loadCertificates({QStringLiteral(PILLBAY_DEV_CERT_DIR "/ca.crt")});
        auto orderedOnline = [&](const ManagedObjectPtr &hcp) {
            // The response may come after the 20 s wait has given up and this lambda has returned.
            // The callback shares ownership of the result, so a late answer still writes into live
            // memory.
            auto outcome = std::make_shared<std::optional<ServiceOutcome>>();
            serviceRequest(
                m_session.server()->baseUrl(),
                ServiceCall::getLastPhysiciansOnlineOrders(hcp->value(QStringLiteral("identitymanagerid")).toString()),
                this, [outcome](const ServiceResponse &response) { *outcome = response.outcome; }, transport);
            // An empty optional means no response yet. The first star goes through the shared
            // pointer and the second through the optional, which is read only once the wait has
            // seen a value.
            return QTest::qWaitFor([&] { return outcome->has_value(); }, 20000) && **outcome == ServiceOutcome::Answer;
        };
        FetchRequest shipped(QStringLiteral("Order"));
        shipped.setPredicate(
            Predicate::noneIn(QStringLiteral("status"), {QStringLiteral("DRAFT"), QStringLiteral("Disbursement")}));
        for (const ManagedObjectPtr &order : context().fetch(shipped)) {
            // Orders name their ship-to by name and postal code.
            FetchRequest hcp(QStringLiteral("HealthCareProfessional"));
            hcp.setPredicate(
                Predicate::equals(QStringLiteral("lastname"), order->value(QStringLiteral("shipping_lastname")))
                && Predicate::equals(QStringLiteral("firstname"), order->value(QStringLiteral("shipping_firstname")))
                && Predicate::equals(QStringLiteral("postal"), order->value(QStringLiteral("shipping_postalcode"))));
            const QList<ManagedObjectPtr> found = context().fetch(hcp);
            // The checks on the local store come first, so the service is asked only about an HCP
            // that was found and has a last name. If several HCPs match, only the first is
            // considered, and the search ends at the first one that passes.
            if (!found.isEmpty() && !found.first()->value(QStringLiteral("lastname")).toString().isEmpty()
                && orderedOnline(found.first())) {
                m_target = found.first();
                break;
            }
        }
        QVERIFY(m_target);
    }

    void hcpsTabShowsTheLetters()
    {
        // The tab is touched only once the progress left from the sync has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.item(testsupport::tabButton(TabTag::Hcps)));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
        QVERIFY(hcps()->isViewLoaded());
        // The expected sections are worked out from the store, apart from the table: HCPs titled
        // A, A and B must give two sections and three rows.
        QSet<QString> letters;
        const QList<ManagedObjectPtr> all = context().fetch(FetchRequest(QStringLiteral("HealthCareProfessional")));
        for (const ManagedObjectPtr &hcp : all)
            letters.insert(HealthCareProfessional::sectionTitle(*hcp));
        QCOMPARE(hcps()->table()->sectionCount(), letters.size());
        QCOMPARE(listed().size(), all.size());
        // With a single letter the grouping would not be put to the test.
        QVERIFY(letters.size() > 1);
        QTRY_VERIFY(m_ui.drawn(hcps()->table()->row(0, 0).values.value(BrowseViewTag::HcpName).toString()));
        QVERIFY(m_ui.drawn(hcps()->table()->sectionTitle(0)));
        QVERIFY(m_ui.drawn(QCoreApplication::translate("HcpListViewController", "Healthcare Professionals")));
        QVERIFY(rowsFitTheirCells());
        m_ui.shoot(QStringLiteral("01-hcp-list"));
    }

    void searchNarrowsTheList()
    {
        const int all = listed().size();
        const QString last = m_target->value(QStringLiteral("lastname")).toString();
        QString word;
        // Takes the leading plain ASCII part of the last name, up to the first space or other
        // character, so it can be typed key by key: "De Vries" gives "De". "Müller" would give
        // just "M", which the length check below refuses.
        for (const QChar c : last) {
            if (c.unicode() >= 0x80 || c == QLatin1Char(' '))
                break;
            word += c;
        }
        QVERIFY(word.size() >= 2);
        m_ui.tap(m_ui.item(QStringLiteral("hcpSearchField")));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = m_ui.item(QStringLiteral("hcpScopeBar"))));
        QQuickItem *searchBar = m_ui.item(QStringLiteral("hcpSearchBar"));
        // The search bar grows to make room for the scopes. Waiting until it encloses the scope
        // bar keeps the picture and the tap from meeting a half-opened layout.
        QTRY_VERIFY(searchBar->height() >= bar->y() + bar->height());
        QTRY_VERIFY(m_ui.item(QStringLiteral("hcpScope1")) && m_ui.item(QStringLiteral("hcpScope1"))->width() > 0);
        m_ui.shoot(QStringLiteral("02-hcp-search-scopes"));
        // The Name scope, touched on the scope bar.
        m_ui.tap(m_ui.item(QStringLiteral("hcpScope1")));
        QTRY_COMPARE(hcps()->selectedScopeButtonIndex(), 1);
        // Typed in lower case, so a capitalised name is found only if the search ignores case.
        m_ui.type(word.toLower());
        // Typing alone does not filter.
        QCOMPARE(listed().size(), all);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        // Return starts the search. The list must become strictly shorter, so at least one HCP
        // must not match the word.
        QTRY_VERIFY(listed().size() < all);
        QVERIFY(listed().contains(m_target));
        for (const ManagedObjectPtr &hcp : listed())
            QVERIFY(hcp->value(QStringLiteral("lastname")).toString().contains(word, Qt::CaseInsensitive)
                    || hcp->value(QStringLiteral("firstname")).toString().contains(word, Qt::CaseInsensitive));
        QTRY_VERIFY(m_ui.drawn(HealthCareProfessional::rowTitle(*m_target)));
        QVERIFY(rowsFitTheirCells());
        m_ui.shoot(QStringLiteral("03-hcp-search"));
    }

    // On a bad day each history says what happened: a failed call says the service could not be
    // reached, as an error, and keeps the placeholder to try again; only an empty answer says "No
    // Orders Found!". A slow answer keeps the screen waiting until it comes.
    void theHistorySaysWhatHappened_data()
    {
        QTest::addColumn<refservice::Fault>("fault");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("text");
        // Kept as source text: the test looks up its translation in the SharedUi context when it
        // compares, as it does for the "No Orders Found!" rows.
        const char *failed = "Server could not be contacted in this moment. Please try later";
        refservice::Fault cut;
        cut.truncate = true;
        refservice::Fault slowEmpty = refservice::Fault::answering("[]");
        slowEmpty.delayMs = 2500;
        QTest::newRow("status 500") << refservice::Fault::withStatus(500) << "error" << failed;
        QTest::newRow("a drop") << refservice::Fault::dropped() << "error" << failed;
        QTest::newRow("a cut answer") << cut << "error" << failed;
        QTest::newRow("no orders") << refservice::Fault::answering("[]") << "success"
                                   << "No Orders Found!";
        QTest::newRow("a slow empty answer") << slowEmpty << "success"
                                             << "No Orders Found!";
    }
    void theHistorySaysWhatHappened()
    {
        QFETCH(refservice::Fault, fault);
        QFETCH(QString, ending);
        QFETCH(QString, text);
        HcpDetailController *detail = openTargetDetail();
        QVERIFY(detail);
        // Set once the detail is open and before the placeholder is touched, so the order history
        // request is the one that meets it.
        m_session.server()->setFault(QStringLiteral("Services/GetOrdersByTerritoryId"), fault);
        QList<QPair<QString, QString>> endings;
        // The closing message may be gone again before a poll could see it, so every change is
        // watched and recorded. Changes with an empty ending are skipped, as the progress has not
        // ended then.
        QMetaObject::Connection watch = connect(&presenter(), &QmlPresenter::progressChanged, this, [&] {
            if (!presenter().progressEnding().isEmpty())
                endings.append({presenter().progressEnding(), presenter().progressStatus()});
        });
        QQuickItem *placeholder = orderPlaceholder();
        QVERIFY(placeholder);
        QElapsedTimer waited;
        // Started before the tap, so the measured time covers the whole delay of the answer.
        waited.start();
        m_ui.tap(placeholder);
        if (fault.delayMs > 0) {
            // Waiting: the row says so beside its spinner, and nothing modal covers the way back.
            QTRY_VERIFY(m_ui.item(QStringLiteral("historyLoading")));
            QVERIFY(m_ui.drawn(QCoreApplication::translate("HcpDetailController", "Loading Orders...")));
            QVERIFY(!presenter().progressVisible());
            QVERIFY(m_ui.topItem(QStringLiteral("hcpsBackButton")));
            m_ui.shoot(QStringLiteral("04a-hcp-history-waiting"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!endings.isEmpty(), 30000);
        // For the slow row at least 2500 ms must have passed, which shows that the ending came
        // with the answer and not ahead of it.
        if (fault.delayMs > 0)
            QVERIFY(waited.elapsed() >= fault.delayMs);
        // The watcher writes to a local list by reference while its context object, the test,
        // outlives this slot. It must be disconnected before the list goes.
        disconnect(watch);
        m_session.server()->clearFaults();
        QCOMPARE(endings.first().first, ending);
        QCOMPARE(endings.first().second, QCoreApplication::translate("SharedUi", qPrintable(text)));
        // Holds for every row of the data: neither a failure nor an empty answer leaves orders
        // behind.
        QCOMPARE(detail->retrievedCount(HcpHistory::Kind::Orders), 0);
        QTRY_VERIFY(!presenter().progressVisible());
        QVERIFY(m_ui.drawn(QCoreApplication::translate("HcpDetailController", "Show Previous Orders")));
        // The row's name becomes part of the file name, so "status 500" is saved as
        // 04a-hcp-history-status-500.
        m_ui.shoot(QStringLiteral("04a-hcp-history-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        // Each data row opens the detail itself, so the list must be in front again before the
        // next one.
        m_ui.tap(m_ui.topItem(QStringLiteral("hcpsBackButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
    }

    // Back works while a history waits for a slow answer, and the answer that comes after the
    // rep has left changes nothing on the list.
    void backWorksWhileAHistoryLoads()
    {
        HcpDetailController *detail = openTargetDetail();
        QVERIFY(detail);
        refservice::Fault slow = refservice::Fault::answering("[]");
        // The times below are built around this delay: leaving must take under 1500 ms, well
        // before the answer is due, and the 3000 ms wait afterwards outlasts it.
        slow.delayMs = 2500;
        m_session.server()->setFault(QStringLiteral("Services/GetOrdersByTerritoryId"), slow);
        QQuickItem *placeholder = orderPlaceholder();
        QVERIFY(placeholder);
        m_ui.tap(placeholder);
        QTRY_VERIFY(m_ui.item(QStringLiteral("historyLoading")));
        // Watched only from the moment the row shows that it is loading, so anything recorded
        // belongs to the leaving or to the late answer.
        QStringList endings;
        QMetaObject::Connection watch = connect(&presenter(), &QmlPresenter::progressChanged, this, [&] {
            if (!presenter().progressEnding().isEmpty())
                endings.append(presenter().progressStatus());
        });
        QElapsedTimer back;
        back.start();
        m_ui.tap(m_ui.topItem(QStringLiteral("hcpsBackButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
        QVERIFY2(back.elapsed() < 1500, qPrintable(QString::number(back.elapsed())));
        // A fixed wait, because the test is for something that must not happen: the late answer
        // has to arrive while the watcher is still connected.
        QTest::qWait(3000);
        disconnect(watch);
        m_session.server()->clearFaults();
        QCOMPARE(tabs()->visibleViewController(), hcps());
        QCOMPARE(m_session.openAlertTitles(), QStringList());
        // Nothing is said over the list of an answer for a screen that has gone.
        QCOMPARE(endings, QStringList());
    }

    // The title, the way back and the two buttons of the detail's bar never overlap, and the
    // title is drawn whole, in either orientation.
    void theDetailBarKeepsItsPartsApart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1024, 768);
        QTest::newRow("portrait") << QSize(768, 1024);
    }
    void theDetailBarKeepsItsPartsApart()
    {
        QFETCH(QSize, size);
        // Put back at the end, so the next data row and the later slots get the window in its
        // earlier size.
        const QSize before = m_ui.window()->size();
        m_ui.window()->resize(size);
        // A resize reaches the scene only after the window system has answered. Positions read
        // before that would belong to the old size.
        QTRY_COMPARE(m_ui.window()->contentItem()->size(), QSizeF(size));
        QVERIFY(openTargetDetail());
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = m_ui.topItem(QStringLiteral("hcpDetailTitle"))));
        QTRY_VERIFY(title->width() > 0);
        const QList<QQuickItem *> parts = {m_ui.topItem(QStringLiteral("hcpsBackButton")), title,
                                           m_ui.topItem(QStringLiteral("additionalDetailsButton")),
                                           m_ui.topItem(QStringLiteral("newRequestFromHcpButton"))};
        for (QQuickItem *part : parts) {
            // Must come before the rectangle is used, since a missing part would yield an empty
            // one that passes every check below.
            QVERIFY(part);
            QVERIFY(sceneRect(part).left() >= 0 && sceneRect(part).right() <= size.width());
        }
        // Starting the inner loop at a + 1 compares each pair once: four parts make six pairs.
        // Parts whose edges merely touch do not count as intersecting.
        for (int a = 0; a < parts.size(); ++a)
            for (int b = a + 1; b < parts.size(); ++b)
                QVERIFY2(!sceneRect(parts.at(a)).intersects(sceneRect(parts.at(b))),
                         qPrintable(parts.at(a)->objectName() + QStringLiteral(" / ") + parts.at(b)->objectName()));
        // Drawn whole: not cut short, and its letters within its own box.
        QVERIFY(!title->property("truncated").toBool());
        // The half pixel allows for rounding between the measured text and the width of its item.
        QVERIFY(title->property("contentWidth").toReal() <= title->width() + 0.5);
        QVERIFY(m_ui.drawn(detailTitle()));
        m_ui.shoot(QStringLiteral("04b-hcp-detail-bar-") + QString::fromLatin1(QTest::currentDataTag()));
        m_ui.tap(m_ui.topItem(QStringLiteral("hcpsBackButton")));
        QTRY_COMPARE(tabs()->visibleViewController(), hcps());
        m_ui.window()->resize(before);
        QTRY_COMPARE(m_ui.window()->contentItem()->size(), QSizeF(before));
    }

    void touchOpensTheDetailWithItsHistory()
    {
        // The cell of the target HCP.
        QQuickItem *cell = nullptr;
        // The same lookup as in openTargetDetail(), written out so that a failure names the step
        // that went wrong.
        for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell__hcplist"))) {
            const int flat = candidate->property("index").toInt();
            TableModel *table = hcps()->table();
            if (hcps()->hcpAt(table->sectionOf(flat), table->rowOf(flat)) == m_target)
                cell = candidate;
        }
        QVERIFY(cell);
        m_ui.tap(cell);
        QTRY_VERIFY(visible<HcpDetailController>());
        HcpDetailController *detail = visible<HcpDetailController>();
        QCOMPARE(detail->moDATAHCP(), m_target);
        QCOMPARE(detail->currentHCPINFO().size(), 18);
        QVERIFY(tabs()->tabBarHidden());
        QTRY_VERIFY(m_ui.drawn(m_target->value(QStringLiteral("firstname")).toString()));
        m_ui.shoot(QStringLiteral("04-hcp-detail"));

        const QString show = QCoreApplication::translate("HcpDetailController", "Show Previous Orders");
        QQuickItem *placeholder = m_ui.item(QStringLiteral("cell__typeD"));
        if (!placeholder) {
            auto *list = m_ui.topItem(QStringLiteral("hcpDetailTableView"));
            QVERIFY(list);
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            // The assignment inside the condition is intended: the row is looked up again on each
            // try until the scrolled list has created it.
            QTRY_VERIFY((placeholder = m_ui.item(QStringLiteral("cell__typeD"))));
        }
        QVERIFY(m_ui.drawn(show));
        m_ui.tap(placeholder);
        // The rows come with the service's answer, so their count is polled before they are read.
        // It also keeps first() below from being called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(detail->retrievedCount(HcpHistory::Kind::Orders) > 0, 20000);
        const QList<HcpHistory::Row> rows = detail->historyRows(HcpHistory::Kind::Orders);
        QCOMPARE(rows.first().first(), HcpHistory::kOrderRow);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        auto *list = m_ui.topItem(QStringLiteral("hcpDetailTableView"));
        // The loaded rows lengthen the list, so it is scrolled to its end again to have the new
        // ones created and drawn.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        // The first element of a row tells its kind. The next two are drawn as one text, joined
        // without a separator, so they are looked for in that form.
        QTRY_VERIFY(m_ui.drawn(rows.first().at(1) + rows.first().at(2)));
        m_ui.shoot(QStringLiteral("05-hcp-order-history"));

        // The demo client shows the online orders.
        QCOMPARE(detail->numberOfSections(), 5);
        QTRY_VERIFY(m_ui.item(QStringLiteral("cell__typeE")));
        m_ui.tap(m_ui.item(QStringLiteral("cell__typeE")));
        // The online orders are counted apart from the order history, so the rows loaded earlier
        // cannot satisfy this wait.
        QTRY_VERIFY_WITH_TIMEOUT(detail->retrievedCount(HcpHistory::Kind::OnlineOrders) > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        const QList<HcpHistory::Row> online = detail->historyRows(HcpHistory::Kind::OnlineOrders);
        QCOMPARE(online.first().first(), HcpHistory::kOrderRow);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(m_ui.drawn(online.first().at(1) + online.first().at(2)));
        // The order history keeps its rows.
        QCOMPARE(detail->historyRows(HcpHistory::Kind::Orders), rows);
        m_ui.shoot(QStringLiteral("06-hcp-pol-history"));
    }

    void additionalDetailsOpenAndReturn()
    {
        // Needs the detail screen that the previous slot left open, and fails here if that slot
        // did not get so far.
        HcpDetailController *detail = visible<HcpDetailController>();
        QVERIFY(detail);
        m_ui.tap(m_ui.topItem(QStringLiteral("additionalDetailsButton")));
        QTRY_VERIFY(visible<HcpAdditionalDetails>());
        QCOMPARE(visible<HcpAdditionalDetails>()->currentHCPINFOEXT(), detail->currentHCPINFO());
        QVERIFY(tabs()->tabBarHidden());
        QTRY_VERIFY(m_ui.drawn(QCoreApplication::translate("HcpAdditionalDetails", "Address Type:")));
        QVERIFY(m_ui.drawn(QStringLiteral("Primary")));
        m_ui.shoot(QStringLiteral("07-hcp-additional-details"));
        m_ui.tap(m_ui.topItem(QStringLiteral("hcpReturnButton")));
        // Compares the pointer, so the return must bring back the same detail screen and not a new
        // one of the same type.
        QTRY_COMPARE(visible<HcpDetailController>(), detail);
        QVERIFY(tabs()->tabBarHidden());
    }

    void requestFromTheHcpOpensTheOrderScreen()
    {
        HcpDetailController *detail = visible<HcpDetailController>();
        QVERIFY(detail);
        QVERIFY(app().globalClientOptionCanDisburseOn());
        m_ui.tap(m_ui.topItem(QStringLiteral("newRequestFromHcpButton")));
        // The sheet that asks for the type of request counts as an alert of the presenter. Exactly
        // one must be open before its button is pressed.
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        m_ui.shoot(QStringLiteral("08-hcp-request-type"));
        QVERIFY(m_ui.pressSheetButton(QCoreApplication::translate("RequestTypeSheet", "Delivery")));
        QTRY_VERIFY_WITH_TIMEOUT(visible<OrderDetailViewController_iPad>(), 20000);
        QCOMPARE(app().globalHcpChosen(), OrderInProgress::kFromHcp);
        QVERIFY(app().globalMode().isNull() || app().globalMode().isEmpty());
        // Ties the order to the HCP it was started from by comparing the ship-to address in the
        // application's shared state with the target's own.
        QCOMPARE(app().globalHcpDictionary().value(QStringLiteral("shiptoaddressid")),
                 m_target->value(QStringLiteral("shiptoaddressid")));
        // Gives alerts that open along with the order screen a moment to appear, so that they are
        // closed before the picture is taken.
        QTest::qWait(300);
        m_ui.closeAlerts();
        m_ui.shoot(QStringLiteral("09-order-from-hcp"));
    }
};

// The test class is defined in a .cpp file, so its generated meta-object code has to be included
// here, after the class.
QTEST_MAIN(tst_hcps_e2e)
#include "tst_hcps_e2e.moc"
