/*
 * Turns a bare image name into its resource path or its "qrc:" URL; an empty name or one with a
 * slash gives an empty result.
 */
#include "assets/Assets.h"

namespace Assets {

QString path(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const bool hasSuffix = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    return QStringLiteral(":/assets/") + name + (hasSuffix ? QString() : QStringLiteral(".png"));
}

QUrl url(const QString &name)
{
    const QString file = path(name);
    return file.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc") + file);
}

} // namespace Assets
