/*
 * Ends the progress overlay through the presenter, either plainly or with a mark and a translated
 * text. The endings taking only a presenter can be passed as they are to dismissLater, which runs
 * one after a delay; those with a wording need a lambda around them.
 */
#include "app/ui/OverlayEndings.h"

#include "app/ui/UiTexts.h"
#include "platform/ui/Presenter.h"

#include <QTimer>

namespace SharedUi {

void dismiss(Presenter &presenter)
{
    presenter.dismissProgress();
}

void dismissSuccess(Presenter &presenter)
{
    presenter.endProgress(Presenter::Ending::Success, uiText(QT_TRANSLATE_NOOP("SharedUi", "Loading Complete!")));
}

void dismissNoRecords(Presenter &presenter, OverlayWording wording)
{
    // Both literals are marked where they stand so that the translation tools find them; the
    // chosen one is the lookup key, so its spelling must match the translation files.
    const char *text = wording == OverlayWording::HomeAndHcpDetail ? QT_TRANSLATE_NOOP("SharedUi", "No Orders Found!")
                                                                   : QT_TRANSLATE_NOOP("SharedUi", "No Records Found!");
    presenter.endProgress(Presenter::Ending::Success, uiText(text));
}

void dismissError(Presenter &presenter, OverlayWording wording)
{
    const char *text = wording == OverlayWording::HomeAndHcpDetail ? QT_TRANSLATE_NOOP("SharedUi", "Failed With Error")
                                                                   : QT_TRANSLATE_NOOP("SharedUi", "Failed with Error");
    presenter.endProgress(Presenter::Ending::Error, uiText(text));
}

void dismissFailure(Presenter &presenter)
{
    presenter.endProgress(
        Presenter::Ending::Error,
        uiText(QT_TRANSLATE_NOOP("SharedUi", "Server could not be contacted in this moment. Please try later")));
}

void dismissUnverified(Presenter &presenter)
{
    presenter.endProgress(
        Presenter::Ending::Error,
        uiText(QT_TRANSLATE_NOOP("SharedUi", "The service's identity could not be verified. Please try later")));
}

void dismissLater(Presenter &presenter, QObject *context, std::function<void(Presenter &)> ending, int delayMs)
{
    if (!context)
        return;
    // The timer would otherwise call an empty function, which throws.
    if (!ending)
        ending = dismiss;
    // The timer is dropped with the context, not with the presenter, so the presenter must live at
    // least as long as the context.
    Presenter *target = &presenter;
    QTimer::singleShot(delayMs, context, [target, ending = std::move(ending)] { ending(*target); });
}

} // namespace SharedUi
