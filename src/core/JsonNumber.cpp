#include "core/JsonNumber.h"

#include <QString>

#include <cmath>
#include <limits>

namespace JsonNumber {

int toInt(const QJsonValue &value, int fallback)
{
    bool isNumber = false;
    const double number = toDouble(value, 0);
    // The text itself must be an integer: " 12 " gives 12, but "5.0" gives the fallback.
    if (value.isString())
        value.toString().trimmed().toInt(&isNumber);
    else
        isNumber = value.isDouble();
    if (!isNumber || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return int(number);
}

double toDouble(const QJsonValue &value, double fallback)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return fallback;
    bool isNumber = false;
    const double number = value.toString().trimmed().toDouble(&isNumber);
    // Texts such as "inf" and "nan" parse successfully, hence the finite check.
    return isNumber && std::isfinite(number) ? number : fallback;
}

} // namespace JsonNumber
