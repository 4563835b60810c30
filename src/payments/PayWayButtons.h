#pragma once

#include "payments/PayWays.h"

class QButtonGroup;
class QObject;
class QPushButton;

// The balance, WeChat Pay and Alipay buttons and the pay button of the dialogs that pay
// for a course or an open order: their look, one way checked at a time, and which.
namespace PayWayButtons {

void style(QPushButton *balance, QPushButton *weChat, QPushButton *alipay, QPushButton *pay);
// Groups the three ways as 0, 1 and 2 with the balance checked.
QButtonGroup *group(QPushButton *balance, QPushButton *weChat, QPushButton *alipay, QObject *parent);
PayWay checked(const QButtonGroup *group);

} // namespace PayWayButtons
