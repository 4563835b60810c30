/*
 * Supplies style sheets as text, leaving it to the caller to set them on widgets. The pictures
 * switch through the `:checked` state, so the buttons have to be checkable.
 */
#include "payments/RechargeLook.h"

namespace RechargeLook {

QString amountButtonStyle()
{
    return QStringLiteral(
        "QPushButton{border-image:url(:/res/home_page/buy_course/amount_unchecked.png);"
        "color:rgb(116,116,116);font:14px;}"
        "QPushButton:checked{border-image:url(:/res/home_page/buy_course/amount_checked.png);"
        "color:rgb(0,204,255);}");
}

QString payButtonStyle(PayWay way)
{
    // The name is part of the picture's file name, and arg() puts it in both places: Alipay gives
    // 支付宝未选中.png and 支付宝选中.png. Any other way gets the WeChat pictures.
    const QString name = way == PayWay::Alipay ? QStringLiteral("支付宝") : QStringLiteral("微信");
    return QStringLiteral("QPushButton{border-image:url(:/res/home_page/buy_course/%1未选中.png);}"
                          "QPushButton:checked{border-image:url(:/res/home_page/buy_course/%1选中.png);}")
        .arg(name);
}

QString qrCodeStyle()
{
    return QStringLiteral("QLabel{border:1px solid #EAEAEA;background:white;}");
}

} // namespace RechargeLook
