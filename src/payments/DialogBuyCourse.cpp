// The purchase dialog's frame: form, course summary, coupons and the amount to pay.
#include "core/ModalRun.h"
#include "payments/DialogBuyCourse.h"
#include "ui_DialogBuyCourse.h"

#include "payments/PayWayButtons.h"
#include "core/FilterDrag.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/PurchaseRules.h"
#include "payments/QrPayPoll.h"
#include "payments/WidgetBuyCoupon.h"

#include <QButtonGroup>
#include <QJsonArray>
#include <QRadioButton>

namespace {
const QString kCouponFailure = QStringLiteral("网络异常，获取用户列表失败！");
}

DialogBuyCourse::DialogBuyCourse(const CourseInfo &course, int orderId, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogBuyCourse>()), m_nOrderId(orderId), m_course(course),
      m_poll(new QrPayPoll(QrPayPoll::kDialogPeriodMs, QrPayPoll::kDialogWindowMs, this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    installEventFilter(new FilterDrag(this));
    // Lets the corners outside the 10px radius of ui->widget show through; otherwise the window's
    // own rectangle would fill them.
    setAttribute(Qt::WA_TranslucentBackground);
    applyStyle();
    showBalance();
    buildPayWays();
    // The summary and the prices are the course's own, so they show even when the
    // coupon query fails.
    showCourseInfo();
    // Has to follow showCourseInfo(), which puts the "no coupon" row at layout position 0; the
    // reply slot counts on it there and inserts coupons from position 1.
    queryCoupons();
    connect(m_poll, &QrPayPoll::signal_tick, this, &DialogBuyCourse::slot_timer_query_order_status);
}

DialogBuyCourse::~DialogBuyCourse() = default;

void DialogBuyCourse::applyStyle()
{
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-radius:10px;}"
                                             "QLabel{color:#454545;font:12px;}"));
    // A sheet set on the label itself wins over the QLabel rule that the surrounding widget passes
    // down.
    ui->LabelBuyer->setStyleSheet(QStringLiteral("color:#00C4FF;font:16px;"));
    ui->label_2->setStyleSheet(QStringLiteral("color:#454545;font:16px;"));
    ui->LabelCoursePrice->setStyleSheet(QStringLiteral("color:rgb(255,188,17);font:12px;"));
    ui->SAreaPreferential->setStyleSheet(
        QStringLiteral("QScrollArea{background:transparent;border:none;}"
                       "QWidget#SAWContentsPreferential{background:transparent;}"
                       "QScrollBar:vertical{width:10px;background:transparent;}"));
    // Keeps the viewport and its contents from painting the palette's background over the
    // transparent style.
    ui->SAreaPreferential->viewport()->setAutoFillBackground(false);
    ui->SAWContentsPreferential->setAutoFillBackground(false);
    PayWayButtons::style(ui->PButtonBalance, ui->PButtonWeChat, ui->PButtonAlipay, ui->PButtonPay);
    ui->widget_2->setStyleSheet(QStringLiteral("border-image:url(:/res/pay_type/alipay.png);"));
    ui->PButtonRecharge->setStyleSheet(
        QStringLiteral("QPushButton{background:#f5f5f5;color:#666666;border:none;border-radius:4px;font:16px;}"));
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#999999;font:16px;}"));
}

void DialogBuyCourse::buildPayWays()
{
    m_payWayGroup = PayWayButtons::group(ui->PButtonBalance, ui->PButtonWeChat, ui->PButtonAlipay, this);
    connect(m_payWayGroup, &QButtonGroup::idClicked, this,
            &DialogBuyCourse::slot_update_button_state);
}

void DialogBuyCourse::showBalance()
{
    // Reads the global balance at the moment of the call, so the button shows a later change of
    // g_dBalance only when this runs again.
    ui->PButtonBalance->setText(QStringLiteral("余额\n%1").arg(Money::amountText(g_dBalance)));
}

void DialogBuyCourse::queryCoupons()
{
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("coupon"), QStringLiteral("queryUserCoupon"),
                    {{"ciId", QString::number(m_course.ciId)},
                     {"goodsPrice", Money::amountText(m_course.ciPrice)},
                     {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogBuyCourse::slot_reply_query_lesson_coupon_msg);
}

void DialogBuyCourse::showCourseInfo()
{
    ui->LabelBuyer->setText(g_strNickName);
    ui->LabelSeller->setText(PurchaseRules::sellerText(m_course.nickName, m_course.tiPhone));
    ui->LabelCourseName->setText(m_course.ciName);
    ui->LabelCoursePlan->setText(PurchaseRules::planText(m_course.beginDate, m_course.endDate));
    ui->LabelCoursePrice->setText(Money::amountText(m_course.ciPrice));
    ui->LabelCoursePreferential->setText(Money::amountText(m_course.markingPrice));
    // Full price, in step with the "no coupon" row that starts out checked.
    showPayable(0);
    auto *noCoupon = new WidgetBuyCoupon(this);
    noCoupon->setCouponMode(false);
    noCoupon->setChecked(true);
    ui->VLayoutPreferential->insertWidget(0, noCoupon);
}

void DialogBuyCourse::slot_reply_query_lesson_coupon_msg(QJsonObject obj, void *)
{
    // After a failed query the "no coupon" row and the full price stand, and the purchase can go
    // on without coupons.
    if (ReplyNotice::showSharedFailure(obj, kCouponFailure))
        return;
    const QJsonArray rows = obj.value("body").toObject().value("rows").toArray();
    for (int i = 0; i < rows.size(); ++i)
        addCouponRow(rows.at(i).toObject(), i + 1);
    if (rows.isEmpty())
        return;
    // The group is exclusive by default, so checking one row unchecks the others although each
    // radio button belongs to its own row widget. It is built only when there is something to
    // choose between.
    m_couponGroup = new QButtonGroup(this);
    // The bound is inclusive because the "no coupon" row comes on top of the coupons: 3 coupons
    // fill positions 0 to 3. Each position must hold a WidgetBuyCoupon and becomes the button's
    // id.
    for (int position = 0; position <= rows.size(); ++position) {
        auto *row = qobject_cast<WidgetBuyCoupon *>(ui->VLayoutPreferential->itemAt(position)->widget());
        m_couponGroup->addButton(row->radioButton(), position);
    }
    connect(m_couponGroup, &QButtonGroup::idClicked, this,
            &DialogBuyCourse::slot_radiogroup_update_paymoney);
}

// Calls must come in reply order with position counting from 1, since the choice slot finds the
// coupon of a row at m_coupons[position - 1].
void DialogBuyCourse::addCouponRow(const QJsonObject &coupon, int position)
{
    CouponChoice choice;
    choice.sucId = JsonNumber::toInt(coupon.value("sucId"));
    // Coupons are whole yuan; anything else the platform sends is taken as it is.
    const double amount = JsonNumber::toDouble(coupon.value("sucMoney"));
    // Held in fen, a hundredth of a yuan, so that the amount to pay is worked out on integers; the
    // row itself shows the yuan amount as received.
    choice.amountFen = PurchaseRules::fenOf(amount);
    m_coupons << choice;
    auto *row = new WidgetBuyCoupon(this);
    row->setCouponMode(true);
    row->setChecked(false);
    row->setCouponId(choice.sucId);
    row->setCoupon(amount, coupon.value("ncName").toString(), coupon.value("validDate").toString());
    ui->VLayoutPreferential->insertWidget(position, row);
}

void DialogBuyCourse::slot_radiogroup_update_paymoney(int nIndex)
{
    // Id 0 is the "no coupon" row, and ids beyond the list are treated the same way. Coupon id and
    // amount are reset together, so an order cannot carry a coupon whose discount is not shown.
    if (nIndex <= 0 || nIndex > m_coupons.size()) {
        m_nCouponId = 0;
        showPayable(0);
        return;
    }
    // Ids run one ahead of the list: id 2 picks m_coupons[1].
    const CouponChoice &choice = m_coupons.at(nIndex - 1);
    m_nCouponId = choice.sucId;
    showPayable(choice.amountFen);
}

void DialogBuyCourse::showPayable(qint64 couponFen)
{
    // Starts from the course price each time, not from the last result, so switching coupons does
    // not add up discounts. A price of 99 yuan with a 20 yuan coupon passes 9900 and 2000 fen. The
    // label is written from the same value that is stored.
    m_payableFen = PurchaseRules::payableFen(PurchaseRules::fenOf(m_course.ciPrice), couponFen);
    ui->LabelPayMoney->setText(Money::yuanText(m_payableFen));
}

void DialogBuyCourse::slot_update_button_state(int nIndex)
{
    // button() gives null for an id the group does not know. setChecked() does not emit idClicked,
    // so this slot does not trigger itself.
    if (QAbstractButton *button = m_payWayGroup->button(nIndex))
        button->setChecked(true);
}

void DialogBuyCourse::on_PButtonRecharge_clicked()
{
    // Closes this dialog before the recharge one opens. When it was run with exec(), that call
    // returns to the opener only after the recharge dialog has ended, because this handler is
    // still on the stack.
    reject();
    DialogGiftChargeCenter recharge;
    ModalRun::run(recharge);
}

void DialogBuyCourse::on_PButtonClose_clicked()
{
    // Sent while the dialog is still open, so the opener can drop its dimming before exec()
    // returns.
    emit Signal_ColseShowMask();
    reject();
}

void DialogBuyCourse::slot_SelfLogin()
{
    reject();
}

// Qt also calls this virtual method for the Escape key and for closing the window, so the check on
// a paid balance covers those ways out as well as the buttons and slot_SelfLogin(). accept() does
// not come back here, so there is no recursion.
void DialogBuyCourse::reject()
{
    if (m_isBalancePaid) {
        accept();
        return;
    }
    QDialog::reject();
}
