#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "account/ApplyLoginReply.h"
#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"

#include <QPainter>
#include <QPixmap>

DialogHomePage::DialogHomePage(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogHomePage>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    ui->WidgetRightTop->installEventFilter(new FilterDrag(this));
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->PButtonMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    ui->labelNickName->setText(g_strNickName);
    ui->labelBalance->setText(QString::number(g_dBalance, 'f', 2));
    applyStyle();
    slot_load_head_img();
}

DialogHomePage::~DialogHomePage()
{
    if (g_pHomePage == this)
        g_pHomePage = nullptr;
}

void DialogHomePage::ShowPage(const QString &pageName)
{
    if (pageName == QLatin1String("PersonalProfile"))
        ui->stackedWidgetPersonalCenter->setCurrentWidget(ui->pagePersonalProfile);
}

void DialogHomePage::slot_load_head_img()
{
    const QPixmap picture(HeadPictureCachePath(g_strHeadImg));
    ui->pushButtonHead->setIcon(QIcon(picture));
}

void DialogHomePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogHomePage::applyStyle()
{
    ui->WidgetLeft->setStyleSheet("#WidgetLeft { background: #2b3340; }"
                                  "QPushButton { border: none; border-radius: 21px; }");
    ui->WidgetRightTop->setStyleSheet("#WidgetRightTop { background: #2f8cf0; }"
                                      "QLabel, QPushButton { color: white; font-size: 14px; }"
                                      "QPushButton { border: none; padding: 4px 10px; }");
    ui->stackedWidgetPersonalCenter->setStyleSheet("QWidget#pagePersonalProfile,"
                                                   " QWidget#pageMyOnlineSchool { background: white; }");
}
