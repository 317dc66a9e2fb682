// The sign-in of the sign-in screen: the credentials, the online answer, the new-user wipe, the
// offline comparison and the finishing step.
#include "signin/LoginViewController.h"

#include "app/AppDelegate.h"
#include "app/AppState.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/security/KTRCrypter.h"
#include "app/security/KeychainItemWrapper.h"
#include "app/ui/Messages.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Presenter.h"
#include "signin/CredentialItem.h"
#include "signin/NewUserWipe.h"
#include "signin/SessionLogging.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
QString encipher(const QString &text)
{
    // A text that cannot be enciphered becomes an empty string, so callers that compare results
    // must rule out empty values themselves. Those comparisons also need equal texts to encipher
    // to equal results.
    return KTRCrypter::enciphraData(text).value_or(QString());
}

// Selects the rows that record the device's rep. More than one row may match, and the callers take
// the last.
FetchRequest currentRepRequest()
{
    FetchRequest request(QStringLiteral("Tokenized_Credentials"));
    request.setPredicate(Predicate::equals(QStringLiteral("id"), LoginViewController::kCurrentRep));
    return request;
}

// The recorded rep of a credentials row is the same rep when the names match, whatever their case.
bool rowIsUser(const ManagedObjectPtr &row, const QString &userName)
{
    const QString stored = row->value(QStringLiteral("username")).toString();
    // Equal enciphered names settle it without deciphering. Otherwise the plain names are
    // compared, and a stored name that cannot be deciphered matches nobody.
    if (stored == encipher(userName))
        return true;
    const std::optional<QString> plain = KTRCrypter::deciphraData(stored);
    return plain && SignInRules::sameUser(*plain, userName);
}
} // namespace

// Ends a sign-in, failed or not. The outcome must already be in m_isLoggedIn, as the signal
// carries it, and the running flag is cleared before the signal so that a slot may start the next
// sign-in.
void LoginViewController::stopSignIn()
{
    setActivity(false);
    const bool signedIn = m_isLoggedIn;
    m_signInRunning = false;
    emit signInEnded(signedIn);
}

void LoginViewController::ProcessLogin()
{
    // m_signInRunning stays set through all the asynchronous steps. Every path from here must
    // reach stopSignIn(), or later presses would be ignored.
    if (!m_app || m_signInRunning)
        return;
    // The client configuration decides what may be remembered: the press waits for it.
    if (m_loadingClientData) {
        // finishClientDataLoad() sees this flag and calls ProcessLogin() again.
        m_signInWaiting = true;
        return;
    }
    m_signInRunning = true;
    setActivity(true);

    SignInRules::CredentialInputs in;
    in.typedUserName = m_userName;
    in.typedPassword = m_password;
    in.rememberOn = m_fields.rememberOn;
    in.dontRememberPwd = m_app->globalClientOptionDontRememberPwd();
    if (hasRememberedUser()) {
        in.rememberedUserName = rememberedUserName();
        // When the client forbids remembering passwords, or the stored one cannot be deciphered,
        // rememberedPassword stays empty and only the typed password is left to choose from.
        if (!StateFlag::isOn(StateFlag::Rule::Yes, in.dontRememberPwd))
            in.rememberedPassword = KTRCrypter::deciphraData(CredentialItem::passwordText()).value_or(QString());
    }
    // Chosen once and passed on by value, so typing during the connectivity check or the request
    // does not change which rep is signed in.
    const User user = SignInRules::chooseCredentials(in);
    const bool complete = !user.userName.isEmpty() && !user.password.isEmpty();

    QPointer<LoginViewController> self(this);
    transport().checkConnectivity(true, [self, user, complete](int status) {
        if (!self)
            return;
        // Status 0 means offline and leads to the comparison with the stored credentials.
        // Incomplete credentials stop here in both cases; complete ones return early, because the
        // later steps end the sign-in themselves.
        if (status != 0) {
            if (complete) {
                self->sendDataToServer(user);
                return;
            }
            self->setLoggedIn(false);
            self->alert(tr("Invalid Login"), tr("Login requires valid User Credentials"));
        } else {
            if (complete) {
                self->sendDataToStored(user);
                return;
            }
            self->setLoggedIn(false);
            self->alert(tr("Invalid Login"), tr("Offline Login requires previous User Credentials"));
        }
        self->stopSignIn();
    });
}

void LoginViewController::sendDataToServer(const User &user)
{
    const QJsonObject body{{QStringLiteral("UserName"), user.userName},
                           {QStringLiteral("Password"), user.password},
                           {QStringLiteral("returnUrl"), QStringLiteral("Mobile")}};
    QPointer<LoginViewController> self(this);
    transport().post(m_globalBaseUrl, QStringLiteral("/Account/SignIn"),
                     QJsonDocument(body).toJson(QJsonDocument::Compact), false,
                     [self, user](const SessionReply &reply) {
                         if (self)
                             self->signInResponseHandler(reply, user);
                     });
}

void LoginViewController::signInResponseHandler(const SessionReply &reply, const User &user)
{
    const QString cookie = SignInRules::buildSessionCookie(reply.setCookies);
    const std::optional<QString> clientId = KTRCrypter::deciphraData(m_globalClientId);
    // Success has to imply that the client id could be deciphered, which is why has_value() is
    // passed in: the code below reads *clientId without a further test.
    const auto verdict =
        SignInRules::classifyAnswer(reply.transportError, reply.httpStatus, reply.body, clientId.has_value(), cookie);
    if (verdict != SignInRules::AnswerVerdict::Success) {
        setLoggedIn(false);
        if (verdict == SignInRules::AnswerVerdict::ConnectionError)
            alert(tr("Error!"), tr("Connection is not available"));
        else
            alert(tr("Invalid Login"), tr("User not found"));
        qCInfo(lcSession) << "online sign-in refused";
        stopSignIn();
        return;
    }

    ManagedObjectContext *context = m_app->managedObjectContext();
    QString error;
    const QList<ManagedObjectPtr> rows =
        context ? context->fetch(currentRepRequest(), &error) : QList<ManagedObjectPtr>();
    // A store that cannot be read must not pass for an empty one. An empty row list means a first
    // user, who would then be recorded over data nobody had looked at.
    if (!context || !error.isEmpty()) {
        qCWarning(lcSession) << "the credentials row could not be read:" << error;
        setLoggedIn(false);
        if (const AppDelegate::StoreDamage damage = m_app->storeDamage(); damage != AppDelegate::StoreDamage::None)
            alert(AppDelegate::storeDamageTitle(), AppDelegate::storeDamageMessage(damage));
        else
            alert(tr("Error!"), tr("Your sign-in could not be stored on this device, please try again"));
        stopSignIn();
        return;
    }

    // Three cases follow: the recorded rep returns and the row is updated, no rep is recorded and
    // a first row is added, or another rep is recorded and that data is wiped before the new row
    // goes in.
    if (!rows.isEmpty() && rowIsUser(rows.last(), user.userName)) {
        storeRecordedUser(user, cookie, *clientId);
        return;
    }
    if (rows.isEmpty()) {
        storeFirstUser(user, cookie, *clientId, false);
        return;
    }

    // Another rep's data is on the device. Orders never sent would be lost with it: ask first.
    const int pending = m_app->pendingOrderCount();
    if (pending < 0) {
        // The store cannot tell whether unsent orders would be lost: nothing is wiped.
        setLoggedIn(false);
        alert(tr("Error!"), tr("Your sign-in could not be stored on this device, please try again"));
        stopSignIn();
        return;
    }
    QPointer<LoginViewController> self(this);
    // Runs either at once or later from the alert's Continue button, when this function has long
    // returned; hence the copies of the user, cookie and client id.
    auto proceed = [self, user, cookie, id = *clientId] {
        if (!self)
            return;
        // The wipe has to come before storeFirstUser(), which writes the new rep's values to the
        // same defaults and store.
        NewUserWipe::run(self->m_app->defaults(), self->m_app->managedObjectContext(),
                         self->m_app->applicationDocumentsDirectory());
        self->storeFirstUser(user, cookie, id, true);
    };
    if (pending <= 0 || !m_app->presenter()) {
        proceed();
        return;
    }
    // Declining leaves the store as it was, but still has to end the sign-in so that the button
    // works again.
    auto cancel = [self] {
        if (!self)
            return;
        self->setLoggedIn(false);
        self->stopSignIn();
    };
    m_app->presenter()->presentAlert(
        tr("Unsent Orders"),
        tr("%n order(s) on this device have not been sent yet. Signing in as a new user removes them. Continue?",
           nullptr, pending),
        {{tr("Cancel"), Presenter::ActionStyle::Cancel, cancel},
         {tr("Continue"), Presenter::ActionStyle::Destructive, proceed}});
}

// Records a rep for whom the device has no row: cookie, client id, then a new credentials row. The
// rep counts as signed in only once that row is saved, because signInFinish() looks for it.
// `afterWipe` only selects the message shown.
void LoginViewController::storeFirstUser(const User &user, const QString &cookie, const QString &clientId,
                                         bool afterWipe)
{
    // An answer without a cookie leaves the stored one in place.
    if (!cookie.isEmpty())
        KeychainItemWrapper::storeSessionCookie(cookie);
    const QString encipheredClient = encipher(clientId);
    m_app->defaults().setString(kClientIdKey, encipheredClient);

    ManagedObjectContext *context = m_app->managedObjectContext();
    bool saved = false;
    if (context) {
        if (ManagedObjectPtr row = context->insertObject(QStringLiteral("Tokenized_Credentials"))) {
            row->setValue(QStringLiteral("id"), kCurrentRep);
            row->setValue(QStringLiteral("clientid"), encipheredClient);
            row->setValue(QStringLiteral("username"), encipher(user.userName));
            row->setValue(QStringLiteral("date_validated"), QDateTime::currentDateTime());
            saved = context->save();
            // Takes the unsaved row back out of the context, so that a later save does not write
            // it after the rep was told that the sign-in failed.
            if (!saved)
                context->rollback();
        }
    }
    if (!saved) {
        qCWarning(lcSession) << "the credentials row could not be saved";
        setLoggedIn(false);
        alert(tr("Error!"), tr("Your sign-in could not be stored on this device, please try again"));
        stopSignIn();
        return;
    }

    if (afterWipe) {
        const AlertText text = SignInRules::newUserAlert(language());
        if (m_app->presenter())
            SharedUi::basicMessage(*m_app->presenter(), text.title, text.message, tr("OK"));
    } else {
        showWelcome();
    }
    // Set before the finishing step is queued, as stopSignIn() there reports this state as the
    // outcome.
    setLoggedIn(true);
    sucessfullLogin(user);
}

// Renews the values of a rep who is already recorded. The context is used without a null test, so
// this may only be called after signInResponseHandler() has found one with a matching row.
void LoginViewController::storeRecordedUser(const User &user, const QString &cookie, const QString &clientId)
{
    if (!cookie.isEmpty())
        KeychainItemWrapper::storeSessionCookie(cookie);
    const QString encipheredClient = encipher(clientId);
    UserDefaults &defaults = m_app->defaults();
    defaults.setString(kClientIdKey, encipheredClient);

    ManagedObjectContext *context = m_app->managedObjectContext();
    QString error;
    const QList<ManagedObjectPtr> rows = context->fetch(currentRepRequest(), &error);
    if (!error.isEmpty() || rows.isEmpty()) {
        qCWarning(lcSession) << "the credentials row could not be read again:" << error;
        setLoggedIn(false);
        alert(tr("Error!"), tr("Your sign-in could not be stored on this device, please try again"));
        stopSignIn();
        return;
    }
    const ManagedObjectPtr row = rows.last();
    const QString allocationId = row->value(QStringLiteral("allocationid")).toString();
    // The defaults mirror the row: a row without an allocation id also removes the key, so that no
    // earlier id lingers there.
    if (allocationId.isNull())
        defaults.removeObjectForKey(kAllocationIdKey);
    else
        defaults.setString(kAllocationIdKey, allocationId);

    row->setValue(QStringLiteral("clientid"), encipheredClient);
    row->setValue(QStringLiteral("username"), encipher(user.userName));
    row->setValue(QStringLiteral("date_validated"), QDateTime::currentDateTime());
    // The rep is known already; a row that cannot be updated now is updated at the next sign-in.
    if (!context->save())
        qCWarning(lcSession) << "the credentials row could not be updated";

    showWelcome();
    setLoggedIn(true);
    sucessfullLogin(user);
}

void LoginViewController::showWelcome()
{
    const auto text = SignInRules::welcomeAlert(language(), m_globalLoginMsgDisplay, m_globalClientName,
                                                m_globalLoginMsgEn, m_globalLoginMsgFr);
    // No text from the rules means no welcome; the sign-in goes on either way and does not wait
    // for the alert to be closed.
    if (text && m_app->presenter())
        SharedUi::basicMessage(*m_app->presenter(), text->title, text->message, tr("OK"));
}

// Signs in offline by comparing enciphered values, so the stored password is never deciphered
// here. Name, password and the recorded row must all agree.
void LoginViewController::sendDataToStored(const User &user)
{
    const QString account = CredentialItem::account();
    const QString value = CredentialItem::passwordText();
    const QString encipheredUser = encipher(user.userName);

    // The device's recorded rep must be this rep too, so no one opens another rep's data offline.
    bool recorded = false;
    if (ManagedObjectContext *context = m_app->managedObjectContext()) {
        const QList<ManagedObjectPtr> rows = context->fetch(currentRepRequest());
        recorded = !rows.isEmpty() && rowIsUser(rows.last(), user.userName);
    }

    // The test for an empty account matters because encipher() returns an empty string on failure,
    // which would otherwise equal a missing account.
    if (!account.isEmpty() && account == encipheredUser && value == encipher(user.password) && recorded) {
        setLoggedIn(true);
        QPointer<LoginViewController> self(this);
        // The zero timer lets the connectivity callback return before the finishing step begins.
        QTimer::singleShot(0, this, [self, user] {
            if (self)
                self->sucessfullLogin(user);
        });
        return;
    }
    // The alerts go from the most specific cause to the least: a damaged store that lost the
    // record, then stored credentials that do not match, then no stored credentials at all.
    setLoggedIn(false);
    const AppDelegate::StoreDamage damage = m_app->storeDamage();
    if (!recorded && damage != AppDelegate::StoreDamage::None)
        // The rep's record went with the damaged data: the password is not what is wrong.
        alert(AppDelegate::storeDamageTitle(), AppDelegate::storeDamageMessage(damage));
    else if (!account.isEmpty())
        alert(tr("Invalid Login"), tr("Invalid User Name or Password"));
    else
        alert(tr("Invalid Login"), tr("Offline Login requires previous User Credentials"));
    stopSignIn();
}

// Queues the finishing step instead of running it, so the caller's stack unwinds before tabs are
// removed or the root screen is replaced.
void LoginViewController::sucessfullLogin(const User &user)
{
    QPointer<LoginViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, user] {
            if (self)
                self->signInFinish(user);
        },
        Qt::QueuedConnection);
}

void LoginViewController::signInFinish(const User &user)
{
    ManagedObjectContext *context = m_app->managedObjectContext();
    const QList<ManagedObjectPtr> rows = context ? context->fetch(currentRepRequest()) : QList<ManagedObjectPtr>();
    // Both the online and the offline path need the recorded row. If it is no longer found, the
    // earlier setLoggedIn(true) is taken back and the sign-in ends as a failure.
    if (rows.isEmpty()) {
        setLoggedIn(false);
        alert(tr("Invalid Login"), tr("Offline Login requires previous User Credentials"));
        stopSignIn();
        return;
    }

    UserDefaults &defaults = m_app->defaults();
    const bool keepPassword = !m_app->globalClientOptionDontRememberPwdOn();
    if (m_fields.rememberOn) {
        // The name is kept when the client allows it or when the password is kept. With the name
        // option off and passwords allowed, both are still stored; with passwords forbidden, the
        // name option alone decides and any remembered password is dropped.
        if (m_app->globalClientOptionRememberUsernameOn() || keepPassword)
            defaults.setString(kUserNameKey, encipher(user.userName));
        if (keepPassword)
            CredentialItem::storeRemembered(encipher(user.userName), encipher(user.password));
        else
            CredentialItem::forgetPassword();
    } else {
        // A rep who no longer wants to be remembered leaves no password behind.
        defaults.removeObjectForKey(kUserNameKey);
        CredentialItem::forgetRemembered();
    }

    TabBarController *tabs = m_app->tabBarController();
    TabItem *own = nullptr;
    if (tabs) {
        for (TabItem *item : tabs->viewControllers()) {
            // Opens the tabs that wait for a sign-in and disables the sign-in tab; the same pass
            // finds the tab that holds this screen.
            item->setEnabled(item->tag() != TabTag::SignIn);
            if (item->controller() == this)
                own = item;
        }
    }
    // The end is signalled while this screen is still in place. Removing its tab or replacing the
    // root comes last, and no member is used afterwards.
    stopSignIn();
    // A screen that sits in a tab only gives up that tab; one shown on its own is replaced by the
    // tab bar screen.
    if (own)
        tabs->removeTab(own);
    else if (m_app->presenter())
        m_app->presenter()->replaceRoot(QStringLiteral("tabCon"), 1);
}
