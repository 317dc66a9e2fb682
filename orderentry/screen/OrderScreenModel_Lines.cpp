/*
 * Builds the rows of the upper part of the order table: header, ship-to name and address, product
 * lines and shipping instructions. Builders here start from defaults and then overwrite them by
 * mode, status or lock, so the later statement wins and the order of the steps matters. In "VIEW"
 * the values come from the stored order; otherwise the name and address come from the ship-to
 * dictionary and the lines from the lines controller's rows. Nothing is stored here: the result is
 * a TableRow with values and with hidden or disabled views keyed by tag.
 */
#include "orderentry/screen/OrderScreenModelRows.h"

#include <QCoreApplication>
#include <QLocale>

namespace OrderScreenModel::Rows {

// ---- rows

void noHighlight(TableRow &r)
{
    r.values.insert(kSelectionHighlight, false);
}

TableRow headerRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::Header);
    r.set(kBackground, kWhite);
    r.set(OrderViewTag::Reference, QStringLiteral(""));
    r.set(OrderViewTag::Status, text(kNewText));
    // The C locale keeps plain digits and a fixed form whatever the device's language. An invalid
    // date gives an empty text.
    r.set(OrderViewTag::DateCreated,
          c.in.today.isValid() ? QLocale::c().toString(c.in.today, kDateFormat) : QStringLiteral(""));
    for (int tag : {OrderViewTag::DateReleased, OrderViewTag::DateShipped, OrderViewTag::HeaderFirstNote,
                    OrderViewTag::HeaderSecondNote, OrderViewTag::DetailCaption, OrderViewTag::DetailValue})
        r.set(tag, QStringLiteral(""));
    r.set(OrderViewTag::DateCreatedCaption, text(kDateCreated));
    r.set(OrderViewTag::DateReleasedCaption, text(kDateReleased));
    r.set(OrderViewTag::DateShippedCaption, text(kDateShipped));
    r.set(OrderViewTag::ReferenceCaption, text(kReference));
    r.set(OrderViewTag::StatusCaption, text(kStatus));
    r.set(OrderViewTag::TrackingButton, QStringLiteral(""));
    r.hidden.insert(OrderViewTag::DetailCaption, true);
    r.hidden.insert(OrderViewTag::TrackingButton, true);

    if (c.view()) {
        const ManagedObjectPtr &order = c.in.order;
        const QString status = c.orderStatus();
        r.set(OrderViewTag::Reference, textOf(order, "reference"));
        // Only the displayed text is translated. The branches below compare the untranslated
        // status, so keep the two apart.
        r.set(OrderViewTag::Status, status.isEmpty()
                                        ? QStringLiteral("")
                                        : QCoreApplication::translate("OrderStatus", status.toUtf8().constData()));
        // Hidden first for all viewed orders; the on-hold branch below shows it again, so this
        // must stay ahead of the branches.
        r.hidden.insert(OrderViewTag::DetailValue, true);
        // A stored disbursement shows its signing date in the created-date view. The caption is
        // changed to match in the disbursement branch below, so change both together.
        r.set(OrderViewTag::DateCreated,
              dateText(order, status == kStatusDisbursement ? "datesigned" : "datecreated", c.in.zone, kDateFormat));
        r.set(OrderViewTag::DateShipped, dateText(order, "dateshipped", c.in.zone, kDateFormat));
        if (status == kStatusShipped) {
            QString tracking = textOf(order, "trackingnumbers");
            // The stored text may carry braces and "-1" entries, which are dropped: "{12345}"
            // becomes "12345" and "{-1}" becomes empty. The cleaned text serves both as the
            // button's title and as its tracking key.
            tracking.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QStringLiteral("-1"));
            r.set(OrderViewTag::DetailCaption, text(kTracking));
            r.hidden.insert(OrderViewTag::DetailCaption, false);
            r.set(OrderViewTag::TrackingButton, tracking);
            r.set(kTrackingKey, tracking);
            r.hidden.insert(OrderViewTag::TrackingButton, false);
        } else if (status == kStatusOnHold) {
            r.set(OrderViewTag::DetailCaption, text(kReason));
            r.hidden.insert(OrderViewTag::DetailCaption, false);
            r.set(OrderViewTag::DetailValue, serviceText(textOf(order, "statusreason")));
            r.hidden.insert(OrderViewTag::DetailValue, false);
        } else if (status == kStatusDisbursement) {
            r.set(OrderViewTag::DateCreatedCaption, text(kDateSigned));
            r.hidden.insert(OrderViewTag::DateReleasedCaption, true);
            r.hidden.insert(OrderViewTag::DateShippedCaption, true);
        }
    } else if (c.disbursement()) {
        // While a disbursement is being entered the release and shipping captions go, as in a
        // viewed one, but the first caption stays "Date Created".
        r.hidden.insert(OrderViewTag::DateReleasedCaption, true);
        r.hidden.insert(OrderViewTag::DateShippedCaption, true);
    }
    r.height = 100;
    return r;
}

TableRow shipToRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = c.view() ? OrderCellId::name(OrderCellId::ShipToView) : OrderCellId::name(OrderCellId::ShipTo);
    r.set(kBackground, kWhite);
    r.set(OrderViewTag::ShipToName, QStringLiteral(" "));
    if (c.view()) {
        r.set(OrderViewTag::ShipToName,
              nameText(textOf(c.in.order, "shipping_lastname"), textOf(c.in.order, "shipping_firstname")));
        r.hidden.insert(kShipToView, true);
    } else if (((c.isNew() || c.disbursement()) && c.chosen()) || c.draftOrTemplate()) {
        // While nothing is chosen for a new order or a disbursement this is not reached, and the
        // name stays a single space.
        r.set(OrderViewTag::ShipToName, nameText(c.hcpText("lastname"), c.hcpText("firstname")));
    }
    if (c.preventEdit) {
        r.enabled.insert(kShipToControl, false);
        r.hidden.insert(kShipToControl, true);
        noHighlight(r);
    }
    return r;
}

// Uses the same conditions as shipToRow(), so the name and the address come from the same source.
// A change to one test belongs in the other too.
TableRow addressRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::Address);
    r.set(kBackground, kWhite);
    r.set(OrderViewTag::ShipToName, QStringLiteral(" "));
    QString block = QStringLiteral("");
    if (c.view())
        block = shipToAddressFromOrder(c.in.order);
    else if (((c.isNew() || c.disbursement()) && c.chosen()) || c.draftOrTemplate())
        block = shipToAddressFromDictionary(c);
    r.set(kTextLabel, block);
    r.height = 160;
    return r;
}

QString cutProductText(const QString &value)
{
    constexpr int kLongest = 194;
    // A text of 194 characters or fewer comes back unchanged and one of 200 loses its last 6, with
    // no ellipsis. The length counts UTF-16 units.
    return value.size() >= kLongest ? value.left(kLongest) : value;
}

TableRow storedLineRow(const Ctx &c, int row)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::LineItem);
    r.set(kTextColour, kBlack);
    const QList<ManagedObjectPtr> items = c.orderItems();
    // An index outside the items gives a bare row with the identifier and text colour but no
    // labels, instead of a failed list access.
    if (row < 0 || row >= items.size())
        return r;
    const ManagedObjectPtr &item = items.at(row);
    const QString name = textOf(item, "stored_product_name");
    const QString description = textOf(item, "stored_product_description");
    // A disbursement adds the lot number and is not cut, whereas other orders go through
    // cutProductText(). Passing the texts to one arg() call keeps a "%1" inside a product name
    // from being filled in.
    if (c.storedDisbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2 %3").arg(name, description, textOf(item, "productlotnumber")));
    else
        r.set(kTextLabel, cutProductText(QStringLiteral("%1 %2").arg(name, description)));
    r.set(kDetailLabel, QString::number(integerOf(item, "quantityordered")));
    return r;
}

QuantityEntry::Line lineOf(const ManagedObjectPtr &row)
{
    return row ? QuantityEntry::Line::fromActiveOrder(*row) : QuantityEntry::Line{};
}

TableRow lineRow(const Ctx &c, int row)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::LineItem);
    const ManagedObjectPtr &object = c.in.lines.at(row);
    const QString name = textOf(object, "productname");
    const QString description = textOf(object, "productdescription");
    const QString lot = textOf(object, "productlotnumber");
    // The mode is asked first: a disbursement being entered shows name and lot without the
    // description. The stored status matters just for an order with an empty mode.
    if (c.disbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2").arg(name, lot));
    else if (c.isNew() && c.storedDisbursement())
        r.set(kTextLabel, QStringLiteral("%1 %2 %3").arg(name, description, lot));
    else
        r.set(kTextLabel, cutProductText(QStringLiteral("%1 %2").arg(name, description)));

    const QuantityEntry::Line line = lineOf(object);
    const QuantityEntry::Situation situation = c.situation();
    // Works out the text to show and writes nothing back. The screen stores changed quantities
    // through lineWriteBacks() before it builds.
    const QuantityEntry::Shown shown = QuantityEntry::shownQuantity(line, situation, !c.productChosen.isEmpty());
    r.set(kDetailLabel, shown.text);

    const QuantityEntry::LineLook look = QuantityEntry::lineLook(line, situation);
    // The text colour is always set, with black as the fallback, while an invalid background or
    // highlight colour is left out of the row.
    r.set(kTextColour, look.text.isValid() ? look.text : kBlack);
    if (look.background.isValid())
        r.set(kBackground, look.background);
    if (look.highlightedText.isValid())
        r.set(kHighlightedText, look.highlightedText);
    return r;
}

TableRow addProductRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::NewLineItem);
    r.set(OrderViewTag::AddProductTitle, text(kNewProduct));
    r.set(kTextColour, kGray);
    if (c.draftOrTemplate())
        r.set(kTextLabel, QStringLiteral(""));
    // The same test as !locked(): an accepted signature disables the control too. Removing the
    // selection highlight, however, depends on the edit lock alone.
    r.enabled.insert(kAddProductControl, !c.preventEdit && !c.screen().signatureAccepted());
    if (c.preventEdit)
        noHighlight(r);
    return r;
}

TableRow instructionsRow(const Ctx &c)
{
    TableRow r;
    r.cellIdentifier = OrderCellId::name(OrderCellId::Instructions);
    r.set(kPlaceholder, text(kInstructionsPlaceholder));
    QString value = c.shipInfo.isNull() ? QStringLiteral("") : c.shipInfo;
    if (c.in.order)
        value = textOf(c.in.order, "shipping_instructions");
    // The last assignment wins: once something is chosen, the text held in the state replaces the
    // order's stored instructions, even by an empty text. The stored ones show just while both
    // chosen flags are empty.
    if (c.chosen())
        value = c.shipInfo.isNull() ? QStringLiteral("") : c.shipInfo;
    r.set(kInstructionsField, value);
    if (c.view())
        r.enabled.insert(kInstructionsField, false);
    if (c.preventEdit) {
        r.enabled.insert(kInstructionsField, false);
        noHighlight(r);
    }
    return r;
}

} // namespace OrderScreenModel::Rows
