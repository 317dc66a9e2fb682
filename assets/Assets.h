#pragma once

#include <QString>
#include <QUrl>

// Where the application's images are: ":/assets/<name>". A name without a suffix is a PNG,
// so "button_back" and "button_back.png" are the same image.
namespace Assets {
QString path(const QString &name);
QUrl url(const QString &name);
} // namespace Assets
