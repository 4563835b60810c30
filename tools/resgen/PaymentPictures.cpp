#include "PaymentPictures.h"

#include "Canvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kOrange(255, 150, 0);
const QColor kLightGrey(220, 220, 220);
const QColor kGrey(120, 120, 120);
const QColor kGreen(46, 190, 110);

// The frame of a choice button filling a canvas of `size`: grey, or orange with a tick
// in its corner when chosen.
void drawChoiceFrame(QPainter &p, QSize size, bool isChecked)
{
    const qreal w = size.width(), h = size.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isChecked ? kOrange : kLightGrey, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 4, 4);
    if (!isChecked)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawPolygon(QPolygonF({QPointF(w - 1, h - 21), QPointF(w - 1, h - 1), QPointF(w - 21, h - 1)}));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(w - 12, h - 8), QPointF(w - 9, h - 5), QPointF(w - 4, h - 11)}));
}

// A rounded amount button; the chosen one has an orange frame and a tick in its corner.
QImage amountButton(bool isChecked)
{
    QImage image = Canvas::blank(120, 48);
    QPainter p(&image);
    drawChoiceFrame(p, image.size(), isChecked);
    return image;
}

// A pay-way button: the frame of the amount buttons around a coloured mark with the
// way's first character, and its name unless the button writes its own caption.
QImage payWayButton(const QString &name, const QColor &colour, bool isChecked, QSize size = QSize(120, 48),
                    bool isNamed = true)
{
    QImage image = Canvas::blank(size.width(), size.height());
    QPainter p(&image);
    drawChoiceFrame(p, size, isChecked);
    const QRectF mark(12, (size.height() - 24) / 2.0, 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(mark, 5, 5);
    p.setFont(Canvas::font(15));
    p.setPen(Qt::white);
    p.drawText(mark, Qt::AlignCenter, name.left(1));
    if (!isNamed)
        return image;
    p.setFont(Canvas::font(15, false));
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRectF(42, 0, size.width() - 46, size.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    return image;
}

// The small blue mark beside the purchase dialog's Alipay button.
QImage alipayMark(const QColor &colour)
{
    QImage image = Canvas::blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setFont(Canvas::font(11));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("支"));
    return image;
}

// Four corner brackets around a scan line.
QImage scanHint()
{
    QImage image = Canvas::blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGrey, 1.6, Qt::SolidLine, Qt::SquareCap));
    const qreal lo = 2, hi = 18, arm = 5;
    for (const QPointF &corner : {QPointF(lo, lo), QPointF(hi, lo), QPointF(lo, hi), QPointF(hi, hi)}) {
        const qreal dx = corner.x() == lo ? arm : -arm;
        const qreal dy = corner.y() == lo ? arm : -arm;
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
    }
    p.drawLine(QPointF(4, 10), QPointF(16, 10));
    return image;
}

// A green disc with a white tick.
QImage successMark()
{
    QImage image = Canvas::blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(0.5, 0.5, 23, 23));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6.5, 12.5), QPointF(10.5, 16.5), QPointF(17.5, 8.5)}));
    return image;
}

// An empty tray under a blank sheet, with "暂无记录": the wallet lists with nothing to
// show.
QImage emptyList()
{
    QImage image = Canvas::blank(180, 172);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLightGrey, 2));
    p.setBrush(QColor(248, 248, 248));
    p.drawRoundedRect(QRectF(50, 22, 80, 96), 6, 6);
    p.setPen(QPen(kLightGrey, 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(64, 46 + 18 * line), QPointF(line == 2 ? 96 : 116, 46 + 18 * line));
    p.setPen(QPen(kLightGrey, 2));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(30, 96), QPointF(150, 96), QPointF(160, 126), QPointF(20, 126)}));
    p.setFont(Canvas::font(14, false));
    p.setPen(kGrey);
    p.drawText(QRect(0, 138, 180, 24), Qt::AlignCenter, QStringLiteral("暂无记录"));
    return image;
}

} // namespace

bool writePaymentPictures(const QString &res)
{
    const QString amounts = res + "home_page/buy_course/";
    const QString payWays = res + "pay_type/";
    const QString messages = res + "messagebox/";
    const QString lists = res + "home_page/chat/";
    for (const QString &folder : {amounts, payWays, messages, lists})
        QDir().mkpath(folder);
    bool ok = amountButton(true).save(amounts + "amount_checked.png");
    ok = amountButton(false).save(amounts + "amount_unchecked.png") && ok;
    // The recharge windows' pay ways, named "<way>未选中.png" and "<way>选中.png".
    const QColor alipayBlue(0, 151, 240);
    const QColor wechatGreen(9, 187, 7);
    for (bool isChecked : {false, true}) {
        const QString state = isChecked ? QStringLiteral("选中.png") : QStringLiteral("未选中.png");
        ok = payWayButton(QStringLiteral("支付宝"), alipayBlue, isChecked).save(amounts + QStringLiteral("支付宝") + state) && ok;
        ok = payWayButton(QStringLiteral("微信"), wechatGreen, isChecked).save(amounts + QStringLiteral("微信") + state) && ok;
    }
    // The purchase dialogs' pay ways (100 × 50; the buttons write their own caption),
    // under the names the dialogs have always used.
    const QSize purchaseWay(100, 50);
    ok = payWayButton(QStringLiteral("微信"), wechatGreen, false, purchaseWay, false).save(payWays + "weixin_default.png") && ok;
    ok = payWayButton(QStringLiteral("微信"), wechatGreen, true, purchaseWay, false).save(payWays + "weixi_click.png") && ok;
    ok = payWayButton(QStringLiteral("支付宝"), alipayBlue, false, purchaseWay, false).save(payWays + "alipay_defaul.png") && ok;
    ok = payWayButton(QStringLiteral("支付宝"), alipayBlue, true, purchaseWay, false).save(payWays + "alipay_click.png") && ok;
    ok = alipayMark(alipayBlue).save(payWays + "alipay.png") && ok;
    ok = scanHint().save(payWays + QStringLiteral("扫一扫.png")) && ok;
    ok = successMark().save(messages + "message_ok.png") && ok;
    ok = emptyList().save(lists + "chat_nill.png") && ok;
    return ok;
}
