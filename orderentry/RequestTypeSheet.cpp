/*
 * Routes the sheet's three buttons into one handler, which frees the sheet for the next tap,
 * stores the mode and then runs the caller's step.
 */
#include "orderentry/RequestTypeSheet.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "orderentry/OrderInProgress.h"
#include "platform/ui/Presenter.h"

#include <QPointer>

#include <optional>

RequestTypeSheet::RequestTypeSheet(ViewController *screen) : QObject(screen), m_screen(screen) {}

void RequestTypeSheet::present(const QString &title, std::function<void()> chosen)
{
    Presenter *presenter = m_screen->presenter();
    if (!presenter || m_shown)
        return;
    m_shown = true;
    // The handler may run after the screen has deleted this object; the guarded pointer then reads
    // null.
    QPointer<RequestTypeSheet> self(this);
    auto chose = [self, chosen](std::optional<QString> mode) {
        if (!self)
            return;
        self->m_shown = false;
        AppDelegate *app = self->m_screen->app();
        if (!mode || !app)
            return;
        // Set before `chosen` runs, so that step already sees the mode. A null text means
        // Delivery; no value means Cancel and leaves the mode alone.
        app->setGlobalMode(*mode);
        if (chosen)
            chosen();
    };
    // Without an anchor the sheet is centred on the screen, in either orientation.
    presenter->presentActionSheet(
        title, tr("Please click to select request type."),
        {{tr("Delivery"), Presenter::ActionStyle::Default, [chose] { chose(QString()); }},
         {tr("Disbursement"), Presenter::ActionStyle::Default, [chose] { chose(OrderInProgress::kDisbursement); }},
         {tr("Cancel"), Presenter::ActionStyle::Cancel, [chose] { chose(std::nullopt); }}});
}
