#pragma once

#include "payments/PayWays.h"

#include <QString>

// The looks the recharge page and the recharge dialog share: the preset amount
// buttons, the pay-way picture buttons and the frame of the QR code.
namespace RechargeLook {

QString amountButtonStyle();
// WeChat Pay or Alipay.
QString payButtonStyle(PayWay way);
QString qrCodeStyle();

} // namespace RechargeLook
