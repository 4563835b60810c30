#include "WalletPictures.h"

#include "Canvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

namespace {

const QColor kStampRed(230, 70, 60);
const QColor kStampGrey(150, 150, 150);

// A wrapped gift box in white, for the dark title bar of the gift dialog.
QImage giftIcon()
{
    QImage image = Canvas::blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 8, 14, 10));
    p.drawRect(QRectF(2, 5, 16, 3));
    p.drawLine(QPointF(10, 5), QPointF(10, 18));
    p.drawEllipse(QRectF(6, 1.5, 4, 3.5));
    p.drawEllipse(QRectF(10, 1.5, 4, 3.5));
    return image;
}

// The corner ribbon of an unused coupon: a white triangle band reading "未使用".
QImage unusedBadge()
{
    QImage image = Canvas::blank(65, 66);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(65, 0), QPointF(0, 66)}));
    p.setFont(Canvas::font(12));
    p.setPen(Qt::white);
    p.translate(19, 22);
    p.rotate(-45);
    p.drawText(QRectF(-30, -9, 60, 18), Qt::AlignCenter, QStringLiteral("未使用"));
    return image;
}

// A round stamp with its word across, as a used or expired coupon carries it.
QImage stamp(const QString &word, const QColor &colour)
{
    QImage image = Canvas::blank(75, 76);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 63, 63));
    p.setPen(QPen(colour, 1));
    p.drawEllipse(QRectF(11, 11, 53, 53));
    p.translate(37.5, 38);
    p.rotate(-20);
    p.setFont(Canvas::font(15));
    p.setPen(colour);
    p.drawText(QRectF(-32, -11, 64, 22), Qt::AlignCenter, word);
    return image;
}

// The code of the platform's official account that the withdrawal page asks the user
// to follow for a WeChat binding; drawn at 440 × 440 as the page expects it.
QImage officialAccountCode()
{
    QImage image(440, 440, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QByteArray text = QByteArrayLiteral("https://kuvo.example/official-account");
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(text.size(), reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_Q),
        &QRcode_free);
    if (!code)
        return image;
    const int modules = code->width;
    const qreal module = 400.0 / modules;
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (code->data[y * modules + x] & 1)
                p.drawRect(QRectF(20 + x * module, 20 + y * module, module, module));
        }
    }
    return image;
}

// A small grey disc with a white cross: the clear button inside a text field.
QImage clearButton()
{
    QImage image = Canvas::blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return image;
}

// A white arrow pointing down, for a combo box on a coloured ground.
QImage whiteDropDown()
{
    QImage image = Canvas::blank(10, 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(5, 6)}));
    return image;
}

} // namespace

bool writeWalletPictures(const QString &res)
{
    const QString gift = res + "gift_give/";
    const QString coupon = res + "coupon/";
    const QString home = res + "home_page/";
    const QString login = res + "login/";
    for (const QString &folder : {gift, coupon, home, login})
        QDir().mkpath(folder);
    bool ok = giftIcon().save(gift + "gift.png");
    ok = unusedBadge().save(coupon + "coupon_nouser.png") && ok;
    ok = stamp(QStringLiteral("已使用"), kStampRed).save(coupon + "coupon_alreadyuser.png") && ok;
    ok = stamp(QStringLiteral("已失效"), kStampGrey).save(coupon + "coupon_invalid_2.png") && ok;
    ok = officialAccountCode().save(home + "gongzhao.png") && ok;
    ok = clearButton().save(home + "closed.png") && ok;
    ok = whiteDropDown().save(login + "dropdown_white.png") && ok;
    return ok;
}
