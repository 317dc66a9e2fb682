/*
 * Lists the order templates, deletes them by swipe and stages a new order from the marked one.
 * doneButtonClicked clears the order's values, asks whether the service is reachable and, if so,
 * refreshes the allocations; with or without that refresh, load then empties ActiveOrder, lets
 * loadTemplate fill it and performs the segue. prepareForSegue passes the ship-to kept in m_hcp to
 * the order screen. m_busy spans the whole run, so a second Done in the meantime is ignored.
 * viewDidLoad has to come first, since it sets the context and creates the refresh.
 */
#include "orderentry/pickers/TemplateSelection.h"

#include "app/AppDelegate.h"
#include "app/ui/Messages.h"
#include "app/ui/ScreenScaffold.h"
#include "app/ui/StringOrEmpty.h"
#include "orderentry/FsaLookup.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/OrderStart.h"
#include "orderentry/Staging.h"
#include "orderentry/screen/OrderDetailViewController_iPad.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
QString tr_(const char *text)
{
    return QCoreApplication::translate("TemplateSelection", text);
}

QString text(const ManagedObjectPtr &o, const char *key)
{
    return SharedUi::stringOrEmptyString(o->value(QLatin1String(key)).toString());
}
} // namespace

TemplateSelection::TemplateSelection(AppDelegate *app, QObject *parent) : TemplateSelection(app, Options(), parent) {}

TemplateSelection::TemplateSelection(AppDelegate *app, Options options, QObject *parent)
    : PickerList(app, parent), m_options(std::move(options))
{
    // Leaves m_record null, and possibly connectivity unset too; doneButtonClicked stops at the
    // null record before it would call connectivity.
    if (!app)
        return;
    m_record = std::make_unique<OrderInProgress>(*app, app->defaults());
    // A connectivity check passed in the options takes precedence, and the scaffold is made only
    // when there is none.
    if (!m_options.connectivity) {
        auto *scaffold = new ScreenScaffold(this, nullptr);
        m_options.connectivity = OrderStart::connectivityOf(scaffold->checking());
    }
}

TemplateSelection::~TemplateSelection() = default;

QString TemplateSelection::title() const
{
    return tr_(QT_TRANSLATE_NOOP("TemplateSelection", "Order Templates"));
}

QString TemplateSelection::placeholder() const
{
    return tr_(QT_TRANSLATE_NOOP("TemplateSelection", "Search Templates"));
}

QString TemplateSelection::ofLabel() const
{
    return tr_(QT_TRANSLATE_NOOP("TemplateSelection", "of"));
}

QString TemplateSelection::templatesLabel() const
{
    return tr_(QT_TRANSLATE_NOOP("TemplateSelection", "Templates"));
}

QString TemplateSelection::countText() const
{
    return QStringLiteral("%1 %2 %3").arg(usedTemplates(), ofLabel(), templatesLabel());
}

bool TemplateSelection::tableView_canEditRowAtIndexPath(int section, int row) const
{
    // Follows the current list, so a row number left over from a longer list cannot be edited.
    return section == 0 && row >= 0 && row < listedCount();
}

QString TemplateSelection::rowDetail(const ManagedObjectPtr &tmpl)
{
    // Only the date is shown, not the time. The pattern fixes the order of the parts, while day
    // and month names come from the default locale.
    const QDateTime created = tmpl->value(QStringLiteral("datecreated")).toDateTime();
    return QStringLiteral("%1 %2 for %3,%4")
        .arg(tr_(QT_TRANSLATE_NOOP("TemplateSelection", "created on")),
             QLocale().toString(created.date(), QStringLiteral("ddd, MMM d, yyyy")), text(tmpl, "shipping_firstname"),
             text(tmpl, "shipping_lastname"));
}

void TemplateSelection::viewDidLoad()
{
    m_context = app() ? app()->managedObjectContext() : nullptr;
    // A sender given in the options replaces the service's own. If no refresh is made here, Done
    // goes straight to loading with the allocations already stored.
    if (m_context && app())
        m_refresh = std::make_unique<AllocationRefresh>(
            m_context, app(), presenter(),
            m_options.send ? m_options.send : AllocationRefresh::serviceSender(app()->defaults()));
    // There is no followStore here, unlike in the other two pickers: the list is read now, after a
    // delete, and by Search or Cancel.
    rebuild();
    emit countChanged();
}

void TemplateSelection::viewDidDisappear()
{
    // A screen left in the middle of a run accepts Done again when it comes back.
    m_busy = false;
}

PickerList::Listing TemplateSelection::listing(const QString &search)
{
    Listing listing;
    listing.what = "templates";
    if (!m_context)
        return listing;
    FetchRequest request(QStringLiteral("OrderTemplate"));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("templatename"), true}});
    // Without a search there is no predicate, and every template is listed.
    if (!search.isEmpty())
        request.setPredicate(Predicate::contains(QStringLiteral("templatename"), search,
                                                 Predicate::CaseInsensitive | Predicate::DiacriticInsensitive));
    listing.context = m_context;
    listing.request = request;
    return listing;
}

TableRow TemplateSelection::rowFor(const ManagedObjectPtr &tmpl) const
{
    TableRow row;
    row.cellIdentifier = QStringLiteral("_templatelist");
    row.set(kTitleTag, text(tmpl, "templatename"));
    row.set(kDetailTag, rowDetail(tmpl));
    return row;
}

void TemplateSelection::tableView_commitEditingStyle_forRowAtIndexPath(int section, int row)
{
    // A section other than 0 or a row out of range gives null, and nothing is deleted.
    const ManagedObjectPtr tmpl = section == 0 ? listedAt(row) : ManagedObjectPtr();
    if (!tmpl || !m_context)
        return;
    m_context->deleteObject(tmpl);
    QString error;
    if (!m_context->save(&error)) {
        qCWarning(lcOrderEntry).noquote() << QStringLiteral("Error saving context: %1").arg(error);
        // Nothing changes on screen, and nothing is left to go with a later save.
        m_context->rollback();
        return;
    }
    // Reached only once the delete is saved. Clearing the mark first keeps rebuild from carrying
    // it over, so it goes even when a template other than the marked one was deleted.
    mark(-1);
    rebuild();
    // rebuild has already turned Done off, but with the mark at -1 before and after it sends no
    // markChanged; this call does, so the button follows.
    setDoneEnabled(false);
    emit countChanged();
}

void TemplateSelection::cancelClicked()
{
    dismissViewController();
}

void TemplateSelection::doneButtonClicked()
{
    const ManagedObjectPtr tmpl = marked();
    if (!tmpl) {
        if (presenter())
            SharedUi::basicMessage(*presenter(), tr_(QT_TRANSLATE_NOOP("TemplateSelection", "No Template Selected")),
                                   tr_(QT_TRANSLATE_NOOP("TemplateSelection", "You Must Select a Template")),
                                   tr_(QT_TRANSLATE_NOOP("TemplateSelection", "OK")));
        return;
    }
    if (m_busy || !m_record || !m_context)
        return;
    // Set before the first step that may answer later, so that a second tap cannot start another
    // run.
    m_busy = true;
    emit busyChanged();
    // Has to precede the load: run afterwards, it would wipe the values loadTemplate has just
    // written.
    m_record->clearOrderValues(OrderInProgress::Starter::TemplateSelection);
    // The answers may come after the picker is gone; the QPointer is then null and the callbacks
    // stop.
    QPointer<TemplateSelection> self(this);
    // Captures the template marked when Done was tapped, so moving the mark during the refresh
    // does not change what is loaded.
    const auto afterRefresh = [self, tmpl] {
        if (!self)
            return;
        self->load(tmpl);
    };
    // Three cases load at once: not reachable, no refresh object, or a false answer from
    // getAllocationDetailData, which is taken to mean that its callback will not come. Otherwise
    // the callback loads, whatever the outcome it is given.
    m_options.connectivity(this, [self, afterRefresh](bool reachable) {
        if (!self)
            return;
        // A refresh without a valid answer leaves the allocations there were.
        if (!reachable || !self->m_refresh
            || !self->m_refresh->getAllocationDetailData(
                AllocationRefresh::Caller::TemplateSelection, QString(),
                [afterRefresh](const AllocationRefresh::Outcome &) { afterRefresh(); }))
            afterRefresh();
    });
}

void TemplateSelection::load(const ManagedObjectPtr &tmpl)
{
    // Emptied before the template is staged, so that lines of an earlier order do not mix with the
    // new ones.
    m_context->deleteAll(QStringLiteral("ActiveOrder"));
    // Kept in a member because the segue started below asks for it in prepareForSegue.
    m_hcp = loadTemplate(tmpl);
    m_busy = false;
    emit busyChanged();
    performSegueWithIdentifier(kDoneSegue);
}

// Returns the ship-to's HCP. Null does not mean that loading failed: the lines are staged even
// when the address id is empty or matches nobody.
ManagedObjectPtr TemplateSelection::loadTemplate(const ManagedObjectPtr &tmpl)
{
    if (!tmpl || !m_context || !m_record || !app())
        return {};
    AppState &state = *app();
    // The template names its ship-to as a stored order does.
    state.setGlobalHcpDictionary(OrderStart::draftDictionaryOf(tmpl));
    // Used twice: as the global ship type now, and to choose the carrier once the postal area is
    // known.
    const QString storedCarrier = tmpl->value(QStringLiteral("shipping_type")).toString();
    state.setGlobalShipType(storedCarrier);
    state.setGlobalShipInfo(text(tmpl, "shipping_instructions"));

    // The ship-to by its whole address id, letter case aside.
    ManagedObjectPtr hcp;
    const QString addressId = tmpl->value(QStringLiteral("shipping_addressid")).toString();
    // An empty id is not looked up, since it would match an HCP whose own id is empty.
    if (!addressId.isEmpty()) {
        FetchRequest request(QStringLiteral("HealthCareProfessional"));
        request.setPredicate(
            Predicate::equals(QStringLiteral("shiptoaddressid"), addressId, Predicate::CaseInsensitive));
        request.setFetchLimit(1);
        const QList<ManagedObjectPtr> found = m_context->fetch(request);
        if (!found.isEmpty())
            hcp = found.first();
    }

    const QString territory = text(tmpl, "territoryid");
    m_record->setTerritoryId(territory);
    m_record->setTemplateName(tmpl->value(QStringLiteral("templatename")).toString());
    const QList<ManagedObjectPtr> lines = tmpl->objects(QStringLiteral("toOrdTempDetails"));
    for (const ManagedObjectPtr &line : lines) {
        FetchRequest request(QStringLiteral("Allocation"));
        // The allocations decide what is staged: a template product with none in this territory
        // gets no line, and one with two gets two.
        request.setPredicate(Predicate::equals(QStringLiteral("territoryid"), territory)
                             && Predicate::equals(QStringLiteral("productid"), text(line, "productid")));
        for (const ManagedObjectPtr &allocation : m_context->fetch(request)) {
            ManagedObjectPtr row = m_context->insertObject(QStringLiteral("ActiveOrder"));
            if (!row)
                continue;
            // Names come from the current allocation and not from the template, so a product
            // renamed since then shows its new name.
            for (const char *key : {"territoryid", "territoryname", "productname", "productdescription"})
                row->setValue(QLatin1String(key), text(allocation, key));
            row->setValue(QStringLiteral("productid"), text(line, "productid"));
            // Never more than is available now, and never below 0.
            qint64 quantity = line->value(QStringLiteral("quantityordered")).toLongLong();
            const qint64 available = allocation->value(QStringLiteral("avail_allocation")).toLongLong();
            if (available < quantity)
                quantity = available;
            // An order of 30 with 12 available becomes 12; with -4 available it becomes 0.
            // ordermax is copied below but does not limit the quantity here.
            row->setValue(QStringLiteral("user_input"), std::max<qint64>(quantity, 0));
            // Copied as stored values, unlike the names above, so that the numbers are not turned
            // into text.
            for (const char *key :
                 {"max_computed", "avail_allocation", "avail_inventory", "lowlevelquantity", "ordermax"})
                row->setValue(QLatin1String(key), allocation->value(QLatin1String(key)));
        }
    }
    QString error;
    // A failed save is only logged, and the load goes on.
    if (!m_context->save(&error))
        qCWarning(lcOrderEntry) << "the template's lines could not be saved:" << error;
    state.setGlobalMode(OrderInProgress::kTemplate);

    m_record->setTerritoryId(territory);
    // The lookup is given the record and may change its territory, which is why the territory is
    // read back from the record afterwards and not taken from the local variable.
    const FsaLookup::Result fsa = FsaLookup::lookUpFsaTerritory(
        *m_context, *m_record, tmpl->value(QStringLiteral("shipping_postalcode")).toString());
    // The template's carrier is chosen only when its postal code leads to an area; otherwise no
    // carrier is chosen here.
    if (fsa.found())
        m_record->chooseCarrier(ShipEstimate::carrierOfStoredText(storedCarrier));
    // The ship-to's postal area may name another territory than the template's: what is staged is
    // what the screen shows.
    Staging::keepTerritoryLines(*m_context, m_record->territoryId(), false);
    return hcp;
}

void TemplateSelection::prepareForSegue(const QString &identifier, ViewController *destination)
{
    if (identifier != kDoneSegue)
        return;
    // The cast gives null for any other kind of destination, and then nothing is handed over.
    if (auto *screen = qobject_cast<OrderDetailViewController_iPad *>(destination))
        screen->setMoHCPDATA(m_hcp);
}
