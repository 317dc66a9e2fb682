#pragma once

#include <QString>

namespace SharedUi {

// The two e-mail rules: the recovery screen matches the whole text as typed; the order screen
// refuses an empty text, trims spaces and tabs at both ends and ignores case.
enum class EmailRule { Recovery, OrderScreen };

bool validateEmailWithString(const QString &text, EmailRule rule = EmailRule::Recovery);

} // namespace SharedUi
