#pragma once

#include <QJsonObject>
#include <QString>

// One gift of the platform's gift list.
struct GiftRecord
{
    QString sgiImg;      // picture path on the upload server
    QString sgiName;
    double sgiPrice = 0; // yuan, one gift
    int sgiId = 0;

    // One row of giftInfo/queryGiftList; missing numbers read as 0, texts as empty.
    static GiftRecord fromRow(const QJsonObject &row);
};
