#pragma once

#include "app/ViewController.h"

#include "browse/HcpHistory.h"
#include "orderentry/OrderStart.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class CheckingInternet;
class ManagedObjectContext;
class RequestTypeSheet;
class ScreenScaffold;

// One HCP: name, communication and address, its order history and, when the client shows them,
// its online orders, each loaded from the service when its placeholder row is touched (behind
// the progress overlay; the UI thread never waits). Starts a request for this HCP through the
// draft guard and, for a client that disburses, the request-type sheet. UI thread only.
class HcpDetailController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString newRequestTitle READ newRequestTitle CONSTANT)
    Q_PROPERTY(QString additionalDetailsTitle READ additionalDetailsTitle CONSTANT)
    Q_PROPERTY(QColor navBarColor READ navBarColor NOTIFY navBarChanged)

public:
    inline static const QString kAdditionalDetailsSegue = QStringLiteral("_additionalhcp");
    inline static const QString kCreateOrderSegue = QStringLiteral("_createOrderFromHcp");

    using Connectivity = std::function<void(QObject *context, std::function<void(bool reachable)>)>;
    using Clock = std::function<QDateTime()>;

    // What tests replace; the application leaves it empty.
    struct Options
    {
        CheckingInternet *checking = nullptr;       // when null the screen makes its own from the build
        Connectivity connectivity;                  // the histories' check; when empty `checking` unproved
        OrderStart::Connectivity orderConnectivity; // the order start's; when empty `checking` proved
        AllocationRefresh::Send send;               // when empty serviceRequest on "KTR_globalBaseUrl"
        Clock clock;                                // when empty the system clock
        std::optional<QString> environment;         // KTREnvironment of the build when not set
    };

    explicit HcpDetailController(AppDelegate *app, QObject *parent = nullptr);
    HcpDetailController(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~HcpDetailController() override;

    // Set by the HCP list before the screen loads.
    void setMoDATAHCP(const ManagedObjectPtr &hcp) { m_hcp = hcp; }
    ManagedObjectPtr moDATAHCP() const { return m_hcp; }
    void setCurrentHCPINFO(const QStringList &info) { m_currentHCPINFO = info; }
    QStringList currentHCPINFO() const { return m_currentHCPINFO; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    void prepareForSegue(const QString &identifier, ViewController *destination) override;

    // 5 when the client shows online orders, else 4.
    int numberOfSections() const;
    // A placeholder row loads its history; other rows do nothing.
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    // The new-request control: the guard, then the sheet or the order start.
    Q_INVOKABLE void newRequestClicked(QObject *sender = nullptr);
    Q_INVOKABLE void additionalDetailsClicked();

    // Loads a history; `done` gets how the load ended. False when one is loading already or the
    // history has its rows.
    bool retrieveHistory(HcpHistory::Kind kind, std::function<void(HcpHistory::End)> done = {});
    // The number of rows a history has loaded; 0 before any.
    int retrievedCount(HcpHistory::Kind kind) const;
    bool isLoading(HcpHistory::Kind kind) const;
    QList<HcpHistory::Row> historyRows(HcpHistory::Kind kind) const;

    // Badges the Sync tab with the pending orders (OFFLINE, ERROR) when there are any.
    void getTotalUnSync();

    const std::optional<OrderStart::Context> &orderContext() const { return m_orderContext; }
    OrderStart *orderStart() const { return m_orderStart.get(); }
    bool isRequestTypeSheetShown() const;
    QString globalBaseUrl() const { return m_globalBaseUrl; }

    TableModel *table() const { return m_table; }
    QString title() const;
    QString backTitle() const;
    QString newRequestTitle() const;
    QString additionalDetailsTitle() const;
    QColor navBarColor() const { return m_navBarColor; }

signals:
    void navBarChanged();

private:
    struct History
    {
        QList<HcpHistory::Row> rows;
        int retrieved = 0;
        bool loading = false;
    };
    History &history(HcpHistory::Kind kind);
    const History &history(HcpHistory::Kind kind) const;
    void loadFromRow(HcpHistory::Kind kind);
    // The history's single row: its placeholder, or the same saying it loads.
    void showPlaceholder(HcpHistory::Kind kind, bool loading);
    // The rows of an answer into the table, replacing the placeholder; false when it has none.
    bool insertRows(HcpHistory::Kind kind, const QByteArray &body);
    void presentRequestTypeSheet();
    bool startOrder();
    void setTabBarHidden(bool hidden);

    QPointer<AppDelegate> m_app;
    Options m_options;
    ManagedObjectContext *m_managedObjectContext = nullptr;
    ScreenScaffold *m_scaffold = nullptr;
    TableModel *m_table = nullptr;
    std::unique_ptr<OrderStart> m_orderStart;
    std::optional<OrderStart::Context> m_orderContext;
    ManagedObjectPtr m_hcp;
    QStringList m_currentHCPINFO;
    History m_orders;
    History m_onlineOrders;
    QColor m_navBarColor;
    QString m_globalBaseUrl;
    RequestTypeSheet *m_requestTypeSheet = nullptr;
};
