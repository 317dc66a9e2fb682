#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Where the device is, for the order document. No built-in client enables it, so the
// application's provider is the null one; a positioning backend would implement LocationProvider.
class LocationProvider : public QObject
{
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Always, WhenInUse };
    Q_ENUM(Authorization)

    using QObject::QObject;

    virtual Authorization authorizationStatus() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;

signals:
    void authorizationChanged(LocationProvider::Authorization status);
    void locationUpdated(double latitude, double longitude);
};

// A provider without a position source: never authorised, never reports a location.
class NullLocationProvider : public LocationProvider
{
    Q_OBJECT
public:
    using LocationProvider::LocationProvider;
    Authorization authorizationStatus() const override { return Authorization::NotDetermined; }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override {}
};

// One screen's location updates: CurrentLocationIdentifier starts them (asking for when-in-use
// authorisation first when needed) and an authorisation granted later starts them too.
class LocationTracker : public QObject
{
    Q_OBJECT
public:
    // Sign-in drops the updates; the order screen keeps the last one for the order document.
    enum class Updates { Drop, KeepLast };

    LocationTracker(LocationProvider *provider, Updates updates, QObject *parent = nullptr);

    // Only when the client tracks location (globalLocationTrack "YES"); returns whether it asked.
    bool CurrentLocationIdentifier(const QString &globalLocationTrack);

    bool updating() const { return m_updating; }
    // The last location as "%f" texts; empty until one arrives (or always, when dropped).
    QString latitude() const { return m_latitude; }
    QString longitude() const { return m_longitude; }

private:
    void authorizationChanged(LocationProvider::Authorization status);
    void start();

    QPointer<LocationProvider> m_provider;
    Updates m_updates;
    bool m_active = false;
    bool m_updating = false;
    QString m_latitude;
    QString m_longitude;
};
