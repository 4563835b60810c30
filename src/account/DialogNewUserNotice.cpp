/*
 * Shows the name and password given to setUserInfo in a frameless window that paints its own
 * shadow, and turns the user's choice into the dialog result. The later and close buttons reject,
 * as does a login elsewhere, so acceptance means that the "now" button was clicked. The caller
 * fills in the labels before showing the dialog and acts on the result.
 */
#include "DialogNewUserNotice.h"
#include "ui_DialogNewUserNotice.h"

#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/OutsideText.h"

#include <QPainter>

DialogNewUserNotice::DialogNewUserNotice(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogNewUserNotice>())
{
    ui->setupUi(this);
    // Must follow setupUi, which creates the labels.
    OutsideText::plainLabels(this);
    // setWindowFlags replaces the whole set of flags, so a flag that is not listed here is
    // dropped.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Without a frame there is no title bar to drag the window by.
    installEventFilter(new FilterDrag(this));
    connect(ui->pushButtonLater, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonNow, &QPushButton::clicked, this, &QDialog::accept);
    applyStyle();
}

DialogNewUserNotice::~DialogNewUserNotice() = default;

void DialogNewUserNotice::setUserInfo(const QString &name, const QString &password)
{
    ui->labelUsername->setText(name);
    ui->labelPassword->setText(password);
}

void DialogNewUserNotice::slot_SelfLogin()
{
    reject();
}

void DialogNewUserNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogNewUserNotice::applyStyle()
{
    // These are the defaults for the whole dialog; the sheets set on single widgets below take
    // precedence over them.
    setStyleSheet("QDialog { background: white; }"
                  "QLabel { color: #555555; font-size: 14px; }");
    ui->label->setStyleSheet("color: #2f8cf0; font-size: 20px; font-weight: bold;");
    ui->labelUsername->setStyleSheet("color: #333333; font-size: 14px; font-weight: bold;");
    ui->labelPassword->setStyleSheet("color: #333333; font-size: 14px; font-weight: bold;");
    ui->label_7->setStyleSheet("color: #ff7d2f; font-size: 13px;");
    ui->PButtonClose->setStyleSheet("QPushButton { color: #999999; font-size: 22px; border: none; }"
                                    "QPushButton:hover { color: #333333; }");
    ui->pushButtonLater->setStyleSheet(
        "QPushButton { color: #666666; background: #e6e9ee; border: none; border-radius: 4px;"
        " font-size: 14px; }"
        "QPushButton:hover { background: #d6dbe3; }");
    ui->pushButtonNow->setStyleSheet(
        "QPushButton { color: white; background: #2f8cf0; border: none; border-radius: 4px;"
        " font-size: 14px; }"
        "QPushButton:hover { background: #5aa5f4; }");
}
