/*
 * Offers a fixed list of gifts with drawn pictures and lets one user send them to another for
 * money. The constructor builds the list from a table, and install publishes the routes and one
 * picture per gift at the path its record names. Sending checks the request, has the payment
 * service charge the giver and credit the receiver, and notes the gift only once that succeeded.
 */
#include "SimGifts.h"

#include "SimDataSet.h"
#include "SimPayments.h"

#include "FakePlatform/FakePlatform.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qint64 kFenPerYuan = 100;
constexpr int kPictureSize = 50;

struct SeedGift
{
    const char *name;
    double price;
    QRgb colour;
};

// Prices are in yuan. The order matters: ids are numbered along this table, and install pairs gift
// and colour by index.
const SeedGift kSeedGifts[] = {
    {"点赞", 0.1, 0xffff9800}, {"鲜花", 1, 0xffe91e63},  {"掌声", 2, 0xff03a9f4}, {"奖杯", 5, 0xffffc107},
    {"火箭", 10, 0xff673ab7},   {"皇冠", 50, 0xfff44336}, {"钻石", 100, 0xff00bcd4},
};

// A coloured disc with a lighter ring: enough to tell the gifts apart.
QByteArray picture(QRgb colour)
{
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(colour).lighter(150), 4));
    p.setBrush(QColor(colour));
    // The 4-pixel inset leaves room for the pen, half of whose width falls outside the outline, so
    // the ring is not cut off at the image's edge.
    p.drawEllipse(QRectF(4, 4, kPictureSize - 8, kPictureSize - 8));
    // Painting has to be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

SimGifts::SimGifts(SimDataSet &data, SimPayments &payments) : m_data(data), m_payments(payments)
{
    // Raised before use, so the seven gifts get ids 601 to 607.
    int id = 600;
    for (const SeedGift &seed : kSeedGifts) {
        ++id;
        m_gifts.append(QJsonObject{{"sgiId", id},
                                   {"sgiName", QString::fromUtf8(seed.name)},
                                   {"sgiImg", QStringLiteral("/gift/%1.png").arg(id)},
                                   {"sgiPrice", seed.price}});
    }
}

void SimGifts::install(FakePlatform &platform)
{
    platform.addRoute("mbs", "giftInfo", "queryGiftList",
                      [this](const QJsonObject &params) { return queryGiftList(params); });
    platform.addRoute("mbs", "giftInfo", "sendGift", [this](const QJsonObject &params) { return sendGift(params); });
    for (int i = 0; i < m_gifts.size(); ++i)
        platform.storeFile(m_gifts.at(i)["sgiImg"].toString(), picture(kSeedGifts[i].colour));
}

// Returns the first `rows` gifts and ignores any page number; without "rows" the list is empty.
QJsonObject SimGifts::queryGiftList(const QJsonObject &params) const
{
    const int rows = params.value("rows").toString().toInt();
    QJsonArray page;
    for (int i = 0; i < m_gifts.size() && i < rows; ++i)
        page.append(m_gifts.at(i));
    return FakePlatform::okReply(QJsonObject{{"rows", page}, {"totalPages", 1}});
}

QJsonObject SimGifts::gift(int sgiId) const
{
    for (const QJsonValue &gift : m_gifts) {
        if (gift["sgiId"].toInt() == sgiId)
            return gift.toObject();
    }
    return QJsonObject();
}

QJsonObject SimGifts::sendGift(const QJsonObject &params)
{
    const int uiId = params.value("uiId").toString().toInt();
    const int receiver = params.value("receiveUid").toString().toInt();
    bool isNumber = false;
    const int number = params.value("number").toString().toInt(&isNumber);
    const QJsonObject chosen = gift(params.value("sgiId").toString().toInt());
    if (chosen.isEmpty() || m_data.user(receiver).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("礼物或接收人不存在"));
    if (!isNumber || number < 1)
        return FakePlatform::errorReply(QStringLiteral("礼物数量有误"));
    // Rounded to whole fen per gift before multiplying, so floating-point error cannot grow with
    // the number: three gifts at 0.1 yuan cost 10 * 3 = 30 fen.
    const qint64 fen = qRound64(chosen["sgiPrice"].toDouble() * kFenPerYuan) * number;
    const QString name = chosen["sgiName"].toString();
    // What the giver pays, the receiver earns, as the owner of goods sold does.
    const SimPayments::Payee payee{receiver, QStringLiteral("收到礼物%1×%2").arg(name).arg(number)};
    // Comes after the checks above, so a request refused there moves no money; a refused payment
    // in turn leaves no entry in m_given.
    if (!m_payments.payFromBalance(uiId, fen, name, payee))
        return FakePlatform::errorReply(QStringLiteral("余额不足，请先充值"));
    m_given.append(QJsonObject{{"sgiId", chosen["sgiId"]}, {"uiId", uiId}, {"receiveUid", receiver}, {"number", number}});
    return FakePlatform::okReply();
}
