/*
 * Builds the help screen's HTML, logo, background and bar colour from the client's settings, the
 * bundle values and the preferred language, and hands link and button presses to the presenter as
 * URLs. viewWillAppear() rebuilds everything through configureUI(), so the page follows settings
 * that changed while the screen was away. A build also sets m_isFirstCall, which the next finished
 * load clears; that is how the back button tells the help page from a page opened after it. The
 * properties share the one signal pageChanged(), so it is emitted after the fields are set.
 */
#include "signin/HelpViewController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "app/config/BuildSettings.h"
#include "app/ui/ScreenScaffold.h"
#include "platform/settings/PreferredLanguages.h"
#include "platform/ui/Presenter.h"
#include "signin/HelpPage.h"
#include "signin/SignInRules.h"

#include <QUrl>

HelpViewController::HelpViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_app(app), m_environment(QString::fromUtf8(BuildInfo::KTREnvironment)),
      m_languages(PreferredLanguages::system())
{
    m_scaffold = new ScreenScaffold(this, nullptr, OfflineToolbar::Variant::Canonical);
}

HelpViewController::~HelpViewController() = default;

void HelpViewController::setEnvironment(const QString &environment)
{
    m_environment = environment;
}

void HelpViewController::setPreferredLanguages(const QStringList &languages)
{
    m_languages = languages;
}

void HelpViewController::viewDidLoad()
{
    if (!m_app)
        return;
    if (TabBarController *tabs = m_app->tabBarController()) {
        tabs->setTranslucent(false);
        tabs->setTabBarHidden(false);
    }
}

void HelpViewController::viewWillAppear()
{
    configureUI();
    updateHelpUIWithReachability(false);
}

void HelpViewController::configureUI()
{
    if (!m_app)
        return;
    // The bar goes up once; every later build would only stack another one on it.
    m_barColor = HelpPage::barColor(m_environment);
    if (!m_colourBarShown) {
        m_colourBarShown = true;
        emit colourBarAdded();
    }

    HelpPage::Inputs in;
    in.helpLetters = m_app->globalClientHomePage();
    in.clientName = m_app->globalClientName();
    in.version = QString::fromUtf8(BuildInfo::shortVersion);
    in.buildNumber = QString::fromUtf8(BuildInfo::buildNumber);
    in.environment = m_environment;
    in.language = SignInRules::languageOf(m_languages);
    m_html = HelpPage::build(in);
    m_logo = HelpPage::logoName(in.clientName);
    m_background = HelpPage::backgroundAtBuild(Qt::ScreenOrientation(interfaceOrientation()));
    // Marks the next finished load as the help page itself, for which
    // webView_didFinishNavigation() hides the back button.
    m_isFirstCall = true;
    emit pageChanged();
}

void HelpViewController::webView_didFinishNavigation()
{
    // After a build the first finished load gives false and clears the flag; a second load without
    // a new build gives true.
    const bool visible = !m_isFirstCall;
    m_isFirstCall = false;
    if (m_backButtonVisible != visible) {
        m_backButtonVisible = visible;
        emit pageChanged();
    }
}

void HelpViewController::goBack_touchUpInside()
{
    // Going back is a fresh build, not a step in a history, so the flag is set again and the
    // button hides once the page has loaded.
    configureUI();
}

void HelpViewController::linkActivated(const QString &url)
{
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    // Only web and mail links pass; a relative link has no scheme and is dropped like any other.
    if (!target.isValid()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http") && scheme != QLatin1String("mailto")))
        return;
    if (m_app && m_app->presenter())
        m_app->presenter()->openUrl(target);
}

void HelpViewController::didRotateFromInterfaceOrientation(int)
{
    const QString picture = HelpPage::backgroundAfterRotation(Qt::ScreenOrientation(interfaceOrientation()));
    // Null means no picture for this orientation, so the current one stays and no signal goes out.
    if (picture.isNull())
        return;
    m_background = picture;
    emit pageChanged();
}

void HelpViewController::goRvx()
{
    if (m_app && m_app->presenter())
        m_app->presenter()->openUrl(QUrl(BuildSettings::instance().courierSite));
}

void HelpViewController::goPillbay()
{
    if (m_app && m_app->presenter())
        m_app->presenter()->openUrl(QUrl(BuildSettings::instance().productSite));
}

void HelpViewController::updateHelpUIWithReachability(bool prove)
{
    m_scaffold->updateToolbar(prove);
}
