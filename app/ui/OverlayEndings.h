#pragma once

#include <functional>

class Presenter;
class QObject;

// The endings of the progress overlay of every screen but sync.
namespace SharedUi {

// Which texts a screen's endings show: the reports and most screens use the standard ones,
// Home and the HCP detail screen say "No Orders Found!" and "Failed With Error".
enum class OverlayWording { Standard, HomeAndHcpDetail };

// Screens end the overlay this long after their work.
inline constexpr int dismissDelayMs = 400;

void dismiss(Presenter &presenter);
// "Loading Complete!" with the success mark.
void dismissSuccess(Presenter &presenter);
// "No Records Found!" (or "No Orders Found!") with the success mark.
void dismissNoRecords(Presenter &presenter, OverlayWording wording = OverlayWording::Standard);
// "Failed with Error" (or "Failed With Error") with the error mark.
void dismissError(Presenter &presenter, OverlayWording wording = OverlayWording::Standard);

// "Server could not be contacted in this moment. Please try later" with the error mark: a call
// that failed on its way (see serviceCallFailed), never told as "nothing found".
void dismissFailure(Presenter &presenter);
// "The service's identity could not be verified. Please try later" with the error mark: a call
// refused because the service's certificate failed verification or the trust rule (see
// ServiceResponse::certificateFailed), where the screen's message is its own.
void dismissUnverified(Presenter &presenter);

// Runs the ending (plain dismissal by default) after the delay on the context's thread;
// nothing runs when the context is gone by then.
void dismissLater(Presenter &presenter, QObject *context, std::function<void(Presenter &)> ending = {},
                  int delayMs = dismissDelayMs);

} // namespace SharedUi
