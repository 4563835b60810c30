#include "DialogLogin.h"
#include "ui_DialogLogin.h"

#include "core/DialogTip.h"
#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QRegularExpressionValidator>

// Notices about the form's own input close after this long.
static constexpr int kNoticeMs = 2000;

DialogLogin::DialogLogin(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogLogin>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    ui->widgetDrag->installEventFilter(new FilterDrag(this));

    connect(ui->PButtonClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->PButtonLogin, &QPushButton::clicked, this, &DialogLogin::slot_PButtonLogin_clicked);
    m_modeButtons = new QButtonGroup(this);
    m_modeButtons->addButton(ui->pushButtonPWLogin);
    m_modeButtons->addButton(ui->pushButtonSMLogin);
    m_modeButtons->setExclusive(true);

    auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9\\.]+$"), this);
    ui->CBoxPhoneNo->setValidator(digitsOnly);
    ui->LEditVerifyNo->setValidator(digitsOnly);
    ui->CBoxUser->setView(new QListView(ui->CBoxUser));
    ui->CBoxPhoneNo->setView(new QListView(ui->CBoxPhoneNo));
    ui->CBoxUser->setEditText(QStringLiteral("请输入用户名"));
    ui->CBoxPhoneNo->setEditText(QStringLiteral("请输入手机号"));
    applyStyle();
}

DialogLogin::~DialogLogin() = default;

void DialogLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void DialogLogin::on_pushButtonPWLogin_clicked()
{
    ui->stackedWidget->setCurrentWidget(ui->pagePassword);
}

void DialogLogin::on_pushButtonSMLogin_clicked()
{
    ui->stackedWidget->setCurrentWidget(ui->pageShortMsg);
}

QString DialogLogin::missingInput() const
{
    if (ui->pushButtonPWLogin->isChecked()) {
        if (ui->CBoxUser->currentText().isEmpty())
            return QStringLiteral("请输入用户名！");
        if (ui->LEditPassword->text().isEmpty())
            return QStringLiteral("请输入密码！");
        return QString();
    }
    if (!ui->CBoxAgree->isChecked())
        return QStringLiteral("请同意用户协议！");
    if (ui->CBoxPhoneNo->currentText().isEmpty())
        return QStringLiteral("请输入手机号！");
    if (ui->LEditVerifyNo->text().isEmpty())
        return QStringLiteral("请输入验证码！");
    return QString();
}

void DialogLogin::slot_PButtonLogin_clicked()
{
    const QString message = missingInput();
    if (message.isEmpty() || !g_pDialogTip)
        return;
    g_pDialogTip->SetTipContent(message, QString(), QString(), kNoticeMs, true);
    g_pDialogTip->exec();
}

void DialogLogin::applyStyle()
{
    ui->widgetLogin->setStyleSheet(
        "#widgetLogin { border-image: url(:/res/login/背景.png); }"
        "QLabel { color: #555555; font-size: 14px; }"
        "QComboBox, QLineEdit { border: 1px solid #d6dbe3; border-radius: 4px;"
        " padding-left: 8px; font-size: 14px; background: white; }"
        "QComboBox:focus, QLineEdit:focus { border-color: #2f8cf0; }"
        "QComboBox::drop-down { border: none; width: 24px; }"
        "QCheckBox { color: #666666; font-size: 13px; }");
    ui->PButtonClose->setStyleSheet(
        "QPushButton { color: white; font-size: 22px; border: none; background: transparent; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 50); border-radius: 4px; }");
    const QString modeStyle =
        "QPushButton { font-size: 15px; color: #888888; border: none;"
        " border-bottom: 2px solid #e6e9ee; background: transparent; }"
        "QPushButton:checked { color: #2f8cf0; border-bottom: 2px solid #2f8cf0; }";
    ui->pushButtonPWLogin->setStyleSheet(modeStyle);
    ui->pushButtonSMLogin->setStyleSheet(modeStyle);
    ui->PButtonLogin->setStyleSheet(
        "QPushButton { color: white; font-size: 16px; background: #2f8cf0; border: none;"
        " border-radius: 4px; }"
        "QPushButton:hover { background: #5aa5f4; }"
        "QPushButton:disabled { background: #b8bfc9; }");
    ui->pushButtonGetVerifyNO->setStyleSheet(
        "QPushButton { color: #2f8cf0; border: 1px solid #2f8cf0; border-radius: 4px;"
        " background: white; font-size: 13px; }"
        "QPushButton:disabled { color: #aaaaaa; border-color: #d6dbe3; }");
    const QString linkStyle =
        "QPushButton { color: #2f8cf0; border: none; background: transparent; font-size: 13px; }"
        "QPushButton:hover { text-decoration: underline; }";
    ui->PButtonRegister->setStyleSheet(linkStyle);
    ui->PButtonForgetPassword->setStyleSheet(linkStyle);
    ui->pushButtonUserAgreement->setStyleSheet(linkStyle);
}
