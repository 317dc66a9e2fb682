#pragma once

#include "app/NavigationController.h"
#include "app/net/OfflineToolbar.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class AppDelegate;
class Presenter;
class TabBarController;

// The base of every screen's controller. The shell and the navigation (tab change, push, pop, modal
// present and dismiss, root replacement) call the hooks in the platform's order: load once, then
// will-appear and did-appear; the screen going away gets will-disappear and did-disappear. A view
// never calls them. The offline toolbar's read-outs are every screen's: a screen with the toolbar
// gets it from its ScreenScaffold (app/ui), any other shows none.
class ViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int interfaceOrientation READ interfaceOrientation NOTIFY interfaceOrientationChanged)
    // The bottom toolbar tagged 889, as the screen's connectivity decision says it looks.
    Q_PROPERTY(bool offlineToolbarHidden READ offlineToolbarHidden NOTIFY toolbarChanged)
    Q_PROPERTY(QColor offlineBarTint READ offlineBarTint NOTIFY toolbarChanged)
    Q_PROPERTY(QColor offlineTint READ offlineTint NOTIFY toolbarChanged)
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(AppDelegate *app, QObject *parent = nullptr);

    AppDelegate *app() const { return m_app; }
    Presenter *presenter() const;

    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    // The source of a transition sets what its destination needs before it loads.
    virtual void prepareForSegue(const QString &identifier, ViewController *destination);
    // A transition started by a control of the view may be refused here; one performed from code
    // does not pass through.
    virtual bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender);
    // The interface turned between portrait and landscape (Qt::ScreenOrientation values).
    virtual void willRotateToInterfaceOrientation_duration(int orientation, double duration);
    virtual void willAnimateRotationToInterfaceOrientation_duration(int orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(int fromOrientation);

    // Runs a transition from this screen (through the presenter); one started by a control of the
    // view passes the guard first.
    Q_INVOKABLE void performSegueWithIdentifier(const QString &identifier);
    Q_INVOKABLE bool performSegueFromControl(const QString &identifier, QObject *sender = nullptr);
    // Closes this screen: dismissed when presented, popped when pushed.
    Q_INVOKABLE void dismissViewController();

    bool isViewLoaded() const { return m_loaded; }
    Appearance appearance() const { return m_appearance; }
    int interfaceOrientation() const { return m_orientation; }
    NavigationController *navigationController() const { return m_navigation; }
    TabBarController *tabBarController() const;
    bool isPresented() const { return m_presented; }

    OfflineToolbar *offlineToolbar() const { return m_offlineToolbar; }
    bool offlineToolbarHidden() const { return !m_offlineToolbar || m_offlineToolbar->hidden(); }
    QColor offlineBarTint() const { return m_offlineToolbar ? m_offlineToolbar->barTint() : QColor(); }
    QColor offlineTint() const { return m_offlineToolbar ? m_offlineToolbar->tint() : QColor(); }
    // The toolbar the read-outs show (a container may show its top view's); whoever sets it relays
    // the toolbar's changes as toolbarChanged.
    void setOfflineToolbar(OfflineToolbar *toolbar) { m_offlineToolbar = toolbar; }

    // For the navigation only: the appearance steps (each runs its hooks at most once per step).
    void loadViewIfNeeded();
    void beginAppearanceTransition(bool appearing);
    void endAppearanceTransition();
    void setInterfaceOrientation(int orientation);
    void setNavigationController(NavigationController *navigation) { m_navigation = navigation; }
    void setPresented(bool presented) { m_presented = presented; }

signals:
    void interfaceOrientationChanged();
    void dismissRequested();
    void toolbarChanged();
    // Once, as the view loads: just before viewDidLoad.
    void viewLoading();

private:
    AppDelegate *m_app;
    QPointer<NavigationController> m_navigation;
    QPointer<OfflineToolbar> m_offlineToolbar;
    bool m_loaded = false;
    bool m_presented = false;
    Appearance m_appearance = Appearance::Disappeared;
    int m_orientation;
};
