/*
 * Carries a password-recovery request from the form to the service and turns the reply into a
 * message. A tap copies the entries, checks the connection, validates, posts JSON and hands the
 * reply to recoveryResponseHandler, with each step started from the callback or call before it.
 * The callbacks hold the controller through a QPointer because it may be destroyed while they
 * wait. viewDidLoad has to run first, as it reads the base URL that the request is sent to.
 */
#include "signin/RecoveryViewController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "app/ui/Messages.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/settings/UserDefaults.h"
#include "platform/ui/Presenter.h"
#include "signin/AppSessionTransport.h"
#include "signin/LoginViewController.h"
#include "signin/RecoveryRules.h"

#include <QJsonDocument>
#include <QJsonObject>

RecoveryViewController::RecoveryViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_app(app), m_environment(QString::fromUtf8(BuildInfo::KTREnvironment))
{
}

RecoveryViewController::~RecoveryViewController() = default;

void RecoveryViewController::setTransport(std::unique_ptr<SessionTransport> transport)
{
    m_transport = std::move(transport);
}

void RecoveryViewController::setEnvironment(const QString &environment)
{
    m_environment = environment;
}

SessionTransport &RecoveryViewController::transport()
{
    // Made at first use, so a transport set beforehand takes its place.
    if (!m_transport)
        m_transport = std::make_unique<AppSessionTransport>(m_app);
    return *m_transport;
}

void RecoveryViewController::setFirstName(const QString &text)
{
    if (m_firstName == text)
        return;
    m_firstName = text;
    emit entriesChanged();
}

void RecoveryViewController::setLastName(const QString &text)
{
    if (m_lastName == text)
        return;
    m_lastName = text;
    emit entriesChanged();
}

void RecoveryViewController::setEmailAddress(const QString &text)
{
    if (m_emailAddress == text)
        return;
    m_emailAddress = text;
    emit entriesChanged();
}

void RecoveryViewController::viewDidLoad()
{
    // Entries from an earlier visit are cleared. Writing the members directly gives one signal for
    // all three, where the setters could send three.
    m_firstName.clear();
    m_lastName.clear();
    m_emailAddress.clear();
    emit entriesChanged();
    // Set before the layout call because supportAddress is announced by layoutChanged, which that
    // call emits. Swapped, the view could keep showing the old address.
    m_supportAddress = RecoveryRules::supportAddress(m_app ? m_app->globalClientName() : QString());
    doLayoutForOrientation(interfaceOrientation());
    // The same setting that the sign-in screen fills at its own load, so both screens talk to one
    // service.
    if (m_app)
        m_globalBaseUrl = m_app->defaults().stringForKey(LoginViewController::kBaseUrlKey);
}

void RecoveryViewController::willAnimateRotationToInterfaceOrientation_duration(int orientation, double)
{
    // Takes the orientation being turned to, so the new picture is in place as the animation
    // begins.
    doLayoutForOrientation(orientation);
}

void RecoveryViewController::doLayoutForOrientation(int orientation)
{
    const bool qa = m_environment == QLatin1String("qa");
    // Whatever is not one of the two portrait values is laid out as landscape.
    const bool portrait = orientation == Qt::PortraitOrientation || orientation == Qt::InvertedPortraitOrientation;
    // The name is built from up to three parts: landscape in "qa" gives
    // "Default-Landscape_qa.png", portrait elsewhere "Default-Portrait.png".
    m_background = (portrait ? QStringLiteral("Default-Portrait") : QStringLiteral("Default-Landscape"))
                   + (qa ? QStringLiteral("_qa") : QString()) + QStringLiteral(".png");
    m_titleColor = qa ? QStringLiteral("custom-blue-brenmoor") : QStringLiteral("custom-white-universal");
    emit layoutChanged();
}

void RecoveryViewController::message(const QString &title, const QString &text)
{
    if (m_app && m_app->presenter())
        SharedUi::basicMessage(*m_app->presenter(), title, text, tr("OK"));
}

void RecoveryViewController::messageAndClose(const QString &title, const QString &text)
{
    if (!m_app || !m_app->presenter())
        return;
    // The message may outlive the screen, so the closing callback tests the pointer before it
    // emits.
    QPointer<RecoveryViewController> self(this);
    SharedUi::basicMessageAndClose(*m_app->presenter(), title, text, tr("OK"), [self] {
        if (self)
            emit self->dismissRequested();
    });
}

void RecoveryViewController::requestButton_touchUpInside()
{
    // Copied at the tap, so edits made while the connection is being checked do not alter what is
    // validated and sent.
    const QString first = m_firstName;
    const QString last = m_lastName;
    const QString email = m_emailAddress;
    QPointer<RecoveryViewController> self(this);
    transport().checkConnectivity(true, [self, first, last, email](int status) {
        if (!self)
            return;
        // Zero means no connection. This comes before the validation, so an offline user with
        // empty fields is told about the network and not about the fields.
        if (status == 0) {
            self->message(tr("Network issue"), tr("No internet detected, plase try again later"));
            return;
        }
        if (!RecoveryRules::entriesAreValid(first, last, email)) {
            self->message(tr("Invalid data"), tr("Please provide all the required information"));
            return;
        }
        self->recoveryPasswordRequest(first, last, email);
    });
}

void RecoveryViewController::recoveryPasswordRequest(const QString &firstName, const QString &lastName,
                                                     const QString &email)
{
    // Raised here and not at the tap, so a refusal for lack of network or for bad entries never
    // sets it.
    m_requesting = true;
    emit requestingChanged();
    if (m_app && m_app->presenter())
        m_app->presenter()->showProgress(QString());
    // The key names are what the service receives and must not follow a renaming of the members.
    const QJsonObject body{{QStringLiteral("FirstName"), firstName},
                           {QStringLiteral("LastName"), lastName},
                           {QStringLiteral("EmailAddress"), email}};
    QPointer<RecoveryViewController> self(this);
    transport().post(m_globalBaseUrl, QStringLiteral("/Account/ForgotPassword"),
                     QJsonDocument(body).toJson(QJsonDocument::Compact), false, [self](const SessionReply &reply) {
                         // A reply that arrives after the controller is gone is dropped.
                         if (self)
                             self->recoveryResponseHandler(reply);
                     });
}

void RecoveryViewController::recoveryResponseHandler(const SessionReply &reply)
{
    // The progress display goes first so that it does not cover the message that follows.
    if (m_app && m_app->presenter())
        m_app->presenter()->dismissProgress();
    // An unknown user or an error leaves the form open with its entries, so the user can correct
    // them or try again. A sent e-mail or an unknown response closes it once the message is
    // confirmed.
    switch (RecoveryRules::classifyAnswer(reply.transportError, reply.httpStatus, reply.body)) {
    case RecoveryRules::Answer::UserNotFound:
        message(tr("User not found!"),
                tr("It was not possible to find this user, please review your data and try again"));
        break;
    case RecoveryRules::Answer::EmailSent:
        messageAndClose(tr("Succeeded!"),
                        tr("User found, we have sent you an email to your account to complete your request"));
        break;
    case RecoveryRules::Answer::Unknown:
        messageAndClose(tr("Unknown Response!"),
                        tr("It was not possible to get a response from the server, please try again later"));
        break;
    case RecoveryRules::Answer::Error:
        message(tr("Error!"), tr("An error has occurred, please try again later"));
        break;
    }
    // Lowered before requestEnded, so a listener to that signal finds requesting() already false.
    m_requesting = false;
    emit requestingChanged();
    emit requestEnded();
}

void RecoveryViewController::btnSupport_TouchUpInside()
{
    if (!m_app || !m_app->presenter())
        return;
    Presenter *presenter = m_app->presenter();
    // Copies the address worked out at load; it is not computed again here.
    presenter->setClipboardText(m_supportAddress);
    presenter->showBanner(tr("Info"), tr("Email copied to the clipboard"), Presenter::BannerType::Info, 3000);
}

void RecoveryViewController::cancelButton_touchUpInside()
{
    // The controller does not close itself; it asks, and whoever listens to the signal does so.
    emit dismissRequested();
}
