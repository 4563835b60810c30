/*
 * Sets up a frameless confirmation window in its constructor and starts the closing timer as the
 * last step there. The close button, the timer and slot_SelfLogin() all end in reject(), so a
 * caller can't tell from the result which of them closed it. setAmount() rewrites one label and
 * leaves the running timer alone.
 */
#include "payments/DialogShowMessage.h"
#include "ui_DialogShowMessage.h"

#include "core/FilterDrag.h"
#include "core/Money.h"
#include "core/OutsideText.h"

#include <QTimer>

DialogShowMessage::DialogShowMessage(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogShowMessage>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    installEventFilter(new FilterDrag(this));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Without a translucent window, the corners outside the body's 10 px radius would show as
    // filled edges of a rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widgetBody->setStyleSheet(QStringLiteral(
        "QWidget#widgetBody{background:#f7f7f7;border:1px solid #d5d5d5;border-radius:10px;}"));
    ui->label_2->setStyleSheet(QStringLiteral("border-image:url(:/res/messagebox/message_ok.png);"));
    ui->LabelContent->setStyleSheet(QStringLiteral("font:20px \"黑体\";color:#333333;"));
    const QString amountLine = QStringLiteral("font:12px \"黑体\";color:#666666;");
    for (QLabel *label : {ui->label, ui->labelAmount, ui->label_3})
        label->setStyleSheet(amountLine);
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#999999;font:18px;}"));
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    m_autoClose = new QTimer(this);
    m_autoClose->setObjectName(QStringLiteral("autoClose"));
    m_autoClose->setSingleShot(true);
    connect(m_autoClose, &QTimer::timeout, this, &QDialog::reject);
    m_autoClose->start(kAutoCloseMs);
}

DialogShowMessage::~DialogShowMessage() = default;

void DialogShowMessage::setAmount(double amount)
{
    ui->labelAmount->setText(Money::amountText(amount));
}

void DialogShowMessage::slot_SelfLogin()
{
    reject();
}
