/*
 * Loads translation tables and installs them in the application, which owns each translator as its
 * parent. A translator whose table fails to load is deleted at once.
 */
#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

bool installOurs(QCoreApplication &app, const QString &table)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(table)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool installQts(QCoreApplication &app)
{
    // "qt_fr" brings Qt's base table (the stock buttons' texts); Qt Quick's is a table of its own.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale french(QLocale::French, QLocale::Canada);
    bool base = false;
    for (const QString &table : {QStringLiteral("qt"), QStringLiteral("qtdeclarative")}) {
        auto *translator = new QTranslator(&app);
        // Qt tries the most specific name first, so "qt_fr_CA" comes before "qt_fr".
        if (!translator->load(french, table, QStringLiteral("_"), folder)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        // Only the base table decides the result: with "qtdeclarative" alone, that table stays
        // installed but the answer is false.
        if (table == QLatin1String("qt"))
            base = true;
    }
    return base;
}

} // namespace Translations
