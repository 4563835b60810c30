/*
 * Styles the pay buttons, groups the three ways and decides which can be pressed. The ids given in
 * group() are the contract here: checked() and enableFor() find the ways by those numbers alone,
 * so the three must change together. The selection lives in the button group and nothing is stored
 * beside it.
 */
#include "payments/PayWayButtons.h"

#include <QButtonGroup>
#include <QPushButton>

namespace PayWayButtons {

void style(QPushButton *balance, QPushButton *weChat, QPushButton *alipay, QPushButton *pay)
{
    // The looks hang on the `:checked` and `:disabled` states, so changing a button's state is
    // enough to redraw it.
    balance->setStyleSheet(QStringLiteral("QPushButton{background:#f5f5f5;border:none;border-radius:4px;}"
                                          "QPushButton:checked{background:#ffbc11;color:white;}"));
    weChat->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/res/pay_type/weixin_default.png);padding-left:30px;}"
                       "QPushButton:checked{border-image:url(:/res/pay_type/weixi_click.png);}"));
    alipay->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/res/pay_type/alipay_defaul.png);padding-left:30px;}"
                       "QPushButton:checked{border-image:url(:/res/pay_type/alipay_click.png);}"));
    pay->setStyleSheet(
        QStringLiteral("QPushButton{background:#02C7FE;color:white;border:none;border-radius:4px;font:16px;}"
                       "QPushButton:disabled{background:#9fe6fb;}"));
}

QButtonGroup *group(QPushButton *balance, QPushButton *weChat, QPushButton *alipay, QObject *parent)
{
    // A QButtonGroup is exclusive by default, which keeps one way checked at a time; `parent` owns
    // the group, not the buttons.
    auto *ways = new QButtonGroup(parent);
    ways->addButton(balance, 0);
    ways->addButton(weChat, 1);
    ways->addButton(alipay, 2);
    // The buttons must already be checkable, since setChecked() does nothing on one that is not.
    balance->setChecked(true);
    return ways;
}

PayWay checked(const QButtonGroup *group)
{
    switch (group->checkedId()) {
    case 1:
        return PayWay::WeChat;
    case 2:
        return PayWay::Alipay;
    // The balance has id 0, and checkedId() is -1 when nothing is checked; both end here.
    default:
        return PayWay::Balance;
    }
}

void enableFor(const QButtonGroup *group, QPushButton *pay, bool isRequestOut, bool isPaid, bool isCodeOut)
{
    const bool isFree = !isRequestOut && !isPaid;
    // button() returns null for an unknown id, so the group must hold all three ids.
    group->button(0)->setEnabled(isFree);
    group->button(1)->setEnabled(isFree && !isCodeOut);
    group->button(2)->setEnabled(isFree && !isCodeOut);
    pay->setEnabled(isFree);
}

} // namespace PayWayButtons
