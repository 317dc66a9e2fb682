/*
 * Keeps a screen's load and appearance state and calls its overridable hooks as that state moves.
 * The navigation drives it in begin and end pairs, and the view loads on the first appearance at
 * the latest. Segues go out through the presenter, while closing is only a signal that the stack's
 * owner acts on.
 */
#include "app/ViewController.h"

#include "app/AppDelegate.h"
#include "app/NavigationController.h"
#include "platform/ui/Presenter.h"

ViewController::ViewController(AppDelegate *app, QObject *parent)
    : QObject(parent), m_app(app), m_orientation(Qt::LandscapeOrientation)
{
}

Presenter *ViewController::presenter() const
{
    return m_app ? m_app->presenter() : nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    return m_app ? m_app->tabBarController() : nullptr;
}

void ViewController::prepareForSegue(const QString &, ViewController *) {}

bool ViewController::shouldPerformSegueWithIdentifier(const QString &, QObject *)
{
    return true;
}

void ViewController::willRotateToInterfaceOrientation_duration(int, double) {}
void ViewController::willAnimateRotationToInterfaceOrientation_duration(int, double) {}
void ViewController::didRotateFromInterfaceOrientation(int) {}

void ViewController::performSegueWithIdentifier(const QString &identifier)
{
    if (Presenter *p = presenter())
        p->performSegue(identifier, this);
}

bool ViewController::performSegueFromControl(const QString &identifier, QObject *sender)
{
    // Without a sender the screen itself stands in, so the guard always gets an object.
    if (!shouldPerformSegueWithIdentifier(identifier, sender ? sender : this))
        return false;
    performSegueWithIdentifier(identifier);
    return true;
}

void ViewController::dismissViewController()
{
    emit dismissRequested();
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the signal and the hook, so a call made from inside either does not load a second
    // time.
    m_loaded = true;
    emit viewLoading();
    viewDidLoad();
}

void ViewController::beginAppearanceTransition(bool appearing)
{
    if (appearing) {
        // A screen in the middle of disappearing is not turned away: it goes back to Appearing and
        // gets viewWillAppear without a viewDidDisappear in between.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        viewWillAppear();
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear();
    }
}

void ViewController::endAppearanceTransition()
{
    // Without a begin before it this does nothing, as the two settled states match neither branch.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear();
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear();
    }
}

void ViewController::setInterfaceOrientation(int orientation)
{
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    emit interfaceOrientationChanged();
}
