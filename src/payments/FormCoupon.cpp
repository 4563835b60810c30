/*
 * Lays out a coupon card and fills it from plain values. The constructor gives it the blue look;
 * initData() writes the texts and then swaps three style sheets picked from a table by state. The
 * card keeps no copy of the data, so its labels are the only record of what it shows, and a second
 * call overwrites them.
 */
#include "payments/FormCoupon.h"
#include "ui_FormCoupon.h"

#include "core/OutsideText.h"

namespace {

// The style sheets of one state: `cover` goes to widgetCover, `badge` to widgetNoUser and `stamp`
// to widgetAreadyUser. A picture the state lacks is written out as none, so a refilled card loses
// the one it had.
struct StateLook
{
    const char *cover;
    const char *badge;
    const char *stamp;
};

// Indexed by the coupon state 1 to 3.
const StateLook kLooks[] = {
    {"background:#0097F0;", "border-image: url(:/res/coupon/coupon_nouser.png);", "border-image: none"},
    {"background:#c3c3c3; ", "border-image: none;", "border-image: url(:/res/coupon/coupon_alreadyuser.png)"},
    {"background:#c3c3c3;", "border-image: none;", "border-image: url(:/res/coupon/coupon_invalid_2.png)"},
};

} // namespace

FormCoupon::FormCoupon(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormCoupon>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    ui->widgetCover->setStyleSheet(QStringLiteral("background:#0097F0;"));
    ui->widget_3->setStyleSheet(QStringLiteral("QWidget#widget_3{background:#F9F9F9;padding-top:9px;padding-right:9px;}"));
    const QString coverText = QStringLiteral("color:#FEFEFE;font:bold 22px \"黑体\";background:transparent;");
    ui->label_8->setStyleSheet(coverText);
    ui->labelNumber->setStyleSheet(QStringLiteral("color:#FEFEFE;font:bold 40px \"黑体\";background:transparent;"));
    ui->labelName->setStyleSheet(QStringLiteral("color:white;font:12px;background:transparent;"));
    for (QLabel *label : {ui->label_2, ui->labelValidity, ui->label_4})
        label->setStyleSheet(QStringLiteral("color:#00598E;font:9pt;background:transparent;"));
    for (QLabel *label : {ui->label_5, ui->labelRange})
        label->setStyleSheet(QStringLiteral("color:#454545;"));
    ui->label_3->setStyleSheet(QStringLiteral("color:#666666;"));
    ui->textEdit->setStyleSheet(QStringLiteral("QTextEdit{border:none;background:transparent;color:#666666;}"));
}

FormCoupon::~FormCoupon() = default;

void FormCoupon::initData(int id, const QString &name, const QString &type, const QString &courseNames, int amount,
                          const QString &scope, int state, const QString &validDate)
{
    Q_UNUSED(id)
    Q_UNUSED(type)
    Q_UNUSED(scope)
    ui->labelNumber->setText(QString::number(amount));
    ui->labelName->setText(name);
    ui->labelValidity->setText(validDate);
    ui->labelRange->setText(courseNames);
    // The texts are already written at this point, so an unknown state changes them but not the
    // colours. The check has to come before the lookup: state 2 reads kLooks[1], while 0 or 4
    // would read outside the three entries.
    if (state < 1 || state > 3)
        return;
    const StateLook &look = kLooks[state - 1];
    ui->widgetCover->setStyleSheet(QString::fromLatin1(look.cover));
    ui->widgetNoUser->setStyleSheet(QString::fromLatin1(look.badge));
    ui->widgetAreadyUser->setStyleSheet(QString::fromLatin1(look.stamp));
}
