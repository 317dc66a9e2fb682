#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

// Compares bytes with a golden file under the test's data folder. On a difference it writes the
// actual bytes beside it as "<name>.fail" and prints the differing lines. With
// PILLBAY_UPDATE_GOLDEN=1 in the environment it rewrites the golden file instead.
namespace GoldenFile {

inline QString path(const QString &name)
{
    return QStringLiteral(PILLBAY_TEST_DATA_DIR "/") + name;
}

inline QStringList lineDiff(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = actual.split('\n');
    QStringList out;
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QByteArray left = i < a.size() ? a.at(i) : QByteArray("<none>");
        const QByteArray right = i < b.size() ? b.at(i) : QByteArray("<none>");
        if (left != right) {
            out << QStringLiteral("line %1").arg(i + 1) << QStringLiteral("- %1").arg(QString::fromUtf8(left))
                << QStringLiteral("+ %1").arg(QString::fromUtf8(right));
        }
    }
    return out;
}

// True when the bytes equal the golden file.
inline bool matches(const QString &name, const QByteArray &actual)
{
    const QString golden = path(name);
    if (qEnvironmentVariableIntValue("PILLBAY_UPDATE_GOLDEN") == 1) {
        QFile out(golden);
        return out.open(QIODevice::WriteOnly) && out.write(actual) == actual.size();
    }
    QFile in(golden);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("golden file missing: %s", qPrintable(golden));
        return false;
    }
    const QByteArray expected = in.readAll();
    QFile fail(golden + QStringLiteral(".fail"));
    if (expected == actual) {
        fail.remove();
        return true;
    }
    if (fail.open(QIODevice::WriteOnly))
        fail.write(actual);
    qWarning("%s differs; actual bytes in %s", qPrintable(name), qPrintable(fail.fileName()));
    for (const QString &line : lineDiff(expected, actual))
        qWarning("%s", qPrintable(line));
    return false;
}

} // namespace GoldenFile
