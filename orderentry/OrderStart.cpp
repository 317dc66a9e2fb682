/*
 * Prepares an order before its screen opens: a new request, a stored order or one for a chosen
 * HCP. prepareOrderContext clears the record and, unless a stored order is only viewed, starts a
 * chain of callbacks: withConnectivity, refreshStep, then a last step that stages the lines and,
 * for a draft or an HCP, looks up the postal area. A Context passes from step to step by value,
 * collecting results, until finish hands it to Done. m_busy stays up from start to finish, so one
 * start runs at a time and m_done belongs to it.
 */
#include "orderentry/OrderStart.h"

#include "app/AppDelegate.h"
#include "app/AppState.h"
#include "app/net/CheckingInternet.h"
#include "app/store/OrderCodes.h"
#include "app/ui/Messages.h"
#include "app/ui/StringOrEmpty.h"
#include "orderentry/Staging.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

QString textOf(const ManagedObjectPtr &object, const QString &key)
{
    return SharedUi::stringOrEmptyString(object->value(key).toString());
}

AllocationRefresh::Send senderOf(const OrderStart::Services &services)
{
    // A supplied sender wins; otherwise one is built on the settings, which must then be present.
    if (services.send)
        return services.send;
    return AllocationRefresh::serviceSender(*services.defaults);
}

} // namespace

std::optional<OrderStart::Path> OrderStart::pathOfSegue(const QString &identifier)
{
    if (identifier == QLatin1String("_newordersegue"))
        return Path::NewRequest;
    if (identifier == QLatin1String("_viewOrderDetails"))
        return Path::StoredOrder;
    if (identifier == QLatin1String("_createOrderFromHcp"))
        return Path::FromHcp;
    // The match is exact, capitals included; any other segue starts no order.
    return std::nullopt;
}

OrderStart::Connectivity OrderStart::connectivityOf(CheckingInternet *checkingInternet)
{
    // Turns null when the checker is destroyed, so a later start counts as offline instead of
    // calling a dead object.
    QPointer<CheckingInternet> checker(checkingInternet);
    return [checker](QObject *context, std::function<void(bool)> then) {
        if (!checker) {
            // Queued, so the answer comes after this call has returned, and is dropped if
            // `context` is destroyed first.
            QMetaObject::invokeMethod(
                context, [then] { then(false); }, Qt::QueuedConnection);
            return;
        }
        // Status 0 is offline; any other status counts as online.
        checker->doDeepCheckingInternetService(true, context, [then](int status) { then(status != 0); });
    };
}

OrderStart::Services OrderStart::servicesOf(AppDelegate *app, CheckingInternet *checking, Connectivity connectivity,
                                            AllocationRefresh::Send send)
{
    Services services;
    services.state = app;
    services.defaults = &app->defaults();
    services.context = app->managedObjectContext();
    services.presenter = app->presenter();
    // `checking` is used only when no connectivity is given. The clock and the device zone are not
    // filled here and keep the defaults of Services.
    services.connectivity = connectivity ? std::move(connectivity) : connectivityOf(checking);
    services.send = std::move(send);
    services.documentsDirectory = app->applicationDocumentsDirectory();
    return services;
}

// The record and the refresh are built from m_services, so it must be declared before them in the
// class. The state and the settings are dereferenced here and must not be null.
OrderStart::OrderStart(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_record(*m_services.state, *m_services.defaults, m_services.clock, m_services.deviceZone),
      m_refresh(m_services.context, m_services.state, m_services.presenter, senderOf(m_services), this)
{
}

// Fills the same sixteen keys as draftDictionaryOf, so a reader of the state's dictionary need not
// know which path wrote it. A null HCP gives an empty map.
QVariantMap OrderStart::hcpDictionaryOf(const ManagedObjectPtr &hcp)
{
    QVariantMap dictionary;
    if (!hcp)
        return dictionary;
    for (const char *key :
         {"firstname", "lastname", "facility", "suite", "address1", "address2", "address3", "province", "city",
          "postal", "status", "phone", "fax", "email", "identitymanagerid", "shiptoaddressid"})
        // The entity keeps no status of an HCP: that key stays, empty.
        dictionary.insert(QLatin1String(key), hcp->entity().attributeIndex(QLatin1String(key)) >= 0
                                                  ? textOf(hcp, QLatin1String(key))
                                                  : QStringLiteral(""));
    return dictionary;
}

// Puts the draft's shipping columns under the HCP's keys. The two ids break the naming pattern:
// identitymanagerid comes from shiptoid, shiptoaddressid from shipping_addressid.
QVariantMap OrderStart::draftDictionaryOf(const ManagedObjectPtr &draft)
{
    QVariantMap dictionary;
    if (!draft)
        return dictionary;
    // The suite goes with the rest, so a reopened draft sends the address it was saved with.
    for (const auto &[key, column] : {std::pair{"firstname", "shipping_firstname"},
                                      {"lastname", "shipping_lastname"},
                                      {"facility", "shipping_facilityname"},
                                      {"suite", "shipping_suite"},
                                      {"address1", "shipping_addressline1"},
                                      {"address2", "shipping_addressline2"},
                                      {"address3", "shipping_addressline3"},
                                      {"province", "shipping_province"},
                                      {"city", "shipping_city"},
                                      {"postal", "shipping_postalcode"},
                                      {"status", "shipping_status"},
                                      {"phone", "shipping_phone"},
                                      {"fax", "shipping_fax"},
                                      {"email", "shipping_email"},
                                      {"identitymanagerid", "shiptoid"},
                                      {"shiptoaddressid", "shipping_addressid"}})
        dictionary.insert(QLatin1String(key), textOf(draft, QLatin1String(column)));
    return dictionary;
}

OrderInProgress::OrderOptions OrderStart::draftOptionsOf(const ManagedObjectPtr &draft)
{
    OrderInProgress::OrderOptions options;
    if (!draft)
        return options;
    // The interval is stored as the times, the horizon as the months, as the document sends them.
    options.selectedMonths = textOf(draft, QStringLiteral("scheduled_order_times")).trimmed().toLongLong();
    // Text that is no number, the empty one included, converts to 0, the default of the option.
    options.timesToRepeat = textOf(draft, QStringLiteral("scheduled_order_months")).trimmed().toLongLong();
    // For any other type both optionals stay unset, which leaves the choice to the screen's
    // default instead of switching notifications off.
    if (textOf(draft, QStringLiteral("ship_acknowledgement_type")) == QLatin1String("email")) {
        options.notificationsOn = true;
        // The draft keeps its targets as one text, joined as the signature's acceptance joins them.
        const QString email = textOf(draft, QStringLiteral("shipping_email"));
        // Either separator splits, so "a;b,c" gives three targets. An empty text is caught first,
        // as splitting it would give one empty target.
        options.targets = email.isEmpty() ? QStringList() : email.split(QRegularExpression(QStringLiteral("[,;]")));
    }
    return options;
}

bool OrderStart::prepareOrderContext(Path path, const ManagedObjectPtr &subject, Done done,
                                     std::optional<bool> reachable)
{
    // Both refusals come before anything is cleared: the record stays as it was and Done is not
    // called.
    if (m_busy)
        return false;
    if (path != Path::NewRequest && !subject)
        return false;
    // Set before the switch, because finish can run inside this call: viewing a stored order gets
    // there directly, and so does a start known to be offline. Done may therefore have run before
    // true is returned.
    m_busy = true;
    m_done = std::move(done);
    Context context;
    context.path = path;
    switch (path) {
    case Path::NewRequest:
        m_record.clearOrderValues(OrderInProgress::Starter::OrderViewController);
        startNewRequest(context, reachable);
        break;
    case Path::StoredOrder:
        m_record.clearOrderValues(OrderInProgress::Starter::OrderViewController);
        context.moDATA = subject;
        // Only a draft is taken up again with a refresh and staged lines; any other stored order
        // opens for viewing as it is.
        if (subject->value(QStringLiteral("projectcode")).toString() == OrderCodes::kDraft) {
            reopenDraft(subject, context, reachable);
        } else {
            m_services.state->setGlobalMode(OrderInProgress::kView);
            // Kept in the context because the mode is now VIEW, so isDisbursement cannot tell.
            context.disbursementView =
                subject->value(QStringLiteral("status")).toString() == OrderCodes::kStatusDisbursement;
            finish(context);
        }
        break;
    case Path::FromHcp:
        m_record.clearOrderValues(OrderInProgress::Starter::HcpDetailController);
        startFromHcp(subject, context, reachable);
        break;
    }
    return true;
}

void OrderStart::withConnectivity(std::optional<bool> known, std::function<void(bool)> then)
{
    // A known answer continues at once, inside the call, with no check.
    if (known) {
        then(*known);
        return;
    }
    // With no way to check, the start counts as offline and goes on with the stored allocations.
    if (!m_services.connectivity) {
        then(false);
        return;
    }
    // The check may outlast this object. The steps behind `then` capture a bare `this` and rely on
    // this guard to drop a late answer.
    QPointer<OrderStart> self(this);
    m_services.connectivity(this, [self, then](bool reachable) {
        if (self)
            then(reachable);
    });
}

void OrderStart::refreshStep(AllocationRefresh::Caller caller, const QString &hcpId, bool reachable, Context context,
                             std::function<void(Context)> then)
{
    context.reachable = reachable;
    // The previous allocations stay until the refresh has a valid answer to put in their place.
    if (!reachable) {
        // `then` has to run once on each way out of here, or finish is not reached and m_busy
        // stays up. Offline, context.refresh keeps its default.
        then(std::move(context));
        return;
    }
    // The callback holds its own copy of the context, since the original is still needed if the
    // refresh is refused because one is running.
    const bool started = m_refresh.getAllocationDetailData(
        caller, hcpId, [then, context](const AllocationRefresh::Outcome &outcome) mutable {
            context.refresh = outcome;
            then(std::move(context));
        });
    if (!started)
        then(std::move(context));
}

void OrderStart::startNewRequest(Context context, std::optional<bool> reachable)
{
    withConnectivity(reachable, [this, context](bool online) {
        refreshStep(AllocationRefresh::Caller::OrderViewController, QString(), online, context, [this](Context c) {
            // Only a new request gives staging this fallback; the HCP path stages without one.
            const Staging::DataFileFallback fallback{m_services.documentsDirectory, m_services.state->storagePivot(),
                                                     m_services.presenter};
            c.stagedRows = Staging::stageActiveOrder(*m_services.context, m_record.isDisbursement(), &fallback);
            finish(c);
        });
    });
}

void OrderStart::reopenDraft(const ManagedObjectPtr &draft, Context context, std::optional<bool> reachable)
{
    withConnectivity(reachable, [this, draft, context](bool online) {
        refreshStep(
            AllocationRefresh::Caller::OrderViewController, QString(), online, context, [this, draft](Context c) {
                AppState &state = *m_services.state;
                // The mode and the draft's values go in after the refresh has ended, replacing
                // what prepareOrderContext cleared.
                state.setGlobalMode(OrderInProgress::kDraft);
                state.setGlobalOrderMO(draft);
                state.setGlobalHcpChosen(OrderInProgress::kExisting);
                state.setGlobalShipType(textOf(draft, QStringLiteral("shipping_type")));
                state.setGlobalShipInfo(textOf(draft, QStringLiteral("shipping_instructions")));
                state.setGlobalHcpDictionary(draftDictionaryOf(draft));
                m_record.setOrderOptions(draftOptionsOf(draft));
                // A null territory stays null here and removes the setting.
                m_record.setTerritoryId(draft->value(QStringLiteral("territoryid")).toString());
                // A match overwrites the territory just set with the one of the postal area, so
                // the draft's own territory counts only when nothing is found.
                c.fsa = FsaLookup::lookUpFsaTerritory(*m_services.context, m_record,
                                                      draft->value(QStringLiteral("shipping_postalcode")).toString());
                // Needs the ship days the lookup has just stored. Without a match the type read
                // from the draft stays, and no label or estimate is written.
                if (c.fsa.found())
                    m_record.chooseCarrier(ShipEstimate::carrierOfStoredText(state.globalShipType()));
                // Goes before the staging, or lines of an earlier order would stand beside the
                // draft's.
                Staging::RemoveEntities(*m_services.context, QStringLiteral("activeorder"));
                // First the number of staged lines, then less those dropped for other territories:
                // 10 staged and 3 dropped leave 7.
                c.stagedRows = Staging::stageDraftLines(*m_services.context, draft);
                // Only the lines of the territory the screen shows are staged.
                c.stagedRows -= Staging::keepTerritoryLines(*m_services.context, m_record.territoryId(), false);
                state.setGlobalProductChosen(OrderInProgress::kNew);
                finish(c);
            });
    });
}

void OrderStart::startFromHcp(const ManagedObjectPtr &hcp, Context context, std::optional<bool> reachable)
{
    AppState &state = *m_services.state;
    // The reset of this path leaves these three fields alone, so they are overwritten here, before
    // the check and the refresh begin.
    state.setGlobalHcpChosen(OrderInProgress::kFromHcp);
    state.setGlobalSuppressTemplateMenu(OrderInProgress::kTrue);
    state.setGlobalHcpDictionary(hcpDictionaryOf(hcp));
    const QString hcpId = hcp->value(QStringLiteral("shiptoaddressid")).toString();
    withConnectivity(reachable, [this, hcp, hcpId, context](bool online) {
        refreshStep(AllocationRefresh::Caller::HcpDetailController, hcpId, online, context, [this, hcp](Context c) {
            // The reset of this path keeps the mode, so isDisbursement still answers for the
            // request type chosen earlier. A disbursement also keeps its lines of all territories
            // below.
            c.stagedRows = Staging::stageActiveOrder(*m_services.context, m_record.isDisbursement());
            c.fsa = FsaLookup::lookUpFsaTerritory(*m_services.context, m_record,
                                                  hcp->value(QStringLiteral("postal")).toString());
            if (c.fsa.found()) {
                // An order from an HCP has no stored carrier, so it begins with ground, estimated
                // from the ship days just looked up.
                m_record.chooseCarrier(ShipEstimate::Carrier::Ground);
                // The screen shows the HCP's territory: the other territories' lines are not staged.
                if (!m_record.isDisbursement())
                    c.stagedRows -= Staging::keepTerritoryLines(*m_services.context, m_record.territoryId(), false);
            } else if (m_services.presenter) {
                // The order screen still opens, with no territory.
                SharedUi::basicMessage(*m_services.presenter, tr("Invalid HCP Selection"),
                                       tr("This HCP is not available in your territory."), QStringLiteral("OK"));
            }
            finish(c);
        });
    });
}

void OrderStart::finish(const Context &context)
{
    // The busy mark and m_done are cleared before the call, so Done can start the next order and
    // its new callback is not overwritten.
    m_busy = false;
    Done done = std::move(m_done);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_done = {};
    if (done)
        done(context);
}
