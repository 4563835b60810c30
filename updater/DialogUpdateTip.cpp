/*
 * Sets up a frameless notice whose two buttons end the dialog, so the caller learns the user's
 * choice from the result of exec().
 */
#include "DialogUpdateTip.h"

#include "ui_DialogUpdateTip.h"

DialogUpdateTip::DialogUpdateTip(QWidget *parent) : QDialog(parent), ui(new Ui::DialogUpdateTip)
{
    // The pictures are compiled into the static updater library; the linker keeps
    // them only when someone asks for them.
    Q_INIT_RESOURCE(updater);
    ui->setupUi(this);
    // Adds to the flags QDialog has set, keeping its window type; without a system frame, btnClose
    // stands in for the title bar's button.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    setStyleSheet("QDialog\n{\nborder:2px solid rgb(0, 172, 255);\nbackground-color: rgb(255, 255, 255);\n}");
    ui->widget->setStyleSheet("background-color: rgb(0, 173, 255);");
    ui->label->setStyleSheet("font: 14px \"宋体\";\ncolor: rgb(255, 255, 255);");
    ui->btnClose->setStyleSheet("border-width:0px;\ncolor: rgb(255, 255, 255);\nfont: 26px \"黑体\";\n");
    ui->lblContent->setStyleSheet("border-image: url(:/res/升级弹框_03.png);");
    ui->btnOK->setStyleSheet("border-radius:1px;\nbackground-color: rgb(0, 177, 255);\ncolor: rgb(255, 255, 255);\nborder-width:0px;");

    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where the Ui class is complete, as unique_ptr needs for deleting it.
DialogUpdateTip::~DialogUpdateTip() = default;
