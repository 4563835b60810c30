/*
 * Masks the middle of a phone number: "1234567890" becomes "123****890".
 */
#include "PhoneMask.h"

QString MaskPhone(const QString &phone)
{
    if (phone.size() < 3)
        return phone;
    QString masked = phone;
    return masked.replace(3, 4, QStringLiteral("****"));
}
