#include "reports/HomeViewController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/ui/Messages.h"
#include "app/ui/OverlayEndings.h"
#include "app/ui/ScreenScaffold.h"
#include "app/ui/UiTexts.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"
#include "reports/ProductCell.h"

#include <QTimer>
#include <QVariantMap>

HomeViewController::HomeViewController(AppDelegate *app, QObject *parent) : HomeViewController(app, Options(), parent)
{
}

HomeViewController::HomeViewController(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_app(app), m_options(std::move(options)), m_table(new TableModel(this))
{
    // Its reachability change keeps the working-offline flag: the rep's switch decides it.
    m_scaffold = new ScreenScaffold(this, m_options.checking, OfflineToolbar::Variant::Home);
    if (!m_app)
        return;
    m_send = m_options.send ? m_options.send : ReportService::sender(m_app->defaults());
    m_connectivity = ReportService::connectivityOf(m_scaffold->checking());
    connect(m_scaffold->toolbar(), &OfflineToolbar::statusUpdated, this, &HomeViewController::homeConnectivityUpdate);
}

HomeViewController::~HomeViewController() = default;

// ---- texts and options

QString HomeViewController::logoImage() const
{
    return m_app ? QStringLiteral("logo_%1_blk.png").arg(m_app->globalClientName()) : QString();
}

bool HomeViewController::offlineControlsVisible() const
{
    return m_app && m_app->offlineModeAllowed() == QLatin1String("YES");
}

bool HomeViewController::disbursementSegmentShown() const
{
    return m_app && m_app->globalClientOptionCanDisburse() == QLatin1String("YES")
           && m_app->clientOptionShowDisbProdctsOnDashboard() == QLatin1String("YES");
}

QStringList HomeViewController::segmentTitles() const
{
    return {tr("Orders"), tr("Disbursements")};
}

QString HomeViewController::workingInText() const
{
    return tr("Working in");
}

QString HomeViewController::offlineModeText() const
{
    return tr("Offline Mode");
}

QString HomeViewController::productTitle() const
{
    return tr("Product");
}

QString HomeViewController::loadingText() const
{
    return tr("Loading Products...");
}

QString HomeViewController::retryTitle() const
{
    return tr("Try Again");
}

QVariantList HomeViewController::columnTitles() const
{
    // The titles of the view the rows belong to, each at its right margin.
    const auto title = [](const QString &text, double margin) {
        return QVariantMap{{QStringLiteral("title"), text}, {QStringLiteral("rightMargin"), margin}};
    };
    if (m_productsSegment == 1)
        return {title(tr("Lot Code"), 180), title(tr("Virtual \n inventory"), 35)};
    return {title(tr("Maximum \n to order"), 225), title(tr("Available \n allocation"), 135),
            title(tr("Available \n inventory"), 45)};
}

QVariantList HomeViewController::rings() const
{
    QVariantList out;
    for (const HomeRings::Ring &ring : m_rings)
        out.append(QVariantMap{{QStringLiteral("percent"), ring.percent},
                               {QStringLiteral("completed"), ring.completed},
                               {QStringLiteral("orders"), ring.orders},
                               {QStringLiteral("totalOrders"), ring.total_orders},
                               {QStringLiteral("graphTitle"), ring.graphTitle},
                               {QStringLiteral("color"), ring.color},
                               {QStringLiteral("xPosition"), ring.x_position},
                               {QStringLiteral("yPosition"), ring.y_position}});
    return out;
}

// ---- lifecycle

void HomeViewController::viewDidLoad()
{
    if (!m_app)
        return;
    m_globalBaseUrl = m_app->defaults().stringForKey(QStringLiteral("KTR_globalBaseUrl"));
    // The tab bar the sign-in screen hid comes back with the dashboard.
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTranslucent(false);
        tabs->setTabBarHidden(false);
    }
    emit optionsChanged();
    m_managedObjectContext = m_app->managedObjectContext();
    if (m_managedObjectContext)
        connect(m_managedObjectContext, &ManagedObjectContext::objectsDidChange, this,
                &HomeViewController::storeChanged);
    refillCircleGraphs();
}

void HomeViewController::viewWillAppear()
{
    if (!m_app)
        return;
    m_segmentVisible = disbursementSegmentShown();
    if (m_segmentVisible)
        selectSegment(0);
    m_switchOn = m_app->workingInOfflineMode();
    emit optionsChanged();
    emit connectivityChanged();
    if (m_storeChangedWhileAway) {
        m_storeChangedWhileAway = false;
        controllerDidChangeContent();
    }
    updateHomeUIWithReachability(false);
}

void HomeViewController::viewDidAppear()
{
    if (!m_app)
        return;
    startRingTimer();
    m_connectivity(this, [this](bool online) {
        if (online)
            fillSelectedSegment();
    });
}

void HomeViewController::willAnimateRotationToInterfaceOrientation_duration(int orientation, double)
{
    doLayoutForOrientation(orientation);
}

void HomeViewController::didRotateFromInterfaceOrientation(int)
{
    startRingTimer();
}

// ---- connectivity

void HomeViewController::updateHomeUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}

void HomeViewController::changeOfflineModeSwitch(bool on)
{
    if (OfflineToolbar *toolbar = m_scaffold->toolbar())
        toolbar->offlineSwitchChanged(on);
}

void HomeViewController::homeConnectivityUpdate(int status)
{
    m_online = status != 0;
    if (m_online) {
        m_tableHidden = false;
        m_switchOn = false;
        m_icon = QStringLiteral("icon-online");
        // The segment the rep chose stays; its rows are the ones drawn.
        m_segmentVisible = disbursementSegmentShown();
        if (!m_segmentVisible)
            selectSegment(0);
        // Back online with the rows of the other view (a segment chosen while offline): the
        // chosen segment's rows are fetched. An appearance fetches them itself.
        if (appearance() == Appearance::Appeared && m_productsSegment >= 0 && m_productsSegment != m_segment)
            fillSelectedSegment();
    } else {
        m_tableHidden = true;
        m_segmentVisible = false;
        m_switchOn = true;
        m_icon = QStringLiteral("icon-offline");
    }
    emit connectivityChanged();
    doLayoutForOrientation(interfaceOrientation());
}

// ---- segment and table

void HomeViewController::selectSegment(int index)
{
    m_segment = index;
    if (m_app)
        m_app->setShowingInventoryIndex(uint(index));
    emit connectivityChanged();
}

void HomeViewController::segmentSwitch(int index)
{
    if (index < 0 || index > 1)
        return;
    selectSegment(index);
    m_connectivity(this, [this](bool online) {
        if (online) {
            fillSelectedSegment();
            return;
        }
        if (Presenter *presenter = this->presenter())
            SharedUi::basicMessage(*presenter, tr("No internet connection"),
                                   tr("Internet connection is required to view reporting"), tr("OK"));
    });
}

void HomeViewController::fillSelectedSegment()
{
    refillTable(m_segment);
}

void HomeViewController::setFilling(bool filling)
{
    if (m_filling == filling)
        return;
    m_filling = filling;
    emit loadingChanged();
}

void HomeViewController::setFailureText(const QString &text)
{
    if (m_failureText == text)
        return;
    m_failureText = text;
    emit loadingChanged();
}

void HomeViewController::retry()
{
    if (m_filling)
        return;
    setFailureText(QString());
    segmentSwitch(m_segment);
}

void HomeViewController::refillTable(int segment)
{
    // A fill already on its way ends first; it asks again for the segment chosen meanwhile.
    if (m_filling)
        return;
    setFilling(true);
    setFailureText(QString());
    const ServiceCall call = segment == 1 ? ServiceCall::getRepInventoryByRepId() : ServiceCall::getAllocationByRepId();
    m_send(call, this, [this, segment](const ServiceResponse &response) {
        setFilling(false);
        // An answer for a dashboard the rep has left shows nothing: the next appearance asks afresh.
        if (appearance() != Appearance::Appeared && appearance() != Appearance::Appearing)
            return;
        std::optional<HomeRows::Rows> rows;
        if (response.outcome == ServiceOutcome::Answer && response.data)
            rows = segment == 1 ? HomeRows::inventoryRows(*response.data) : HomeRows::allocationRows(*response.data);
        if (rows)
            m_products = *rows;
        else if (m_productsSegment != segment)
            m_products.clear(); // the rows kept are the other view's: none of them belongs here
        m_productsSegment = segment;
        if (m_productsSegment == 1)
            HomeRows::sortInventoryRows(m_products);
        else
            HomeRows::sortAllocationRows(m_products);
        ++m_productsVersion;
        updateTableview();
        // A failed call keeps the rows it found and says so above them until the rep tries again;
        // only an empty answer is "none".
        const bool failed = serviceCallFailed(response);
        if (failed)
            setFailureText(SharedUi::uiText(
                QT_TRANSLATE_NOOP("SharedUi", "Server could not be contacted in this moment. Please try later")));
        if (Presenter *p = this->presenter(); p && !failed) {
            const bool any = !m_products.isEmpty();
            const bool ended = response.outcome == ServiceOutcome::EndedSession;
            if (ended)
                SharedUi::dismissLater(*p, this, [](Presenter &shown) {
                    SharedUi::dismissError(shown, SharedUi::OverlayWording::HomeAndHcpDetail);
                });
            else if (!any)
                SharedUi::dismissLater(*p, this, [](Presenter &shown) {
                    SharedUi::dismissNoRecords(shown, SharedUi::OverlayWording::HomeAndHcpDetail);
                });
        }
        if (m_segment != segment && m_online)
            refillTable(m_segment);
    });
}

void HomeViewController::updateTableview()
{
    // The rows are drawn in the layout of the view they were fetched for, never in another one.
    const bool inventoryView = m_productsSegment == 1;
    const int threshold = m_app ? m_app->globalLowLevelAllocPercent().toInt() : 30;
    const BuiltFrom from{m_productsVersion, m_productsSegment, threshold};
    if (from == m_tableBuiltFrom && m_table->sectionCount() == 1 && m_table->rowCount(0) == m_products.size()) {
        emit tableChanged();
        return;
    }
    m_tableBuiltFrom = from;
    QList<TableRow> rows;
    rows.reserve(m_products.size());
    for (int i = 0; i < m_products.size(); ++i)
        rows.append(ProductCell::filled(m_products.at(i), i, inventoryView, threshold).tableRow());
    // The same number of rows (a connectivity update, a layout): the rows change in place, so the
    // table keeps the rep's place; only a row that differs is drawn again.
    if (m_table->sectionCount() == 1 && m_table->rowCount(0) == rows.size()) {
        for (int i = 0; i < rows.size(); ++i) {
            if (!sameRow(m_table->row(0, i), rows.at(i)))
                m_table->setRow(0, i, rows.at(i));
        }
    } else {
        m_table->setSections({TableSection(QString(), rows)});
    }
    emit tableChanged();
}

bool HomeViewController::sameRow(const TableRow &a, const TableRow &b)
{
    return a.cellIdentifier == b.cellIdentifier && a.values == b.values && a.enabled == b.enabled
           && a.hidden == b.hidden && a.height == b.height && a.payload == b.payload;
}

// ---- rings

void HomeViewController::refillCircleGraphs()
{
    m_rings = HomeRings::build(m_managedObjectContext);
    HomeRings::place(m_rings, m_headerWidth, m_headerHeight);
    emit ringsChanged();
}

void HomeViewController::setHeaderSize(double width, double height)
{
    if (width == m_headerWidth && height == m_headerHeight)
        return;
    m_headerWidth = width;
    m_headerHeight = height;
    HomeRings::place(m_rings, m_headerWidth, m_headerHeight);
    emit ringsChanged();
}

void HomeViewController::doLayoutForOrientation(int orientation)
{
    refillCircleGraphs();
    if (m_online && !m_products.isEmpty())
        updateTableview();
    const bool portrait = orientation == Qt::PortraitOrientation || orientation == Qt::InvertedPortraitOrientation;
    m_ringOrder = portrait ? QList<int>{4, 3, 2, 1} : QList<int>{1, 2, 3, 4};
    // The rebuilt rings fill from 0 again.
    startRingTimer();
}

void HomeViewController::startRingTimer()
{
    setRingTimer(true);
}

void HomeViewController::setRingTimer(bool running)
{
    // The rings fill from where they stand within the same time, whatever their counts.
    if (running)
        m_ringClock.start();
    if (m_timer == running)
        return;
    m_timer = running;
    emit ringAnimationRunningChanged();
}

void HomeViewController::decrementSpin()
{
    if (!m_timer)
        return;
    const double amount = HomeRings::dueAmount(m_rings, m_ringClock.isValid() ? m_ringClock.elapsed() : 0);
    // A frame with nothing due draws nothing; the animation stops once every ring stands.
    if (amount > 0 && HomeRings::step(m_rings, amount))
        emit ringsChanged();
    bool standing = true;
    for (const HomeRings::Ring &ring : std::as_const(m_rings))
        standing = standing && ring.percent >= ring.completed;
    if (standing)
        setRingTimer(false);
}

void HomeViewController::storeChanged(const StoreChanges &changes)
{
    // Many saves in a row (an import) rebuild the rings once; while the dashboard is not showing
    // they only mark it for its next appearance.
    if (!changes.touches(QStringLiteral("Order")) || m_storeChangePending)
        return;
    if (appearance() != Appearance::Appeared && appearance() != Appearance::Appearing) {
        m_storeChangedWhileAway = true;
        return;
    }
    m_storeChangePending = true;
    QTimer::singleShot(0, this, [this] {
        m_storeChangePending = false;
        controllerDidChangeContent();
    });
}

void HomeViewController::controllerDidChangeContent()
{
    refillCircleGraphs();
    startRingTimer();
    updateTableview();
}
