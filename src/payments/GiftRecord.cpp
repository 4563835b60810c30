/*
 * Turns one JSON row of the gift list into a GiftRecord, reading both numbers through JsonNumber.
 */
#include "payments/GiftRecord.h"

#include "core/JsonNumber.h"

GiftRecord GiftRecord::fromRow(const QJsonObject &row)
{
    GiftRecord gift;
    gift.sgiImg = row.value("sgiImg").toString();
    gift.sgiName = row.value("sgiName").toString();
    gift.sgiPrice = JsonNumber::toDouble(row.value("sgiPrice"));
    gift.sgiId = JsonNumber::toInt(row.value("sgiId"));
    return gift;
}
