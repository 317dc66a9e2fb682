#pragma once

#include <QString>
#include <QStringList>

// The texts of the sync that the rep sees: the screen's, its download's and its upload's, in the
// screen's translation context. They sit below all three, so the download and the upload take their
// progress texts from here without including the screen; `SyncScreenRules` names them too.
namespace SyncTexts {

// The translation context of every text the sync screen, its download and its upload show.
inline constexpr char translationContext[] = "SyncViewController_iPad";

// The text the rep sees for one of the English sources of `texts()`. A source missing from that
// list would never reach the French table: it is translated all the same and logged as a warning.
QString text(const char *english);
// The English sources of the sync texts, as the translation tables take them.
QStringList texts();

// What the sync overlay calls a download kind ("USER" is "user"), in the rep's language.
QString downloadName(const QString &kind);

} // namespace SyncTexts
