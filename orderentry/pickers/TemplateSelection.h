#pragma once

#include "orderentry/AllocationRefresh.h"
#include "orderentry/OrderStart.h"
#include "orderentry/pickers/PickerList.h"

#include <memory>

class ManagedObjectContext;
class OrderInProgress;

// "Order Templates": lists the stored templates by name, searches them, deletes one by a swipe,
// and loads the marked one into a new order: the record reset, the allocations refreshed when the
// service is reachable, the template's lines staged against the allocations, the ship-to, the
// carrier and the delivery estimate from its postal area, mode "TEMPLATE".
class TemplateSelection : public PickerList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(QString used_templates READ usedTemplates NOTIFY countChanged)
    Q_PROPERTY(QString of_label READ ofLabel CONSTANT)
    Q_PROPERTY(QString templates_label READ templatesLabel CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    inline static const QString kDoneSegue = QStringLiteral("_rtnToOrderDetail");

    struct Options
    {
        OrderStart::Connectivity connectivity; // the app's decision when empty
        AllocationRefresh::Send send;          // serviceRequest on "KTR_globalBaseUrl" when empty
    };

    explicit TemplateSelection(AppDelegate *app, QObject *parent = nullptr);
    TemplateSelection(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~TemplateSelection() override;

    QString title() const override;
    QString placeholder() const override;
    // "<listed> of Templates".
    QString countText() const override;
    QString usedTemplates() const { return QString::number(listedCount()); }
    QString ofLabel() const;
    QString templatesLabel() const;
    bool busy() const { return m_busy; }
    // The row detail: "created on <date> for <first>,<last>".
    static QString rowDetail(const ManagedObjectPtr &tmpl);

    void viewDidLoad() override;
    void viewDidDisappear() override;
    void prepareForSegue(const QString &identifier, ViewController *destination) override;

    void doneButtonClicked();
    void cancelClicked();
    void done() override { doneButtonClicked(); }
    void cancel() override { cancelClicked(); }
    // Every template row may be deleted by a swipe.
    bool tableView_canEditRowAtIndexPath(int section, int row) const override;
    void tableView_commitEditingStyle_forRowAtIndexPath(int section, int row) override;

    // The load of a template without its refresh (steps after the reset and refresh): the lines,
    // the ship-to, the settings, the mode and the carrier. Returns the ship-to HCP (null if none).
    ManagedObjectPtr loadTemplate(const ManagedObjectPtr &tmpl);
    ManagedObjectPtr loadedHcp() const { return m_hcp; }

signals:
    void busyChanged();

protected:
    Listing listing(const QString &text) override;
    TableRow rowFor(const ManagedObjectPtr &object) const override;

private:
    void load(const ManagedObjectPtr &tmpl);

    Options m_options;
    ManagedObjectContext *m_context = nullptr;
    std::unique_ptr<OrderInProgress> m_record;
    std::unique_ptr<AllocationRefresh> m_refresh;
    ManagedObjectPtr m_hcp;
    bool m_busy = false;
};
