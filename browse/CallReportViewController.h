#pragma once

#include "app/ViewController.h"
#include "browse/BrowseViewTag.h"

#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppDelegate;
class ManagedObjectContext;

// The call report being prepared, opened from a call-report order of the Orders tab: titled with
// that order's header as the list shows it, it lists what has been attached so far (orders by
// number and ship-to, HCPs by name) and opens the two pickers that attach them. It sends nothing.
// The list is read again each time the screen appears (the pickers are presented over it).
// UI thread only.
class CallReportViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY callReportChanged)
    Q_PROPERTY(QString shipTo READ shipTo NOTIFY callReportChanged)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString attachOrdersTitle READ attachOrdersTitle CONSTANT)
    Q_PROPERTY(QString attachHcpTitle READ attachHcpTitle CONSTANT)

public:
    // "Select orders", presented over this screen.
    inline static const QString kSelectOrdersSegue = QStringLiteral("_crSelectOrders");
    // The HCP picker whose Done attaches the marked HCP, presented over this screen.
    inline static const QString kSelectHcpSegue = QStringLiteral("_crSelectHcp");
    inline static const QString kOrderCell = QStringLiteral("_crOrder");
    inline static const QString kHcpCell = QStringLiteral("_crHcp");
    inline static const QString kEmptyCell = QStringLiteral("_crEmpty");
    // The views of a row: the main text and the one beside it.
    static constexpr int kTitleTag = BrowseViewTag::AttachedTitle;
    static constexpr int kDetailTag = BrowseViewTag::AttachedDetail;

    explicit CallReportViewController(AppDelegate *app, QObject *parent = nullptr);

    // Set by the order list before the transition runs: the texts of the order's header are taken
    // at once, so a sync that replaces the order leaves the title as it was.
    void setCallReportOrder(const ManagedObjectPtr &order);

    void viewDidLoad() override;
    void viewWillAppear() override;
    // The attached rows, read from the store.
    void reloadData();

    Q_INVOKABLE void attachOrdersClicked();
    Q_INVOKABLE void attachHcpClicked();
    // Back to the order list.
    Q_INVOKABLE void backClicked();

    TableModel *table() const { return m_table; }
    QString title() const;
    QString shipTo() const { return m_shipTo; }
    QString backTitle() const;
    QString attachOrdersTitle() const;
    QString attachHcpTitle() const;

signals:
    void callReportChanged();

private:
    QPointer<AppDelegate> m_app;
    ManagedObjectContext *m_context = nullptr;
    TableModel *m_table = nullptr;
    QString m_header;
    QString m_shipTo;
};
