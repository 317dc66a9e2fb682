/*
 * Composes the help page as one HTML text and picks the colour and pictures that go with it. build
 * writes a header, then appends the lettered sections that the client's help letters select, with
 * texts and guide link in the page's language. The environment decides the guide's host, the
 * header's marker and the bar's colour. Nothing is kept between calls except the two constant sets
 * of texts.
 */
#include "signin/HelpPage.h"

#include "app/config/BuildSettings.h"

#include <QCoreApplication>

namespace HelpPage {

namespace {

// Filled by position in textsFor. All members are QString, so a changed order still compiles but
// puts texts in the wrong sections.
struct Texts
{
    QString welcome, guideLink, contact, emailMaker, deviceSupport, helpDesk, guideFile;
};

// Only the exact code "fr" selects French; any other value, such as "fr_CA" or an empty text,
// gives English.
const Texts &textsFor(const QString &language)
{
    static const Texts english{
        QStringLiteral("Welcome to the IPAD sampling application HOME page that contains many useful links and "
                       "resources to facilitate the IPAD sampling process:"),
        QStringLiteral("Click here to Access the IPAD user manual"),
        QStringLiteral("To contact us please use one of the links below:"),
        QStringLiteral(
            "Email Brenmoor for questions regarding your samples or application functionality and training:"),
        QStringLiteral("Email Canada, VOV for any questions relating to the IPAD device issues, suggestions or tips:"),
        QStringLiteral("If HELP desk cannot help you with an application issue you may contact the Brenmoor "
                       "application support team:"),
        QStringLiteral("/PBR_Sampling_IPAD_EN.pdf")};
    static const Texts french{
        QStringLiteral("Bienvenue sur la page d'accueil de l'application Brenmoor pour iPad oú vous y trouverez "
                       "plusieurs liens utiles ainsi que des ressources pour faciliter le processus "
                       "d'échantillonnage sur iPad:"),
        QStringLiteral("Veuillez cliquer ici pour accéder le Guide de l'utilisateur"),
        QStringLiteral("Pour nous contacter, veuillez utiliser l'un des liens ci-dessous:"),
        QStringLiteral("courriel à Brenmoor pour les questions concernant vos échantillons ou les fonctions de "
                       "l'application et de la formation:"),
        QStringLiteral("courriel à Canada, VOV pour toutes questions relatives aux problèmes de l'appareil IPAD ou "
                       "pour soumettre vos suggestions ou des conseils:"),
        QStringLiteral("Si le Bureau d'assistance ne peut vous seconder avec un problème d'application Brenmoor, vous "
                       "pouvez contacter l'équipe de support Brenmoor:"),
        QStringLiteral("/PBR_Sampling_IPAD_FR.pdf")};
    return language == QLatin1String("fr") ? french : english;
}

// Ignores case but wants the whole word: "QA" counts, "qa2" does not.
bool isTestEnvironment(const QString &environment)
{
    return environment.toLower() == QLatin1String("qa");
}

QString listItem(const QString &text)
{
    return QStringLiteral("<p><ul><li>%1</li></ul></p>").arg(text);
}

// Both values go into the markup unescaped, and `href` stands between single quotes, so it must
// not contain one. Replacing both in a single call keeps a percent sequence in the address from
// being taken for a place marker.
QString linkItem(const QString &href, const QString &text)
{
    return QStringLiteral("<p><ul><li><a href='%1'>%2</a></li></ul></p>").arg(href, text);
}

QString span(const QString &text)
{
    return QStringLiteral("<span>%1</span>").arg(text);
}

} // namespace

// The mailbox is the client name as given, except for one client whose mailbox has another name.
// No "@" is added here, so the suffix setting has to bring it.
QString clientSupportAddress(const QString &clientName)
{
    const QString mailbox = clientName == QLatin1String("ridadazorizevora") ? QStringLiteral("hornvale") : clientName;
    return mailbox + BuildSettings::instance().supportSuffix;
}

// Clients share one mailbox here, apart from the same exception as in clientSupportAddress.
QString salesSupportAddress(const QString &clientName)
{
    const QString mailbox =
        clientName == QLatin1String("ridadazorizevora") ? QStringLiteral("hornvale") : QStringLiteral("salessupport");
    return mailbox + BuildSettings::instance().supportSuffix;
}

// Version "2.1" in "QA" with "fr" takes the host stored under "qa" and ends in
// "/media/user-guides/v2.1/PBR_Sampling_IPAD_FR.pdf". The slash before the file name belongs to
// guideFile.
QString userGuideUrl(const QString &environment, const QString &version, const QString &language)
{
    const QString env = isTestEnvironment(environment) ? QStringLiteral("qa") : QStringLiteral("www");
    const QString base = QStringLiteral("https://") + BuildSettings::instance().userGuideHosts.value(env)
                         + QStringLiteral("/media/user-guides/");
    return base + QStringLiteral("v") + version + textsFor(language).guideFile;
}

QString includedSections(const QString &helpLetters)
{
    // Null and empty differ: null selects every section, while an empty text selects none and
    // leaves a page with just its header.
    if (helpLetters.isNull())
        return sectionLetters;
    QString included;
    // Walking sectionLetters fixes the page order, whatever the order in `helpLetters`, and a
    // repeated letter there adds nothing. A client with "abcdeijklm" gets no f, g or h.
    for (const QChar letter : sectionLetters) {
        if (helpLetters.contains(letter))
            included += letter;
    }
    return included;
}

QString build(const Inputs &in)
{
    const Texts &t = textsFor(in.language);
    // The header's own words come from the translation table like the screen's other labels.
    const auto word = [](const char *english) {
        // The lookup receives a variable, so the literals are marked with QT_TRANSLATE_NOOP for
        // the extraction tool to find them. Their context must stay "HelpPage" in both places.
        return QCoreApplication::translate("HelpPage", english).toHtmlEscaped();
    };
    const QString marker = in.environment.toUpper() == QLatin1String("QA")
                               ? QStringLiteral("</br></br><span style='font-size:18px;color:#4BA100'>[%1]</span>")
                                     .arg(word(QT_TRANSLATE_NOOP("HelpPage", "QA - Environment")))
                               : QString();
    // All values are replaced in one pass, so a percent sign inside one is not expanded again. The
    // zeros before %4 are literal text: build number "57" shows as "0057".
    const QString header =
        QStringLiteral("<body style='background-color:white;color:#000'><div> <p ><center><span "
                       "style='font-weight:bold;font-size:24px;color:#004050'> %1 %2</span> <span "
                       "style='font-weight:thin;font-size:16px;color:#004050'>&nbsp; &nbsp; %3 00%4 &nbsp; "
                       "&nbsp; </span>%5</center>%6</p></br>")
            .arg(word(QT_TRANSLATE_NOOP("HelpPage", "Version")), in.version,
                 word(QT_TRANSLATE_NOOP("HelpPage", "Build Number")), in.buildNumber, marker, QString());

    const QString client = clientSupportAddress(in.clientName);
    const QString sales = salesSupportAddress(in.clientName);
    // The hash has no order of its own; the order comes from includedSections. A letter without an
    // entry yields an empty fragment, which adds only a space to the page.
    const QHash<QChar, QString> sections = {
        {QLatin1Char('a'), span(t.welcome)},
        {QLatin1Char('b'), linkItem(userGuideUrl(in.environment, in.version, in.language), t.guideLink)},
        {QLatin1Char('c'), span(t.contact)},
        {QLatin1Char('d'), listItem(t.emailMaker)},
        {QLatin1Char('e'), linkItem(QStringLiteral("mailto:") + client, client)},
        {QLatin1Char('f'), listItem(t.deviceSupport)},
        {QLatin1Char('g'), span(t.helpDesk)},
        {QLatin1Char('h'), linkItem(QStringLiteral("mailto:") + sales, sales)},
    };

    QStringList fragments{header};
    for (const QChar letter : includedSections(in.helpLetters))
        fragments << sections.value(letter);
    // Closes the div and body that the header opened, so it has to stay last.
    fragments << QStringLiteral("</div></body>");
    return fragments.join(QLatin1Char(' '));
}

// Green for the test environment and dark teal otherwise, so the bar changes together with the
// header's marker.
QColor barColor(const QString &environment)
{
    return isTestEnvironment(environment) ? QColor::fromRgbF(0.15f, 0.45f, 0.13f, 1)
                                          : QColor::fromRgbF(0, 0.25f, 0.31f, 1);
}

// The name keeps its case: "Brenmoor" gives "logo_Brenmoor_blk.png", and the picture has to be
// named the same way.
QString logoName(const QString &clientName)
{
    return QStringLiteral("logo_%1_blk.png").arg(clientName);
}

QString backgroundAtBuild(Qt::ScreenOrientation orientation)
{
    const bool portrait = orientation == Qt::PortraitOrientation || orientation == Qt::InvertedPortraitOrientation;
    return portrait ? QStringLiteral("Default-Landscape.png") : QStringLiteral("Default-Portrait.png");
}

QString backgroundAfterRotation(Qt::ScreenOrientation orientation)
{
    if (orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation)
        return QStringLiteral("Default-Landscape-.png");
    if (orientation == Qt::PortraitOrientation || orientation == Qt::InvertedPortraitOrientation)
        return QStringLiteral("Default-Portrait-.png");
    // Reached for Qt::PrimaryOrientation, which names no direction; the null text tells the caller
    // that no picture was chosen.
    return QString();
}

} // namespace HelpPage
