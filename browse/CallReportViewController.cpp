/*
 * Shows the attached orders and HCPs as a table of two sections and offers detaching an HCP or
 * opening the pickers. viewDidLoad takes the store context, which must happen before the first
 * appearance, and every appearance rebuilds the table through CallReportRows. m_hcpKeys runs
 * parallel to the HCP rows, so the row number of a tapped button can be turned back into the ids
 * to delete.
 */
#include "browse/CallReportViewController.h"

#include "app/AppDelegate.h"
#include "browse/CallReportRows.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

QString textOf(const ManagedObject &object, const char *key)
{
    const QVariant value = object.value(QLatin1String(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

TableRow rowOf(const QString &cell, const QString &title, const QString &detail = QString())
{
    TableRow row;
    row.cellIdentifier = cell;
    row.height = 56;
    row.set(CallReportViewController::kTitleTag, title).set(CallReportViewController::kDetailTag, detail);
    return row;
}

} // namespace

CallReportViewController::CallReportViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_app(app)
{
    // Made once and kept, as the table property is CONSTANT: a reload replaces the sections, not
    // the model.
    m_table = new TableModel(this);
    connect(m_table, &TableModel::viewActivated, this, [this](int section, int row, int tag) {
        if (section == kHcpSection && tag == kDetachTag)
            detachHcp(row);
    });
}

QString CallReportViewController::title() const
{
    return tr("Call Report in Preparation");
}

QString CallReportViewController::explanation() const
{
    return tr("Attached on this device for the call report being prepared. Nothing here has been sent.");
}

QString CallReportViewController::detachTitle() const
{
    return tr("Detach");
}

QString CallReportViewController::backTitle() const
{
    return tr("Orders");
}

QString CallReportViewController::attachOrdersTitle() const
{
    return tr("Attach Orders");
}

QString CallReportViewController::attachHcpTitle() const
{
    return tr("Attach HCP");
}

void CallReportViewController::viewDidLoad()
{
    // Without a delegate the context stays null, and the screen then shows just its two empty-list
    // rows.
    m_context = m_app ? m_app->managedObjectContext() : nullptr;
}

void CallReportViewController::viewWillAppear()
{
    reloadData();
}

void CallReportViewController::reloadData()
{
    TableSection orders(tr("Orders attached on this device"));
    TableSection hcps(tr("HCPs attached on this device"));
    // Cleared along with the rows, since leftover keys would shift the indexes and a tap would
    // detach another HCP.
    m_hcpKeys.clear();
    if (m_context) {
        for (const ManagedObjectPtr &row : CallReportRows::attachedOrders(*m_context))
            orders.rows.append(rowOf(kOrderCell, textOf(*row, "reference"), textOf(*row, "hcp_name")));
        for (const ManagedObjectPtr &row : CallReportRows::attachedHcps(*m_context)) {
            // Key and row are appended in the same pass; skipping or sorting one without the other
            // would break the match.
            m_hcpKeys.append({textOf(*row, "person_id"), textOf(*row, "address_id")});
            hcps.rows.append(rowOf(kHcpCell, textOf(*row, "name")).set(kDetachTag, detachTitle()));
        }
    }
    if (orders.rows.isEmpty())
        orders.rows.append(rowOf(kEmptyCell, tr("No order attached yet.")));
    // This placeholder gets no entry in m_hcpKeys and no detach text.
    if (hcps.rows.isEmpty())
        hcps.rows.append(rowOf(kEmptyCell, tr("No HCP attached yet.")));
    // The order here must agree with kOrderSection (0) and kHcpSection (1), which the tap handler
    // compares with.
    m_table->setSections({orders, hcps});
}

void CallReportViewController::detachHcp(int row)
{
    // With no HCP attached the key list is empty, so even row 0, the placeholder, is out of range
    // and ignored.
    if (!m_context || row < 0 || row >= m_hcpKeys.size())
        return;
    const QPair<QString, QString> key = m_hcpKeys.at(row);
    CallReportRows::detachHcp(*m_context, key.first, key.second);
    // One detach can remove several rows, so the whole table is read again instead of dropping a
    // single row.
    reloadData();
}

void CallReportViewController::attachOrdersClicked()
{
    performSegueWithIdentifier(kSelectOrdersSegue);
}

void CallReportViewController::attachHcpClicked()
{
    performSegueWithIdentifier(kSelectHcpSegue);
}

void CallReportViewController::backClicked()
{
    dismissViewController();
}
