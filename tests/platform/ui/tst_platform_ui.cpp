/*
 * Runs the TestPlatformUi slots in one process, with standard paths switched to test locations
 * before the application starts.
 */
#include "tst_platform_ui.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pillbay_UiPlugin)

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    TestPlatformUi test;
    return QTest::qExec(&test, argc, argv);
}
