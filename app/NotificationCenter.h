#pragma once

#include <QObject>
#include <QString>

// Named notifications, where the system posts by name rather than through a typed signal
// ("DefreshList", "SteadySignature"). Observers connect to posted() and filter by name.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    static NotificationCenter &defaultCenter();
    void post(const QString &name, QObject *object = nullptr) { emit posted(name, object); }

signals:
    void posted(const QString &name, QObject *object);
};
