/*
 * Lists HCPs for the current search text and scope, and puts the marked one into the order when
 * Done is accepted. done only asks for the transition: shouldPerformSegueWithIdentifier runs
 * doneGuard, whose last step, territoryRule, may switch the order's territory, and prepareForSegue
 * calls handBack to store the ship-to. viewDidLoad has to run first, because without its context
 * the list stays empty and the draft test and the territory rule are skipped.
 */
#include "orderentry/pickers/HcpChoice.h"

#include "app/AppDelegate.h"
#include "app/store/HealthCareProfessional.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/OrderInProgress.h"
#include "orderentry/OrderStart.h"
#include "orderentry/Staging.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

// Without an app there is no order record, so territoryRule returns early and handBack does
// nothing.
HcpChoice::HcpChoice(AppDelegate *app, QObject *parent) : PickerList(app, parent)
{
    if (app)
        m_record = std::make_unique<OrderInProgress>(*app, app->defaults());
}

// Defaulted here and not in the header, which only forward-declares OrderInProgress: the
// unique_ptr needs the complete type to delete it.
HcpChoice::~HcpChoice() = default;

QString HcpChoice::title() const
{
    return tr("Select HCP");
}

QString HcpChoice::placeholder() const
{
    return tr("Search HCPs");
}

QStringList HcpChoice::scopeTitles() const
{
    return HealthCareProfessional::searchScopeTitles();
}

qreal HcpChoice::rowHeightOf(const ManagedObjectPtr &hcp)
{
    return hcp ? HealthCareProfessional::rowHeight(*hcp) : 70;
}

void HcpChoice::viewDidLoad()
{
    m_userMadeSelection = false;
    m_context = app() ? app()->managedObjectContext() : nullptr;
    followStore(m_context);
    rebuild();
}

PickerList::Listing HcpChoice::listing(const QString &text)
{
    Listing listing;
    listing.what = "HCPs";
    // A listing without a request makes rebuild show an empty list.
    if (!m_context)
        return listing;
    FetchRequest request(QStringLiteral("HealthCareProfessional"));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("lastname"), true}});
    request.setPredicate(HealthCareProfessional::searchPredicate(m_scope, text));
    listing.context = m_context;
    listing.request = request;
    return listing;
}

TableRow HcpChoice::rowFor(const ManagedObjectPtr &hcp) const
{
    TableRow row;
    row.cellIdentifier = QStringLiteral("_hcplist");
    row.set(kTitleTag, HealthCareProfessional::rowTitle(*hcp));
    row.set(kDetailTag, HealthCareProfessional::rowDetail(*hcp));
    row.height = HealthCareProfessional::rowHeight(*hcp);
    return row;
}

void HcpChoice::rowTapped(int row)
{
    // Clears the text without a rebuild, so the filtered rows stay in place and the row number
    // still names the tapped HCP when the base marks it.
    setSearchText(QString());
    m_userMadeSelection = true;
    PickerList::rowTapped(row);
}

void HcpChoice::searchBar_selectedScopeButtonIndexDidChange(int scope)
{
    // Stored before the rebuild because listing reads m_scope; text that was typed but not yet
    // searched is applied along with it.
    m_scope = scope;
    emit searchChanged();
    rebuild();
}

void HcpChoice::done()
{
    performSegueFromControl(kDoneSegue, this);
}

void HcpChoice::cancel()
{
    performSegueFromControl(kCancelSegue, this);
}

void HcpChoice::message(const QString &title, const QString &text)
{
    if (presenter())
        SharedUi::basicMessage(*presenter(), title, text, tr("OK"));
}

bool HcpChoice::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier == kCancelSegue) {
        if (app())
            app()->setGlobalProductChosen(OrderInProgress::kNew);
        return true;
    }
    // The answer has side effects: an accepted Done has already applied the territory rule by the
    // time this returns.
    if (identifier == kDoneSegue)
        return doneGuard();
    return true;
}

// The tests that can refuse come before territoryRule, so a refused HCP leaves the order's
// territory and products as they were.
bool HcpChoice::doneGuard()
{
    // The marked row, not a tap made before a search dropped it, is the choice.
    const ManagedObjectPtr hcp = marked();
    // The flag stays true after the first tap; once a search has dropped the mark, it is the null
    // HCP that refuses.
    if (!m_userMadeSelection || !hcp) {
        message(tr("No Selection Was Made"), tr("You Did Not Select an Hcp."));
        return false;
    }
    const QString shipTo = hcp->value(QStringLiteral("shiptoaddressid")).toString();
    if (m_context && HealthCareProfessional::hasDraftInProgress(*m_context, shipTo)) {
        message(tr("HCP Cannot Be Selected"), tr("A Current Draft Is In Progress for this HCP."));
        return false;
    }
    territoryRule(hcp);
    return true;
}

void HcpChoice::territoryRule(const ManagedObjectPtr &hcp)
{
    if (!m_context || !m_record)
        return;
    const QString postal = hcp->value(QStringLiteral("postal")).toString();
    // A code under three characters has no full prefix to look up, so the order keeps its
    // territory.
    if (postal.size() < 3)
        return;
    // The lookup of the order start, compared before it writes the settings.
    FetchRequest request(QStringLiteral("TerritoryFSA"));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("fsa"), true}});
    // The prefix half finds areas stored by three characters: "K1A0B1" matches an fsa of "K1A".
    // When several match, the sort and the limit of 1 pick the lowest fsa.
    request.setPredicate(Predicate::contains(QStringLiteral("fsa"), postal, Predicate::CaseInsensitive)
                         || Predicate::contains(QStringLiteral("fsa"), postal.left(3), Predicate::CaseInsensitive));
    request.setFetchLimit(1);
    const QList<ManagedObjectPtr> found = m_context->fetch(request);
    if (found.isEmpty())
        return;
    const ManagedObjectPtr &area = found.first();
    const QString territory = area->value(QStringLiteral("territory_id")).toString();
    // Read before setTerritoryId overwrites it, since both comparisons below need the old
    // territory.
    const QString current = m_record->territoryId();
    // A current id of zero or one character does not count as an earlier territory: going from ""
    // to "T12" resets nothing, while "T07" to "T12" clears the products.
    if (current != territory && current.size() > 1) {
        app()->setGlobalProductChosen(QString());
        app()->setGlobalShipDays(QString());
        app()->setGlobalProductsScrn({});
        app()->setGlobalProductsRmv({});
        message(tr("New HCP Territory Selected"), tr("This may reset previous products/qty's"));
        m_record->removeProductAndQty();
        m_record->removeDetailProducts();
    }
    // The last argument of keepTerritoryLines has no length test, so a first territory counts as a
    // change there although it gave no warning above.
    m_record->setTerritoryId(territory);
    // The staging rows become the lines the fresh order screen shows: the old territory's go with
    // their quantities, and a new request gets the new territory's lines.
    if (!m_record->isDisbursement())
        Staging::keepTerritoryLines(*m_context, territory, current != territory && app()->globalMode().isNull());
    m_record->setShipDays(area->value(QStringLiteral("fsaGrnShipDays")).toString(),
                          area->value(QStringLiteral("fsaAirShipDays")).toString());
    // Ground is chosen again whenever an area is found, even if the territory stays the same.
    m_record->chooseCarrier(ShipEstimate::Carrier::Ground);
}

void HcpChoice::prepareForSegue(const QString &identifier, ViewController *)
{
    if (identifier == kDoneSegue)
        handBack();
}

void HcpChoice::handBack()
{
    if (!app())
        return;
    app()->setGlobalHcpChosen(OrderInProgress::kNew);
    const QVariantMap shipTo = OrderStart::hcpDictionaryOf(marked());
    // The targets the rep typed stay; the previous ship-to's own addresses give way to the new one's.
    if (m_record)
        m_record->shipToChanged(app()->globalHcpDictionary(), shipTo, kMaxNotificationTargets);
    // Replaced last, because shipToChanged compares the new ship-to with the one still held here.
    app()->setGlobalHcpDictionary(shipTo);
}

void HcpChoice::addToCallHcp()
{
    // Skips doneGuard, so neither a stored draft nor the territory matters to a call report.
    const ManagedObjectPtr hcp = marked();
    if (!hcp) {
        message(tr("No Selection Was Made"), tr("You Did Not Select an Hcp."));
        return;
    }
    if (m_attach)
        m_attach(hcp);
}
