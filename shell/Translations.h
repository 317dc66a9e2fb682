#pragma once

class QCoreApplication;
class QString;

// The French tables of the running application: ours (the screens' texts) and Qt's own (the texts
// of its stock dialogs and fields: the file dialog's buttons, a field's menu), so nothing the rep
// meets stays English under French. Each table is installed into the application and kept by it.
namespace Translations {
// Ours from `table`; false when it cannot be loaded.
bool installOurs(QCoreApplication &app, const QString &table);
// Qt's from its translations folder (Debian's qt6-translations-l10n); false when none is there.
bool installQts(QCoreApplication &app);
} // namespace Translations
