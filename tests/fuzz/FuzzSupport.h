#pragma once

// What every fuzz target shares: a quiet Qt, a check that turns a broken property into a crash
// libFuzzer keeps, and the conversions from raw input to the texts the parsers see.

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Warnings of the code under test would flood the log at thousands of runs a second; a fatal
// message still ends the run so libFuzzer records it.
inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

// Once per process: an application object (some Qt parts want one), test paths, no log output.
inline void setUp()
{
    static int argc = 1;
    static char name[] = "pillbay-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(quietHandler);
}

// Where scratch files go: memory-backed /dev/shm when there is one, so writes do not wait on a disk.
inline QString scratchRoot()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.absoluteFilePath();
    return QDir::tempPath();
}

[[noreturn]] inline void fail(const char *what, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "fuzz property failed at %s:%d: %s\n%s\n", file, line, what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A text for a value: its code units in full (lone surrogates, controls, U+FEFF and all), two input
// bytes per unit, so the writers meet text no UTF-8 decoding would produce.
inline QString utf16(const QByteArray &raw)
{
    return QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2);
}

// True when the text comes back from its UTF-8 form unchanged: it holds no lone surrogate (a
// leading U+FEFF is kept as a character).
inline bool survivesUtf8(const QString &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString back = decoder(text.toUtf8());
    return !decoder.hasError() && back == text;
}

} // namespace fuzz

// Checks a property of the code under test; a failure aborts with the detail, which libFuzzer
// reports as a crash and keeps the input of.
#define FUZZ_CHECK(condition, detail) \
    do { \
        if (!(condition)) \
            ::fuzz::fail(#condition, __FILE__, __LINE__, (detail)); \
    } while (false)
