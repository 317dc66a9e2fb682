#pragma once

#include "app/ViewController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppDelegate;
class ScreenScaffold;

// The Help tab: one HTML page built from the client's help letters, the bundle and the language,
// shown as rich text whose links open in the system browser; the offline toolbar and two site buttons.
class HelpViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The storyboard makes the help screen")

    Q_PROPERTY(QString html READ html NOTIFY pageChanged)
    Q_PROPERTY(bool backButtonVisible READ backButtonVisible NOTIFY pageChanged)
    Q_PROPERTY(QString logoImage READ logoImage NOTIFY pageChanged)
    Q_PROPERTY(QString backgroundImage READ backgroundImage NOTIFY pageChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY pageChanged)
    Q_PROPERTY(bool colourBarShown READ colourBarShown NOTIFY pageChanged)

public:
    explicit HelpViewController(AppDelegate *app, QObject *parent = nullptr);
    ~HelpViewController() override;

    // The build's environment and the system's languages by default; tests try others.
    void setEnvironment(const QString &environment);
    void setPreferredLanguages(const QStringList &languages);

    QString html() const { return m_html; }
    bool backButtonVisible() const { return m_backButtonVisible; }
    QString logoImage() const { return m_logo; }
    QString backgroundImage() const { return m_background; }
    QColor barColor() const { return m_barColor; }
    bool colourBarShown() const { return m_colourBarShown; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    Q_INVOKABLE void configureUI();
    // The view finished showing a page: the help page itself the first time after a build.
    Q_INVOKABLE void webView_didFinishNavigation();
    Q_INVOKABLE void goBack_touchUpInside();
    // A link of the page: opened in the system browser.
    Q_INVOKABLE void linkActivated(const QString &url);
    void didRotateFromInterfaceOrientation(int oldOrientation) override;
    Q_INVOKABLE void goRvx();
    Q_INVOKABLE void goPillbay();

    // The offline toolbar's update; a reachability change runs it with prove YES.
    void updateHelpUIWithReachability(bool prove);

signals:
    void pageChanged();
    // The colour bar went up along the top (once per screen).
    void colourBarAdded();

private:
    QPointer<AppDelegate> m_app;
    ScreenScaffold *m_scaffold = nullptr;
    QString m_environment;
    QStringList m_languages;
    QString m_html;
    QString m_logo;
    QString m_background;
    QColor m_barColor;
    bool m_colourBarShown = false;
    bool m_isFirstCall = false;
    bool m_backButtonVisible = false;
};
