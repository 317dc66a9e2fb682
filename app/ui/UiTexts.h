#pragma once

#include <QCoreApplication>
#include <QString>

namespace SharedUi {

// The shared operations' texts, looked up with the English text as the key.
inline QString uiText(const char *english)
{
    return QCoreApplication::translate("SharedUi", english);
}

} // namespace SharedUi
