/*
 * Shows orders as table sections and attaches or detaches one when its header row is touched.
 * reloadData() copies the fetched orders into m_orders, and section numbers are resolved against
 * that list. A touch updates m_selected and the check mark, then changes the attachment through
 * CallReportRows and refreshes the count. m_selected holds object addresses and is trimmed at each
 * reload, while m_checkedCell holds attachment keys that outlive the row objects. viewDidLoad()
 * has to run first, because it supplies the context.
 */
#include "browse/OrderSelectViewController.h"

#include "app/AppDelegate.h"
#include "app/store/OrderCodes.h"
#include "app/store/SearchText.h"
#include "app/ui/Messages.h"
#include "browse/BrowseLog.h"
#include "browse/CallReportRows.h"
#include "browse/OrderListRows.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"

#include <QLocale>

namespace {

QString textOf(const ManagedObject &object, const char *key)
{
    const QVariant value = object.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

// The bounded search text is matched as one phrase, not word by word: "anna smith" must appear
// whole within a single field. Empty text leaves just the status condition.
FetchRequest orderRequest(const QString &searchText)
{
    const QString text = SearchText::bounded(searchText);
    FetchRequest request(QStringLiteral("Order"));
    request.setFetchBatchSize(2000);
    request.setSortDescriptors({{QStringLiteral("reference"), false, SortDescriptor::Comparison::LocalizedStandard},
                                {QStringLiteral("datecreated"), false, SortDescriptor::Comparison::Default}});
    // Drafts and call reports are kept out of the choice whatever the search.
    Predicate predicate =
        Predicate::noneIn(QStringLiteral("status"), {OrderCodes::kDraft, OrderCodes::kStatusCallReport});
    if (!text.isEmpty()) {
        const Predicate::Options options = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
        QList<Predicate> any;
        for (const char *key : {"shipping_lastname", "shipping_firstname", "shipping_postalcode", "reference"})
            any.append(Predicate::contains(QLatin1String(key), text, options));
        predicate = predicate && Predicate::anyOf(any);
    }
    request.setPredicate(predicate);
    return request;
}

// Reuses the order list's cell identifiers and heights, but adds the status and check mark to the
// header and ends with the line items, without a summary row.
TableSection sectionOf(const ManagedObject &order, bool checked)
{
    TableSection section;
    section.headerHeight = 22;
    const QString date = QLocale::c().toString(order.value(QStringLiteral("datecreated")).toDateTime().toLocalTime(),
                                               QStringLiteral("dd/MM/yyyy"));
    const QString code = textOf(order, "projectcode");
    TableRow header;
    header.cellIdentifier = OrderListRows::kHeader;
    header.height = OrderListRows::kHeaderHeight;
    header.set(BrowseViewTag::DateAndReference,
               code == OrderCodes::kOffline || code == OrderCodes::kDraft
                   ? date
                   : QStringLiteral("%1 [%2%3]").arg(date, textOf(order, "refprefix"), textOf(order, "reference")));
    header.set(BrowseViewTag::ShipToName,
               QStringLiteral("%1, %2").arg(textOf(order, "shipping_firstname"), textOf(order, "shipping_lastname")));
    // The stored code stays; the rep reads it as the order list shows it.
    header.set(BrowseViewTag::OrderStatus, OrderListRows::localizedStatusValue(textOf(order, "status")));
    header.set(OrderSelectViewController::kCheckmarkTag, checked);
    section.rows.append(header);
    for (const ManagedObjectPtr &line : OrderListRows::sortedLines(order)) {
        TableRow row;
        row.cellIdentifier = OrderListRows::kLineItem;
        row.height = OrderListRows::kLineHeight;
        row.set(BrowseViewTag::ProductText, OrderListRows::productText(order, *line))
            .set(BrowseViewTag::Quantity, OrderListRows::quantityText(*line));
        section.rows.append(row);
    }
    return section;
}

} // namespace

OrderSelectViewController::OrderSelectViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_app(app)
{
    m_table = new TableModel(this);
    // The table reports only that a row was activated, so the current selection decides whether
    // the touch selects or deselects.
    connect(m_table, &TableModel::rowActivated, this, [this](int section, int row) {
        if (isSelected(section))
            tableView_didDeselectRowAtIndexPath(section, row);
        else
            tableView_didSelectRowAtIndexPath(section, row);
    });
}

OrderSelectViewController::~OrderSelectViewController() = default;

QString OrderSelectViewController::title() const
{
    return tr("Select orders");
}

QString OrderSelectViewController::doneTitle() const
{
    return tr("Done");
}

void OrderSelectViewController::viewDidLoad()
{
    if (!m_app)
        return;
    m_managedObjectContext = m_app->managedObjectContext();
    // Check marks start empty on each load. The count below comes from the store instead, so it
    // can be above zero with nothing checked.
    m_checkedCell.clear();
    reloadData();
    updateCount();
}

// Creates the controller on first use and returns null until viewDidLoad() has set a context. A
// controller whose fetch failed is kept as well, so later calls return it without fetching again
// until rebuildResults() drops it.
FetchedResultsController *OrderSelectViewController::fetchedResultsController()
{
    if (m_fetchedResultsController || !m_managedObjectContext)
        return m_fetchedResultsController;
    // The cache name is the same for every search text, so an entry left by an earlier request is
    // dropped before a new controller uses the name.
    FetchedResultsController::deleteCacheWithName(kCacheName);
    m_fetchedResultsController =
        new FetchedResultsController(m_managedObjectContext, orderRequest(m_searchText), QString(), kCacheName, this);
    // Later content changes rebuild the whole table through reloadData().
    connect(m_fetchedResultsController, &FetchedResultsController::controllerDidChangeContent, this,
            &OrderSelectViewController::reloadData);
    QString error;
    if (!m_fetchedResultsController->performFetch(&error))
        qCWarning(lcBrowse) << "the orders to attach could not be fetched:" << error;
    return m_fetchedResultsController;
}

void OrderSelectViewController::rebuildResults()
{
    FetchedResultsController::deleteCacheWithName(kCacheName);
    // The search text is built into the request when the controller is created, so a new search
    // needs a new controller. The pointer must be null before reloadData(), whose getter would
    // otherwise return the deleted one.
    delete m_fetchedResultsController;
    m_fetchedResultsController = nullptr;
    reloadData();
}

void OrderSelectViewController::reloadData()
{
    FetchedResultsController *controller = fetchedResultsController();
    // m_orders is replaced before the table gets its sections, so section n in the table and index
    // n in the list mean the same order.
    m_orders = controller ? controller->fetchedObjects() : QList<ManagedObjectPtr>();
    QSet<ManagedObject *> stillShown;
    QList<TableSection> sections;
    for (const ManagedObjectPtr &order : m_orders) {
        // Only orders still in the list stay selected, which keeps addresses of dropped objects
        // out of m_selected. m_checkedCell is not trimmed: an order hidden by one search is drawn
        // checked again when another brings it back.
        if (m_selected.contains(order.get()))
            stillShown.insert(order.get());
        sections.append(sectionOf(*order, m_checkedCell.contains(CallReportRows::attachmentKey(*order))));
    }
    m_selected = stillShown;
    m_table->setSections(sections);
}

ManagedObjectPtr OrderSelectViewController::orderAtSection(int section) const
{
    // An index outside the list gives a null pointer, which the callers test before going on.
    return section >= 0 && section < m_orders.size() ? m_orders.at(section) : ManagedObjectPtr();
}

bool OrderSelectViewController::isSelected(int section) const
{
    const ManagedObjectPtr order = orderAtSection(section);
    return order && m_selected.contains(order.get());
}

void OrderSelectViewController::setChecked(int section, bool checked)
{
    m_table->setValue(section, 0, kCheckmarkTag, checked);
}

void OrderSelectViewController::tableView_didSelectRowAtIndexPath(int section, int row)
{
    const ManagedObjectPtr order = orderAtSection(section);
    // Only the header row selects; touching a line item at row 1 or below does nothing.
    if (row != 0 || !order || !m_managedObjectContext)
        return;
    // Asks the store rather than m_selected, so an order attached earlier is caught even when this
    // screen has not selected it.
    if (CallReportRows::attachedCount(*m_managedObjectContext, *order) > 0) {
        // The row stays unselected: touching it again asks again instead of detaching unseen.
        m_selected.remove(order.get());
        if (Presenter *presenter = m_app ? m_app->presenter() : nullptr)
            SharedUi::basicMessage(*presenter, tr("Order Found"), tr("Order Already Added"), tr("OK"));
        return;
    }
    // The selection is recorded first, so the next touch of this row takes the deselect path.
    m_selected.insert(order.get());
    setChecked(section, true);
    addToOrder(section);
}

void OrderSelectViewController::tableView_didDeselectRowAtIndexPath(int section, int row)
{
    const ManagedObjectPtr order = orderAtSection(section);
    if (row != 0 || !order)
        return;
    m_selected.remove(order.get());
    setChecked(section, false);
    rmvFromOrder(section);
}

void OrderSelectViewController::addToOrder(int section)
{
    const ManagedObjectPtr order = orderAtSection(section);
    if (!order || !m_managedObjectContext)
        return;
    const QString key = CallReportRows::attachmentKey(*order);
    // The key is added once at most, so the list holds one entry per attached order.
    if (!m_checkedCell.contains(key))
        m_checkedCell.append(key);
    if (!CallReportRows::attachOrder(*m_managedObjectContext, *order))
        qCWarning(lcBrowse) << "the attached order could not be saved";
    updateCount();
}

void OrderSelectViewController::rmvFromOrder(int section)
{
    const ManagedObjectPtr order = orderAtSection(section);
    if (!order || !m_managedObjectContext)
        return;
    // Uses the same key as addToOrder(), so the order is also drawn unchecked at the next reload.
    m_checkedCell.removeAll(CallReportRows::attachmentKey(*order));
    CallReportRows::detachOrder(*m_managedObjectContext, *order);
    updateCount();
}

void OrderSelectViewController::updateCount()
{
    if (!m_managedObjectContext)
        return;
    const int count = CallReportRows::attachedOrderCount(*m_managedObjectContext);
    // A negative count means it could not be read; the last known total stays on display.
    if (count < 0)
        return;
    const QString text = QString::number(count);
    // The signal goes out only when the text changes, so a repeated count causes no update.
    if (text == m_totalOrdersCount)
        return;
    m_totalOrdersCount = text;
    emit totalOrdersCountChanged();
}

void OrderSelectViewController::completeORDER()
{
    // Nothing is left to store here, because each touch has already attached or detached its
    // order.
    dismissViewController();
}

// Stores the text without fetching, so typing leaves the list alone until the search or cancel
// button calls rebuildResults().
void OrderSelectViewController::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void OrderSelectViewController::searchBarShouldBeginEditing()
{
    m_showsCancelButton = true;
    emit searchBarChanged();
}

void OrderSelectViewController::searchBarSearchButtonClicked()
{
    rebuildResults();
    m_showsCancelButton = true;
    emit searchBarChanged();
}

void OrderSelectViewController::searchBarCancelButtonClicked()
{
    // The text must be emptied before the rebuild, which reads it for the new request; the full
    // list then returns.
    setSearchText(QStringLiteral(""));
    rebuildResults();
}
