#pragma once

#include "browse/BrowseViewTag.h"
#include "browse/SearchListViewController.h"
#include "orderentry/OrderStart.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AppDelegate;
class CheckingInternet;
class FetchedResultsController;
struct StoreChanges;
class RequestTypeSheet;

// The Orders tab: the stored orders, one section each (header, lines, summary with "View
// Details"), filtered by a status-group scope and search words; the new-request button with its
// request-type sheet; the scope control's badges. Opening an order or starting one runs the order
// start first and performs the transition in its completion. UI thread only.
class OrderViewController : public SearchListViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    // The badge numbers of the scope control (segmentedControl and segmentBar); empty when cleared.
    Q_PROPERTY(QVariantList segmentBadgeNumbers READ segmentBadgeNumbers NOTIFY segmentBadgesChanged)

public:
    // The new-request bar button of the interface description.
    static constexpr int kNewRequestButtonTag = BrowseViewTag::NewRequestButton;
    inline static const QString kNewOrderSegue = QStringLiteral("_newordersegue");
    inline static const QString kViewOrderDetailsSegue = QStringLiteral("_viewOrderDetails");
    inline static const QString kCallReportSegue = QStringLiteral("segueToCRView");

    // What tests replace; the application leaves it empty.
    struct Options
    {
        CheckingInternet *checking = nullptr;  // when null the screen makes its own from the build
        OrderStart::Connectivity connectivity; // when empty the deep decision of `checking`
        AllocationRefresh::Send send;          // when empty the order start's service call
        std::optional<QString> environment;    // KTREnvironment of the build when not set
    };

    explicit OrderViewController(AppDelegate *app, QObject *parent = nullptr);
    OrderViewController(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~OrderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void prepareForSegue(const QString &identifier, ViewController *destination) override;
    // The request-type sheet for a new request from the bar button when the client may disburse.
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    // The fetch of the scope's group and the search words (the text as it stands now): the ids and
    // keys of the orders listed, the orders read when drawn.
    void fetchOrders();
    // Deletes the downloaded copy of each order made on the device; store errors are ignored.
    void RemoveDuplicates();
    // The table from the fetched orders, one section per order, each made when it is drawn.
    void reloadData();
    // True while the list shows (between its appearance and its disappearance).
    bool isShowing() const { return m_showing; }

    // A segment of the scope control touched: that scope.
    Q_INVOKABLE void segmentClicked(int index);

    // A row tapped: the summary row opens its own order; header and line rows carry no button
    // and open nothing.
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    // "View Details" of a section: the call-report view for a call report, else the order screen.
    Q_INVOKABLE void goToDetails(int section);
    // The new-request bar button (its `tag` is 999): the sheet or the order start.
    Q_INVOKABLE void newOrderButtonClicked(QObject *sender);

    // The offline toolbar's update, proved when asked.
    void updateOrderUIWithReachability(bool prove);

    // What the last order start left for the order screen.
    const std::optional<OrderStart::Context> &orderContext() const { return m_orderContext; }
    OrderStart *orderStart() const { return m_orderStart.get(); }
    // The order shown in a section, or null.
    ManagedObjectPtr orderAtSection(int section) const;
    // Every order listed (read now when not read yet).
    QList<ManagedObjectPtr> orders() const;
    bool isRequestTypeSheetShown() const;

    QString title() const override;
    QString searchPlaceholder() const override;
    QVariantList segmentBadgeNumbers() const;
    // The number last set for a segment of the scope control; 0 when none is recorded.
    uint getBadgeNumberForSegmentAtIndex(int index) const;
    QString globalBaseUrl() const { return m_globalBaseUrl; }
    QString storagePivot() const { return m_storagePivot; }

signals:
    void segmentBadgesChanged();

protected:
    void rebuildResults() override;

private:
    void dropFetchedResults();
    void storeChanged(const StoreChanges &changes);
    // Reads the orders of [first, first + count) that are not read yet, in one query.
    void readOrders(int first, int count) const;
    QList<TableSection> makeSections(int first, int count) const;
    // The scope control's badge numbers, as NvSegmentedControl records them.
    void setBadgeNumber_forSegmentAtIndex(uint number, int index);
    void clearBadges();
    void presentRequestTypeSheet();
    // Runs the order start, then the transition; false while one is running.
    bool startOrder(OrderStart::Path path, const ManagedObjectPtr &subject, const QString &identifier);

    Options m_options;
    std::unique_ptr<OrderStart> m_orderStart;
    std::optional<OrderStart::Context> m_orderContext;
    // What the table shows, section by section: the store ids, the keys of the sections and the
    // orders read so far (null until their section is drawn).
    QList<qint64> m_orderIds;
    QList<QVariant> m_keys;
    mutable QList<ManagedObjectPtr> m_orders;
    bool m_fetched = false;
    // The stored lines of every stored order by its store id, as last read; none once lines change.
    std::optional<QHash<qint64, int>> m_storedLineCounts;

    RequestTypeSheet *m_requestTypeSheet = nullptr;
    QList<uint> m_segmentBadgeNumbers;
    QString m_globalBaseUrl;
    QString m_storagePivot;
};
