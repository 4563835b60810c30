#include "payments/OrderInfo.h"

OrderInfo OrderInfo::fromJson(const QJsonObject &row)
{
    OrderInfo order;
    order.noId = row.value("noId").toInt();
    order.noType = row.value("noType").toInt();
    order.noOrderid = row.value("noOrderid").toString();
    order.noPayStatus = row.value("noPayStatus").toInt();
    order.noGoodsName = row.value("noGoodsName").toString();
    order.noGoodsId = row.value("noGoodsId").toInt();
    order.noMoney = row.value("noMoney").toDouble();
    order.createTime = QDateTime::fromString(row.value("createTime").toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return order;
}

void OrderInfo::split(const QJsonArray &rows, QList<OrderInfo> *done, QList<OrderInfo> *undone)
{
    done->clear();
    undone->clear();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const OrderInfo order = fromJson(row);
        if (order.noPayStatus == 0)
            undone->append(order);
        else if (row.value("noStatus").toInt() != 0)
            done->append(order);
    }
}
