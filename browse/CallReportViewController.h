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

// What is attached on this device for the call report being prepared, opened from any call-report
// order of the Orders tab (the attached rows name no call report, so the view is the same from
// each): the orders by number and ship-to, the HCPs by name, each HCP with a way to detach it, and
// the two pickers that attach them. Nothing here is sent. The list is read again each time the
// screen appears (the pickers are presented over it). UI thread only.
class CallReportViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString detachTitle READ detachTitle CONSTANT)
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
    // The views of a row: the main text, the one beside it and an HCP's detach button.
    static constexpr int kTitleTag = BrowseViewTag::AttachedTitle;
    static constexpr int kDetailTag = BrowseViewTag::AttachedDetail;
    static constexpr int kDetachTag = BrowseViewTag::AttachedDetach;
    static constexpr int kOrderSection = 0;
    static constexpr int kHcpSection = 1;

    explicit CallReportViewController(AppDelegate *app, QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear() override;
    // The attached rows, read from the store.
    void reloadData();

    Q_INVOKABLE void attachOrdersClicked();
    Q_INVOKABLE void attachHcpClicked();
    // The detach button of the attached HCP in this row of the HCP section: every row of that
    // person at that address goes.
    void detachHcp(int row);
    // Back to the order list.
    Q_INVOKABLE void backClicked();

    TableModel *table() const { return m_table; }
    QString title() const;
    QString explanation() const;
    QString detachTitle() const;
    QString backTitle() const;
    QString attachOrdersTitle() const;
    QString attachHcpTitle() const;

private:
    QPointer<AppDelegate> m_app;
    ManagedObjectContext *m_context = nullptr;
    TableModel *m_table = nullptr;
    // The person and address ids of the HCP rows, in the order shown.
    QList<QPair<QString, QString>> m_hcpKeys;
};
