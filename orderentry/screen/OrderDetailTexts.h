#pragma once

#include <QCoreApplication>
#include <QString>

// The order screen's texts the rep sees are translated in the context "OrderDetail".
namespace OrderDetailTexts {

inline QString localized(const char *text)
{
    return QCoreApplication::translate("OrderDetail", text);
}

} // namespace OrderDetailTexts
