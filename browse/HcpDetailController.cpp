/*
 * Shows one HCP, loads its order histories on demand and starts a request for it. A tap on a
 * placeholder row goes through a connectivity check to retrieveHistory, whose answer insertRows
 * puts in the placeholder's place; the two kinds of history keep separate state and can load
 * independently. A new request passes the draft guard, then either the request-type sheet or
 * startOrder directly, and the prepared context reaches the order screen in prepareForSegue. The
 * HCP must be set before viewDidLoad, which builds the sections and the order start. Asynchronous
 * callbacks hold a QPointer to the screen and do nothing once it is gone.
 */
#include "browse/HcpDetailController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "app/net/CheckingInternet.h"
#include "app/net/ServiceRequest.h"
#include "app/store/HealthCareProfessional.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "app/ui/ScreenScaffold.h"
#include "browse/BrowseLog.h"
#include "browse/HcpAdditionalDetails.h"
#include "browse/HcpRows.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/RequestTypeSheet.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

using HcpHistory::Kind;

HcpDetailController::HcpDetailController(AppDelegate *app, QObject *parent)
    : HcpDetailController(app, Options(), parent)
{
}

HcpDetailController::HcpDetailController(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_app(app), m_options(std::move(options))
{
    // Made here and not in viewDidLoad because the table property is CONSTANT: QML may read it
    // once and keep the pointer.
    m_table = new TableModel(this);
    connect(m_table, &TableModel::rowActivated, this, &HcpDetailController::tableView_didSelectRowAtIndexPath);
    m_scaffold = new ScreenScaffold(this, m_options.checking);
    m_requestTypeSheet = new RequestTypeSheet(this);
}

HcpDetailController::~HcpDetailController() = default;

QString HcpDetailController::title() const
{
    return tr("HCP Details");
}

QString HcpDetailController::backTitle() const
{
    return tr("HCPs");
}

QString HcpDetailController::newRequestTitle() const
{
    return tr("New Request");
}

QString HcpDetailController::additionalDetailsTitle() const
{
    return tr("Additional Details");
}

// ---- lifecycle

void HcpDetailController::viewDidLoad()
{
    // Without the application nothing is built: the table stays empty and, with m_orderStart null,
    // startOrder returns false.
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    m_navBarColor = HcpRows::navBarColor(m_options.environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment)));
    emit navBarChanged();

    QList<TableSection> sections;
    if (m_hcp)
        sections = HcpRows::detailSections(*m_hcp);
    // Each history starts as a section with one placeholder row and no request is sent yet. The
    // online section is added only when numberOfSections counts it, which is why later code checks
    // the section against the table before touching it.
    for (int s = HcpHistory::kOrderSection; s < numberOfSections(); ++s) {
        const Kind kind = s == HcpHistory::kOrderSection ? Kind::Orders : Kind::OnlineOrders;
        sections.append(TableSection(HcpRows::detailSectionTitle(s), {HcpHistory::placeholderRow(kind)}));
    }
    m_table->setSections(sections);

    // Comes after the scaffold exists, since the order start shares its connectivity checker.
    m_orderStart = std::make_unique<OrderStart>(
        OrderStart::servicesOf(m_app, m_scaffold->checking(), m_options.orderConnectivity, m_options.send));
    setTabBarHidden(true);
}

void HcpDetailController::viewWillAppear()
{
    getTotalUnSync();
    setTabBarHidden(true);
}

void HcpDetailController::viewDidAppear()
{
    // Read at each appearance, so a value stored while another screen was in front is picked up.
    // If the application is gone, the earlier value stays.
    if (m_app)
        m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
}

void HcpDetailController::viewWillDisappear()
{
    // Gives the bar back to whichever screen comes next; one that wants it hidden hides it itself,
    // as HcpAdditionalDetails does.
    setTabBarHidden(false);
}

void HcpDetailController::setTabBarHidden(bool hidden)
{
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(hidden);
}

int HcpDetailController::numberOfSections() const
{
    // A missing application counts as a client without online orders, which gives 4.
    return m_app && m_app->clientOptionShowPolOrdersOn() ? 5 : 4;
}

void HcpDetailController::getTotalUnSync()
{
    m_scaffold->updateSyncBadge(SharedUi::SyncBadgeRule::KeepBadgeAtZero);
}

// ---- transitions

void HcpDetailController::additionalDetailsClicked()
{
    performSegueFromControl(kAdditionalDetailsSegue, this);
}

void HcpDetailController::newRequestClicked(QObject *sender)
{
    // False means either that the request was refused or that the sheet has taken over; in the
    // second case the sheet's callback calls startOrder, so going on here would start the order
    // twice. The global mode is then left alone too.
    if (!shouldPerformSegueWithIdentifier(kCreateOrderSegue, sender ? sender : this))
        return;
    // A request without the sheet is a delivery request, whatever an earlier screen left.
    if (m_app)
        m_app->setGlobalMode(QString());
    startOrder();
}

bool HcpDetailController::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    // Only the order segue is guarded; other identifiers pass.
    if (identifier != kCreateOrderSegue)
        return true;
    if (!m_app || !m_hcp || !m_managedObjectContext)
        return false;
    const QString addressId = m_hcp->value(QStringLiteral("shiptoaddressid")).toString();
    // The draft check comes before the sheet, so the rep isn't asked for a request type when this
    // address already has a draft in progress.
    if (HealthCareProfessional::hasDraftInProgress(*m_managedObjectContext, addressId)) {
        if (Presenter *presenter = m_app->presenter())
            SharedUi::basicMessage(*presenter, tr("HCP Cannot Be Selected"),
                                   tr("A Current Draft Is In Progress for this HCP."), tr("OK"));
        return false;
    }
    if (m_app->globalClientOptionCanDisburseOn()) {
        presentRequestTypeSheet();
        return false;
    }
    return true;
}

bool HcpDetailController::isRequestTypeSheetShown() const
{
    return m_requestTypeSheet->isShown();
}

void HcpDetailController::presentRequestTypeSheet()
{
    // Returns before a type is chosen; the order starts from the callback.
    m_requestTypeSheet->present(tr("Select Request Type:"), [this] { startOrder(); });
}

bool HcpDetailController::startOrder()
{
    // A second tap while a start runs does nothing.
    if (!m_orderStart || m_orderStart->isBusy() || !m_hcp)
        return false;
    QPointer<HcpDetailController> self(this);
    // The context is stored before the segue runs because prepareForSegue takes the order's data
    // from m_orderContext. In the other order the new screen would get no data, or that of an
    // earlier start.
    return m_orderStart->prepareOrderContext(OrderStart::Path::FromHcp, m_hcp, [self](const OrderStart::Context &c) {
        if (!self)
            return;
        self->m_orderContext = c;
        self->performSegueWithIdentifier(kCreateOrderSegue);
    });
}

void HcpDetailController::prepareForSegue(const QString &identifier, ViewController *destination)
{
    // Hands over the list before the details screen loads, as that screen builds its table from it
    // only once.
    if (identifier == kAdditionalDetailsSegue) {
        if (auto *details = qobject_cast<HcpAdditionalDetails *>(destination))
            details->setCurrentHCPINFOEXT(m_currentHCPINFO);
        return;
    }
    if (identifier == kCreateOrderSegue) {
        auto *orderScreen = qobject_cast<OrderDetailViewController_iPad *>(destination);
        // Both the expected screen type and a prepared context are needed; otherwise the
        // destination is left as it is.
        if (orderScreen && m_orderContext)
            orderScreen->setMoDATA(m_orderContext->moDATA);
    }
}

// ---- histories

HcpDetailController::History &HcpDetailController::history(Kind kind)
{
    return kind == Kind::Orders ? m_orders : m_onlineOrders;
}

const HcpDetailController::History &HcpDetailController::history(Kind kind) const
{
    return kind == Kind::Orders ? m_orders : m_onlineOrders;
}

int HcpDetailController::retrievedCount(Kind kind) const
{
    return history(kind).retrieved;
}

bool HcpDetailController::isLoading(Kind kind) const
{
    return history(kind).loading;
}

QList<HcpHistory::Row> HcpDetailController::historyRows(Kind kind) const
{
    return history(kind).rows;
}

void HcpDetailController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    // The row's identifier decides, not its position. A loading row keeps the placeholder's
    // identifier, so a tap on it still gets to loadFromRow and is stopped there by the loading
    // flag.
    const QString cell = m_table->row(section, row).cellIdentifier;
    if (cell == HcpHistory::kOrderPlaceholder)
        loadFromRow(Kind::Orders);
    else if (cell == HcpHistory::kOnlineOrderPlaceholder && numberOfSections() > HcpHistory::kOnlineOrderSection)
        loadFromRow(Kind::OnlineOrders);
}

void HcpDetailController::loadFromRow(Kind kind)
{
    History &h = history(kind);
    Presenter *presenter = m_app ? m_app->presenter() : nullptr;
    // A second tap while the history loads, or on a loaded history, does nothing.
    if (!presenter || h.loading || h.retrieved > 0)
        return;
    // Raised before the connectivity check, so taps during the check are ignored as well. Every
    // path through the check's answer lowers it again, unless the screen is gone: offline, to
    // allow another try; online, because retrieveHistory refuses to start while it is set and
    // raises it itself for a request.
    h.loading = true;
    QPointer<HcpDetailController> self(this);
    auto decided = [self, kind](bool online) {
        if (!self)
            return;
        Presenter *p = self->m_app ? self->m_app->presenter() : nullptr;
        if (!p) {
            self->history(kind).loading = false;
            return;
        }
        if (!online) {
            self->history(kind).loading = false;
            SharedUi::basicMessage(*p, tr("No internet connection"),
                                   tr("Internet connection is required to view reporting"), tr("OK"));
            return;
        }
        // The placeholder says what it waits for until the answer or the time-out; no modal
        // overlay keeps the rep from the way back meanwhile.
        self->showPlaceholder(kind, true);
        // The flag is cleared by the load itself; this only sets the ending.
        self->history(kind).loading = false;
        self->retrieveHistory(kind, [self, kind](HcpHistory::End end) {
            if (!self)
                return;
            // After any ending without rows the placeholder gets its normal text back and can be
            // tapped again. With rows it has already been removed.
            if (end != HcpHistory::End::Rows)
                self->showPlaceholder(kind, false);
            // Once the rep has left, the ending is no longer for anything on screen.
            const bool left =
                self->appearance() == Appearance::Disappearing || self->appearance() == Appearance::Disappeared;
            if (left || !self->m_app || !self->m_app->presenter())
                return;
            // Only the ending is captured by value, so the later call doesn't depend on this
            // screen's state.
            SharedUi::dismissLater(*self->m_app->presenter(), self, [end](Presenter &pr) {
                switch (end) {
                case HcpHistory::End::NoOrders:
                    SharedUi::dismissNoRecords(pr, SharedUi::OverlayWording::HomeAndHcpDetail);
                    break;
                case HcpHistory::End::Failed:
                    // The placeholder stays: the rep may try again.
                    SharedUi::dismissFailure(pr);
                    break;
                case HcpHistory::End::Unverified:
                    SharedUi::dismissUnverified(pr);
                    break;
                case HcpHistory::End::Rows:
                case HcpHistory::End::EndedSession: // the alert says what happened
                    SharedUi::dismiss(pr);
                    break;
                }
            });
        });
    };
    // A supplied check comes first, then the scaffold's checker, where any status other than 0
    // means online.
    if (m_options.connectivity) {
        m_options.connectivity(this, decided);
    } else if (CheckingInternet *checking = m_scaffold->checking()) {
        checking->doDeepCheckingInternetService(false, this, [decided](int status) { decided(status != 0); });
    } else {
        // With no checker the answer is offline. It is queued, so it arrives after this function
        // has returned.
        QMetaObject::invokeMethod(
            this, [decided] { decided(false); }, Qt::QueuedConnection);
    }
}

bool HcpDetailController::retrieveHistory(Kind kind, std::function<void(HcpHistory::End)> done)
{
    History &h = history(kind);
    // Checks rows and not attempts: a load that failed or found nothing leaves retrieved at 0 and
    // may be repeated.
    if (h.loading || h.retrieved > 0)
        return false;
    const QString hcpId = m_hcp ? m_hcp->value(QStringLiteral("identitymanagerid")).toString() : QString();
    // insertRows uses the size of this list as the next table position, so it has to start empty.
    h.rows.clear();
    if (hcpId.isEmpty()) {
        // Without the HCP's id the service has nothing to look up: no data, and no request.
        QPointer<HcpDetailController> self(this);
        // Queued so that the caller has its return value before done runs.
        QMetaObject::invokeMethod(
            this,
            [self, done] {
                if (self && done)
                    done(HcpHistory::End::NoOrders);
            },
            Qt::QueuedConnection);
        return true;
    }
    h.loading = true;
    // A sender from the options wins; otherwise one is made from the application's settings for
    // this call.
    AllocationRefresh::Send send = m_options.send;
    if (!send && m_app)
        send = AllocationRefresh::serviceSender(m_app->defaults());
    QPointer<HcpDetailController> self(this);
    auto completed = [self, kind, done](const ServiceResponse &response) {
        if (!self)
            return;
        // Lowered before done is called, so that done may start another load.
        self->history(kind).loading = false;
        HcpHistory::End end = HcpHistory::End::NoOrders;
        // Failure is tested first; the outcome matters only for a call that got through. A
        // certificate failure gets its own ending so that the rep sees a different message from a
        // plain failure.
        if (serviceCallFailed(response)) {
            qCInfo(lcBrowse) << "the history call failed:" << response.statusCode << response.errorString;
            end = response.certificateFailed ? HcpHistory::End::Unverified : HcpHistory::End::Failed;
        } else if (response.outcome == ServiceOutcome::EndedSession) {
            end = HcpHistory::End::EndedSession;
            if (self->m_app && self->m_app->presenter())
                SharedUi::showEndedSessionAlert(*self->m_app->presenter());
        } else if (response.outcome == ServiceOutcome::Answer && response.data) {
            // An answer that yields no rows keeps the starting value, NoOrders.
            if (self->insertRows(kind, *response.data))
                end = HcpHistory::End::Rows;
        }
        if (done)
            done(end);
    };
    send(HcpHistory::callFor(kind, hcpId), this, completed);
    return true;
}

void HcpDetailController::showPlaceholder(Kind kind, bool loading)
{
    const int section = HcpHistory::sectionOf(kind);
    // Acts only while the section still holds its single placeholder. Otherwise setRow could
    // overwrite the first row of a loaded history.
    if (section >= m_table->sectionCount() || history(kind).retrieved > 0 || m_table->rowCount(section) != 1)
        return;
    m_table->setRow(section, 0, loading ? HcpHistory::loadingRow(kind) : HcpHistory::placeholderRow(kind));
}

bool HcpDetailController::insertRows(Kind kind, const QByteArray &body)
{
    // Read once for the whole answer, so the day counts of all orders are measured from the same
    // moment.
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
    const std::optional<QList<HcpHistory::Row>> rows = HcpHistory::rowsOf(body, now);
    if (!rows) {
        qCInfo(lcBrowse) << "the history answer holds no orders";
        return false;
    }
    // Both refusals come before the table is touched, so a false result leaves the placeholder in
    // place.
    const int section = HcpHistory::sectionOf(kind);
    if (section >= m_table->sectionCount())
        return false;
    History &h = history(kind);
    // Row 0 is the placeholder, the section's only row until now; removing it first lets the new
    // rows start at 0.
    m_table->removeRow(section, 0);
    for (const HcpHistory::Row &row : *rows) {
        // The list's size before the append is the row's position: 0 for the first, 1 for the
        // second. Table and list therefore keep the same order.
        m_table->insertRow(section, int(h.rows.size()), HcpHistory::tableRow(kind, row));
        h.rows.append(row);
        // Counts table rows, not orders: one order with three line items adds 4. Any value above 0
        // blocks a reload.
        ++h.retrieved;
    }
    return true;
}
