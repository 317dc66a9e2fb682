#pragma once

#include "app/ViewController.h"

#include "signin/LoginScreenRules.h"
#include "signin/SessionTransport.h"
#include "signin/SignInRules.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppDelegate;
class LocationTracker;

// The sign-in screen, first tab of "tabCon": the per-client table, the base URL, the remembered
// user, the client configuration load, and the online and offline sign-in with its finishing step.
class LoginViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The storyboard makes the sign-in screen")

    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString userPlaceholder READ userPlaceholder NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder NOTIFY fieldsChanged)
    Q_PROPERTY(bool rememberOn READ rememberOn NOTIFY fieldsChanged)
    Q_PROPERTY(bool activityRunning READ activityRunning NOTIFY activityChanged)
    Q_PROPERTY(bool loadingClientData READ loadingClientData NOTIFY activityChanged)
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString logoImage READ logoImage NOTIFY imagesChanged)
    Q_PROPERTY(QString backgroundImage READ backgroundImage NOTIFY imagesChanged)
    Q_PROPERTY(int loginViewVerticalConstant READ loginViewVerticalConstant NOTIFY layoutChanged)
    Q_PROPERTY(int logotypeVerticalTrailingConstant READ logotypeVerticalTrailingConstant NOTIFY layoutChanged)

public:
    // The settings and keys this screen reads and writes.
    inline static const QString kBaseUrlKey = QStringLiteral("KTR_globalBaseUrl");
    inline static const QString kUserNameKey = QStringLiteral("KTR_usernameKey");
    inline static const QString kClientIdKey = QStringLiteral("KTR_clientid");
    inline static const QString kAllocationIdKey = QStringLiteral("KTR_allocationid");
    inline static const QString kCurrentRep = QStringLiteral("current_rep");
    inline static const QString kClientDataFile = QStringLiteral("dataCLIENT.pbdata");
    // The transition to the recovery form.
    inline static const QString kRecoverySegue = QStringLiteral("_forgotPasswordSegue");

    // The transport defaults to the application's; the data-file reader reads the downloaded
    // client options file.
    explicit LoginViewController(AppDelegate *app, QObject *parent = nullptr);
    ~LoginViewController() override;

    void setTransport(std::unique_ptr<SessionTransport> transport);
    void setClientDataFileReader(ClientDataFileReader reader);
    // The bundle keys (the build's by default); tests try other clients and environments.
    void setBundleKeys(const QString &client, const QString &environment);
    // The preferred languages the alerts follow (the system's by default).
    void setPreferredLanguages(const QStringList &languages);

    QString userName() const { return m_userName; }
    void setUserName(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString userPlaceholder() const { return m_fields.userPlaceholder; }
    QString passwordPlaceholder() const { return m_fields.passwordPlaceholder; }
    bool rememberOn() const { return m_fields.rememberOn; }
    bool activityRunning() const { return m_activity; }
    bool loadingClientData() const { return m_loadingClientData; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    QString appVersion() const;
    QString logoImage() const { return m_logo; }
    QString backgroundImage() const { return m_background; }
    int loginViewVerticalConstant() const { return m_loginViewVertical; }
    int logotypeVerticalTrailingConstant() const { return m_logotypeTrailing; }
    QString globalBaseUrl() const { return m_globalBaseUrl; }
    QString globalClientId() const { return m_globalClientId; }

    // Lifecycle and actions, in the screen's own names.
    void viewDidLoad() override;
    Q_INVOKABLE void keyboardSizeChanged(double widthChange, double heightChange);
    Q_INVOKABLE void textFieldDidBeginEditing(int tag);
    Q_INVOKABLE void textFieldDidEndEditing(int tag);
    Q_INVOKABLE bool textFieldShouldReturn(int tag);
    Q_INVOKABLE void LoginButton();
    Q_INVOKABLE void onRememberPassword(bool on);
    void didRotateFromInterfaceOrientation(int oldOrientation) override;
    Q_INVOKABLE void goPrivacyUrl();
    Q_INVOKABLE void goPolitiqueUrl();
    Q_INVOKABLE void forgotPassword();

    // The sign-in steps.
    void ProcessLogin();
    void updateClientData();
    void sendDataToServer(const User &user);
    void sendDataToStored(const User &user);
    void sucessfullLogin(const User &user);
    void signInFinish(const User &user);

signals:
    void fieldsChanged();
    void activityChanged();
    void isLoggedInChanged();
    void imagesChanged();
    void layoutChanged();
    // One sign-in ended, signed in or not (tests and the view wait on it).
    void signInEnded(bool signedIn);
    // The client configuration load ended.
    void clientDataLoaded();

private:
    SessionTransport &transport();
    void setActivity(bool running);
    void setLoggedIn(bool loggedIn);
    void stopSignIn();
    void alert(const QString &title, const QString &message);
    QString language() const;
    bool hasRememberedUser() const;
    QString rememberedUserName() const;
    void clientInfoResponseHandler(const SessionReply &reply);
    void readClientDataFile();
    void finishClientDataLoad();
    void signInResponseHandler(const SessionReply &reply, const User &user);
    void storeFirstUser(const User &user, const QString &cookie, const QString &clientId, bool afterWipe);
    void storeRecordedUser(const User &user, const QString &cookie, const QString &clientId);
    void showWelcome();

    QPointer<AppDelegate> m_app;
    LocationTracker *m_location = nullptr;
    std::unique_ptr<SessionTransport> m_transport;
    ClientDataFileReader m_reader;
    QString m_client;
    QString m_environment;
    QStringList m_languages;

    QString m_userName;
    QString m_password;
    LoginFields m_fields;
    bool m_activity = false;
    bool m_isLoggedIn = false;
    bool m_loadingClientData = false;
    bool m_signInRunning = false;
    bool m_signInWaiting = false; // Sign In pressed while the configuration loads
    QString m_logo;
    QString m_background;
    int m_loginViewVertical = 0;
    int m_logotypeTrailing = 80;

    // The screen's own copies, taken once at load.
    QString m_globalBaseUrl;
    QString m_globalClientId;
    QString m_globalClientName;
    QString m_globalLoginMsgDisplay;
    QString m_globalLoginMsgEn;
    QString m_globalLoginMsgFr;
};
