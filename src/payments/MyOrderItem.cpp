/*
 * Shows one order as a row and passes the user's choices on as signals, leaving the deletion to
 * its receiver. setOrder must come first, as both buttons use the values it stores.
 */
#include "core/ModalRun.h"
#include "payments/MyOrderItem.h"
#include "ui_MyOrderItem.h"

#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "payments/DialogContinueOrderPay.h"

MyOrderItem::MyOrderItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::MyOrderItem>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(QStringLiteral("QLabel{color:rgb(111,111,111);font:11pt \"黑体\";}"
                                 "QPushButton{border:none;color:rgb(111,111,111);font:11pt \"微软雅黑\";}"
                                 "QPushButton:hover{color:rgb(141,225,255);}"));
}

MyOrderItem::~MyOrderItem() = default;

void MyOrderItem::setOrder(int noType, int noId, const QString &noOrderid, int noPayStatus,
                           const QString &noGoodsName, double noMoney, const QDateTime &createTime, int noGoodsId)
{
    Q_UNUSED(noType)
    Q_UNUSED(noGoodsId)
    m_noId = noId;
    m_noOrderid = noOrderid;
    m_noMoney = noMoney;
    ui->labelOrderId->setText(noOrderid);
    ui->labelCourseName->setText(noGoodsName);
    ui->labelMoney->setText(QStringLiteral("%1元").arg(Money::amountText(noMoney)));
    ui->labelDateTime->setText(createTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // Any status but 0 counts as paid and hides the pay button with its separator.
    const bool isPaid = noPayStatus != 0;
    ui->pushButtonContinue->setVisible(!isPaid);
    ui->labelSplit->setVisible(!isPaid);
}

void MyOrderItem::on_pushButtonRemove_clicked()
{
    emit signal_my_order_item_remove(m_noId);
}

void MyOrderItem::on_pushButtonContinue_clicked()
{
    // On the stack and given no parent, so deleting the row during the run does not delete the
    // dialog too.
    DialogContinueOrderPay payment(m_noOrderid, m_noMoney);
    emit Signal_SubShowMask(true);
    const ModalRun run(this);
    const bool isPaid = run.exec(payment) == QDialog::Accepted;
    // The row is deleted by now: no member may be touched and no signal sent.
    if (run.isOwnerGone())
        return;
    if (isPaid)
        emit signal_my_order_item_paid(m_noId);
    // Comes last because the page may rebuild its rows on it, this one included.
    emit Signal_SubShowMask(false);
}
