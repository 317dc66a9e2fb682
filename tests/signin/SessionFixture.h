#pragma once

#include "app/config/BuildSettings.h"
#include "app/config/Secrets.h"

#include <QFile>
#include <QtTest>

// Loads the fixture secrets and build settings of this test folder into the process.
inline void useSessionFixtureSettings()
{
    QFile secrets(QStringLiteral(PILLBAY_TEST_DATA_DIR "/secrets.json"));
    QVERIFY(secrets.open(QIODevice::ReadOnly));
    Secrets::setInstance(Secrets::fromJson(secrets.readAll()));
    QFile settings(QStringLiteral(PILLBAY_TEST_DATA_DIR "/build-settings.json"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QString error;
    BuildSettings::setInstance(BuildSettings::fromJson(settings.readAll(), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}
