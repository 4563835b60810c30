#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One order as the platform lists it (orders/queryList), shown by the orders page.
struct OrderInfo
{
    int noId = 0;
    int noType = 0;
    QString noOrderid;
    int noPayStatus = 0;   // 0 unpaid, anything else paid
    QString noGoodsName;
    int noGoodsId = 0;
    double noMoney = 0;    // yuan
    QDateTime createTime;  // invalid when the text is not "yyyy-MM-dd hh:mm:ss"

    // A value of the wrong JSON type reads as 0 or empty.
    static OrderInfo fromJson(const QJsonObject &row);

    // The rows of a reply, in order: unpaid ones are undone; paid ones are done when
    // their `noStatus` is not 0, else on neither list.
    static void split(const QJsonArray &rows, QList<OrderInfo> *done, QList<OrderInfo> *undone);
};
