#pragma once

#include "platform/keychain/SecretStore.h"

#include <QtTest>

// Switches to the real secret service inside a test function; where the run demands one
// (PILLBAY_SECRET_SERVICE=required, as the test scripts set it), its absence fails the test.
#define USE_REAL_SECRET_SERVICE() \
    do { \
        SecretStore::setBackend(nullptr); \
        if (!SecretStore::isAvailable()) { \
            if (qgetenv("PILLBAY_SECRET_SERVICE") == "required") \
                QFAIL("this run requires a secret service, but none answers"); \
            QSKIP("no secret service in this session"); \
        } \
    } while (false)
