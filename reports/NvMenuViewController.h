#pragma once

#include "app/ViewController.h"
#include "platform/ui/TableModel.h"
#include "reports/ReportService.h"

#include <QStringList>

#include <memory>

class CheckingInternet;
class OfflineToolbar;

// The Reports tab's menu: a table of the four reports. Choosing a row opens its report (each report
// meets the offline state itself); offline it also says the reports need the internet.
class NvMenuViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool offlineToolbarHidden READ offlineToolbarHidden NOTIFY toolbarChanged)

public:
    enum Tag { TitleLabel = 8001, DescriptionLabel = 8002, ImageView = 8003 };
    static constexpr int kRowHeight = 106;
    static constexpr int kHeaderHeight = 65;
    inline static const QString kUnwindToMenuSegue = QStringLiteral("unwindToMenuSegue");
    inline static const QString kRefreshListNotification = QStringLiteral("RefreshList");

    struct Options
    {
        CheckingInternet *checking = nullptr;
    };

    explicit NvMenuViewController(AppDelegate *app, QObject *parent = nullptr);
    NvMenuViewController(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~NvMenuViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;

    // The cell identifier of each row, which is also the transition to its report.
    static QStringList cellIdentifiers();
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);

    TableModel *table() const { return m_table; }
    QString title() const;
    bool offlineToolbarHidden() const;

signals:
    void toolbarChanged();

private:
    ReportService::Connectivity m_connectivity;
    CheckingInternet *m_checking = nullptr;
    std::unique_ptr<CheckingInternet> m_ownedChecking;
    OfflineToolbar *m_toolbar = nullptr;
    TableModel *m_table;
};
