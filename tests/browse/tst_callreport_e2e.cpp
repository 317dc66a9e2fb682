// The call report in the real window, made by the application's own composition, on the reference
// service: a rep signs in and syncs the demo data; "View Details" on a call-report order opens the
// view of what is attached on this device for the call report being prepared (titled and worded as
// that, the same from every call-report order); orders are attached and detached in "Select orders"
// by touch and an HCP is attached through the HCP picker, and the call report lists them; the same
// HCP is refused a second time and detached by its button; an order attached before a sync is
// refused after it ("Order Already Added"). In both orientations every
// text of the screen is drawn whole and reads on what is behind it, and every control answers a tap
// at its centre. Pictures go to <build>/screenshots/callreport/ (the French build of this test
// pictures the French screens).
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "browse/CallReportHcpChoice.h"
#include "browse/CallReportViewController.h"
#include "browse/OrderListRows.h"
#include "browse/OrderSelectViewController.h"
#include "browse/OrderViewController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/QmlPresenter.h"
#include "platform/ui/TableModel.h"
#include "refservice/Server.h"
#include "tests/signin/Legibility.h"
#include "tests/support/AppSession.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The item a touch at this point of the scene lands on: the topmost visible, enabled item there
// that takes presses (children above their parent, the higher z above), or null.
QQuickItem *touchedAt(QQuickItem *item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem *found = touchedAt(*it, scenePoint))
            return found;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    return inside && item->acceptedMouseButtons() != Qt::NoButton ? item : nullptr;
}

// Every visible text under `root` that is on show (a row scrolled out of its list is not): drawn
// whole (not cut by its elision), inside the window, and at the AA contrast on what the picture
// shows behind it. The findings, one a line.
QStringList unreadableTexts(QQuickWindow &window, QQuickItem *root)
{
    const QImage picture = window.grabWindow();
    const double scale = picture.width() / double(window.width());
    const QRectF screen(0, 0, window.width(), window.height());
    QStringList found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || Legibility::effectiveOpacity(item) < 0.05)
            return;
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && !text.trimmed().isEmpty()) {
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // A row scrolled (partly) out of its list is not on show; a text outside the window
            // that no list clips is lost.
            QRectF shown = screen;
            bool clipped = false;
            for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
                if (up->clip()) {
                    clipped = true;
                    shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
                }
            if (!shown.contains(area)) {
                if (!clipped)
                    found << QStringLiteral("\"%1\" is outside the window").arg(text);
                return;
            }
            if (item->property("truncated").toBool())
                found << QStringLiteral("\"%1\" is cut").arg(text);
            const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect();
            const QColor behind = Legibility::dominantColour(picture, pixels);
            const QColor ink = item->property("color").value<QColor>();
            const double needed = Legibility::isLarge(item->property("font").value<QFont>()) ? 3.0 : 4.5;
            const double ratio = Legibility::contrast(ink, behind);
            if (ratio < needed)
                found << QStringLiteral("\"%1\" %2:1 on %3").arg(text).arg(ratio, 0, 'f', 2).arg(behind.name());
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// A control a finger reaches: its centre is in the window and a touch there lands on it.
QString unreachable(QQuickWindow &window, QQuickItem *control)
{
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    if (!QRectF(0, 0, window.width(), window.height()).contains(centre))
        return QStringLiteral("%1: centre outside the window").arg(control->objectName());
    QQuickItem *hit = touchedAt(window.contentItem(), centre);
    if (!hit || (hit != control && !control->isAncestorOf(hit)))
        return QStringLiteral("%1: covered by %2").arg(control->objectName(), QDebug::toString(hit));
    return {};
}

} // namespace

class tst_callreport_e2e : public QObject
{
    Q_OBJECT
private:
    testsupport::AppSession m_session;
    const testsupport::WindowDriver &m_ui = m_session.ui();
    QString m_twinPrefix;    // the order made on the device and numbered, attached before the sync
    QString m_twinReference; //
    QString m_hcpName;       // the HCP attached

    AppDelegate &app() const { return m_session.app(); }
    QmlPresenter &presenter() const { return m_session.presenter(); }
    TabBarController *tabs() const { return app().tabBarController(); }
    ManagedObjectContext &context() const { return *app().managedObjectContext(); }
    CallReportViewController *callReport() const
    {
        return qobject_cast<CallReportViewController *>(tabs()->visibleViewController());
    }
    OrderSelectViewController *orderSelect() const
    {
        return qobject_cast<OrderSelectViewController *>(tabs()->visibleViewController());
    }
    QList<ManagedObjectPtr> fetch(const QString &entity, const Predicate &predicate = Predicate()) const
    {
        FetchRequest request(entity);
        request.setPredicate(predicate);
        return context().fetch(request);
    }
    Predicate twin() const
    {
        return Predicate::equals(QStringLiteral("refprefix"), m_twinPrefix)
               && Predicate::equals(QStringLiteral("reference"), m_twinReference);
    }
    QString attachedCountShown() const
    {
        QQuickItem *label = m_ui.topItem(QStringLiteral("lbl_total_orders_count"));
        return label ? label->property("text").toString() : QString();
    }
    // The header row of the order drawn in "Select orders", or null.
    QQuickItem *pickerHeaderOf(const ManagedObjectPtr &order) const
    {
        OrderSelectViewController *picker = orderSelect();
        if (!picker)
            return nullptr;
        const int section = int(picker->orders().indexOf(order));
        for (QQuickItem *cell : m_ui.items(QStringLiteral("cell__topHeader")))
            if (picker->table()->sectionOf(cell->property("index").toInt()) == section)
                return cell;
        return nullptr;
    }
    // "Select orders" shows only the orders whose number has this text.
    void searchPicker(const QString &text)
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("orderSelectSearchField")));
        m_ui.type(text);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(orderSelect() && !orderSelect()->orders().isEmpty());
    }
    void openSelectOrders()
    {
        QVERIFY(callReport());
        m_ui.tap(m_ui.topItem(QStringLiteral("attachOrdersButton")));
        QTRY_VERIFY(orderSelect());
        QVERIFY(orderSelect()->isPresented());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("orderSelectDoneButton")));
    }
    void closeSelectOrders()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("orderSelectDoneButton")));
        QTRY_VERIFY(callReport());
    }
    // The order's key as the call report lists it: prefix and number.
    QString keyOf(const ManagedObjectPtr &order) const
    {
        return order->value(QStringLiteral("refprefix")).toString()
               + order->value(QStringLiteral("reference")).toString();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_session.installTranslation());
        QVERIFY(m_session.startService());
        // The sign-in answers after the network overlay's 0.4 s dismissal.
        m_session.server()->setFault(QStringLiteral("/Account/SignIn"), refservice::Fault::delayed(800));
        QVERIFY(m_session.launch(QStringLiteral(PILLBAY_BINARY_DIR "/screenshots/callreport"), m_session.language()));
    }

    void cleanupTestCase() { m_session.stop(); }

    void signInAndSync()
    {
        m_session.signIn();
        QVERIFY(!QTest::currentTestFailed());
        m_session.syncFromTheSyncTab(false, 4);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY_WITH_TIMEOUT(!fetch(QStringLiteral("Order")).isEmpty(), 10000);
        QVERIFY(
            !fetch(QStringLiteral("Order"), Predicate::equals(QStringLiteral("status"), QStringLiteral("CallReport")))
                 .isEmpty());

        // An order accepted on the device (numbered, with its own reference) whose downloaded copy
        // came down too: the list keeps the device's row, and the next sync brings the copy back.
        const QList<ManagedObjectPtr> copies =
            fetch(QStringLiteral("Order"), Predicate::equals(QStringLiteral("refprefix"), QStringLiteral("SR"))
                                               && Predicate::equals(QStringLiteral("status"), QStringLiteral("New")));
        QVERIFY(!copies.isEmpty());
        const ManagedObjectPtr copy = copies.first();
        m_twinPrefix = copy->value(QStringLiteral("refprefix")).toString();
        m_twinReference = copy->value(QStringLiteral("reference")).toString();
        ManagedObjectPtr own = context().insertObject(QStringLiteral("Order"));
        for (const char *key : {"reference", "refprefix", "status", "shipping_firstname", "shipping_lastname",
                                "shipping_postalcode", "datecreated"})
            own->setValue(QLatin1String(key), copy->value(QLatin1String(key)));
        own->setValue(QStringLiteral("projectcode"), QStringLiteral("TEMP"));
        own->setValue(QStringLiteral("unique_reference"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(context().save());
    }

    void viewDetailsOpensTheCallReport()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!presenter().progressVisible(), 10000);
        m_ui.tap(m_ui.topItem(testsupport::tabButton(TabTag::Orders)));
        auto *orders = qobject_cast<OrderViewController *>(tabs()->visibleViewController());
        QVERIFY(orders);
        // The device's row of the twin stays, its downloaded copy went.
        QTRY_COMPARE(fetch(QStringLiteral("Order"), twin()).size(), 1);
        QVERIFY(!fetch(QStringLiteral("Order"), twin()).first()->value(QStringLiteral("unique_reference")).isNull());

        const QList<ManagedObjectPtr> reports =
            fetch(QStringLiteral("Order"), Predicate::equals(QStringLiteral("status"), QStringLiteral("CallReport")));
        QVERIFY(!reports.isEmpty());
        const QString number = reports.first()->value(QStringLiteral("reference")).toString();
        m_ui.tap(m_ui.topItem(QStringLiteral("searchField")));
        m_ui.type(number);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_COMPARE(orders->orders().size(), 1);
        const ManagedObjectPtr report = orders->orderAtSection(0);
        QCOMPARE(report->value(QStringLiteral("status")).toString(), QStringLiteral("CallReport"));
        const QString header = orders->table()->row(0, 0).values.value(OrderListRows::DateAndReference).toString();
        QVERIFY(header.contains(QStringLiteral("[CR") + number + QLatin1Char(']')));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("viewDetailsButton")));
        m_ui.tap(m_ui.topItem(QStringLiteral("viewDetailsButton")));

        QTRY_VERIFY(callReport());
        QVERIFY(!callReport()->isPresented());
        QCOMPARE(callReport()->navigationController(), orders->navigationController());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("callReportTitle")));
        // Titled as what it is: no call-report order's number or ship-to.
        const QString title = translated("CallReportViewController", "Call Report in Preparation");
        QCOMPARE(m_ui.topItem(QStringLiteral("callReportTitle"))->property("text").toString(), title);
        QVERIFY(m_ui.drawn(title));
        QQuickItem *view = m_ui.topItem(QStringLiteral("callReportView"));
        QVERIFY(view);
        QVERIFY(!testsupport::WindowDriver::showsText(view, header));
        QVERIFY(!testsupport::WindowDriver::showsText(view, OrderListRows::shipToText(*report)));
        QVERIFY(m_ui.drawn(
            translated("CallReportViewController",
                       "Attached on this device for the call report being prepared. Nothing here has been sent.")));
        QVERIFY(m_ui.drawn(translated("CallReportViewController", "Orders attached on this device")));
        QVERIFY(m_ui.drawn(translated("CallReportViewController", "HCPs attached on this device")));
        QVERIFY(m_ui.drawn(translated("CallReportViewController", "No order attached yet.")));
        QVERIFY(m_ui.drawn(translated("CallReportViewController", "No HCP attached yet.")));
        m_ui.shoot(QStringLiteral("01-call-report"));
    }

    void ordersAttachedAndDetachedByTouch()
    {
        openSelectOrders();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(attachedCountShown(), QStringLiteral("0"));
        // Neither drafts nor call reports are offered.
        for (const ManagedObjectPtr &o : orderSelect()->orders())
            QVERIFY(o->value(QStringLiteral("status")).toString() != QLatin1String("CallReport"));

        // Another order: attached by a touch, detached by a second one.
        const ManagedObjectPtr other = orderSelect()->orderAtSection(0);
        QVERIFY(other);
        QQuickItem *otherHeader = nullptr;
        QTRY_VERIFY((otherHeader = pickerHeaderOf(other)));
        // Its status reads as the order list shows it, in the rep's language; the stored code stays.
        const QString status = other->value(QStringLiteral("status")).toString();
        const QString statusShown = translated("OrderStatus", status.toUtf8().constData());
        if (testsupport::AppSession::language() == QLatin1String("fr"))
            QVERIFY2(statusShown != status, qPrintable(status));
        QVERIFY2(testsupport::WindowDriver::showsText(otherHeader, QStringLiteral("   ") + statusShown),
                 qPrintable(statusShown));
        m_ui.tap(otherHeader);
        QTRY_COMPARE(attachedCountShown(), QStringLiteral("1"));
        QTRY_COMPARE(m_ui.items(QStringLiteral("orderSelectCheckmark")).size(), 1);
        m_ui.shoot(QStringLiteral("02-select-orders"));
        m_ui.tap(otherHeader);
        QTRY_COMPARE(attachedCountShown(), QStringLiteral("0"));
        QVERIFY(m_ui.items(QStringLiteral("orderSelectCheckmark")).isEmpty());
        QVERIFY(fetch(QStringLiteral("CRS_Order")).isEmpty());

        // The device's twin, found by its number, attached under its prefix and number.
        searchPicker(m_twinReference);
        const ManagedObjectPtr own = fetch(QStringLiteral("Order"), twin()).first();
        QQuickItem *ownHeader = nullptr;
        QTRY_VERIFY((ownHeader = pickerHeaderOf(own)));
        m_ui.tap(ownHeader);
        QTRY_COMPARE(attachedCountShown(), QStringLiteral("1"));
        const QList<ManagedObjectPtr> rows = fetch(QStringLiteral("CRS_Order"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->value(QStringLiteral("reference")).toString(), keyOf(own));
        closeSelectOrders();

        // The call report lists it by its number and ship-to.
        QTRY_VERIFY(m_ui.drawn(keyOf(own)));
        QVERIFY(m_ui.drawn(rows.first()->value(QStringLiteral("hcp_name")).toString()));
        QVERIFY(!m_ui.drawn(translated("CallReportViewController", "No order attached yet.")));
    }

    void hcpAttachedThroughThePicker()
    {
        m_ui.tap(m_ui.topItem(QStringLiteral("attachHcpButton")));
        QTRY_VERIFY(qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController()));
        auto *picker = qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController());
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        // Done stays off until an HCP is marked.
        QVERIFY(!m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        QTRY_VERIFY(!m_ui.items(QStringLiteral("cell__hcplist")).isEmpty());
        QQuickItem *first = m_ui.items(QStringLiteral("cell__hcplist")).first();
        const ManagedObjectPtr hcp = picker->listed().value(first->property("index").toInt());
        QVERIFY(hcp);
        m_hcpName = QStringLiteral("%1 %2").arg(hcp->value(QStringLiteral("firstname")).toString(),
                                                hcp->value(QStringLiteral("lastname")).toString());
        m_ui.tap(first);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        QVERIFY(m_ui.topItem(QStringLiteral("pickerCheckMark")));
        m_ui.shoot(QStringLiteral("03-select-hcp"));
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));

        QTRY_VERIFY(callReport());
        const QList<ManagedObjectPtr> rows = fetch(QStringLiteral("CRS_Hcp"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->value(QStringLiteral("person_id")).toString(),
                 hcp->value(QStringLiteral("identitymanagerid")).toString());
        QCOMPARE(rows.first()->value(QStringLiteral("name")).toString(), m_hcpName);
        QCOMPARE(app().globalHcpChosen(), QStringLiteral("NEW"));
        QTRY_VERIFY(m_ui.drawn(m_hcpName));
        QVERIFY(!m_ui.drawn(translated("CallReportViewController", "No HCP attached yet.")));

        // The same HCP again: refused, the picker stays open and nothing is added.
        m_ui.tap(m_ui.topItem(QStringLiteral("attachHcpButton")));
        QTRY_VERIFY(qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController()));
        auto *again = qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController());
        QTRY_VERIFY(!m_ui.items(QStringLiteral("cell__hcplist")).isEmpty());
        QQuickItem *same = nullptr;
        for (QQuickItem *cell : m_ui.items(QStringLiteral("cell__hcplist")))
            if (again->listed().value(cell->property("index").toInt()) == hcp)
                same = cell;
        QVERIFY(same);
        m_ui.tap(same);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerDoneButton"))->isEnabled());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerDoneButton")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QCOMPARE(m_session.openAlertTitles(), QStringList{translated("CallReportRows", "HCP Found")});
        QVERIFY(m_ui.drawn(translated("CallReportRows", "HCP Already Added")));
        m_ui.shoot(QStringLiteral("03-hcp-already-added"));
        QVERIFY(m_ui.pressSheetButton(translated("CallReportRows", "OK")));
        QTRY_COMPARE(presenter().alerts()->rowCount(), 0);
        QVERIFY(qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController()));
        QCOMPARE(fetch(QStringLiteral("CRS_Hcp")).size(), 1);
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        QTRY_VERIFY(callReport());

        // Cancel closes the picker and attaches nothing.
        m_ui.tap(m_ui.topItem(QStringLiteral("attachHcpButton")));
        QTRY_VERIFY(qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController()));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        QTRY_VERIFY(callReport());
        QCOMPARE(fetch(QStringLiteral("CRS_Hcp")).size(), 1);
    }

    void theSameOrderAfterASyncIsRefused()
    {
        // The sync replaces the device's row by the downloaded copy, which has no reference of
        // the device's own.
        m_session.syncFromTheSyncTab(false, 2);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(callReport());
        const QList<ManagedObjectPtr> copies = fetch(QStringLiteral("Order"), twin());
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first()->value(QStringLiteral("unique_reference")).isNull());
        QTRY_VERIFY(m_ui.drawn(keyOf(copies.first())));

        openSelectOrders();
        QVERIFY(!QTest::currentTestFailed());
        searchPicker(m_twinReference);
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = pickerHeaderOf(copies.first())));
        m_ui.tap(header);
        QTRY_COMPARE(presenter().alerts()->rowCount(), 1);
        QCOMPARE(m_session.openAlertTitles(), QStringList{translated("OrderSelectViewController", "Order Found")});
        QVERIFY(m_ui.drawn(translated("OrderSelectViewController", "Order Already Added")));
        m_ui.shoot(QStringLiteral("04-already-added"));
        QVERIFY(m_ui.pressSheetButton(translated("OrderSelectViewController", "OK")));
        QCOMPARE(fetch(QStringLiteral("CRS_Order")).size(), 1);
        QVERIFY(m_ui.items(QStringLiteral("orderSelectCheckmark")).isEmpty());
        closeSelectOrders();
    }

    void readableAndReachable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(768, 1024);
        QTest::newRow("landscape") << QSize(1024, 768);
    }

    void readableAndReachable()
    {
        QFETCH(QSize, size);
        QQuickWindow *window = m_ui.window();
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        QTRY_VERIFY(callReport());
        QQuickItem *view = m_ui.topItem(QStringLiteral("callReportView"));
        QVERIFY(view);
        QTRY_COMPARE(view->width(), qreal(size.width()));
        QTest::qWait(200);
        m_ui.shoot(QStringLiteral("05-call-report-") + QLatin1String(QTest::currentDataTag()));

        // What is drawn: the title, the ship-to, the actions and both attached rows, whole and
        // legible.
        for (const QString &text :
             {callReport()->title(), callReport()->explanation(), callReport()->attachOrdersTitle(),
              callReport()->attachHcpTitle(), m_hcpName, callReport()->detachTitle()})
            QVERIFY2(m_ui.drawn(text), qPrintable(text));
        const QStringList findings = unreadableTexts(*window, view);
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));

        // What a finger reaches: each control, and a tap at its centre does what it says.
        for (const char *name :
             {"callReportBackButton", "attachOrdersButton", "attachHcpButton", "callReportDetachButton"}) {
            QQuickItem *control = m_ui.topItem(QLatin1String(name));
            QVERIFY2(control && control->isEnabled(), name);
            const QString why = unreachable(*window, control);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        m_ui.tap(m_ui.topItem(QStringLiteral("attachOrdersButton")));
        QTRY_VERIFY(orderSelect());
        for (const char *name : {"orderSelectDoneButton", "orderSelectSearchField"}) {
            QQuickItem *control = m_ui.topItem(QLatin1String(name));
            QVERIFY2(control, name);
            const QString why = unreachable(*window, control);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        const QStringList pickerFindings =
            unreadableTexts(*window, m_ui.topItem(QStringLiteral("orderSelectTableView")));
        QVERIFY2(pickerFindings.isEmpty(), qPrintable(pickerFindings.join(QLatin1Char('\n'))));
        closeSelectOrders();
        m_ui.tap(m_ui.topItem(QStringLiteral("attachHcpButton")));
        QTRY_VERIFY(qobject_cast<CallReportHcpChoice *>(tabs()->visibleViewController()));
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        QVERIFY(unreachable(*window, m_ui.topItem(QStringLiteral("pickerCancelButton"))).isEmpty());
        m_ui.tap(m_ui.topItem(QStringLiteral("pickerCancelButton")));
        QTRY_VERIFY(callReport());

        // Back to the order list, by the back button's centre.
        m_ui.tap(m_ui.topItem(QStringLiteral("callReportBackButton")));
        QTRY_VERIFY(qobject_cast<OrderViewController *>(tabs()->visibleViewController()));
        // And in again for the next orientation, from the list's own row.
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("viewDetailsButton")));
        m_ui.tap(m_ui.topItem(QStringLiteral("viewDetailsButton")));
        QTRY_VERIFY(callReport());
    }

    // The attached HCP detached by a tap on its button: its rows go, the list says none is left.
    void hcpDetachedByTouch()
    {
        QTRY_VERIFY(callReport());
        QCOMPARE(fetch(QStringLiteral("CRS_Hcp")).size(), 1);
        QTRY_VERIFY(m_ui.topItem(QStringLiteral("callReportDetachButton")));
        m_ui.tap(m_ui.topItem(QStringLiteral("callReportDetachButton")));
        QTRY_VERIFY(fetch(QStringLiteral("CRS_Hcp")).isEmpty());
        QTRY_VERIFY(m_ui.drawn(translated("CallReportViewController", "No HCP attached yet.")));
        QVERIFY(!testsupport::WindowDriver::showsText(m_ui.topItem(QStringLiteral("callReportView")), m_hcpName));
        // The orders stay attached.
        QCOMPARE(fetch(QStringLiteral("CRS_Order")).size(), 1);
        m_ui.shoot(QStringLiteral("06-hcp-detached"));
    }
};

QTEST_MAIN(tst_callreport_e2e)
#include "tst_callreport_e2e.moc"
