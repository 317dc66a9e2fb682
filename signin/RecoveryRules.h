#pragma once

#include <QByteArray>
#include <QString>

// The password-recovery form's decisions, apart from the screen.
namespace RecoveryRules {

// The support mailbox of a client: its name, except "hornvale" for "ridadazorizevora" and
// "sorvane" for "bexton" (compared exactly).
QString supportMailbox(const QString &clientName);
// The mailbox followed by the build's support-address suffix.
QString supportAddress(const QString &clientName);

// All three entries hold text and the e-mail address passes the recovery screen's pattern.
bool entriesAreValid(const QString &firstName, const QString &lastName, const QString &email);

enum class Answer { UserNotFound, EmailSent, Unknown, Error };
// A transport error or a status other than 200 is an error; otherwise the lower-cased text decides,
// "could not be found" first. A body that is not UTF-8 text is an unknown answer.
Answer classifyAnswer(bool transportError, int httpStatus, const QByteArray &body);

} // namespace RecoveryRules
