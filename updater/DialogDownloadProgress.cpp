#include "DialogDownloadProgress.h"

#include "ui_DialogDownloadProgress.h"

DialogDownloadProgress::DialogDownloadProgress(QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogDownloadProgress)
{
    // The pictures are compiled into the static updater library; the linker keeps
    // them only when someone asks for them.
    Q_INIT_RESOURCE(updater);
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);

    ui->progressBar->setStyleSheet(
        "QProgressBar\n{\nfont: 16px \"微软雅黑\";\nborder:1px solid rgb(0, 173, 255);\ncolor: rgb(0, 0, 0);\n"
        "text-align: center;\nborder-radius:5px;\n}\n\nQProgressBar::chunk\n{\nmargin:2px;\n"
        "background-color:rgb(0, 173, 255);\n}\n");
    ui->widget->setStyleSheet("background-color: rgb(0, 173, 255);");
    ui->label->setStyleSheet("font: 14px \"宋体\";\ncolor: rgb(255, 255, 255);");
}

DialogDownloadProgress::~DialogDownloadProgress() = default;

void DialogDownloadProgress::SetValue(int percent)
{
    ui->progressBar->setValue(percent);
}
