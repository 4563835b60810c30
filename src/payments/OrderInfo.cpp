/*
 * Reads order rows into OrderInfo values and sorts the rows of a reply by payment state. split()
 * works on the parsed order for the pay status but returns to the raw row for `noStatus`, which
 * the struct does not keep.
 */
#include "payments/OrderInfo.h"

#include "payments/WalletRecordReading.h"

OrderInfo OrderInfo::fromJson(const QJsonObject &row)
{
    OrderInfo order;
    order.noId = WalletRecordReading::integer(row, "noId");
    order.noType = WalletRecordReading::integer(row, "noType");
    order.noOrderid = WalletRecordReading::text(row, "noOrderid");
    order.noPayStatus = WalletRecordReading::integer(row, "noPayStatus");
    order.noGoodsName = WalletRecordReading::text(row, "noGoodsName");
    order.noGoodsId = WalletRecordReading::integer(row, "noGoodsId");
    order.noMoney = WalletRecordReading::amount(row, "noMoney");
    order.createTime = WalletRecordReading::time(row, "createTime");
    return order;
}

void OrderInfo::split(const QJsonArray &rows, QList<OrderInfo> *done, QList<OrderInfo> *undone)
{
    // Emptied first, so a caller can pass the same lists for reply after reply without rows piling
    // up.
    done->clear();
    undone->clear();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const OrderInfo order = fromJson(row);
        // A missing `noPayStatus` reads as 0, so such a row counts as unpaid whatever its
        // `noStatus` says.
        if (order.noPayStatus == 0)
            undone->append(order);
        else if (WalletRecordReading::integer(row, "noStatus") != 0)
            done->append(order);
    }
}
