#pragma once

#include "app/ViewController.h"
#include "platform/ui/TableModel.h"
#include "reports/ReportService.h"
#include "reports/ReportsViewTag.h"

#include <QStringList>

class CheckingInternet;
class ScreenScaffold;

// The sliding menu's first top view: "SELECT REPORT". Each time it is about to appear it sends the
// rep back to the menu (the menu is revealed). While it exists a reachability change clears the
// working-offline flag before its toolbar is updated.
class selectReport : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString lbl_selectReport READ lbl_selectReport NOTIFY loaded)

public:
    selectReport(AppDelegate *app, CheckingInternet *checking, QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear() override;
    // "unwindToMenuSegue" with this screen as sender: the menu is revealed.
    void updateReportsView();
    void updateSelectUIWithReachability(bool prove);

    QString lbl_selectReport() const { return m_label; }

signals:
    void loaded();
    void unwindToMenuSegue(ViewController *sender);

private:
    ScreenScaffold *m_scaffold = nullptr;
    QString m_label;
};

// The Reports tab: a sliding-menu container whose menu, a table of the four reports, lies under a
// top view (the "SELECT REPORT" placeholder, or a report once one is chosen) that slides aside to
// reveal it. Choosing a row opens its report (each report meets the offline state itself);
// offline it also says the reports need the internet. The container runs the placeholder's
// lifecycle with its own and shows the placeholder's offline toolbar.
class NvMenuViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(selectReport *topView READ topView CONSTANT)
    // The top view is slid aside and the menu shows.
    Q_PROPERTY(bool menuRevealed READ menuRevealed NOTIFY menuRevealedChanged)

public:
    enum Tag {
        TitleLabel = ReportsViewTag::MenuTitle,
        DescriptionLabel = ReportsViewTag::MenuDescription,
        ImageView = ReportsViewTag::MenuImage
    };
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
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

    // The cell identifier of each row, which is also the transition to its report.
    static QStringList cellIdentifiers();
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    // The action of "unwindToMenuSegue": the menu is revealed.
    void unwindToMenuViewController(ViewController *sender);

    TableModel *table() const { return m_table; }
    QString title() const;
    selectReport *topView() const { return m_selectReport; }
    bool menuRevealed() const { return m_menuRevealed; }

signals:
    void menuRevealedChanged();

private:
    void setMenuRevealed(bool revealed);

    ReportService::Connectivity m_connectivity;
    ScreenScaffold *m_scaffold = nullptr;
    selectReport *m_selectReport = nullptr;
    TableModel *m_table;
    bool m_menuRevealed = false;
};
