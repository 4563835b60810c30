/*
 * Reads single fields of a JSON row by key, giving a default instead of an error.
 */
#include "payments/WalletRecordReading.h"

namespace WalletRecordReading {

int integer(const QJsonObject &row, const char *key)
{
    // No text is converted: "12" reads as 0, and so does a fraction such as 2.5.
    return row.value(QLatin1String(key)).toInt();
}

double amount(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toDouble();
}

QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

QDateTime time(const QJsonObject &row, const char *key)
{
    // A missing key becomes an empty text and so an invalid time.
    return QDateTime::fromString(text(row, key), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace WalletRecordReading
