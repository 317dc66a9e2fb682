/*
 * Runs the sign-in form and hands its result to the rest of the application through the
 * application delegate. viewDidLoad prepares the whole screen in a fixed order: state reset, tabs
 * locked, base URL settled, client table applied, pictures and fields derived, and last the client
 * data load. After that the view calls in with edits, taps, rotations and keyboard changes; these
 * update members and emit the matching notify signal so the bound view reads them again. Both the
 * button and the Return key lead to ProcessLogin. The delegate is held weakly, so methods that
 * need it or its presenter test for it first.
 */
#include "signin/LoginViewController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/config/BuildInfo.h"
#include "app/config/BuildSettings.h"
#include "app/security/KTRCrypter.h"
#include "app/ui/LocationIdentifier.h"
#include "app/ui/Messages.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/PreferredLanguages.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/Presenter.h"
#include "signin/AppSessionTransport.h"
#include "signin/ClientDataFileReader.h"
#include "signin/ClientTable.h"
#include "signin/LoginScreenRules.h"

#include <QUrl>

// The reader is written with a leading :: because the class has a member function of the same
// name, which plain lookup would find first. The bundle keys and languages start from the build
// and the system and can be replaced by the setters below.
LoginViewController::LoginViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_app(app), m_reader(::readClientDataFile),
      m_client(QString::fromUtf8(BuildInfo::KTRClient)), m_environment(QString::fromUtf8(BuildInfo::KTREnvironment)),
      m_languages(PreferredLanguages::system())
{
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::setTransport(std::unique_ptr<SessionTransport> transport)
{
    m_transport = std::move(transport);
}

void LoginViewController::setClientDataFileReader(ClientDataFileReader reader)
{
    m_reader = std::move(reader);
}

// Stores the keys without recomputing anything: the base URL, client table and logo are derived
// from them in viewDidLoad, so call this before the view loads.
void LoginViewController::setBundleKeys(const QString &client, const QString &environment)
{
    m_client = client;
    m_environment = environment;
}

void LoginViewController::setPreferredLanguages(const QStringList &languages)
{
    m_languages = languages;
}

SessionTransport &LoginViewController::transport()
{
    // The default is built at first use, so a transport handed in earlier through setTransport is
    // used as it is and no AppSessionTransport is made.
    if (!m_transport)
        m_transport = std::make_unique<AppSessionTransport>(m_app);
    return *m_transport;
}

void LoginViewController::setUserName(const QString &text)
{
    // Unchanged text emits nothing, which stops a two-way binding from sending the same value
    // round again.
    if (m_userName == text)
        return;
    m_userName = text;
    emit fieldsChanged();
}

void LoginViewController::setPassword(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    emit fieldsChanged();
}

QString LoginViewController::appVersion() const
{
    return QStringLiteral("v%1").arg(QString::fromUtf8(BuildInfo::shortVersion));
}

void LoginViewController::setActivity(bool running)
{
    if (m_activity == running)
        return;
    m_activity = running;
    emit activityChanged();
}

void LoginViewController::setLoggedIn(bool loggedIn)
{
    if (m_isLoggedIn == loggedIn)
        return;
    m_isLoggedIn = loggedIn;
    emit isLoggedInChanged();
}

void LoginViewController::alert(const QString &title, const QString &message)
{
    // Without a delegate or presenter the message is dropped and the caller carries on.
    if (m_app && m_app->presenter())
        SharedUi::basicMessage(*m_app->presenter(), title, message, tr("OK"));
}

QString LoginViewController::language() const
{
    return SignInRules::languageOf(m_languages);
}

bool LoginViewController::hasRememberedUser() const
{
    // Tests just that the setting exists, not that its value can be deciphered.
    return m_app && m_app->defaults().contains(kUserNameKey);
}

QString LoginViewController::rememberedUserName() const
{
    if (!hasRememberedUser())
        return QString();
    // A value that cannot be deciphered gives an empty string, as a missing one does, so
    // hasRememberedUser() may be true while this name is empty.
    return KTRCrypter::deciphraData(m_app->defaults().stringForKey(kUserNameKey)).value_or(QString());
}

void LoginViewController::viewDidLoad()
{
    if (!m_app)
        return;
    setLoggedIn(false);
    setActivity(false);

    if (TabBarController *tabs = m_app->tabBarController()) {
        // Indexed by tag minus TabTag::Home, so the order here must follow the tag values: the tag
        // two above Home takes titles[2], "HCPs". QT_TR_NOOP just marks the texts for translation;
        // tr() looks them up when the title is set.
        static const char *const titles[] = {QT_TR_NOOP("Home"), QT_TR_NOOP("Orders"),  QT_TR_NOOP("HCPs"),
                                             QT_TR_NOOP("Sync"), QT_TR_NOOP("Reports"), QT_TR_NOOP("Help")};
        for (TabItem *item : tabs->viewControllers()) {
            const int tag = item->tag();
            if (tag >= TabTag::Home && tag <= TabTag::Help)
                item->setTitle(tr(titles[tag - TabTag::Home]));
            // Every tab but the sign-in one is disabled at load, whether or not its tag has a
            // title above.
            if (tag != TabTag::SignIn)
                item->setEnabled(false);
            // The badge shows how many records are held offline; a count of zero sets no badge
            // here.
            if (tag == TabTag::Sync && m_app->numberOfflineRecords() != 0 && m_app->presenter())
                m_app->presenter()->setTabBadge(tag, QString::number(m_app->numberOfflineRecords()));
        }
        tabs->setTranslucent(true);
        tabs->setTabBarHidden(true);
    }

    UserDefaults &defaults = m_app->defaults();
    const QString environment = m_environment.toLower();
    // The lower-cased copy lets "QA" match "qa". For these two environments the stored address is
    // overwritten at each load; for another one the address already in the settings stays in
    // force.
    if (environment == QLatin1String("www") || environment == QLatin1String("qa"))
        defaults.setString(kBaseUrlKey,
                           QStringLiteral("https://") + BuildSettings::instance().serviceHost(environment));
    // Read back from the settings so that both cases above end in the same place.
    m_globalBaseUrl = defaults.stringForKey(kBaseUrlKey);

    // Must come before the copies below and before the option reads further down, since they take
    // the application's values as they stand at that moment. A later change in the delegate does
    // not reach these copies.
    ClientTable::apply(m_client, *m_app);
    m_globalClientId = m_app->globalClientId();
    m_globalClientName = m_app->globalClientName();
    m_globalLoginMsgDisplay = m_app->globalLoginMsgDisplay();
    m_globalLoginMsgEn = m_app->globalLoginMsgEn();
    m_globalLoginMsgFr = m_app->globalLoginMsgFr();

    m_logo = LoginScreenRules::logoName(m_client);
    m_background = LoginScreenRules::backgroundAtLoad(Qt::ScreenOrientation(interfaceOrientation()), m_environment);
    emit imagesChanged();

    // The remembered name and the two client options together decide the starting fields, so this
    // also depends on the client table having been applied.
    const LoginFields fields = LoginScreenRules::fieldsAtLoad(hasRememberedUser(), rememberedUserName(),
                                                              m_app->globalClientOptionRememberUsername(),
                                                              m_app->globalClientOptionDontRememberPwd());
    m_fields = fields;
    emit fieldsChanged();

    // The test of m_location keeps a repeated load from making a second tracker. Tracker and
    // provider are both children of this controller and are destroyed with it.
    if (m_app->globalLocationTrackOn() && !m_location) {
        m_location = new LocationTracker(new NullLocationProvider(this), LocationTracker::Updates::Drop, this);
        m_location->CurrentLocationIdentifier(m_app->globalLocationTrack());
    }

    // Comes last so that the load starts with the address, client values and fields already in
    // place.
    updateClientData();
}

void LoginViewController::keyboardSizeChanged(double, double heightChange)
{
    // The layout depends on the height change alone; the width is ignored.
    const auto layout = LoginScreenRules::keyboardLayout(heightChange);
    m_loginViewVertical = layout.loginViewVertical;
    m_logotypeTrailing = layout.logotypeVerticalTrailing;
    emit layoutChanged();
}

void LoginViewController::textFieldDidBeginEditing(int tag)
{
    // The hint disappears while its field is edited. A tag of neither field returns before the
    // signal, as nothing has changed.
    if (tag == LoginScreenRules::userNameTag)
        m_fields.userPlaceholder = QString();
    else if (tag == LoginScreenRules::passwordTag)
        m_fields.passwordPlaceholder = QString();
    else
        return;
    emit fieldsChanged();
}

void LoginViewController::textFieldDidEndEditing(int tag)
{
    // Any tag but the user name's selects the password here; the null test below is what stops a
    // tag that has no placeholder.
    const QString text = tag == LoginScreenRules::userNameTag ? m_userName : m_password;
    const QString placeholder = LoginScreenRules::placeholderAfterEditing(tag, hasRememberedUser());
    // The hint comes back just for a field left empty. Typed text stays without one, and a null
    // placeholder means there is nothing to restore.
    if (placeholder.isNull() || !text.isEmpty())
        return;
    (tag == LoginScreenRules::userNameTag ? m_fields.userPlaceholder : m_fields.passwordPlaceholder) = placeholder;
    emit fieldsChanged();
}

bool LoginViewController::textFieldShouldReturn(int)
{
    LoginButton();
    return false;
}

void LoginViewController::LoginButton()
{
    // Switched on before ProcessLogin so that whatever the sign-in steps set afterwards has the
    // last word.
    setActivity(true);
    ProcessLogin();
}

void LoginViewController::onRememberPassword(bool on)
{
    if (!m_app)
        return;
    // Replaces the whole set of fields, placeholders included, so the switch position is written
    // afterwards and always matches what the user chose.
    m_fields = LoginScreenRules::fieldsOnRemember(on, hasRememberedUser(), rememberedUserName(),
                                                  m_app->globalClientOptionRememberUsername());
    m_fields.rememberOn = on;
    // The remembered credentials stay until a sign-in completes with the switch off, so a rep who
    // turns it back on before signing in still signs in with them.
    emit fieldsChanged();
}

void LoginViewController::didRotateFromInterfaceOrientation(int)
{
    // Uses the orientation the screen has now, not the old one passed in. A null name means the
    // current picture stays, and no signal is sent.
    const QString picture =
        LoginScreenRules::backgroundAfterRotation(Qt::ScreenOrientation(interfaceOrientation()), m_environment);
    if (picture.isNull())
        return;
    m_background = picture;
    emit imagesChanged();
}

void LoginViewController::goPrivacyUrl()
{
    if (m_app && m_app->presenter())
        m_app->presenter()->openUrl(
            QUrl(BuildSettings::instance().makerWebHost + QStringLiteral("/en/privacy-policy/")));
}

void LoginViewController::goPolitiqueUrl()
{
    if (m_app && m_app->presenter())
        m_app->presenter()->openUrl(
            QUrl(BuildSettings::instance().makerWebHost + QStringLiteral("/fr/privacy-policy/")));
}

void LoginViewController::forgotPassword()
{
    if (m_app && m_app->presenter())
        m_app->presenter()->performSegue(kRecoverySegue, this);
}
