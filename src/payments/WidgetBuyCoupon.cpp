/*
 * Fills and switches one row of the coupon choice. setCouponMode only flips which labels are
 * visible and setCoupon only writes their texts, so neither call does the other's work. The amount
 * is kept solely as label text: amountText returns what Money formatted in the last setCoupon.
 */
#include "payments/WidgetBuyCoupon.h"
#include "ui_WidgetBuyCoupon.h"

#include "core/Money.h"
#include "core/OutsideText.h"

namespace {
// Cuts a time of day off the date: "2024-05-31 23:59:59" shows as "2024-05-31", and a shorter text
// is shown whole.
constexpr int kDateLength = 10;   // "yyyy-MM-dd"
}

WidgetBuyCoupon::WidgetBuyCoupon(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetBuyCoupon>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    ui->RButtonChoose->setStyleSheet(QStringLiteral("QRadioButton::indicator{width:20px;height:20px;}"));
    ui->LabelCount->setStyleSheet(QStringLiteral("color:rgb(255,170,0);"));
    ui->LabelName->setStyleSheet(QStringLiteral("color:red;"));
    setStyleSheet(QStringLiteral("QLabel{font:12px;}"));
}

WidgetBuyCoupon::~WidgetBuyCoupon() = default;

void WidgetBuyCoupon::setCouponMode(bool coupon)
{
    ui->LabelNoUse->setVisible(!coupon);
    for (QLabel *label : {ui->LabelCount, ui->LabelName, ui->LabelUnit, ui->LabelValid})
        label->setVisible(coupon);
}

void WidgetBuyCoupon::setChecked(bool checked)
{
    ui->RButtonChoose->setChecked(checked);
}

void WidgetBuyCoupon::setCoupon(double amount, const QString &name, const QString &validDate)
{
    ui->LabelCount->setText(Money::amountText(amount));
    ui->LabelName->setText(name);
    ui->LabelValid->setText(validDate.left(kDateLength));
}

QString WidgetBuyCoupon::amountText() const
{
    return ui->LabelCount->text();
}

QRadioButton *WidgetBuyCoupon::radioButton() const
{
    return ui->RButtonChoose;
}
