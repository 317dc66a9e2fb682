#pragma once

// What the crash tests share: the reference service on the development certificates with a session
// of the demo rep "jsmith", that rep's first HCP and the first product of the demo data, the device
// folder their helper processes work in, one after another, and the orders the service holds for
// the rep. Header only (refservice_lib, pillbay_test_support).

#include "refservice/DemoData.h"
#include "refservice/Server.h"
#include "tests/support/DevService.h"
#include "tests/support/HelperProcess.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace testsupport {

class CrashRig
{
public:
    // The service started and the rep signed in there; false (with the reason logged) otherwise.
    bool start()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!m_dir.isValid())
            return refused("no device folder");
        m_service = startDevService();
        if (!m_service)
            return refused("the service did not start");
        m_cookie = server()->createSession(QStringLiteral("jsmith"));
        if (m_cookie.isEmpty())
            return refused("the service gave the rep no session");
        const refservice::Dataset demo = refservice::demoDataset();
        const refservice::Rep *rep = demo.rep(QStringLiteral("jsmith"));
        if (!rep || demo.hcpsOf(*rep).isEmpty())
            return refused("the demo data has no HCP of the rep");
        m_hcp = refservice::idText(demo.hcpsOf(*rep).first().toObject().value("Id"));
        m_product = refservice::idText(demo.products.first().toObject().value("Id"));
        return true;
    }

    refservice::Server *server() const { return m_service->server(); }
    const QString &hcp() const { return m_hcp; }
    const QString &product() const { return m_product; }

    // The device's folder (its settings) and its documents folder (its store).
    QString directory() const { return m_dir.path(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }

    // What every helper is given: the device folder, the service's address, the rep's session
    // cookie and the CA to trust.
    QStringList deviceArguments() const
    {
        return {directory(), server()->baseUrl(), m_cookie, devCertPath(QStringLiteral("ca.crt"))};
    }

    // How many orders of the rep the service holds, by shipping first name.
    QHash<QString, int> heldAtService() const
    {
        QHash<QString, int> held;
        for (const QJsonValue &order : server()->ordersOf(QStringLiteral("jsmith")))
            ++held[order.toObject().value("shipping_firstname").toString()];
        return held;
    }

    // A helper started, its errors on the test's own; false when it has not started in 10 s.
    static bool startHelperProcess(QProcess &child, const QString &program, const QStringList &arguments)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startHelper(child, program, arguments);
        return child.waitForStarted(10000);
    }

    // A helper run to its end (two minutes at most), which must end by itself with exit code 0.
    static void runHelperToTheEnd(const QString &program, const QStringList &arguments)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startHelper(child, program, arguments);
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

private:
    static bool refused(const char *why)
    {
        qWarning("crash rig: %s", why);
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<refservice::ServerThread> m_service;
    QString m_cookie;
    QString m_hcp;
    QString m_product;
};

} // namespace testsupport
