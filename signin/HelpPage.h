#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <Qt>

// The help page's HTML, built from the client's help letters, the bundle and the language.
namespace HelpPage {

struct Inputs
{
    QString helpLetters; // `globalClientHomePage`; null includes every section
    QString clientName;  // `globalClientName`
    QString version;     // short version text
    QString buildNumber;
    QString environment; // `KTREnvironment`
    QString language;    // first two letters of the first preferred language
};

// The section letters in page order.
inline const QString sectionLetters = QStringLiteral("abcdefgh");

QString clientSupportAddress(const QString &clientName);
QString salesSupportAddress(const QString &clientName);
// The user guide for the environment and language: base, "v", version, file.
QString userGuideUrl(const QString &environment, const QString &version, const QString &language);
// The letters of the sections that show, in page order.
QString includedSections(const QString &helpLetters);
QString build(const Inputs &inputs);

// The bar along the top of the page, by environment.
QColor barColor(const QString &environment);
// "logo_" + client name as set + "_blk.png".
QString logoName(const QString &clientName);
// The background picture when the page is built, and after a rotation (null: unchanged).
QString backgroundAtBuild(Qt::ScreenOrientation orientation);
QString backgroundAfterRotation(Qt::ScreenOrientation orientation);

} // namespace HelpPage
