/*
 * Turns a provider's signals into one screen's location state. A request marks the tracker active,
 * then starts updates or asks for permission; a later grant comes back through
 * authorizationChanged and meets in start().
 */
#include "app/ui/LocationIdentifier.h"

#include "app/AppState.h"

LocationTracker::LocationTracker(LocationProvider *provider, Updates updates, QObject *parent)
    : QObject(parent), m_provider(provider), m_updates(updates)
{
    if (!provider)
        return;
    connect(provider, &LocationProvider::authorizationChanged, this, &LocationTracker::authorizationChanged);
    connect(provider, &LocationProvider::locationUpdated, this, [this](double latitude, double longitude) {
        if (m_updates == Updates::Drop)
            return;
        // Six decimals: 45.5 is kept as "45.500000".
        m_latitude = QString::asprintf("%f", latitude);
        m_longitude = QString::asprintf("%f", longitude);
    });
}

bool LocationTracker::CurrentLocationIdentifier(const QString &globalLocationTrack)
{
    if (!StateFlag::isOn(StateFlag::Rule::Yes, globalLocationTrack) || !m_provider)
        return false;
    // Set before the request, since authorizationChanged ignores an answer while this is false,
    // even one emitted during the call.
    m_active = true;
    if (m_provider->authorizationStatus() == LocationProvider::Authorization::WhenInUse)
        start();
    else
        m_provider->requestWhenInUseAuthorization();
    return true;
}

void LocationTracker::authorizationChanged(LocationProvider::Authorization status)
{
    // Only a screen that asked starts updates when the user grants them.
    if (!m_active)
        return;
    if (status == LocationProvider::Authorization::Always || status == LocationProvider::Authorization::WhenInUse)
        start();
}

void LocationTracker::start()
{
    // A repeated request or a second grant must not start the provider twice; nothing here clears
    // m_updating again.
    if (m_updating || !m_provider)
        return;
    m_updating = true;
    m_provider->startUpdatingLocation();
}
