// The order screen in the real window, made by the application's own composition, on the
// reference service's demo data: a rep signs in and syncs, starts a delivery request from the
// Orders tab, gets the fresh order screen a picker's return leads to, types quantities into lines
// through the keyboard against their caps, signs on the pad, and opens a stored order, a
// disbursement, a reopened draft and a template. It also checks what a rep sees at 1024x768 and
// 768x1024: a line's pixels after it was typed into and left, every control of the screen brought
// into view by a finger and tapped in each mode and state, a signature request accepted by touch,
// the stored header's values under their captions and the ship-to card. Pictures go to
// <build>/screenshots/orderscreen/ (the French build of this test pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "browse/OrderViewController.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/OrderStart.h"
#include "orderentry/pickers/ProductChoice.h"
#include "orderentry/screen/OrderCellId.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "orderentry/screen/OrderScreenSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "shell/Application.h"
#include "sync/screen/SyncScreenRules.h"
#include "tests/support/AccessibleWalk.h"
#include "tests/support/AppSession.h"
#include "tests/support/DrawnPixels.h"
#include "tests/support/FingerReach.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimeZone>
#include <QUuid>
#include <QtTest>

class tst_orderscreen_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();
    // The order the pad's signature sent: "SR:<number>".
    QString m_submittedReference;
    QString m_submittedLastName;

    AppDelegate &app() const { return m_session.app(); }
    refservice::Server &service() const { return *m_session.server(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    OrderViewController *orders() const { return m_session.tabScreen<OrderViewController>(2); }
    OrderDetailViewController_iPad *orderScreen() const { return m_session.visible<OrderDetailViewController_iPad>(); }
    // The screen's own texts as the installed table shows them (the English ones are its keys).
    static QString orderEntry(const char *text) { return QCoreApplication::translate("OrderDetail", text); }
    // The shared alerts' words, marked in app/ui/Messages.cpp.
    static QString shared(const char *text) { return QCoreApplication::translate("SharedUi", text); }

    // The drawn cell of a row of the order screen's table.
    QQuickItem *cellAt(int section, int row) const
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        if (!screen)
            return nullptr;
        const int flat = screen->table()->flatIndex(section, row);
        for (QQuickItem *candidate :
             m_ui.items(QStringLiteral("cell_") + screen->table()->row(section, row).cellIdentifier))
            if (candidate->property("index").toInt() == flat)
                return candidate;
        return nullptr;
    }
    QString shownQuantity(int row) const
    {
        return orderScreen()
            ->table()
            ->row(OrderSection::Lines, row)
            .values.value(OrderScreenModel::kDetailLabel)
            .toString();
    }
    int countOrders(const QString &projectcode) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(Predicate::equals(QStringLiteral("projectcode"), projectcode));
        return context().count(request);
    }
    qint64 storedQuantity(int row) const
    {
        const QList<ManagedObjectPtr> lines = orderScreen()->lines();
        return row < lines.size() ? lines.at(row)->value(QStringLiteral("user_input")).toLongLong() : -1;
    }
    // What a picker's Done leaves in the record before it leads to a fresh order screen: an HCP
    // from the synced data as the ship-to.
    void chooseShipToAsThePickerWould()
    {
        FetchRequest hcps(QStringLiteral("HealthCareProfessional"));
        hcps.setSortDescriptors({SortDescriptor{QStringLiteral("lastname"), true}});
        hcps.setFetchLimit(1);
        const QList<ManagedObjectPtr> found = context().fetch(hcps);
        QVERIFY(!found.isEmpty());
        app().setGlobalHcpChosen(OrderInProgress::kNew);
        app().setGlobalHcpDictionary(OrderStart::hcpDictionaryOf(found.first()));
    }
    void openFreshOrderScreen()
    {
        OrderDetailViewController_iPad *before = orderScreen();
        QVERIFY(before);
        before->performSegueWithIdentifier(OrderViewController::kNewOrderSegue);
        QTRY_VERIFY(orderScreen() && orderScreen() != before);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }
    void backToTheOrders()
    {
        // A warning banner over the bar goes by itself after its three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        const bool touched = orderScreen()->orderTouched();
        m_ui.tap(m_ui.topItem(QStringLiteral("cancelButton")));
        // An order the rep has entered something in goes once the rep confirms it.
        if (touched) {
            QTRY_VERIFY(m_ui.drawn(orderEntry("Discard this order?")));
            QVERIFY(m_ui.pressSheetButton(orderEntry("Discard")));
        }
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }
    QList<ManagedObjectPtr> ordersWith(const QString &key, const QVariant &value) const
    {
        FetchRequest request(QStringLiteral("Order"));
        request.setPredicate(Predicate::equals(key, value));
        return context().fetch(request);
    }
    // Scrolls the order table to its last row, the signature pad's, and returns the pad's cell.
    QQuickItem *scrollToThePad()
    {
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        if (!table)
            return nullptr;
        QQuickItem *pad = nullptr;
        const qreal tableBottom = table->mapToScene(QPointF(0, table->height())).y();
        const bool shown = QTest::qWaitFor([&] {
            QMetaObject::invokeMethod(table, "positionViewAtEnd");
            pad = m_ui.topItem(QStringLiteral("signaturePad"));
            return pad && pad->mapToScene(QPointF(0, pad->height())).y() <= tableBottom + 1;
        });
        return shown ? pad : nullptr;
    }
    // A sync as the rep starts it on the Sync tab; back on the Orders tab afterwards.
    void syncFromTheSyncTab(bool prompted)
    {
        m_session.syncFromTheSyncTab(prompted);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }
    // Types 1 into the first line whose caps still allow it (earlier orders used up some).
    bool typeOneIntoALineWithRoom()
    {
        const int lines = int(orderScreen()->lines().size());
        for (int row = 0; row < lines; ++row) {
            QQuickItem *cell = cellAt(2, row);
            if (!cell)
                continue;
            m_ui.tap(cell);
            m_ui.type(QStringLiteral("1"));
            if (QTest::qWaitFor([&] { return storedQuantity(row) == 1; }, 1000))
                return true;
        }
        return false;
    }
    // Draws a stroke of 11 points on the pad (scrolled into view first).
    void drawOnThePad()
    {
        QQuickItem *pad = scrollToThePad();
        QVERIFY(pad);
        // The stroke stays on the part of the pad the window shows.
        const QRectF onScreen = pad->mapRectToScene(QRectF(0, 0, pad->width(), pad->height()))
                                    .intersected(QRectF(0, 0, pad->window()->width(), pad->window()->height()));
        QVERIFY2(onScreen.width() > 60 && onScreen.height() > 30, qPrintable(QStringLiteral("pad shown at %1,%2 %3x%4")
                                                                                 .arg(onScreen.x())
                                                                                 .arg(onScreen.y())
                                                                                 .arg(onScreen.width())
                                                                                 .arg(onScreen.height())));
        const qreal step = qMin<qreal>(15, (onScreen.width() - 40) / 10);
        const QPoint start = QPointF(onScreen.left() + 20, onScreen.center().y()).toPoint();
        QList<QPoint> stroke;
        for (int i = 0; i <= 10; ++i)
            stroke << start + QPoint(qRound(i * step), (i % 2) * 12);
        m_ui.drag(stroke);
    }
    // Signs with a photo from the library and accepts the signature.
    void signWithAPhoto()
    {
        const QString picture = m_session.filePath(QStringLiteral("signature-held.png"));
        QImage drawn(480, 200, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        for (int x = 40; x < 440; ++x)
            drawn.setPixel(x, 100 + (x % 30) - 15, qRgb(0, 0, 0));
        QVERIFY(drawn.save(picture));
        QVERIFY(scrollToThePad());
        QQuickItem *library = m_ui.topItem(QStringLiteral("libraryMethodButton"));
        QVERIFY(library && library->isVisible());
        m_ui.tap(library);
        QTRY_VERIFY(presenter().imageChooserVisible());
        presenter().imageFileChosen(QUrl::fromLocalFile(picture));
        QQuickItem *photo = nullptr;
        QTRY_VERIFY((photo = m_ui.topItem(QStringLiteral("photoSignature"))) && photo->isVisible());
        acceptTheSignature();
    }
    void acceptTheSignature()
    {
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = m_ui.topItem(QStringLiteral("button_553"))));
        // A touch lands where the button is once the table has stopped moving.
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        QPointF at;
        QTRY_VERIFY([&] {
            const QPointF now = accept->mapToScene(QPointF(0, 0));
            const bool still = now == at && !table->property("moving").toBool();
            at = now;
            return still;
        }());
        m_ui.tap(accept);
        const bool accepted =
            QTest::qWaitFor([this] { return orderScreen()->screenState().isSignatureAcepted == QLatin1String("YES"); });
        QStringList shown;
        AlertStack *alerts = presenter().alerts();
        for (int row = 0; row < alerts->rowCount(); ++row)
            shown << alerts->data(alerts->index(row), AlertStack::MessageRole).toString();
        if (presenter().bannerVisible())
            shown << presenter().bannerDescription();
        QVERIFY2(accepted,
                 qPrintable(shown.join(QLatin1String(" / ")) + QStringLiteral(" accept at ")
                            + QString::number(accept->mapToScene(QPointF(0, 0)).y()) + QLatin1Char(' ')
                            + QString::number(accept->mapToScene(QPointF(0, 0)).x()) + QLatin1Char('+')
                            + QString::number(accept->width()) + QLatin1Char(' ') + QString::number(table->width())
                            + QLatin1Char(' ') + QString::number(accept->isVisible())
                            + QString::number(accept->isEnabled()) + QStringLiteral(" of ")
                            + QString::number(m_ui.items(QStringLiteral("button_553")).size())));
    }
    // Done while the service cannot be reached: the order is held offline. Returns it.
    ManagedObjectPtr doneWithoutTheService()
    {
        service().setFault(QStringLiteral("/Content/Images/Pillbay.png"), refservice::Fault::dropped());
        const int heldBefore = countOrders(QStringLiteral("OFFLINE"));
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
            QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
            m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
            QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 30000);
            QTRY_COMPARE(countOrders(QStringLiteral("OFFLINE")), heldBefore + 1);
            QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 10000);
        }();
        service().clearFaults();
        const QList<ManagedObjectPtr> held = ordersWith(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        return held.size() == heldBefore + 1 ? held.last() : ManagedObjectPtr();
    }
    // The service's reference ("SR:12") of the order it got from the device under this reference.
    QString referenceAtTheService(const QString &uniqueReference, bool disbursement) const
    {
        const QJsonArray held = disbursement ? service().disbursementsOf(QStringLiteral("jsmith"))
                                             : service().ordersOf(QStringLiteral("jsmith"));
        QString found;
        for (const QJsonValue &o : held) {
            const QString reference = QStringLiteral("%1:%2")
                                          .arg(o.toObject().value(QLatin1String("refprefix")).toString())
                                          .arg(o.toObject().value(QLatin1String("reference")).toInteger());
            const QJsonObject elements = service().elementsOf(reference);
            const QString sent = elements.value(QLatin1String("unique_reference")).toString();
            if (!uniqueReference.isEmpty() && sent.startsWith(uniqueReference)) {
                if (!found.isEmpty())
                    return QStringLiteral("twice");
                found = reference;
            }
        }
        return found;
    }

    // A signed delivery request sent with Done while the service answers CreateOrder with `body`
    // and status 200, without taking the order. Returns the order as the device keeps it.
    ManagedObjectPtr doneWhileTheServiceAnswers(const QByteArray &body, const QString &projectcode)
    {
        [&] {
            fromTheOrderList();
            // (A banner left over the list would take the touch.)
            QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
            startNewRequest(QStringLiteral("Delivery"));
        }();
        if (QTest::currentTestFailed())
            return {};
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        if (QTest::currentTestFailed() || !typeOneIntoALineWithRoom())
            return {};
        signWithAPhoto();
        if (QTest::currentTestFailed())
            return {};
        refservice::Fault answer;
        answer.status = 200;
        answer.body = body;
        answer.contentType = "text/html; charset=utf-8";
        service().setFault(QStringLiteral("Services/CreateOrder"), answer);
        const int before = countOrders(projectcode);
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
            QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
            m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
            QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 30000);
            QTRY_COMPARE(countOrders(projectcode), before + 1);
        }();
        service().clearFaults();
        const QList<ManagedObjectPtr> kept = ordersWith(QStringLiteral("projectcode"), projectcode);
        return kept.size() == before + 1 ? kept.last() : ManagedObjectPtr();
    }

    // The next sync from the Sync tab sends the held order: the service then holds it once, and the
    // download brings it back once, in place of the device's copy.
    void sentOnceByTheNextSync(const QString &uniqueReference)
    {
        syncFromTheSyncTab(true);
        const QString sent = referenceAtTheService(uniqueReference, false);
        QVERIFY2(sent.contains(QLatin1Char(':')), qPrintable(sent));
        QVERIFY(ordersWith(QStringLiteral("unique_reference"), uniqueReference).isEmpty());
        QCOMPARE(ordersWith(QStringLiteral("reference"), sent.section(QLatin1Char(':'), 1)).size(), 1);
    }

    // The item of this name brought into the order table's view by a finger; the list may make
    // the row anew while it moves, so the item is looked up again until it stays in view.
    QQuickItem *inView(const QString &name) const
    {
        testsupport::FingerReach reach(m_ui.window());
        QQuickItem *item = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                item = m_ui.topItem(name);
                return item && reach.bringIntoView(item);
            },
            5000);
        return shown ? m_ui.topItem(name) : nullptr;
    }
    void startNewRequest(const QString &type)
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("newOrderButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QVERIFY(m_ui.pressSheetButton(QCoreApplication::translate("RequestTypeSheet", type.toUtf8().constData())));
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
    }

    // ---- what is drawn and what a finger reaches

    void setWindowSize(const QSize &size)
    {
        QQuickWindow *window = m_ui.window();
        window->resize(size);
        QTRY_COMPARE(window->contentItem()->size(), QSizeF(size));
        QTest::qWait(100);
    }
    // A finger drawn to the left over the row's item reveals "Delete"; a touch on it.
    void swipeAwayAndDelete(QQuickItem *item)
    {
        QVERIFY(item);
        const QPoint from = item->mapToScene(QPointF(item->width() - 60, item->height() / 2)).toPoint();
        QList<QPoint> swipe;
        for (int step = 0; step <= 8; ++step)
            swipe << from - QPoint(step * 25, 0);
        m_ui.drag(swipe);
        QQuickItem *deleteButton = nullptr;
        QTRY_VERIFY((deleteButton = m_ui.topItem(QStringLiteral("deleteButton"))));
        // Drawn within the window, level with the row swiped, and a screen reader reads a button
        // with its text; the finger's tap below deletes the row.
        const QRectF drawnAt = deleteButton->mapRectToScene(deleteButton->boundingRect());
        QVERIFY(QRectF(QPointF(0, 0), m_ui.window()->size()).contains(drawnAt));
        const QRectF swiped = item->mapRectToScene(item->boundingRect());
        QVERIFY(drawnAt.top() < swiped.bottom() && swiped.top() < drawnAt.bottom());
        testsupport::AccessibleWalk reader;
        QQuickItem *area = nullptr;
        QString shown;
        for (QQuickItem *child : deleteButton->childItems()) {
            if (testsupport::AccessibleWalk::role(child) == QAccessible::Button)
                area = child;
            else
                shown = child->property("text").toString();
        }
        QVERIFY(area);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(testsupport::AccessibleWalk::name(area), shown);
        m_ui.tap(deleteButton);
        // It goes with the row it stood on.
        QTRY_VERIFY(!m_ui.topItem(QStringLiteral("deleteButton")));
    }
    // Back on the Orders tab's list, whatever the last test left open.
    void fromTheOrderList()
    {
        closeAnyAlert();
        if (tabs()->visibleViewController() != orders() && orderScreen())
            backToTheOrders();
        closeAnyAlert();
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
        orders()->segmentClicked(0);
    }
    void closeAnyAlert() const
    {
        if (presenter().alerts()->rowCount() > 0)
            m_ui.closeAlerts();
    }
    static QString sizeName(const QSize &size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }
    // The shown view of a tag in a row's drawn cell.
    QQuickItem *viewIn(QQuickItem *cell, const QString &name) const
    {
        const QList<QQuickItem *> found = testsupport::WindowDriver::visibleItems(cell, name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Scrolls the order table with a finger until the view of that name shows, then taps it.
    bool tapInTable(const QString &name)
    {
        testsupport::FingerReach reach(m_ui.window());
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        QQuickItem *view = nullptr;
        for (int attempt = 0; attempt < 2 && !view; ++attempt) {
            if (attempt == 1)
                QMetaObject::invokeMethod(table, "positionViewAtEnd");
            [[maybe_unused]] const bool shown =
                QTest::qWaitFor([&] { return (view = m_ui.topItem(name)) != nullptr; }, 500);
        }
        if (!view || !reach.bringIntoView(view) || !reach.reaches(view))
            return false;
        m_ui.tap(view);
        return true;
    }
    int notificationTargets() const
    {
        const TableModel *table = orderScreen()->table();
        int targets = 0;
        for (int row = 0; row < table->rowCount(OrderSection::Carrier); ++row)
            targets +=
                table->row(OrderSection::Carrier, row).cellIdentifier == OrderCellId::name(OrderCellId::Target) ? 1 : 0;
        return targets;
    }
    // Opens the first stored order of that status read-only.
    void openStoredOrder(const QString &status)
    {
        QTRY_VERIFY(!m_ui.items(QStringLiteral("viewDetailsButton")).isEmpty());
        int section = -1;
        for (int s = 0; s < orders()->table()->sectionCount() && section < 0; ++s)
            if (orders()->orderAtSection(s)->value(QStringLiteral("status")).toString() == status)
                section = s;
        QVERIFY2(section >= 0, qPrintable(status));
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
        QVERIFY(orderScreen()->readOnly());
    }
    // Puts the order screen into one of the states a rep meets.
    void enterState(const QString &state)
    {
        if (state == QLatin1String("stored order")) {
            openStoredOrder(QStringLiteral("Shipped"));
            return;
        }
        if (state == QLatin1String("stored disbursement")) {
            openStoredOrder(QStringLiteral("Disbursement"));
            return;
        }
        if (state == QLatin1String("draft")) {
            // The draft an earlier test saved, from the list's draft scope.
            orders()->segmentClicked(5);
            int section = -1;
            QTRY_VERIFY([&] {
                for (int s = 0; s < orders()->table()->sectionCount(); ++s)
                    if (orders()->orderAtSection(s)->value(QStringLiteral("status")).toString()
                        == QLatin1String("DRAFT"))
                        section = s;
                return section >= 0;
            }());
            orders()->goToDetails(section);
            QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
            QTRY_VERIFY(!presenter().progressVisible());
            QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
            QCOMPARE(app().globalMode(), OrderInProgress::kDraft);
            return;
        }
        if (state == QLatin1String("template")) {
            // What the template picker leaves before the fresh order screen.
            startNewRequest(QStringLiteral("Delivery"));
            chooseShipToAsThePickerWould();
            app().setGlobalMode(OrderInProgress::kTemplate);
            m_session.defaults().setString(OrderInProgress::KTR_templatename, QStringLiteral("Clinic A"));
            openFreshOrderScreen();
            return;
        }
        const bool disbursement = state == QLatin1String("disbursement");
        startNewRequest(disbursement ? QStringLiteral("Disbursement") : QStringLiteral("Delivery"));
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        QVERIFY(!QTest::currentTestFailed());
        if (state == QLatin1String("three targets")) {
            QVERIFY(tapInTable(QStringLiteral("button_401")));
            QTRY_VERIFY(orderScreen()->screenState().isShippingNotificationEnabled);
            for (int attempt = 0; attempt < 4 && notificationTargets() < 3; ++attempt) {
                const int before = notificationTargets();
                QVERIFY(tapInTable(QStringLiteral("addNewTargetButton")));
                QTRY_COMPARE(notificationTargets(), before + 1);
            }
            QCOMPARE(notificationTargets(), 3);
        } else if (state == QLatin1String("request switched on")) {
            QVERIFY(tapInTable(QStringLiteral("button_501")));
            QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabled);
            // The e-mail channel chosen: its field takes keys.
            QVERIFY(tapInTable(QStringLiteral("button_502")));
            QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabledbyEmail);
        } else if (state == QLatin1String("signature entry")) {
            QVERIFY(typeOneIntoALineWithRoom());
            drawOnThePad();
            QTRY_COMPARE(orderScreen()->title(), orderEntry("Signature Entry Mode"));
        }
        // A warning banner over the bar goes by itself after its three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_session.installTranslation());
        // The service refuses a disbursement beyond its lot's stock and an order without a
        // signature: the app must never send such an order. (Its allocation and maximum rules read
        // the HCP's own allocation, which the app refreshes when the HCP picker hands the ship-to
        // over; this test sets the ship-to as that picker would, without its refresh.)
        refservice::Server::Options options = testsupport::devServerOptions();
        options.orderRules.lotStock = true;
        options.orderRules.signature = true;
        QVERIFY(m_session.startService(options));
        m_session.server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/orderscreen"), m_session.language()));
    }

    void cleanup()
    {
        if (m_ui.window() && m_ui.window()->size() != QSize(1024, 768))
            setWindowSize(QSize(1024, 768));
    }

    void cleanupTestCase() { m_session.stop(); }

    void signInAndSyncTheDemoData()
    {
        m_session.signIn();
        QVERIFY(!QTest::currentTestFailed());
        syncFromTheSyncTab(false);
    }

    // Right after the sync, before any report: the profile shows the sync's time in Eastern time
    // with its zone, and beside it what that sync received, labelled in the rep's language.
    void profileShowsTheLastSyncWithWhatItReceived()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("tab4")));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("profileButton")));
        QTest::qWait(300);
        m_ui.closeAlerts();
        FetchRequest request(QStringLiteral("Tokenized_Credentials"));
        request.setPredicate(Predicate::equals(QStringLiteral("id"), QStringLiteral("current_rep")));
        const QList<ManagedObjectPtr> rows = context().fetch(request);
        QCOMPARE(rows.size(), 1);
        const QDateTime synced = rows.first()->value(QStringLiteral("last_data_sync_date")).toDateTime();
        QVERIFY(synced.isValid());
        const QString hcps = rows.first()->value(QStringLiteral("received_hcp")).toString();
        const QString products = rows.first()->value(QStringLiteral("received_prod")).toString();
        // Stored as the service's records say them, in English.
        QVERIFY2(hcps.startsWith(QLatin1String("hcps: ")), qPrintable(hcps));
        QVERIFY2(products.startsWith(QLatin1String("products: ")), qPrintable(products));

        testsupport::FingerReach reach(m_ui.window());
        QQuickItem *profile = m_ui.topItem(QStringLiteral("profileButton"));
        QString why;
        QVERIFY2(reach.reaches(profile, &why), qPrintable(why));
        m_ui.tap(profile);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("transparentView")));
        const QTimeZone eastern("America/New_York");
        const QDateTime there = synced.toTimeZone(eastern);
        const QString zone = eastern.abbreviation(there);
        QVERIFY(zone == QLatin1String("EST") || zone == QLatin1String("EDT"));
        QTRY_VERIFY(m_ui.drawn(QLocale::c().toString(there, QStringLiteral("yyyy-MM-dd' 'HH:mm:ss ")) + zone));
        const auto label = [](const char *source, const QString &stored) {
            return SyncScreenRules::text(source).arg(stored.section(QLatin1Char(' '), 1).toLongLong());
        };
        QVERIFY2(m_ui.drawn(label("hcps: %1", hcps)), qPrintable(label("hcps: %1", hcps)));
        QVERIFY(m_ui.drawn(label("products: %1", products)));
        m_ui.shoot(QStringLiteral("00-profile"));
        // A tap closes it.
        m_ui.tap(m_ui.topItem(QStringLiteral("transparentView")));
        QTRY_VERIFY(!m_ui.topItem(QStringLiteral("transparentView")));
        m_ui.tap(m_ui.topItem(QStringLiteral("tab2")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    void newRequestShowsHeaderAndShipToUntilAnHcpIsChosen()
    {
        startNewRequest(QStringLiteral("Delivery"));
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->app()->globalMode().isNull());
        QCOMPARE(screen->title(), orderEntry("Sample Request"));
        QCOMPARE(screen->table()->sectionCount(), 2);
        QTRY_VERIFY(m_ui.drawn(orderEntry("Sample Request")));
        QVERIFY(m_ui.drawn(orderEntry("Requested Physician")));
        m_ui.shoot(QStringLiteral("01-new-request"));
    }

    void typedQuantitiesMeetTheirCaps()
    {
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen->table()->sectionCount() >= 6);
        QVERIFY(screen->lines().size() >= 2);
        const QString lastName = app().globalHcpDictionary().value(QStringLiteral("lastname")).toString();
        QTRY_VERIFY(m_ui.drawn(lastName));
        m_ui.shoot(QStringLiteral("02-request-with-ship-to"));

        // A line taken by a tap; the digits typed go to it.
        QQuickItem *first = cellAt(2, 0);
        QVERIFY(first);
        m_ui.tap(first);
        QTRY_VERIFY(screen->keyboardShown());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("hiddenTextField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("2"));
        QTRY_COMPARE(shownQuantity(0), QStringLiteral("2"));
        QCOMPARE(storedQuantity(0), 2);
        QTRY_VERIFY(testsupport::WindowDriver::showsText(cellAt(2, 0), QStringLiteral("2")));

        // Far past any cap: the cap is shown, stored, and the banner says so.
        const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*screen->lines().at(0));
        m_ui.type(QStringLiteral("99999"));
        const qint64 stored = storedQuantity(0);
        QVERIFY2(stored < 299999, qPrintable(shownQuantity(0)));
        QCOMPARE(shownQuantity(0), QString::number(stored));
        QVERIFY(stored <= qMax<qint64>(0, qMax(line.maxComputed, line.orderMax)));
        QTRY_VERIFY(m_ui.drawn(orderEntry("Warning")));
        m_ui.shoot(QStringLiteral("03-quantity-capped"));

        // The next line takes its own keys.
        m_ui.tap(cellAt(2, 1));
        m_ui.type(QStringLiteral("1"));
        QTRY_COMPARE(storedQuantity(1), shownQuantity(1).toLongLong());
        QCOMPARE(storedQuantity(0), stored);

        // A line swiped to the left offers "Delete"; a touch on it takes the product off the order.
        const int before = int(screen->lines().size());
        const QString secondName = screen->lines().at(1)->value(QStringLiteral("productname")).toString();
        QQuickItem *second = cellAt(2, 1);
        QVERIFY(second);
        swipeAwayAndDelete(second);
        QTRY_COMPARE(int(screen->lines().size()), before - 1);
        for (const ManagedObjectPtr &line : screen->lines())
            QVERIFY(line->value(QStringLiteral("productname")).toString() != secondName);
        QCOMPARE(storedQuantity(0), stored);
    }

    void signatureDrawnOnThePad()
    {
        OrderDetailViewController_iPad *screen = orderScreen();
        QVERIFY(screen);
        // The pad is the last row: the table scrolls to it, as a first touch on a pad does.
        drawOnThePad();
        QTRY_VERIFY(screen->session()->globsigCoordinates().size() >= 10);
        QCOMPARE(screen->session()->globsigCoordinates().last(), QStringLiteral("{0, 0}"));
        // The touch put the screen into signature entry: locked, its own title, accept and clear shown.
        QCOMPARE(screen->title(), orderEntry("Signature Entry Mode"));
        QVERIFY(screen->session()->isLocked());
        m_ui.shoot(QStringLiteral("04-signature"));

        // Accepted: the bar in its accepted colour, Done enabled; Done sends the order and goes back.
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = m_ui.topItem(QStringLiteral("button_553"))));
        m_ui.tap(accept);
        QTRY_COMPARE(screen->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QCOMPARE(screen->barColour(), QStringLiteral("signature-accepted"));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
        m_ui.shoot(QStringLiteral("05-signature-accepted"));
        const int before = countOrders(QStringLiteral("TEMP"));
        // (A warning banner still over the bar would take the touch.)
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 20000);
        QTRY_COMPARE(countOrders(QStringLiteral("TEMP")), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 10000);
        const QList<ManagedObjectPtr> sent = ordersWith(QStringLiteral("projectcode"), QStringLiteral("TEMP"));
        QCOMPARE(sent.size(), 1);
        m_submittedReference = QStringLiteral("%1:%2").arg(sent.first()->value(QStringLiteral("refprefix")).toString(),
                                                           sent.first()->value(QStringLiteral("reference")).toString());
        m_submittedLastName = sent.first()->value(QStringLiteral("shipping_lastname")).toString();
        QVERIFY(!m_submittedLastName.isEmpty());
        QVERIFY(!service().elementsOf(m_submittedReference).isEmpty());
    }

    // A server's exception text in brackets, answered with status 200, names no order: Done holds
    // the order and says the service did not take it; the next sync sends it, and the service then
    // holds it once.
    void exceptionTextWithStatus200HoldsTheOrder()
    {
        const QByteArray exception("[SqlException (0x80131904): Timeout expired. The timeout period elapsed prior to "
                                   "completion of the operation or the server is not responding.]");
        const ManagedObjectPtr held = doneWhileTheServiceAnswers(exception, QStringLiteral("ERROR"));
        QVERIFY(held);
        QTRY_VERIFY(presenter().bannerVisible());
        QCOMPARE(presenter().bannerType(), QStringLiteral("error"));
        QCOMPARE(held->value(QStringLiteral("reference")).toString(), QStringLiteral("ERROR"));
        const QString uniqueReference = held->value(QStringLiteral("unique_reference")).toString();
        QVERIFY(!uniqueReference.isEmpty());
        QVERIFY(referenceAtTheService(uniqueReference, false).isEmpty());

        sentOnceByTheNextSync(uniqueReference);
    }

    // An acceptance naming a number the service does not hold: the download that follows does not
    // bring the order back, so the device holds it instead of deleting it, and the next sync sends it.
    void acceptedOrderTheServiceDoesNotListIsHeld()
    {
        const ManagedObjectPtr accepted =
            doneWhileTheServiceAnswers(QByteArrayLiteral("Order created [SR:99999999]"), QStringLiteral("TEMP"));
        QVERIFY(accepted);
        const QString uniqueReference = accepted->value(QStringLiteral("unique_reference")).toString();
        QVERIFY(referenceAtTheService(uniqueReference, false).isEmpty());

        syncFromTheSyncTab(false);
        const QList<ManagedObjectPtr> kept = ordersWith(QStringLiteral("unique_reference"), uniqueReference);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first()->value(QStringLiteral("projectcode")).toString(), QStringLiteral("ERROR"));
        QVERIFY(!kept.first()->objects(QStringLiteral("toOrderDetails")).isEmpty());

        sentOnceByTheNextSync(uniqueReference);
    }

    // Held offline: a delivery request signed with a photo from the library, and a disbursement
    // signed on the pad. The sync the Sync tab's prompt starts sends both, once each, with their
    // signatures, and its download brings them back as the service's own.
    void ordersHeldOfflineThenSentByTheNextSync()
    {
        const QString picture = m_session.filePath(QStringLiteral("signature.png"));
        QImage drawn(480, 200, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        for (int x = 40; x < 440; ++x)
            drawn.setPixel(x, 100 + (x % 40) - 20, qRgb(0, 0, 0));
        QVERIFY(drawn.save(picture));

        startNewRequest(QStringLiteral("Delivery"));
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        QVERIFY(typeOneIntoALineWithRoom());
        QVERIFY(scrollToThePad());
        // The library button asks the presenter for a picture file; the rep picks one.
        QQuickItem *library = m_ui.topItem(QStringLiteral("libraryMethodButton"));
        QVERIFY(library && library->isVisible());
        m_ui.tap(library);
        QTRY_VERIFY(presenter().imageChooserVisible());
        QCOMPARE(presenter().imageChooserTitle(), orderEntry("Choose a photo of the signature"));
        presenter().imageFileChosen(QUrl::fromLocalFile(picture));
        QVERIFY(!presenter().imageChooserVisible());
        QQuickItem *photo = nullptr;
        QTRY_VERIFY((photo = m_ui.topItem(QStringLiteral("photoSignature"))) && photo->isVisible());
        m_ui.shoot(QStringLiteral("10-photo-signature"));
        acceptTheSignature();
        const ManagedObjectPtr request = doneWithoutTheService();
        QVERIFY(request);
        const QString requestReference = request->value(QStringLiteral("unique_reference")).toString();
        const QString photoText = request->value(QStringLiteral("signature")).toString();
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(photoText.toLatin1())).isNull());

        startNewRequest(QStringLiteral("Disbursement"));
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        QVERIFY(typeOneIntoALineWithRoom());
        drawOnThePad();
        QTRY_VERIFY(orderScreen()->session()->globsigCoordinates().size() >= 10);
        QCOMPARE(orderScreen()->title(), orderEntry("Signature Entry Mode"));
        m_ui.shoot(QStringLiteral("11-disbursement-signature"));
        acceptTheSignature();
        const ManagedObjectPtr disbursement = doneWithoutTheService();
        QVERIFY(disbursement);
        QCOMPARE(disbursement->value(QStringLiteral("status")).toString(), QStringLiteral("Disbursement"));
        const QString disbursementReference = disbursement->value(QStringLiteral("unique_reference")).toString();
        const QString drawnText = disbursement->value(QStringLiteral("signature")).toString();
        QVERIFY(!drawnText.isEmpty());
        QCOMPARE(countOrders(QStringLiteral("OFFLINE")), 2);

        // The app works offline until the network changes: the rep's device changes network, and
        // the Sync tab asks for the sync the held orders need; it sends them.
        ReachabilityMonitor *monitor = app().mainReachability();
        const int reachable = monitor->currentReachabilityStatus();
        QVERIFY(reachable != 0);
        monitor->setStatus(0);
        monitor->setStatus(reachable);
        syncFromTheSyncTab(true);
        QCOMPARE(countOrders(QStringLiteral("OFFLINE")), 0);
        const QString requestSent = referenceAtTheService(requestReference, false);
        const QString disbursementSent = referenceAtTheService(disbursementReference, true);
        QVERIFY2(requestSent.contains(QLatin1Char(':')), qPrintable(requestSent));
        QVERIFY2(disbursementSent.contains(QLatin1Char(':')), qPrintable(disbursementSent));
        QCOMPARE(service().elementsOf(requestSent).value(QLatin1String("Signature")).toString(), photoText);
        QCOMPARE(service().elementsOf(disbursementSent).value(QLatin1String("Signature")).toString(), drawnText);
        // The download brought each back once, with its signature.
        for (const auto &[sent, signature] :
             {std::pair{requestSent, photoText}, std::pair{disbursementSent, drawnText}}) {
            const QList<ManagedObjectPtr> back = ordersWith(QStringLiteral("reference"), sent.section(':', 1));
            QCOMPARE(back.size(), 1);
            QCOMPARE(back.first()->value(QStringLiteral("signature")).toString(), signature);
        }
    }

    // The order sent with the pad's signature comes back in a later download as the service's own,
    // once, in place of the copy kept since its submit.
    void submittedOrderComesBackInTheDownload()
    {
        QVERIFY(!m_submittedReference.isEmpty());
        const QString number = m_submittedReference.section(QLatin1Char(':'), 1);
        const QList<ManagedObjectPtr> back = ordersWith(QStringLiteral("reference"), number);
        QCOMPARE(back.size(), 1);
        QVERIFY(back.first()->value(QStringLiteral("projectcode")).toString() != QLatin1String("TEMP"));
        QCOMPARE(back.first()->value(QStringLiteral("shipping_lastname")).toString(), m_submittedLastName);
        QVERIFY(!back.first()->value(QStringLiteral("signature")).toString().isEmpty());
    }

    void storedOrderOpensReadOnly()
    {
        FetchRequest shipped(QStringLiteral("Order"));
        shipped.setPredicate(Predicate::equals(QStringLiteral("status"), QStringLiteral("Shipped")));
        const QList<ManagedObjectPtr> found = context().fetch(shipped);
        QVERIFY(!found.isEmpty());
        QTRY_VERIFY(!m_ui.items(QStringLiteral("viewDetailsButton")).isEmpty());
        int section = -1;
        for (int s = 0; s < orders()->table()->sectionCount(); ++s)
            if (orders()->orderAtSection(s)->value(QStringLiteral("status")).toString() == QLatin1String("Shipped")) {
                section = s;
                break;
            }
        QVERIFY(section >= 0);
        const ManagedObjectPtr order = orders()->orderAtSection(section);
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(screen->moDATA(), order);
        QCOMPARE(screen->title(), orderEntry("Order Details"));
        QVERIFY(!screen->saveDraftShown());
        QTRY_VERIFY(m_ui.drawn(order->value(QStringLiteral("reference")).toString()));
        // No line takes the keyboard.
        m_ui.tap(cellAt(2, 0));
        QVERIFY(!screen->keyboardShown());
        m_ui.shoot(QStringLiteral("06-stored-order"));
        backToTheOrders();
    }

    void disbursementRequest()
    {
        startNewRequest(QStringLiteral("Disbursement"));
        QCOMPARE(app().globalMode(), OrderInProgress::kDisbursement);
        QCOMPARE(orderScreen()->title(), orderEntry("Disbursement Request"));
        QVERIFY(!orderScreen()->saveDraftShown());
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        QCOMPARE(orderScreen()->table()->sectionCount(), 6);
        m_ui.shoot(QStringLiteral("07-disbursement"));
        backToTheOrders();
    }

    void reopenedDraftTakesQuantities()
    {
        // A draft as Save Draft keeps it, on a product the rep has an allocation for.
        FetchRequest allocations(QStringLiteral("Allocation"));
        allocations.setPredicate(Predicate::greaterThan(QStringLiteral("avail_allocation"), 0));
        const QList<ManagedObjectPtr> found = context().fetch(allocations);
        QVERIFY(!found.isEmpty());
        const ManagedObjectPtr allocation = found.first();
        ManagedObjectPtr draft = context().insertObject(QStringLiteral("Order"));
        draft->setValue(QStringLiteral("reference"), QStringLiteral("DRAFT-1"));
        draft->setValue(QStringLiteral("status"), QStringLiteral("DRAFT"));
        draft->setValue(QStringLiteral("projectcode"), QStringLiteral("DRAFT"));
        draft->setValue(QStringLiteral("territoryid"), allocation->value(QStringLiteral("territoryid")));
        draft->setValue(QStringLiteral("shipping_firstname"), QStringLiteral("Ann"));
        draft->setValue(QStringLiteral("shipping_lastname"), QStringLiteral("Draftee"));
        draft->setValue(QStringLiteral("shipping_city"), QStringLiteral("Ottawa"));
        draft->setValue(QStringLiteral("shipping_type"), QStringLiteral("Air"));
        draft->setValue(QStringLiteral("datecreated"), QDateTime::currentDateTime());
        draft->setValue(QStringLiteral("unique_reference"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        ManagedObjectPtr line = context().insertObject(QStringLiteral("OrderLineItem"));
        line->setValue(QStringLiteral("productid"), allocation->value(QStringLiteral("productid")));
        line->setValue(QStringLiteral("stored_product_name"), allocation->value(QStringLiteral("productname")));
        line->setValue(QStringLiteral("quantityordered"), 1);
        line->setObject(QStringLiteral("toOrderHeader"), draft);
        QVERIFY(context().save());

        // The draft scope lists it; "View Details" reopens it.
        orders()->segmentClicked(5);
        int section = -1;
        QTRY_VERIFY([&] {
            for (int s = 0; s < orders()->table()->sectionCount(); ++s)
                if (orders()->orderAtSection(s) == draft)
                    section = s;
            return section >= 0;
        }());
        orders()->goToDetails(section);
        QTRY_VERIFY_WITH_TIMEOUT(orderScreen(), 15000);
        QTRY_VERIFY(!presenter().progressVisible());
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(app().globalMode(), OrderInProgress::kDraft);
        QCOMPARE(screen->title(),
                 QStringLiteral("%1 {%2}").arg(orderEntry("Sample Request"), orderEntry("Draft Mode")));
        QTRY_VERIFY(m_ui.drawn(QStringLiteral("Draftee")));
        // The draft's carrier, its label translated.
        QCOMPARE(app().globalShipType(), QStringLiteral("air"));
        QVERIFY(screen->lines().size() >= 1);
        m_ui.tap(cellAt(2, 0));
        m_ui.type(QStringLiteral("3"));
        QTRY_COMPARE(storedQuantity(0), shownQuantity(0).toLongLong());
        QVERIFY(storedQuantity(0) <= 3);
        m_ui.shoot(QStringLiteral("08-draft"));
        backToTheOrders();
        orders()->segmentClicked(0);
    }

    void templateFilledOrder()
    {
        // What the template picker leaves before the fresh order screen: the template's mode and name.
        startNewRequest(QStringLiteral("Delivery"));
        chooseShipToAsThePickerWould();
        app().setGlobalMode(OrderInProgress::kTemplate);
        m_session.defaults().setString(OrderInProgress::KTR_templatename, QStringLiteral("Clinic A"));
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        QCOMPARE(screen->title(), QStringLiteral("%1 {Clinic A}").arg(orderEntry("Template -")));
        QCOMPARE(screen->barColour(), QStringLiteral("system-brown"));
        QVERIFY(!m_ui.topItem(QStringLiteral("saveDraftButton"))->isEnabled());
        m_ui.shoot(QStringLiteral("09-template"));
        backToTheOrders();
    }

    // A line typed into and left is drawn in the colours its rules give, its text readable: a
    // quantity within the caps on a line with inventory above its low level is black on white;
    // one replaced by its cap has the translucent orange background.
    void typedLineKeepsItsColours_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("pastTheCap");
        QTest::newRow("delivery request") << QStringLiteral("Delivery") << false;
        QTest::newRow("delivery request, past the cap") << QStringLiteral("Delivery") << true;
        QTest::newRow("disbursement") << QStringLiteral("Disbursement") << false;
    }
    void typedLineKeepsItsColours()
    {
        QFETCH(QString, mode);
        QFETCH(bool, pastTheCap);
        fromTheOrderList();
        startNewRequest(mode);
        chooseShipToAsThePickerWould();
        openFreshOrderScreen();
        OrderDetailViewController_iPad *screen = orderScreen();
        // A line whose rules give black on white for a quantity of 1, or the replaced look past its cap.
        int row = -1;
        const QList<ManagedObjectPtr> lines = screen->lines();
        for (int r = 0; r < lines.size() && r < 4 && row < 0; ++r) {
            const QuantityEntry::Line line = QuantityEntry::Line::fromActiveOrder(*lines.at(r));
            const bool roomy =
                line.availInventory > line.lowLevelQuantity
                && (mode == QLatin1String("Disbursement") || (line.availAllocation > 0 && line.maxComputed >= 1));
            if (roomy && cellAt(2, r + 1))
                row = r;
        }
        QVERIFY2(row >= 0, "no line of the demo data has room");
        m_ui.tap(cellAt(2, row));
        m_ui.type(pastTheCap ? QStringLiteral("999999") : QStringLiteral("1"));
        QTRY_VERIFY(storedQuantity(row) >= 1);
        // Another line selected: the typed one is drawn as any line is.
        m_ui.tap(cellAt(2, row + 1));
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        QTest::qWait(100);

        QQuickItem *cell = cellAt(2, row);
        QVERIFY(cell);
        const testsupport::DrawnPixels drawn(m_ui.window());
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        // What lies beneath the rows: the table's own background, between two sections.
        QColor table;
        for (QQuickItem *header : m_ui.items(QStringLiteral("sectionHeaderArea")))
            if (!table.isValid() && drawn.areaOf(header).height() >= 10)
                table = drawn.mainColour(header);
        QVERIFY(table.isValid());
        const QColor background =
            pastTheCap ? testsupport::DrawnPixels::over(QColor::fromRgbF(1, 0.6f, 0, 0.75f), table) : white;
        m_ui.shoot(QStringLiteral("20-typed-line-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(drawn.carries(cell, background, 10),
                 qPrintable(drawn.describe(cell) + QStringLiteral(" expected ") + background.name()));
        QVERIFY2(drawn.textDrawn(viewIn(cell, QStringLiteral("label_-1")), background, black),
                 qPrintable(drawn.describe(viewIn(cell, QStringLiteral("label_-1")))));
        QVERIFY2(drawn.textDrawn(viewIn(cell, QStringLiteral("quantity")), background, black),
                 qPrintable(drawn.describe(viewIn(cell, QStringLiteral("quantity")))));
        backToTheOrders();
    }

    // Every enabled control of every row can be brought into view by a finger and answers a tap at
    // its centre; a tapped field takes the keys. In each mode and state, in both orientations.
    void fingerReachesEveryControl_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1024, 768), QSize(768, 1024)})
            for (const char *state : {"delivery request", "three targets", "request switched on", "signature entry",
                                      "stored order", "stored disbursement", "disbursement", "draft", "template"})
                QTest::addRow("%s %s", state, qPrintable(sizeName(size))) << QString::fromLatin1(state) << size;
    }
    void fingerReachesEveryControl()
    {
        QFETCH(QString, state);
        QFETCH(QSize, size);
        fromTheOrderList();
        setWindowSize(size);
        enterState(state);
        QVERIFY(!QTest::currentTestFailed());
        testsupport::FingerReach reach(m_ui.window());
        const QStringList faults = reach.walk(m_ui.window()->contentItem());
        m_ui.shoot(QStringLiteral("30-reach-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        backToTheOrders();
    }

    // A stored order's header: every value drawn under its own caption, the reason of an order
    // on hold too, whatever captions the status hides.
    void storedHeaderShowsEachValueUnderItsCaption_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1024, 768), QSize(768, 1024)})
            for (const char *status : {"Shipped", "OnHold", "Disbursement"})
                QTest::addRow("%s %s", status, qPrintable(sizeName(size))) << QString::fromLatin1(status) << size;
    }
    void storedHeaderShowsEachValueUnderItsCaption()
    {
        QFETCH(QString, status);
        QFETCH(QSize, size);
        fromTheOrderList();
        setWindowSize(size);
        openStoredOrder(status);
        QVERIFY(!QTest::currentTestFailed());
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = cellAt(0, 0)));
        QTest::qWait(100);
        const testsupport::DrawnPixels drawn(m_ui.window());
        m_ui.shoot(QStringLiteral("21-stored-header-")
                   + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        // Caption -> value: the value stands under the caption, as wide as the caption's column.
        const QList<std::pair<int, int>> pairs = {{101, 1}, {102, 5}, {111, 2}, {112, 3}, {113, 4}, {8, 9}};
        for (const auto &[captionTag, valueTag] : pairs) {
            QQuickItem *caption = viewIn(header, QStringLiteral("label_%1").arg(captionTag));
            QQuickItem *value = viewIn(header, QStringLiteral("label_%1").arg(valueTag));
            if (!caption || !value || value->property("text").toString().isEmpty())
                continue;
            const QRectF c = caption->mapRectToScene(QRectF(0, 0, caption->width(), caption->height()));
            const QRectF v = value->mapRectToScene(QRectF(0, 0, value->width(), value->height()));
            const QString where = QStringLiteral("caption %1 at %2,%3, value %4 at %5,%6 %7 wide")
                                      .arg(captionTag)
                                      .arg(c.x())
                                      .arg(c.y())
                                      .arg(valueTag)
                                      .arg(v.x())
                                      .arg(v.y())
                                      .arg(v.width());
            QVERIFY2(qAbs(v.x() - c.x()) < 1 && v.top() >= c.bottom() - 1 && v.width() >= c.width() - 1,
                     qPrintable(where));
            QVERIFY2(drawn.textDrawn(value, Qt::white, Qt::black), qPrintable(where));
        }
        if (status == QLatin1String("OnHold")) {
            QQuickItem *reason = viewIn(header, QStringLiteral("label_9"));
            QVERIFY(reason);
            QVERIFY(!reason->property("text").toString().isEmpty());
            QVERIFY(m_ui.drawn(orderEntry("Reason:")));
        }
        backToTheOrders();
    }

    // The empty "Requested Physician" card opens the HCP picker wherever it is tapped; a stored
    // order's card does not.
    void wholeShipToCardOpensTheHcpPicker()
    {
        fromTheOrderList();
        startNewRequest(QStringLiteral("Delivery"));
        OrderDetailViewController_iPad *screen = orderScreen();
        QQuickItem *address = cellAt(1, 1);
        QVERIFY(address);
        QQuickItem *name = cellAt(1, 0);
        QVERIFY(name);
        // Either half of the card, away from the chevron.
        for (const auto &[half, at] : {std::pair{address, QPointF(address->width() / 3, address->height() / 2)},
                                       std::pair{name, QPointF(name->width() / 3, name->height() / 2)}}) {
            m_ui.tap(half, at);
            QTRY_VERIFY(tabs()->visibleViewController() != screen);
            QVERIFY(tabs()->visibleViewController()->inherits("HcpChoice"));
            QQuickItem *cancel = nullptr;
            QTRY_VERIFY((cancel = m_ui.topItem(QStringLiteral("pickerCancelButton"))));
            m_ui.tap(cancel);
            QTRY_VERIFY((screen = orderScreen()));
            QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderTable")));
            address = cellAt(1, 1);
            name = cellAt(1, 0);
            QVERIFY(address && name);
        }
        backToTheOrders();

        // Locked while the rep signs: the card opens nothing, as the chevron does not.
        enterState(QStringLiteral("signature entry"));
        screen = orderScreen();
        QMetaObject::invokeMethod(m_ui.topItem(QStringLiteral("orderTable")), "positionViewAtBeginning");
        QTRY_VERIFY(cellAt(1, 1));
        m_ui.tap(cellAt(1, 1));
        m_ui.tap(cellAt(1, 0));
        QTest::qWait(300);
        QCOMPARE(tabs()->visibleViewController(), screen);
        backToTheOrders();

        openStoredOrder(QStringLiteral("Shipped"));
        screen = orderScreen();
        m_ui.tap(cellAt(1, 1));
        m_ui.tap(cellAt(1, 0));
        QTest::qWait(300);
        QCOMPARE(tabs()->visibleViewController(), screen);
        backToTheOrders();
    }

    // Adding and deleting notification targets leaves the table where the rep had it; the add
    // row goes at three targets and comes back below three.
    void notificationTargetsKeepTheTablesPlace()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QVERIFY(tapInTable(QStringLiteral("button_401")));
        QTRY_VERIFY(orderScreen()->screenState().isShippingNotificationEnabled);
        QQuickItem *table = m_ui.topItem(QStringLiteral("orderTable"));
        testsupport::FingerReach reach(m_ui.window());
        while (notificationTargets() < 3) {
            QQuickItem *add = m_ui.topItem(QStringLiteral("addNewTargetButton"));
            QVERIFY(add && reach.bringIntoView(add));
            const qreal place = table->property("contentY").toDouble();
            const int before = notificationTargets();
            m_ui.tap(add);
            QTRY_COMPARE(notificationTargets(), before + 1);
            QTest::qWait(100);
            QCOMPARE(table->property("contentY").toDouble(), place);
        }
        QTRY_VERIFY(!m_ui.topItem(QStringLiteral("addNewTargetButton")));
        QCOMPARE(orderScreen()->table()->rowCount(OrderSection::Carrier), 5);

        // The third target swiped away, the window upright.
        setWindowSize(QSize(768, 1024));
        QQuickItem *third = m_ui.topItem(QStringLiteral("field_704"));
        QVERIFY(third && reach.bringIntoView(third));
        const qreal place = table->property("contentY").toDouble();
        swipeAwayAndDelete(third);
        QTRY_COMPARE(notificationTargets(), 2);
        QTest::qWait(100);
        QCOMPARE(table->property("contentY").toDouble(), place);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("addNewTargetButton")));
        backToTheOrders();
    }

    // A signature request is chosen, typed and accepted by touch alone, in both orientations.
    void signatureRequestAcceptedByTouch_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("768x1024") << QSize(768, 1024);
    }
    void signatureRequestAcceptedByTouch()
    {
        QFETCH(QSize, size);
        fromTheOrderList();
        setWindowSize(size);
        enterState(QStringLiteral("delivery request"));
        QVERIFY(typeOneIntoALineWithRoom());
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        QVERIFY(tapInTable(QStringLiteral("button_501")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabled);
        QVERIFY(tapInTable(QStringLiteral("button_502")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabledbyEmail);
        // The e-mail typed afresh after a tap on its field.
        testsupport::FingerReach reach(m_ui.window());
        QQuickItem *email = m_ui.topItem(QStringLiteral("field_503"));
        QVERIFY(email && reach.bringIntoView(email) && reach.reaches(email));
        m_ui.tap(email);
        QTRY_VERIFY(email->hasActiveFocus());
        QTest::keySequence(m_ui.window(), QKeySequence::SelectAll);
        m_ui.type(QStringLiteral("rep@example.com"));
        QTRY_COMPARE(orderScreen()->screenState().signatureRequestEmail, QStringLiteral("rep@example.com"));
        QQuickItem *accept = m_ui.topItem(QStringLiteral("button_563"));
        QVERIFY(accept && reach.bringIntoView(accept));
        QString why;
        QVERIFY2(reach.reaches(accept, &why), qPrintable(why));
        m_ui.shoot(QStringLiteral("22-request-form-") + sizeName(size));
        m_ui.tap(accept);
        QTRY_COMPARE(orderScreen()->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
        backToTheOrders();
    }

    // With three notification targets, a request by e-mail sends the confirmations to the
    // request's address alone: the rep reads it before the order is locked and may go back.
    void requestByEmailTellsOfTheOtherTargets()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QVERIFY(typeOneIntoALineWithRoom());
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        QVERIFY(tapInTable(QStringLiteral("button_401")));
        QTRY_VERIFY(orderScreen()->screenState().isShippingNotificationEnabled);
        for (int attempt = 0; attempt < 4 && notificationTargets() < 3; ++attempt) {
            const int before = notificationTargets();
            QVERIFY(tapInTable(QStringLiteral("addNewTargetButton")));
            QTRY_COMPARE(notificationTargets(), before + 1);
        }
        QCOMPARE(notificationTargets(), 3);
        testsupport::FingerReach reach(m_ui.window());
        const QStringList targets{QStringLiteral("dr.office@example.com"), QStringLiteral("nurse@example.com"),
                                  QStringLiteral("rep@example.com")};
        for (int i = 0; i < 3; ++i) {
            QQuickItem *field = inView(QStringLiteral("field_%1").arg(702 + i));
            QVERIFY(field);
            m_ui.tap(field);
            QTRY_VERIFY(field->hasActiveFocus());
            QTest::keySequence(m_ui.window(), QKeySequence::SelectAll);
            m_ui.type(targets.at(i));
            QTRY_COMPARE(orderScreen()->screenState().targetNotificationList.value(i), targets.at(i));
        }
        QVERIFY(tapInTable(QStringLiteral("button_501")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabled);
        QVERIFY(tapInTable(QStringLiteral("button_502")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabledbyEmail);
        QQuickItem *email = inView(QStringLiteral("field_503"));
        QVERIFY(email);
        m_ui.tap(email);
        QTRY_VERIFY(email->hasActiveFocus());
        QTest::keySequence(m_ui.window(), QKeySequence::SelectAll);
        m_ui.type(QStringLiteral("dr.request@example.com"));
        QTRY_COMPARE(orderScreen()->screenState().signatureRequestEmail, QStringLiteral("dr.request@example.com"));

        const auto accept = [&] {
            QQuickItem *button = m_ui.topItem(QStringLiteral("button_563"));
            QVERIFY(button && reach.bringIntoView(button) && reach.reaches(button));
            m_ui.tap(button);
        };
        accept();
        const QString told = orderEntry("With a signature request by e-mail, the shipping confirmations go to %1 "
                                        "only. They will not go to: %2")
                                 .arg(QStringLiteral("dr.request@example.com"), targets.join(QStringLiteral(", ")));
        QTRY_VERIFY2(m_ui.drawn(told), qPrintable(told));
        QVERIFY(m_ui.drawn(orderEntry("Shipping Notification")));
        m_ui.shoot(QStringLiteral("23-request-other-targets"));
        // Nothing is locked while the rep reads it; Go Back leaves the request open to change.
        QVERIFY(!orderScreen()->screenState().signatureAccepted());
        QVERIFY(m_ui.pressSheetButton(orderEntry("Go Back")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 0);
        QVERIFY(!orderScreen()->screenState().signatureAccepted());
        QVERIFY(!m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());

        accept();
        QTRY_VERIFY(m_ui.drawn(told));
        QVERIFY(m_ui.pressSheetButton(orderEntry("Accept")));
        QTRY_COMPARE(orderScreen()->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("doneButton"))->isEnabled());
        backToTheOrders();
    }

    // The template menu's title reads in the rep's language.
    void theTemplateMenuIsTitledInTheRepsLanguage()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QQuickItem *menu = m_ui.topItem(QStringLiteral("templateMenuButton"));
        testsupport::FingerReach reach(m_ui.window());
        QString why;
        QVERIFY2(menu && reach.reaches(menu, &why), qPrintable(why));
        m_ui.tap(menu);
        QTRY_COMPARE(m_session.openAlertTitles(), QStringList{orderEntry("Template:")});
        QVERIFY(m_ui.drawn(orderEntry("Template:")));
        if (m_session.language() == QLatin1String("fr"))
            QVERIFY(!m_ui.drawn(QStringLiteral("Template:")));
        m_ui.shoot(QStringLiteral("26-template-menu"));
        QVERIFY(m_ui.pressSheetButton(orderEntry("Save Template")));
        QTRY_VERIFY(m_ui.drawn(orderEntry("Template Name")));
        QVERIFY(m_ui.pressSheetButton(orderEntry("Cancel")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 0);
        backToTheOrders();
    }

    // The network comes back while the Sync tab says a sync needs it: that message is withdrawn
    // and the prompt for the sync shows alone, never over it; once the sync runs no older alert
    // shows over its progress.
    void theSyncTabSaysOnlyWhatIsTrueNow()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QVERIFY(typeOneIntoALineWithRoom());
        signWithAPhoto();
        QVERIFY(doneWithoutTheService());
        ReachabilityMonitor *monitor = app().mainReachability();
        const int reachable = monitor->currentReachabilityStatus();
        QVERIFY(reachable != 0);
        monitor->setStatus(0);
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(QStringLiteral("tab4")));
        const QString offline = SyncScreenRules::text("Syncing of Data Requires An Internet Connection");
        const QString prompt = SyncScreenRules::text("Synchronization required");
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.drawn(offline), 5000);
        // Back online, the message is no longer true: it goes by itself and the prompt shows alone.
        monitor->setStatus(reachable);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.drawn(prompt), 5000);
        QTest::qWait(500);
        QCOMPARE(m_session.openAlertTitles(), QStringList{prompt});
        QVERIFY(!m_ui.drawn(offline));
        m_ui.shoot(QStringLiteral("25-sync-prompt-alone"));
        QVERIFY(m_ui.pressSheetButton(SyncScreenRules::text("OK")));
        QTRY_COMPARE_WITH_TIMEOUT(app().isInSyncingProcess(), QStringLiteral("YES"), 10000);
        QStringList seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                seen += m_session.openAlertTitles();
                return app().isInSyncingProcess().isNull();
            }(),
            90000);
        QVERIFY2(!seen.contains(offline) && !seen.contains(prompt), qPrintable(seen.join(QLatin1String(" / "))));
        QTest::qWait(300);
        m_ui.closeAlerts();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        QCOMPARE(countOrders(QStringLiteral("OFFLINE")), 0);
        m_ui.tap(m_ui.topItem(QStringLiteral("tab2")));
        QTRY_COMPARE(tabs()->visibleViewController(), orders());
    }

    // A lot's row in the product picker shows the cap its line takes: the lot's quantity, and its
    // maximum as well when it has one above 0 (a lot without a maximum is not capped at 0).
    void productPickerShowsEachLotsCap()
    {
        fromTheOrderList();
        enterState(QStringLiteral("disbursement"));
        OrderDetailViewController_iPad *screen = orderScreen();
        const int lines = int(screen->lines().size());
        // The add-product row's button, as its tap reports it.
        screen->table()->activateView(screen->table()->flatIndex(OrderSection::Lines, lines),
                                      OrderViewTag::AddProductControl);
        ProductChoice *picker = nullptr;
        QTRY_VERIFY((picker = m_session.visible<ProductChoice>()));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerTable")));
        QTRY_VERIFY(!picker->listed().isEmpty());
        int uncapped = 0;
        for (int row = 0; row < picker->listed().size(); ++row) {
            QQuickItem *cell = nullptr;
            for (QQuickItem *candidate : m_ui.items(QStringLiteral("cell__productlist")))
                if (candidate->property("index").toInt() == row)
                    cell = candidate;
            if (!cell)
                continue; // not drawn at this size
            const ManagedObjectPtr lot = picker->listed().at(row);
            const qint64 quantity = qMax<qint64>(0, lot->value(QStringLiteral("qtyavailable")).toLongLong());
            const qint64 max = lot->value(QStringLiteral("max")).toLongLong();
            const qint64 cap = max > 0 ? qMin(quantity, max) : quantity;
            uncapped += max <= 0 && quantity > 0 ? 1 : 0;
            QStringList texts;
            for (QQuickItem *child : cell->findChildren<QQuickItem *>())
                if (child->isVisible() && child->property("text").isValid())
                    texts << child->property("text").toString();
            QVERIFY2(texts.contains(QString::number(cap)),
                     qPrintable(lot->value(QStringLiteral("lotcode")).toString() + QStringLiteral(": ")
                                + texts.join(QLatin1String(" / "))));
        }
        // The demo rep has lots without a maximum: at least one was looked at.
        QVERIFY(uncapped > 0);
        m_ui.shoot(QStringLiteral("24-lot-caps"));
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        QTRY_COMPARE(orderScreen(), screen);
        backToTheOrders();
    }

    // The SMS and fax fields take the ship-to's numbers as the store keeps them ("613-555-2101")
    // as their ten digits, which the check accepts; the request is accepted by touch.
    void smsAndFaxFieldsTakeTheDigits()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QVariantMap hcp = app().globalHcpDictionary();
        hcp.insert(QStringLiteral("phone"), QStringLiteral("613-555-2101"));
        hcp.insert(QStringLiteral("fax"), QStringLiteral("(613) 555-2199"));
        app().setGlobalHcpDictionary(hcp);
        QVERIFY(typeOneIntoALineWithRoom());
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        QVERIFY(tapInTable(QStringLiteral("button_501")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabled);
        testsupport::FingerReach reach(m_ui.window());

        QVERIFY(tapInTable(QStringLiteral("button_504")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabledbySms);
        QQuickItem *sms = nullptr;
        QTRY_VERIFY((sms = m_ui.topItem(QStringLiteral("field_505"))));
        QVERIFY(reach.bringIntoView(sms));
        QTRY_COMPARE(sms->property("text").toString(), QStringLiteral("6135552101"));
        QVERIFY(m_ui.drawn(QStringLiteral("6135552101")));

        QVERIFY(tapInTable(QStringLiteral("button_506")));
        QTRY_VERIFY(orderScreen()->screenState().isSignatureRequestEnabledbyFax);
        QQuickItem *fax = nullptr;
        QTRY_VERIFY((fax = m_ui.topItem(QStringLiteral("field_507"))));
        QVERIFY(reach.bringIntoView(fax));
        QTRY_COMPARE(fax->property("text").toString(), QStringLiteral("6135552199"));
        m_ui.shoot(QStringLiteral("23-fax-digits"));

        QQuickItem *accept = m_ui.topItem(QStringLiteral("button_563"));
        QVERIFY(accept && reach.bringIntoView(accept));
        m_ui.tap(accept);
        QTRY_COMPARE(orderScreen()->screenState().isSignatureAcepted, QStringLiteral("YES"));
        QVERIFY(!m_ui.drawn(QCoreApplication::translate("OrderDetail", "Not valid Fax Number for Signature Request")));
        QCOMPARE(orderScreen()->screenState().signatureRequestFax, QStringLiteral("6135552199"));
        backToTheOrders();
    }

    // The session ended while the rep entered the order: Done meets the service's sign-in page.
    // The order is held for the upload, the rep reads that the session ended (never the page's
    // words) and its Login leads to the sign-in screen. Last: it signs the rep out.
    void doneAfterTheSessionEndedLeadsToSignIn()
    {
        fromTheOrderList();
        enterState(QStringLiteral("delivery request"));
        QVERIFY(typeOneIntoALineWithRoom());
        signWithAPhoto();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().bannerVisible(), 5000);
        const int held = countOrders(QStringLiteral("ERROR"));
        service().setFault(QStringLiteral("Services/CreateOrder"), refservice::Fault::signInPage());
        m_ui.tap(m_ui.topItem(QStringLiteral("doneButton")));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->visibleViewController(), orders(), 30000);
        service().clearFaults();
        QTRY_COMPARE(countOrders(QStringLiteral("ERROR")), held + 1);
        QTRY_VERIFY(
            m_ui.drawn(orderEntry("Order has been saved to Offline Mode and can be submitted at a later time")));
        QTRY_VERIFY(m_ui.drawn(shared("Session has expired")));
        QVERIFY(m_ui.drawn(shared("Ended Session")));
        for (const char *words : {"Sign in - Pillbay", "User name", "did not accept"})
            QVERIFY2(!m_ui.drawn(QString::fromLatin1(words)), words);
        QVERIFY(!m_ui.drawn(orderEntry("The service did not accept the order: %1  Order has been saved to Offline "
                                       "Mode and can be submitted at a later time")
                                .section(QLatin1Char(':'), 0, 0)));
        m_ui.shoot(QStringLiteral("30-done-session-ended"));
        QVERIFY(m_ui.pressSheetButton(shared("Login")));
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.topItem(QStringLiteral("txtUserName")), 10000);
    }

    void serviceRefusedNothing()
    {
        const auto refused = service().refusedOrders();
        QVERIFY2(refused.isEmpty(), refused.isEmpty() ? "" : qPrintable(refused.first().reason));
    }
};

QTEST_MAIN(tst_orderscreen_e2e)
#include "tst_orderscreen_e2e.moc"
