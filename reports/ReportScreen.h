#pragma once

#include "app/ViewController.h"
#include "platform/ui/TableModel.h"
#include "reports/ReportService.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class CheckingInternet;
class ScreenScaffold;

// What the four report screens share: the title, the table of sections, the faint cloud shown
// while offline, the service and the connectivity decision, and the ending of the overlay.
class ReportScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(bool showsNoCloud READ showsNoCloud NOTIFY showsNoCloudChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // What the screen says while it waits for the service, shown in the screen itself so that
    // the way back to the menu stays in reach.
    Q_PROPERTY(QString loadingText READ shownLoadingText NOTIFY loadingChanged)
    Q_PROPERTY(QString menuTitle READ menuTitle CONSTANT)
    // A call that failed on its way, told in the screen until the rep tries again: never a blank
    // page that reads as a report without records. Empty when none.
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)

public:
    struct Options
    {
        CheckingInternet *checking = nullptr; // when null the screen makes its own from the build
        ReportService::Send send;             // when empty serviceRequest on the base URL
    };

    ReportScreen(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~ReportScreen() override;

    virtual QString title() const = 0;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    TableModel *table() const { return m_table; }
    bool showsNoCloud() const { return m_noCloud; }
    bool isLoading() const { return m_loading; }
    QString shownLoadingText() const { return m_loading ? m_loadingText : QString(); }
    QString menuTitle() const;
    QString failureText() const { return m_failureText; }
    QString retryTitle() const;

    // The reports menu again (the unwind to the menu).
    Q_INVOKABLE void showMenu();
    // "Try Again" under a failure: the report is asked for once more.
    Q_INVOKABLE void retry();

    // Rows grouped by the text of `key`, one section per distinct name in the order the names
    // come, each section titled with its name in upper case.
    static QList<std::pair<QString, QList<QVariantMap>>> groupByName(const QList<QVariantMap> &rows,
                                                                     const QString &key);

signals:
    void showsNoCloudChanged();
    void loadingChanged();
    void failureChanged();

protected:
    Presenter *screenPresenter() const;
    void setNoCloud(bool shown);
    void setLoading(bool loading, const QString &text = QString());
    // "Loading Complete!" when there is a row, else "No Records Found!".
    void endWithRecords(bool any);
    // The ending of a call: the failure in the screen when it failed on its way, nothing more after
    // an ended session (its alert says it), else endWithRecords.
    void endWithOutcome(const ServiceResponse &response, bool any);
    // The screen says the service could not be reached, with its way to try again.
    void showFailure();
    // What "Try Again" does: the screen's opening once more (openWhenOnline sets it).
    void setRetry(std::function<void()> again) { m_retry = std::move(again); }
    // Whether the screen still shows (its endings and alerts are for it alone).
    bool isShowing() const;
    // The opening of a report fetched only online: offline the faint cloud and no request; online
    // the screen says `loadingText` while it waits, then `fetch`. retry opens it the same way.
    void openWhenOnline(const QString &loadingText, std::function<void()> fetch);
    ReportService::Send m_send;
    ReportService::Connectivity m_connectivity;
    TableModel *m_table;
    QString m_globalBaseUrl;

private:
    ScreenScaffold *m_scaffold = nullptr;
    bool m_noCloud = false;
    bool m_loading = false;
    QString m_loadingText;
    QString m_failureText;
    std::function<void()> m_retry;
    bool m_left = false;
};
