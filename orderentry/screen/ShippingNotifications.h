#pragma once

#include "orderentry/screen/OrderScreenActions.h"
#include "orderentry/screen/OrderScreenModel.h"
#include "platform/ui/Presenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The order screen's shipping notifications (up to three e-mail targets), its repeat options
// (interval and horizon in months) and the tracking link of a shipped order. Functions over the
// screen's state; what the table must redraw goes through OrderScreenActions. UI thread only.
namespace ShippingNotifications {

// The carrier and notification section, and the repeat section with its one row.
constexpr int kSection = OrderSection::Carrier;
constexpr int kRepeatSection = OrderSection::Repeat;
// Target row r (r >= 2) shows entry r - 2; its field is tagged 700 + r.
constexpr int kFirstTargetRow = 2;

// The notification toggle: on, the targets are rebuilt from the HCP's e-mail text (key "email")
// split at ",", the first three of them (as the screen's load takes them); off keeps them. Then kSection is reloaded
// and the table scrolls to its end.
void enableShippingNotification(OrderScreenState &screen, const QVariantMap &hcpDictionary,
                                const OrderScreenActions &actions);
// The HCP's e-mail text split at ",", each piece as it is; none without the key.
QStringList targetsOfHcp(const QVariantMap &hcpDictionary);

// Appends an empty target unless three are there already; false when nothing was added.
bool addNewNotificationTarget(OrderScreenState &screen, const OrderScreenActions &actions);
// The swipe deletion of target row `row` of kSection: every target but the first. False (and
// nothing changes) for the first target, the switch, the add row or a row past the list.
bool removeNotificationTarget(OrderScreenState &screen, int row, const OrderScreenActions &actions);
// An edit of the target field with this tag (702 on): the entry and `shippingNotificationEmail`
// take the text. False for a tag that names no entry (nothing is stored in the list then).
bool targetEdited(OrderScreenState &screen, int tag, const QString &text);

// The targets checked when a signature or a request is accepted. With notifications on: none ->
// alert "Error" / "Not valid method of notification detected"; one that is not an e-mail
// address -> error banner "Error" / "Not valid Email for Shipping Notification"; either gives
// false. Otherwise `shippingNotificationEmail` := the targets joined (joinedTargets) and true.
// With notifications off nothing is checked or changed.
bool acceptNotificationTargets(OrderScreenState &screen, Presenter &presenter, const QString &separator);
// The targets, each trimmed of white space, joined with the separator.
QString joinedTargets(const QStringList &targets, const QString &separator);

// ---- repeat orders

// The horizons offered for an interval: 1 -> 1..6, 2 -> 2, 4, 6, 3 -> 3, 6, 4 -> 4, 5 -> 5,
// 6 -> 6; any other interval (0 among them) -> 0.
QList<qint64> timesButtonArray(qint64 selectedMonths);
// "%d month" for n below 2, else "%d months" (the unit translated).
QString monthsTitle(qint64 months);

// One choice of the interval or horizon sheet: its action (which applies the choice) and whether
// it carries the check mark (it is the current value).
struct RepeatChoice
{
    Presenter::Action action;
    bool checked = false;
};
RepeatChoice createMonthActionButton(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions);
RepeatChoice createTimesActionButton(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions);
// The sheets' choices: 0 to 6 months, and one per entry of the current interval's horizons.
QList<RepeatChoice> monthChoices(OrderScreenState &screen, const OrderScreenActions &actions);
QList<RepeatChoice> timesChoices(OrderScreenState &screen, const OrderScreenActions &actions);

// `selectedMonths` := n, then the first horizon of the new interval is chosen.
void choosingMonth(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions);
// `timesToRepeat` := n; row 0 of the repeat section is reloaded.
void choosingTimes(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions);

// The interval (601) and horizon (604) buttons: a sheet without title or message anchored at the
// button. The state must outlive the sheet (the screen's own state does).
void monthStepper_touchUpInside(OrderScreenState &screen, Presenter &presenter, const OrderScreenActions &actions,
                                const QString &anchor = QString());
void timeStepper_touchUpInside(OrderScreenState &screen, Presenter &presenter, const OrderScreenActions &actions,
                               const QString &anchor = QString());

// ---- the tracking link

// The courier's tracking page for a shipment number: "quickTrackResult.aspx?ship=" with the
// number percent-encoded, on the courier's web host. Invalid when the host is not an http(s) address.
QUrl trackingUrl(const QString &courierHost, const QString &trackingNumber);
// Opens the tracking page of the number kept with the tracking button; false when it cannot be
// opened. The host defaults to the build's courier tracking host.
bool openTrackingUrl(const QString &trackingNumber, Presenter &presenter, const QString &courierHost = QString());

} // namespace ShippingNotifications
