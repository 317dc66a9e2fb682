#pragma once

#include <QString>

// The remembered credentials in the credential item "KTR_Utilities". The session cookie in the
// item's comment always survives these operations.
namespace CredentialItem {

// The enciphered user name (account) and the enciphered password (value data), as texts.
QString account();
QString passwordText();
// Reset, then service, account and value data, in this order.
void storeRemembered(const QString &encipheredUserName, const QString &encipheredPassword);
// Empties the account and the password; the cookie stays.
void forgetRemembered();
// Empties the password only.
void forgetPassword();

} // namespace CredentialItem
