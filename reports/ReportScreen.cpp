/*
 * Runs a report screen around its service call: it keeps what the screen shows meanwhile (loading
 * text, offline cloud, failure text) and closes the overlay when the call ends. openWhenOnline
 * stores itself as the retry, asks for connectivity and only then runs the subclass's fetch, whose
 * answer is closed through endWithRecords, endWithOutcome or showFailure. The state setters signal
 * only on a real change. Once viewWillDisappear has run the overlay endings are skipped, while the
 * screen's own state is still updated.
 */
#include "reports/ReportScreen.h"

#include "app/AppDelegate.h"
#include "app/net/ServiceRequest.h"
#include "app/ui/OverlayEndings.h"
#include "app/ui/ScreenScaffold.h"
#include "app/ui/UiTexts.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableModel.h"

#include <QHash>

ReportScreen::ReportScreen(AppDelegate *app, Options options, QObject *parent)
    : ViewController(app, parent), m_table(new TableModel(this))
{
    m_scaffold = new ScreenScaffold(this, options.checking);
    // Without an app the sender and the connectivity check stay empty, so a subclass must not open
    // its report then.
    if (!app)
        return;
    m_send = options.send ? std::move(options.send) : ReportService::sender(app->defaults());
    m_connectivity = ReportService::connectivityOf(m_scaffold->checking());
}

ReportScreen::~ReportScreen() = default;

QString ReportScreen::menuTitle() const
{
    return tr("Reports");
}

QString ReportScreen::retryTitle() const
{
    return tr("Try Again");
}

void ReportScreen::showFailure()
{
    const QString text = SharedUi::uiText(
        QT_TRANSLATE_NOOP("SharedUi", "Server could not be contacted in this moment. Please try later"));
    if (m_failureText == text)
        return;
    m_failureText = text;
    emit failureChanged();
}

void ReportScreen::retry()
{
    if (!m_retry || m_loading)
        return;
    // Clearing first matters: showFailure stays silent when the text is unchanged, so a second
    // failure would otherwise not be signalled.
    if (!m_failureText.isEmpty()) {
        m_failureText.clear();
        emit failureChanged();
    }
    // A copy: the opening it runs sets the retry anew.
    const std::function<void()> again = m_retry;
    again();
}

void ReportScreen::showMenu()
{
    performSegueWithIdentifier(QStringLiteral("unwindToMenuSegue"));
}

Presenter *ReportScreen::screenPresenter() const
{
    return presenter();
}

void ReportScreen::setNoCloud(bool shown)
{
    if (m_noCloud == shown)
        return;
    m_noCloud = shown;
    emit showsNoCloudChanged();
}

void ReportScreen::setLoading(bool loading, const QString &text)
{
    // Text passed along with false is dropped, so two stops in a row compare equal and signal
    // once.
    const QString shown = loading ? (text.isEmpty() ? tr("Loading...") : text) : QString();
    if (m_loading == loading && m_loadingText == shown)
        return;
    m_loading = loading;
    m_loadingText = shown;
    emit loadingChanged();
}

void ReportScreen::viewWillAppear()
{
    m_left = false;
}

void ReportScreen::viewWillDisappear()
{
    m_left = true;
}

bool ReportScreen::isShowing() const
{
    return !m_left;
}

void ReportScreen::endWithOutcome(const ServiceResponse &response, bool any)
{
    if (serviceCallFailed(response)) {
        showFailure();
        return;
    }
    Presenter *p = presenter();
    if (!p || !isShowing())
        return;
    if (response.outcome == ServiceOutcome::EndedSession)
        SharedUi::dismiss(*p);
    else
        endWithRecords(any);
}

void ReportScreen::endWithRecords(bool any)
{
    if (Presenter *p = presenter(); p && isShowing()) {
        if (any)
            SharedUi::dismissSuccess(*p);
        else
            SharedUi::dismissNoRecords(*p);
    }
}

void ReportScreen::openWhenOnline(const QString &loadingText, std::function<void()> fetch)
{
    // Stored before the std::move below empties fetch; the retry keeps its own copy.
    setRetry([this, loadingText, fetch] { openWhenOnline(loadingText, fetch); });
    setLoading(true, loadingText);
    m_connectivity(this, [this, fetch = std::move(fetch)](bool online) {
        if (!online) {
            setNoCloud(true);
            setLoading(false);
            return;
        }
        fetch();
    });
}

QList<std::pair<QString, QList<QVariantMap>>> ReportScreen::groupByName(const QList<QVariantMap> &rows,
                                                                        const QString &key)
{
    QList<std::pair<QString, QList<QVariantMap>>> sections;
    QHash<QString, qsizetype> index;
    for (const QVariantMap &row : rows) {
        const QString name = row.value(key).toString();
        auto found = index.constFind(name);
        // index holds positions in sections, which stay valid because sections only grows at its
        // end. Rows named East, West, East give East with two rows and West with one; a row
        // without the key goes under the empty name.
        if (found == index.constEnd()) {
            found = index.insert(name, sections.size());
            sections.append({name, {}});
        }
        sections[*found].second.append(row);
    }
    return sections;
}
