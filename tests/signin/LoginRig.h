#pragma once

#include "FakeTransport.h"
#include "SessionFixture.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/security/KTRCrypter.h"
#include "app/security/KeychainItemWrapper.h"
#include "platform/keychain/SecretStore.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "signin/LoginViewController.h"
#include "tests/support/MemorySecretBackend.h"
#include "tests/support/TestDevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

inline const QString kClientPlainId = QStringLiteral("CLIENT-ID-1");

// The fixture secrets with a demo client key that deciphers to kClientPlainId.
inline void useLoginFixture()
{
    useSessionFixtureSettings();
    Secrets s = Secrets::instance();
    s.clientKeys.insert(QStringLiteral("demo"),
                        KTRCrypter(s.storagePassPhrase, s.cipherIV).encipher(kClientPlainId).value_or(QString()));
    s.clientKeys.insert(QStringLiteral("bexton"),
                        KTRCrypter(s.storagePassPhrase, s.cipherIV).encipher(kClientPlainId).value_or(QString()));
    Secrets::setInstance(s);
}

inline QString enc(const QString &text)
{
    return KTRCrypter::enciphraData(text).value_or(QString());
}

inline QList<QByteArray> sessionCookies(const QByteArray &id)
{
    return {"ASP.NET_SessionId=" + id + "; path=/; HttpOnly", ".ASPXAUTH=AUTH" + id + "; path=/; HttpOnly"};
}

inline QString cookieText(const QByteArray &id)
{
    return QStringLiteral("ASP.NET_SessionId=%1; Culture=en-CA;  .ASPXAUTH=AUTH%1").arg(QString::fromLatin1(id));
}

// What the sign-in screen is given in place of its transport: the rig keeps the scripted one, so
// that what was sent can still be read after a sign-in removed the tab and deleted its screen.
class RigTransport : public SessionTransport
{
public:
    explicit RigTransport(FakeTransport *net) : m_net(net) {}
    void post(const QString &baseUrl, const QString &path, const QByteArray &jsonBody, bool authenticated,
              std::function<void(const SessionReply &)> done) override
    {
        m_net->post(baseUrl, path, jsonBody, authenticated, std::move(done));
    }
    void checkConnectivity(bool prove, std::function<void(int)> done) override
    {
        m_net->checkConnectivity(prove, std::move(done));
    }

private:
    FakeTransport *m_net;
};

// One device, launched, with the credential item in memory and a "tabCon" with the sign-in screen
// first. fresh() builds a new "tabCon" on the same device.
struct LoginRig : TestDevice
{
    TabBarController *tabs = nullptr;
    LoginViewController *login = nullptr;
    FakeTransport *net = nullptr; // the latest screen's; every one made lives as long as the rig

    // Screens made by fresh() talk to the application's transport instead of a scripted one.
    bool realService = false;

    explicit LoginRig(const QString &documents = QString(), bool service = false)
        : TestDevice(true, documents), realService(service)
    {
        MemorySecretBackend::install();
        app->application_didFinishLaunchingWithOptions();
        fresh();
    }

    // A new "tabCon": the sign-in tab, then the six working tabs; with a tag, a tab of that tag first.
    void fresh(const QString &client = QStringLiteral("demo"), const QString &environment = QStringLiteral("qa"),
               int firstTabTag = -1)
    {
        tabs = new TabBarController(app.get(), app.get());
        if (firstTabTag >= 0)
            tabs->addTab(new TabItem(firstTabTag, nullptr, QUrl()));
        login = new LoginViewController(app.get(), app.get());
        if (!realService) {
            net = m_transports.emplace_back(std::make_unique<FakeTransport>()).get();
            net->replies.insert(QStringLiteral("Services/GetClientById"), FakeTransport::text("<html>Sign in</html>"));
            net->replies.insert(QStringLiteral("/Account/SignIn"),
                                FakeTransport::text("ok", 200, sessionCookies("s1")));
            login->setTransport(std::make_unique<RigTransport>(net));
        }
        login->setBundleKeys(client, environment);
        login->setPreferredLanguages({QStringLiteral("en-CA")});
        tabs->addTab(new TabItem(TabTag::SignIn, login, QUrl()));
        for (int tag = TabTag::Home; tag <= TabTag::Help; ++tag)
            tabs->addTab(new TabItem(tag, nullptr, QUrl()));
    }

    // The new "tabCon" becomes the window's root, which loads and shows the sign-in screen.
    bool load()
    {
        QSignalSpy loaded(login, &LoginViewController::clientDataLoaded);
        if (app->tabBarController() != tabs)
            app->setTabBarController(tabs);
        else
            login->viewDidLoad();
        return loaded.count() > 0 || loaded.wait(20000);
    }

    // Types the two fields and presses Sign In; true when the sign-in ended signed in.
    bool signIn(const QString &user, const QString &password)
    {
        login->setUserName(user);
        login->setPassword(password);
        return press();
    }

    bool press()
    {
        QSignalSpy ended(login, &LoginViewController::signInEnded);
        login->LoginButton();
        if (ended.isEmpty() && !ended.wait(20000))
            return false;
        return ended.last().at(0).toBool();
    }

    ManagedObjectContext &context() { return *app->managedObjectContext(); }
    int count(const QString &entity) { return context().count(FetchRequest(entity)); }
    ManagedObjectPtr currentRep()
    {
        const auto rows = context().fetch(FetchRequest(QStringLiteral("Tokenized_Credentials")));
        return rows.isEmpty() ? ManagedObjectPtr() : rows.last();
    }
    QString itemText(const QString &key)
    {
        const KeychainItemWrapper item(KeychainItemWrapper::kUtilitiesIdentifier);
        return QString::fromUtf8(item.objectForKey(key).value_or(QByteArray()));
    }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto &a : presenter.alerts())
            titles << a.title;
        return titles;
    }

private:
    std::vector<std::unique_ptr<FakeTransport>> m_transports;
};
