#pragma once

#include "app/ViewController.h"

#include <QStringList>

namespace testsupport {

// A screen that writes each hook it gets into a shared log, as "<name>.<hook>": "load",
// "willAppear", "didAppear", "willDisappear", "didDisappear", "prepare:<identifier>",
// "willRotate:<orientation>", "willAnimate:<orientation>", "didRotate:<from>". Header only (app_core).
class LifecycleRecorder : public ViewController
{
public:
    LifecycleRecorder(AppDelegate *app, const QString &name, QStringList *log) : ViewController(app), m_log(log)
    {
        setObjectName(name);
    }

    void viewDidLoad() override
    {
        orientationAtLoad = interfaceOrientation();
        note(QStringLiteral("load"));
    }
    void viewWillAppear() override { note(QStringLiteral("willAppear")); }
    void viewDidAppear() override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { note(QStringLiteral("didDisappear")); }
    void prepareForSegue(const QString &identifier, ViewController *destination) override
    {
        preparedLoaded = destination && destination->isViewLoaded();
        note(QStringLiteral("prepare:") + identifier);
    }
    void willRotateToInterfaceOrientation_duration(int orientation, double) override
    {
        note(QStringLiteral("willRotate:%1").arg(orientation));
    }
    void willAnimateRotationToInterfaceOrientation_duration(int orientation, double) override
    {
        note(QStringLiteral("willAnimate:%1").arg(orientation));
    }
    void didRotateFromInterfaceOrientation(int from) override { note(QStringLiteral("didRotate:%1").arg(from)); }

    // The orientation the screen knew as it loaded.
    int orientationAtLoad = 0;
    // Whether the last destination prepared had loaded already (it must not have).
    bool preparedLoaded = false;

private:
    void note(const QString &hook) { m_log->append(objectName() + QLatin1Char('.') + hook); }

    QStringList *m_log;
};

} // namespace testsupport
