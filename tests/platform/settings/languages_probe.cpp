// Prints the preferred languages the app sees under this process's locale settings, one a line.
#include "platform/settings/PreferredLanguages.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const QString &language : PreferredLanguages::system())
        out << language << '\n';
    return 0;
}
