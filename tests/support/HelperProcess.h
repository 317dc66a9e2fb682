#pragma once

// A test's helper process ends with its test. The crash helpers loop until they are killed, so a test
// that died (its time-out, a crash, a failed check between start and kill) would leave them running
// for good. The test starts them with startHelper(); a helper calls exitWithParent() first thing.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace testsupport {

inline constexpr char kHelperParentVariable[] = "PILLBAY_TEST_PARENT_PID";

// Starts the helper with the test's own process id in its environment.
inline void startHelper(QProcess &process, const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHelperParentVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

// In the helper: killed when the test that started it ends. The kernel sends the signal when the
// thread that started the helper ends, so a test starts its helpers from its main thread. A helper
// started by hand (no test's id in its environment) runs on its own.
inline void exitWithParent()
{
#ifdef Q_OS_LINUX
    bool ok = false;
    const qint64 parent = qEnvironmentVariable(kHelperParentVariable).toLongLong(&ok);
    if (!ok)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have ended before the line above: then its helper has another parent already.
    if (qint64(::getppid()) != parent)
        ::_exit(3);
#endif
}

} // namespace testsupport
