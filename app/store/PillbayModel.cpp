/*
 * Declares the local store's schema in code: entities, attribute types, indexes and relationships,
 * added to one model by three functions and then finalized by create(). The small helpers take
 * space-separated name lists, so most attributes are declared by type in bulk, while those needing
 * an index, a default or a special type are added singly. Entities refer to each other by name,
 * which is why finalize() comes after the last one is added. Other code reads attributes by these
 * same names, so a renamed attribute must be changed there too.
 */
#include "app/store/PillbayModel.h"

#include "app/store/HealthCareProfessional.h"

#include <QStringList>

namespace PillbayModel {

namespace {

// Adds the names in list order, without a default or an index; an attribute that needs either is
// added by its own call.
void texts(EntityDescription &e, const QStringList &names)
{
    for (const QString &n : names)
        e.addAttribute(n, AttributeType::Text);
}

void integers(EntityDescription &e, const QStringList &names)
{
    for (const QString &n : names)
        e.addAttribute(n, AttributeType::Integer);
}

void dates(EntityDescription &e, const QStringList &names)
{
    for (const QString &n : names)
        e.addAttribute(n, AttributeType::Date);
}

// Adjacent literals are joined before they get here, so each continued piece must end in a space:
// without it "totalmax" and "quantity_used" would become the single name "totalmaxquantity_used".
// Doubled or trailing spaces do no harm, because empty parts are skipped.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void addReferenceData(ManagedObjectModel &m)
{
    // Each entity reference in these functions is used only until the next addEntity(), so nothing
    // depends on it staying valid after the model grows.
    EntityDescription &hcp = m.addEntity(QStringLiteral("HealthCareProfessional"));
    texts(hcp, split("id identitymanagerid"));
    // The empty braces fill the place of the default value, so that the index kind can follow.
    hcp.addAttribute(QStringLiteral("shiptoaddressid"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(hcp, split("firstname"));
    hcp.addAttribute(QStringLiteral("lastname"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(hcp, split("title language gender specialty specialty2 facility department suite address1 address2 "
                     "address3 city province postal phone fax email clientid"));
    integers(hcp, split("phlid"));
    // Computed from lastname by the same function the list code can call directly, so the key
    // "sectionTitle" and that function cannot disagree.
    hcp.addDerived(QStringLiteral("sectionTitle"),
                   [](const ManagedObject &o) { return QVariant(HealthCareProfessional::sectionTitle(o)); });

    EntityDescription &alloc = m.addEntity(QStringLiteral("Allocation"));
    // Territory and product are indexed separately, so a lookup by either one alone has an index
    // to use.
    alloc.addAttribute(QStringLiteral("territoryid"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(alloc, split("territoryname"));
    alloc.addAttribute(QStringLiteral("productid"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(alloc, split("productname productdescription"));
    integers(alloc, split("max_computed avail_allocation avail_inventory lowlevelquantity ordermax totalmax "
                          "quantity_used"));
    // Real, unlike the whole-number quantities around it, so a fraction of a percent is kept.
    alloc.addAttribute(QStringLiteral("percentage_used"), AttributeType::Real);
    integers(alloc, split("hasavailableinventory"));

    EntityDescription &header = m.addEntity(QStringLiteral("AllocationHeader"));
    // The year is text while the start and end are dates, so comparing by period should use the
    // dates.
    texts(header, split("id name allocdescription year clientid"));
    dates(header, split("datestart dateend"));
    integers(header, split("inactive"));

    EntityDescription &territory = m.addEntity(QStringLiteral("Territory"));
    texts(territory, split("territory_id name"));

    // The ship days stay in the form the service sent them; readers take their integer value.
    EntityDescription &fsa = m.addEntity(QStringLiteral("TerritoryFSA"));
    texts(fsa, split("fsa territory_id fsaGrnShipDays fsaAirShipDays"));

    EntityDescription &inventory = m.addEntity(QStringLiteral("RepInventory"));
    texts(inventory, split("lotcode productid productname productdescription"));
    integers(inventory, split("qtyavailable max"));

    EntityDescription &product = m.addEntity(QStringLiteral("Product"));
    texts(product, split("id code name product_description type status"));
    integers(product, split("lowlevelquantity unitmultiplier"));

    EntityDescription &rep = m.addEntity(QStringLiteral("Rep"));
    texts(rep, split("clientid firstname"));

    EntityDescription &client = m.addEntity(QStringLiteral("ClientInfo"));
    // Every client setting is text, including numbers such as max_idle_time and the option flags,
    // so a reader must convert the value before calculating or testing with it.
    texts(client, split("clientid displayname configuration_mobile opt_ordertype_allowsbackorder "
                        "opt_ordertype_allocationbo login_msg_display login_msg_en login_msg_fr "
                        "legal_disclaimer_display legal_disclaimer_msg_en legal_disclaimer_msg_fr "
                        "legal_disclaimer_msg_en2 legal_disclaimer_msg_fr2 max_idle_time estimated_delivery_hour "
                        "estimated_delivery_days_add_after estimated_delivery_days_add_before globalClientAutoSync "
                        "offlineModeAllowed global_LowLevelAlloc_Percent client_option_dont_remember_pwd "
                        "client_option_remember_username opt_fullfillmenttype_candodisbursement "
                        "client_option_show_disb_prodcts_on_dashboard client_option_show_pol_orders "
                        "client_option_show_fullsignature_options_orders "
                        "client_option_show_fullsignature_options_disbursements client_option_ship_acknowlegement "
                        "client_option_show_phone_to_send_sms client_option_can_schedule_orders"));
}

void addOrders(ManagedObjectModel &m)
{
    EntityDescription &order = m.addEntity(QStringLiteral("Order"));
    texts(order, split("id orderid iPadOrderId"));
    // Set only on the orders made on this device: the duplicate check and the upload look them up.
    order.addAttribute(QStringLiteral("unique_reference"), AttributeType::Text, {}, AttributeIndex::WhereSet);
    texts(order, split("reference refprefix formnumber"));
    order.addAttribute(QStringLiteral("status"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(order, split("statusreason"));
    // PendingOrders::predicate() and HealthCareProfessional::hasDraftInProgress() both filter
    // orders on this attribute.
    order.addAttribute(QStringLiteral("projectcode"), AttributeType::Text, {}, AttributeIndex::Every);
    texts(order, split("clientid territoryid allocationid shiptoid signature trackingnumbers shipping_addressid "
                       "shipping_firstname shipping_lastname shipping_facilityname shipping_suite "
                       "shipping_addressline1 shipping_addressline2 shipping_addressline3 shipping_city "
                       "shipping_province shipping_postalcode shipping_email shipping_phone "
                       "shipping_phoneextension shipping_fax shipping_instructions shipping_partner shipping_type "
                       "shipping_status ship_acknowledgement_type signature_request_type scheduled_order_months "
                       "scheduled_order_times related_orders"));
    dates(order, split("datecreated datesigned dateshipped"));
    order.addAttribute(QStringLiteral("stored_xml"), AttributeType::Bytes);
    // Deleting an order deletes its lines with it. The last name is the inverse declared on
    // OrderLineItem below, and the two declarations must keep naming each other.
    order.addToMany(QStringLiteral("toOrderDetails"), QStringLiteral("OrderLineItem"), QStringLiteral("toOrderHeader"),
                    DeleteRule::Cascade);
    // What the order list reads of every order before it draws a row, with the status its scopes
    // ask for: read from this index, not from the orders' rows and their signatures.
    order.addIndex({QStringLiteral("status"), QStringLiteral("reference"), QStringLiteral("unique_reference"),
                    QStringLiteral("datecreated")});

    EntityDescription &line = m.addEntity(QStringLiteral("OrderLineItem"));
    // A line holds its own product name, description and code beside productid, and has no
    // relationship to Product, so deleting a product does not cascade to lines.
    texts(line, split("orderid productid stored_product_name stored_product_description stored_product_code "
                      "productlotnumber clientid"));
    integers(line, split("quantityordered"));
    dates(line, split("datecreated"));
    line.addToOne(QStringLiteral("toOrderHeader"), QStringLiteral("Order"), QStringLiteral("toOrderDetails"));

    // Templates have their own entity although they share many fields with Order, so a request for
    // "Order", such as the pending count, does not pick them up.
    EntityDescription &tmpl = m.addEntity(QStringLiteral("OrderTemplate"));
    texts(tmpl, split("templatename orderid reference shiptoid territoryid shipping_addressid shipping_firstname "
                      "shipping_lastname shipping_facilityname shipping_suite shipping_addressline1 "
                      "shipping_addressline2 shipping_addressline3 shipping_city shipping_province "
                      "shipping_postalcode shipping_email shipping_phone shipping_fax shipping_instructions "
                      "shipping_type shipping_status"));
    dates(tmpl, split("datecreated"));
    // The same pairing as between an order and its lines: removing a template removes its
    // OrderTemplateLine rows.
    tmpl.addToMany(QStringLiteral("toOrdTempDetails"), QStringLiteral("OrderTemplateLine"),
                   QStringLiteral("toOrdTempHdr"), DeleteRule::Cascade);

    EntityDescription &tline = m.addEntity(QStringLiteral("OrderTemplateLine"));
    texts(tline, split("orderid productid stored_product_name stored_product_description stored_product_code"));
    integers(tline, split("quantityordered"));
    dates(tline, split("datecreated"));
    tline.addToOne(QStringLiteral("toOrdTempHdr"), QStringLiteral("OrderTemplate"), QStringLiteral("toOrdTempDetails"));

    // Stands alone: it has no relationship to Order or Allocation, so deleting rows of those
    // leaves these in place.
    EntityDescription &active = m.addEntity(QStringLiteral("ActiveOrder"));
    texts(active, split("territoryid territoryname productid productname productdescription productlotnumber"));
    integers(active, split("max_computed avail_allocation avail_inventory lowlevelquantity ordermax"));
    // The model's only attribute with a default: a new row reads 0 rather than null before a
    // quantity is entered. qint64 gives the default a 64-bit integer type.
    active.addAttribute(QStringLiteral("user_input"), AttributeType::Integer, qint64(0));
}

void addSessionAndCallReports(ManagedObjectModel &m)
{
    EntityDescription &cred = m.addEntity(QStringLiteral("Tokenized_Credentials"));
    texts(cred, split("id clientid username allocationid allow_backorder allow_backorder_allocation received_hcp "
                      "received_prod received_territory received_alloc received_orders received_disb "
                      "received_repinv"));
    dates(cred, split("date_validated last_data_sync_date"));
    // The only attribute that holds a list of texts instead of a single value.
    cred.addAttribute(QStringLiteral("sync_data_report"), AttributeType::TextList);

    EntityDescription &crsHcp = m.addEntity(QStringLiteral("CRS_Hcp"));
    texts(crsHcp, split("person_id address_id name facility address_line1 address_line2 address_line3 city "
                        "province postal cr_guid preference"));

    // CRS_Order and CRS_Hcp both carry cr_guid, but no relationship is declared between them. Code
    // that needs matching rows has to compare the values, and deleting one side does not cascade
    // to the other.
    EntityDescription &crsOrder = m.addEntity(QStringLiteral("CRS_Order"));
    texts(crsOrder, split("reference hcp_name status cr_guid type"));
    dates(crsOrder, split("rel_date"));
}

} // namespace

std::unique_ptr<ManagedObjectModel> create()
{
    // The caller owns the model returned. Both relationship pairs lie within addOrders(), so the
    // three calls below do not depend on each other's order.
    auto model = std::make_unique<ManagedObjectModel>(QStringLiteral("Pillbay_iOS"), kSchemaVersion);
    addReferenceData(*model);
    addOrders(*model);
    addSessionAndCallReports(*model);
    QString error;
    // Called outside the assertion on purpose: Q_ASSERT_X does not evaluate its condition in a
    // build without assertions, and the model would then be returned without being finalized.
    // Q_UNUSED keeps such a build from warning about ok.
    const bool ok = model->finalize(&error);
    Q_ASSERT_X(ok, "PillbayModel::create", qPrintable(error));
    Q_UNUSED(ok);
    return model;
}

} // namespace PillbayModel
