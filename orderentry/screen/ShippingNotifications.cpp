/*
 * Keeps the shipping notification targets, the repeat order choice and the courier tracking link
 * of the order screen. The functions change the OrderScreenState passed in and then ask for the
 * affected rows through OrderScreenActions, so the state has to be written before the reload call.
 * Targets are collected and edited as typed; only acceptNotificationTargets validates them and
 * joins them into shippingNotificationEmail. For repeat orders the chosen interval decides which
 * repeat counts are offered, so choosing an interval also resets the count.
 */
#include "orderentry/screen/ShippingNotifications.h"

#include "app/config/BuildSettings.h"
#include "app/ui/EmailValidation.h"
#include "app/ui/Messages.h"
#include "orderentry/OrderEntryLog.h"
#include "orderentry/screen/OrderDetailTexts.h"

#include <QCoreApplication>

namespace ShippingNotifications {

using OrderDetailTexts::localized;

namespace {

// Index of the list entry that a target row shows, or -1 when the row shows none.
qsizetype entryOfRow(const OrderScreenState &screen, int row)
{
    // Rows ahead of the first target give a negative index and rows past the list one that is too
    // large; both become -1, so callers need a single test.
    const qsizetype index = qsizetype(row) - kFirstTargetRow;
    return index >= 0 && index < screen.targetNotificationList.size() ? index : -1;
}
} // namespace

QStringList targetsOfHcp(const QVariantMap &hcpDictionary)
{
    const QVariant email = hcpDictionary.value(QStringLiteral("email"));
    if (!email.isValid() || email.isNull())
        return {};
    // Spaces around the commas survive: "a, b" gives "a" and " b", and joinedTargets trims them
    // later. An email that is present but empty gives one empty target, not an empty list.
    return email.toString().split(QLatin1Char(','));
}

void enableShippingNotification(OrderScreenState &screen, const QVariantMap &hcpDictionary,
                                const OrderScreenActions &actions)
{
    // This flips the setting instead of taking a value, so it must run once per user action.
    // Switching on rebuilds the targets from the dictionary and drops earlier edits; switching off
    // leaves the list as it is.
    screen.isShippingNotificationEnabled = !screen.isShippingNotificationEnabled;
    if (screen.isShippingNotificationEnabled) {
        // As at load: the section shows three targets, and a target not shown is never sent.
        screen.targetNotificationList = targetsOfHcp(hcpDictionary).mid(0, OrderScreenModel::kMaxNotificationTargets);
    }
    OrderScreenActions::call(actions.reloadSection, kSection);
    OrderScreenActions::call(actions.scrollingToBottom);
}

bool addNewNotificationTarget(OrderScreenState &screen, const OrderScreenActions &actions)
{
    // The limit is checked before appending, so a refused call changes nothing and asks for no
    // reload.
    if (screen.targetNotificationList.size() >= OrderScreenModel::kMaxNotificationTargets)
        return false;
    // The new target starts as an empty entry and gets its text through targetEdited.
    screen.targetNotificationList.append(QString());
    OrderScreenActions::call(actions.reloadSection, kSection);
    return true;
}

bool removeNotificationTarget(OrderScreenState &screen, int row, const OrderScreenActions &actions)
{
    const qsizetype index = entryOfRow(screen, row);
    // The first target is never swiped away.
    if (index < 1)
        return false;
    screen.targetNotificationList.removeAt(index);
    OrderScreenActions::call(actions.reloadSection, kSection);
    return true;
}

bool targetEdited(OrderScreenState &screen, int tag, const QString &text)
{
    // The field's tag is 700 plus its table row, not its list index; entryOfRow then takes off the
    // rows ahead of the first target.
    const qsizetype index = entryOfRow(screen, tag - 700);
    if (index < 0)
        return false;
    // Until the targets are accepted this holds just the last edited one;
    // acceptNotificationTargets replaces it with the joined list.
    screen.shippingNotificationEmail = text;
    screen.targetNotificationList[index] = text;
    return true;
}

QString joinedTargets(const QStringList &targets, const QString &separator)
{
    // With ";" as separator, " a" and "b " become "a;b". Empty targets are not dropped, so "a" and
    // "" give "a;".
    QStringList trimmed;
    trimmed.reserve(targets.size());
    for (const QString &target : targets)
        trimmed << target.trimmed();
    return trimmed.join(separator);
}

bool acceptNotificationTargets(OrderScreenState &screen, Presenter &presenter, const QString &separator)
{
    // With notifications off nothing is checked and shippingNotificationEmail keeps its value.
    if (!screen.isShippingNotificationEnabled)
        return true;
    if (screen.targetNotificationList.isEmpty()) {
        SharedUi::basicMessage(presenter, localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "Not valid method of notification detected")),
                               localized(QT_TRANSLATE_NOOP("OrderDetail", "OK")));
        return false;
    }
    for (const QString &target : std::as_const(screen.targetNotificationList)) {
        // The check sees the target as typed, before any trimming. The first failure ends the
        // loop, so one banner appears however many targets are wrong, and the joined text is not
        // written.
        if (!SharedUi::validateEmailWithString(target, SharedUi::EmailRule::OrderScreen)) {
            presenter.showBanner(
                localized(QT_TRANSLATE_NOOP("OrderDetail", "Error")),
                localized(QT_TRANSLATE_NOOP("OrderDetail", "Not valid Email for Shipping Notification")),
                Presenter::BannerType::Error, 3000);
            return false;
        }
    }
    screen.shippingNotificationEmail = joinedTargets(screen.targetNotificationList, separator);
    return true;
}

// ---- repeat orders

QList<qint64> timesButtonArray(qint64 selectedMonths)
{
    // The counts are the multiples of the interval up to 6, so 4, 5 and 6 offer only themselves.
    // Any other interval, 0 included, gives a single 0; the list is never empty, which
    // choosingMonth relies on when it takes the first entry.
    switch (selectedMonths) {
    case 1:
        return {1, 2, 3, 4, 5, 6};
    case 2:
        return {2, 4, 6};
    case 3:
        return {3, 6};
    case 4:
    case 5:
    case 6:
        return {selectedMonths};
    default:
        return {0};
    }
}

QString monthsTitle(qint64 months)
{
    // Both 0 and 1 take the singular.
    const QString unit = months < 2 ? localized(QT_TRANSLATE_NOOP("OrderDetail", "month"))
                                    : localized(QT_TRANSLATE_NOOP("OrderDetail", "months"));
    return QStringLiteral("%1 %2").arg(months).arg(unit);
}

RepeatChoice createMonthActionButton(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions)
{
    // The handler runs when the user picks an entry and keeps only a pointer, so the screen state
    // must outlive the sheet; the actions are copied into it.
    OrderScreenState *target = &screen;
    return {{monthsTitle(months), Presenter::ActionStyle::Default,
             [target, months, actions] { choosingMonth(*target, months, actions); }},
            months == screen.selectedMonths};
}

RepeatChoice createTimesActionButton(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions)
{
    OrderScreenState *target = &screen;
    // Unlike the interval button, this one changes only the repeat count, and its check mark
    // compares with timesToRepeat.
    return {{monthsTitle(months), Presenter::ActionStyle::Default,
             [target, months, actions] { choosingTimes(*target, months, actions); }},
            months == screen.timesToRepeat};
}

QList<RepeatChoice> monthChoices(OrderScreenState &screen, const OrderScreenActions &actions)
{
    QList<RepeatChoice> choices;
    // 0 is offered beside 1 to 6 and leaves 0 as the only repeat count.
    for (qint64 months = 0; months <= 6; ++months)
        choices << createMonthActionButton(screen, months, actions);
    return choices;
}

QList<RepeatChoice> timesChoices(OrderScreenState &screen, const OrderScreenActions &actions)
{
    QList<RepeatChoice> choices;
    // The counts follow the interval selected at this moment, so the list has to be built anew
    // after the interval changes.
    for (qint64 months : timesButtonArray(screen.selectedMonths))
        choices << createTimesActionButton(screen, months, actions);
    return choices;
}

void choosingMonth(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions)
{
    // The old count may not be offered for the new interval, so it restarts at the first one:
    // going from 1 month with 5 to 3 months gives 3. Setting the interval first lets the reload in
    // choosingTimes show both new values.
    screen.selectedMonths = months;
    choosingTimes(screen, timesButtonArray(months).constFirst(), actions);
}

void choosingTimes(OrderScreenState &screen, qint64 months, const OrderScreenActions &actions)
{
    screen.timesToRepeat = months;
    OrderScreenActions::call(actions.reloadRows, kRepeatSection, QList<int>{0});
}

namespace {
QList<Presenter::Action> sheetActions(const QList<RepeatChoice> &choices)
{
    QList<Presenter::Action> sheet;
    // The current choice carries its check mark to the sheet.
    for (const RepeatChoice &choice : choices) {
        Presenter::Action action = choice.action;
        action.checked = choice.checked;
        sheet << action;
    }
    return sheet;
}
} // namespace

void monthStepper_touchUpInside(OrderScreenState &screen, Presenter &presenter, const OrderScreenActions &actions,
                                const QString &anchor)
{
    // The choices are built each time the sheet opens, so the check mark matches the current
    // state.
    presenter.presentActionSheet(QString(), QString(), sheetActions(monthChoices(screen, actions)), anchor);
}

void timeStepper_touchUpInside(OrderScreenState &screen, Presenter &presenter, const OrderScreenActions &actions,
                               const QString &anchor)
{
    presenter.presentActionSheet(QString(), QString(), sheetActions(timesChoices(screen, actions)), anchor);
}

// ---- the tracking link

QUrl trackingUrl(const QString &courierHost, const QString &trackingNumber)
{
    QUrl url(courierHost, QUrl::StrictMode);
    // A host given without a scheme parses as a path with an empty host and is turned away here,
    // as are schemes other than http and https. The empty URL returned is invalid, which
    // openTrackingUrl tests.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    // A path in the configured host is kept: "/track" becomes "/track/quickTrackResult.aspx", and
    // an empty path becomes "/quickTrackResult.aspx".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("quickTrackResult.aspx"));
    // Every reserved character of the number is encoded, so it stays one value of "ship".
    url.setQuery(QStringLiteral("ship=") + QString::fromLatin1(QUrl::toPercentEncoding(trackingNumber)),
                 QUrl::StrictMode);
    return url;
}

bool openTrackingUrl(const QString &trackingNumber, Presenter &presenter, const QString &courierHost)
{
    qCInfo(lcOrderEntry).noquote() << QStringLiteral("My passed-thru data was: %1").arg(trackingNumber);
    // The host passed in wins; the one from the build settings is used only when it is empty.
    const QUrl url = trackingUrl(courierHost.isEmpty() ? BuildSettings::instance().courierTrackingHost : courierHost,
                                 trackingNumber);
    if (!url.isValid())
        return false;
    return presenter.openUrl(url);
}

} // namespace ShippingNotifications
