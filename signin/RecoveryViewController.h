/*
 * Declares the controller behind the recovery form, whose state the view sees through properties.
 * The three entries can be written by the view; the address, picture, title colour and request
 * flag are read-only there and change through the controller's own steps. One request passes
 * through the private methods from recoveryPasswordRequest to recoveryResponseHandler and finishes
 * with requestEnded.
 */
#pragma once

#include "app/ViewController.h"

#include "signin/SessionTransport.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppDelegate;

// The password-recovery form behind "Forgot password": first name, last name and e-mail address
// go to the service, whose answer text decides the message; the support address is copied on a tap.
class RecoveryViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The storyboard makes the recovery screen")

    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY entriesChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY entriesChanged)
    Q_PROPERTY(QString emailAddress READ emailAddress WRITE setEmailAddress NOTIFY entriesChanged)
    Q_PROPERTY(QString supportAddress READ supportAddress NOTIFY layoutChanged)
    Q_PROPERTY(QString backgroundImage READ backgroundImage NOTIFY layoutChanged)
    Q_PROPERTY(QString titleColorAsset READ titleColorAsset NOTIFY layoutChanged)
    Q_PROPERTY(bool requesting READ requesting NOTIFY requestingChanged)

public:
    explicit RecoveryViewController(AppDelegate *app, QObject *parent = nullptr);
    ~RecoveryViewController() override;

    // Takes ownership and destroys the transport held before, so set it before a request is
    // started.
    void setTransport(std::unique_ptr<SessionTransport> transport);
    // The build's environment by default; tests try others.
    void setEnvironment(const QString &environment);

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &text);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &text);
    QString emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString &text);
    QString supportAddress() const { return m_supportAddress; }
    QString backgroundImage() const { return m_background; }
    QString titleColorAsset() const { return m_titleColor; }
    bool requesting() const { return m_requesting; }
    // Empty until viewDidLoad has read it from the settings.
    QString globalBaseUrl() const { return m_globalBaseUrl; }

    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation_duration(int orientation, double duration) override;
    // Picks picture and title colour for the given orientation; called both at load and on
    // rotation.
    Q_INVOKABLE void doLayoutForOrientation(int orientation);
    // Returns before the outcome is known; the result arrives later through a message.
    Q_INVOKABLE void requestButton_touchUpInside();
    Q_INVOKABLE void btnSupport_TouchUpInside();
    Q_INVOKABLE void cancelButton_touchUpInside();

signals:
    // Shared by the three entries, so a change to one makes the view read all of them again.
    void entriesChanged();
    // Also announces supportAddress, so code that changes the address has to emit this.
    void layoutChanged();
    void requestingChanged();
    // One request has been answered and its message shown.
    void requestEnded();

private:
    // Creates the application's transport if none is set, so the reference is valid on each call.
    SessionTransport &transport();
    void recoveryPasswordRequest(const QString &firstName, const QString &lastName, const QString &email);
    void recoveryResponseHandler(const SessionReply &reply);
    void message(const QString &title, const QString &text);
    // Emits dismissRequested after the user confirms, whereas message() leaves the form open.
    void messageAndClose(const QString &title, const QString &text);

    // Weak, because the delegate is not owned here; it turns null if the delegate is destroyed,
    // hence the tests before each use.
    QPointer<AppDelegate> m_app;
    std::unique_ptr<SessionTransport> m_transport;
    QString m_environment;
    QString m_firstName;
    QString m_lastName;
    QString m_emailAddress;
    QString m_supportAddress;
    QString m_background;
    QString m_titleColor;
    QString m_globalBaseUrl;
    // True from the moment the request is posted until its reply has been handled.
    bool m_requesting = false;
};
