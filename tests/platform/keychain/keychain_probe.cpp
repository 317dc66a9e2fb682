// Writes and reads back one secret through SecretStore, then prints what it saw:
//   keychain_probe SERVICE SECRET  ->  "available=0|1" and "read=<secret or nothing>"
#include "platform/keychain/SecretStore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    SecretStore::write(args.at(1), args.at(2).toUtf8());
    const auto back = SecretStore::read(args.at(1));
    QTextStream out(stdout);
    out << "available=" << (SecretStore::isAvailable() ? 1 : 0) << '\n';
    out << "read=" << (back ? QString::fromUtf8(*back) : QStringLiteral("<none>")) << '\n';
    if (SecretStore::isAvailable())
        SecretStore::remove(args.at(1));
    return 0;
}
