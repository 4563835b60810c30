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

// Which pay commands of a group made by `group` may place an order now. None while an
// order request is out or once the purchase is paid. While a code is on screen its
// payer may still pay it, so neither code way places a second order for the purchase
// (a double click used to place two, both payable); the balance way leaves the code.
void enableFor(const QButtonGroup *group, QPushButton *pay, bool isRequestOut, bool isPaid, bool isCodeOut);

} // namespace PayWayButtons
