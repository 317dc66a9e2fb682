/*
 * Runs the seven test suites one after another in one process and returns the sum of their results
 * as the exit code.
 */
#include "tst_suites.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the suites run, so that standard locations resolve to Qt's test directories
    // instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    int failed = 0;
    for (auto run : {runEndpointTests, runOrderTests, runFaultTests, runProgramTests, runPreparedTests,
                     runHeldOrderTests, runAllocationMaxTests})
        failed += run(argc, argv);
    return failed;
}
