#include "browse/CallReportViewController.h"

#include "app/AppDelegate.h"
#include "browse/CallReportRows.h"
#include "browse/OrderListRows.h"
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
    m_table = new TableModel(this);
}

QString CallReportViewController::title() const
{
    return m_header.isEmpty() ? tr("Call Report") : m_header;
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

void CallReportViewController::setCallReportOrder(const ManagedObjectPtr &order)
{
    m_header = order ? OrderListRows::headerText(*order) : QString();
    m_shipTo = order ? OrderListRows::shipToText(*order) : QString();
    emit callReportChanged();
}

void CallReportViewController::viewDidLoad()
{
    m_context = m_app ? m_app->managedObjectContext() : nullptr;
}

void CallReportViewController::viewWillAppear()
{
    reloadData();
}

void CallReportViewController::reloadData()
{
    TableSection orders(tr("Attached orders"));
    TableSection hcps(tr("Attached HCPs"));
    if (m_context) {
        for (const ManagedObjectPtr &row : CallReportRows::attachedOrders(*m_context))
            orders.rows.append(rowOf(kOrderCell, textOf(*row, "reference"), textOf(*row, "hcp_name")));
        for (const ManagedObjectPtr &row : CallReportRows::attachedHcps(*m_context))
            hcps.rows.append(rowOf(kHcpCell, textOf(*row, "name")));
    }
    if (orders.rows.isEmpty())
        orders.rows.append(rowOf(kEmptyCell, tr("No order attached yet.")));
    if (hcps.rows.isEmpty())
        hcps.rows.append(rowOf(kEmptyCell, tr("No HCP attached yet.")));
    m_table->setSections({orders, hcps});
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
