// Prints the preferred languages the app sees under this process's locale settings, one a line;
// with "--app", the language the application speaks under them instead.
#include "platform/settings/PreferredLanguages.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().contains(QStringLiteral("--app"))) {
        out << PreferredLanguages::appLanguage() << '\n';
        return 0;
    }
    for (const QString &language : PreferredLanguages::system())
        out << language << '\n';
    return 0;
}
