#pragma once

// The QML modules of the app's screens, imported as the app's main() imports them (the shell's
// screen registry brings the Reports module itself). Every end-to-end test gets them through
// AppSession.h, in its one source file: each import registers its module once more.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_SyncPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_OrderEntryPlugin)
Q_IMPORT_QML_PLUGIN(Pillbay_ShellPlugin)
