/*
 * Lists what the order may take and turns the marked row into an ActiveOrder line. The global
 * mode, asked for through isDisbursement, selects the entity, the row texts, the key for
 * duplicates and the fields copied. done starts the transition only with a mark, and
 * shouldPerformSegueWithIdentifier answers it by running addMarkedProduct, so the line is inserted
 * and saved while the transition is being decided. viewDidLoad must have set the context, or the
 * list is empty and no line can be added.
 */
#include "orderentry/pickers/ProductChoice.h"

#include "app/AppDelegate.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/OrderInProgress.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Uses the context name given in the QT_TRANSLATE_NOOP calls; the two must match or the
// translations are not found.
QString tr_(const char *text)
{
    return QCoreApplication::translate("ProductChoice", text);
}

QString text(const ManagedObjectPtr &o, const char *key)
{
    return o->value(QLatin1String(key)).toString();
}

// A missing number counts as 0.
qint64 number(const ManagedObjectPtr &o, const char *key)
{
    return o->value(QLatin1String(key)).toLongLong();
}
} // namespace

ProductChoice::ProductChoice(AppDelegate *app, QObject *parent) : PickerList(app, parent) {}

QString ProductChoice::title() const
{
    return tr_(QT_TRANSLATE_NOOP("ProductChoice", "Select Product"));
}

QString ProductChoice::placeholder() const
{
    return tr_(QT_TRANSLATE_NOOP("ProductChoice", "Search Products"));
}

bool ProductChoice::isDisbursement() const
{
    // Without an app the answer is false, so the row texts are those of an allocated product.
    return app() && app()->globalMode() == OrderInProgress::kDisbursement;
}

QString ProductChoice::rowTitle(const ManagedObjectPtr &product, bool disbursement)
{
    if (disbursement)
        return QStringLiteral("%1  %2").arg(text(product, "productname"), text(product, "lotcode"));
    // Both texts go into one arg call, so a "%2" inside a product name is not taken for a
    // placeholder.
    const QString title =
        QStringLiteral("%1  %2").arg(text(product, "productname"), text(product, "productdescription"));
    // A title of exactly 80 characters stays whole; one of 81 becomes its first 80 plus the dots,
    // 83 in all.
    return title.size() > kTitleLimit ? title.left(kTitleLimit) + QStringLiteral("...") : title;
}

QString ProductChoice::rowDetail(const ManagedObjectPtr &product, bool disbursement)
{
    if (disbursement) {
        // The cap the lot's line takes: its quantity, and its maximum as well when it has one.
        const qint64 lot = std::max<qint64>(number(product, "qtyavailable"), 0);
        const qint64 max = number(product, "max");
        // A lot of 12 with a maximum of 5 shows 5, with a maximum of 0 it shows 12, and a lot of
        // -3 shows 0.
        return QString::number(max > 0 ? std::min(lot, max) : lot);
    }
    // Here 0 is a real limit and not "no maximum": an allocation of 40 with an ordermax of 25
    // shows 25, and with a missing ordermax it shows 0.
    return QString::number(std::min(number(product, "avail_allocation"), number(product, "ordermax")));
}

void ProductChoice::viewDidLoad()
{
    m_context = app() ? app()->managedObjectContext() : nullptr;
    // Subscribed so that a change to the listed entity refreshes the quantities shown.
    followStore(m_context);
    rebuild();
}

PickerList::Listing ProductChoice::listing(const QString &search)
{
    Listing listing;
    listing.what = "products";
    if (!m_context || !app())
        return listing;
    const bool disbursement = isDisbursement();
    // Letter case and accents are ignored, so "creme" finds "Crème".
    const Predicate::Options cd = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    const QString name = QStringLiteral("productname");
    const QString description = QStringLiteral("productdescription");
    FetchRequest request(disbursement ? QStringLiteral("RepInventory") : QStringLiteral("Allocation"));
    request.setSortDescriptors({SortDescriptor{name, true}});
    if (disbursement) {
        // Without a search, lots with an empty product name are left out.
        request.setPredicate(
            search.isEmpty()
                ? Predicate::notEquals(name, QStringLiteral("")) && Predicate::contains(name, QStringLiteral(""))
                : Predicate::contains(name, search, cd) || Predicate::contains(description, search, cd));
    } else {
        // The territory is read from the order for each listing, so a rebuild after a territory
        // change lists the new one's products.
        const Predicate territory =
            Predicate::equals(QStringLiteral("territoryid"), OrderInProgress(*app(), app()->defaults()).territoryId());
        // The two text matches are grouped inside the territory test; without the parentheses a
        // description match would bring in other territories' products.
        request.setPredicate(
            search.isEmpty()
                ? territory
                : territory && (Predicate::contains(name, search, cd) || Predicate::contains(description, search, cd)));
    }
    listing.context = m_context;
    listing.request = request;
    return listing;
}

TableRow ProductChoice::rowFor(const ManagedObjectPtr &product) const
{
    TableRow row;
    row.cellIdentifier = QStringLiteral("_productlist");
    // Read once per row so that title and detail follow the same mode.
    const bool disbursement = isDisbursement();
    row.set(kTitleTag, rowTitle(product, disbursement));
    row.set(kDetailTag, rowDetail(product, disbursement));
    return row;
}

void ProductChoice::rowTapped(int row)
{
    // Empties the field but fetches nothing, so the row number stays valid for the base call.
    setSearchText(QString());
    PickerList::rowTapped(row);
}

void ProductChoice::done()
{
    // Without a mark nothing happens, and no message is shown.
    if (marked())
        performSegueFromControl(kDoneSegue, this);
}

void ProductChoice::cancel()
{
    performSegueFromControl(kCancelSegue, this);
}

bool ProductChoice::shouldPerformSegueWithIdentifier(const QString &identifier, QObject *)
{
    if (identifier == kCancelSegue) {
        if (app())
            app()->setGlobalProductChosen(OrderInProgress::kNew);
        return true;
    }
    if (identifier == kDoneSegue)
        return addMarkedProduct();
    // Any other transition is refused, unlike in HcpChoice, which lets it through.
    return false;
}

bool ProductChoice::addMarkedProduct()
{
    const ManagedObjectPtr product = marked();
    if (!product || !m_context || !app())
        return false;
    const bool disbursement = isDisbursement();
    const QString territory = OrderInProgress(*app(), app()->defaults()).territoryId();
    // In a disbursement product P7 may have one line for lot A and another for lot B, but a second
    // line for lot A is refused. Outside a disbursement the lot plays no part.
    FetchRequest lines(QStringLiteral("ActiveOrder"));
    const Predicate sameProduct = Predicate::equals(QStringLiteral("productid"), text(product, "productid"));
    // A lot is its own line; a product has one line per territory (the screen shows the order's).
    lines.setPredicate(
        disbursement ? sameProduct && Predicate::equals(QStringLiteral("productlotnumber"), text(product, "lotcode"))
                     : sameProduct && Predicate::equals(QStringLiteral("territoryid"), territory));
    // Counted before the insert, so the new line cannot be mistaken for its own duplicate.
    if (m_context->count(lines) != 0) {
        if (presenter())
            SharedUi::basicMessage(*presenter(), tr_(QT_TRANSLATE_NOOP("ProductChoice", "Product Cannot Be Added")),
                                   tr_(QT_TRANSLATE_NOOP("ProductChoice", "Product Already Exists")),
                                   tr_(QT_TRANSLATE_NOOP("ProductChoice", "OK")));
        return false;
    }
    // A failed insert refuses the transition without a message, and the picker stays open.
    ManagedObjectPtr line = m_context->insertObject(QStringLiteral("ActiveOrder"));
    if (!line)
        return false;
    // Passes the stored value on as it is, not as text, so numbers stay numbers.
    const auto copy = [&](const char *to, const char *from) {
        line->setValue(QLatin1String(to), product->value(QLatin1String(from)));
    };
    copy("productid", "productid");
    copy("productname", "productname");
    copy("productdescription", "productdescription");
    // A lot names its fields differently from an order line, so each is mapped by hand. No
    // territory is copied for it.
    if (disbursement) {
        copy("productlotnumber", "lotcode");
        copy("avail_inventory", "qtyavailable");
        copy("ordermax", "max");
    } else {
        // An allocation and an order line share these names, so one key serves as source and
        // target.
        for (const char *key : {"territoryid", "territoryname", "max_computed", "avail_allocation", "avail_inventory",
                                "lowlevelquantity", "ordermax"})
            copy(key, key);
    }
    QString error;
    // A failed save is logged and the add still counts as done.
    if (!m_context->save(&error))
        qCWarning(lcOrderEntry) << "the new line could not be saved:" << error;
    app()->setGlobalProductChosen(OrderInProgress::kNew);
    // Set only after an accepted add; a refusal keeps the values of the line added before.
    m_chosen = {text(product, "productid"), text(product, "productname"), text(product, "productdescription")};
    return true;
}
