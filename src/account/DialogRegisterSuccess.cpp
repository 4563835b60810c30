/*
 * Logs a freshly registered account in and opens the home window on its coupon page. The nickname
 * and password must be set before the coupon button is clicked, since the login request is built
 * from them. The click starts a chain in which each reply slot sends the next request only after
 * its own reply succeeded: login, then course list, then home window. The login record is saved
 * between the first two, so it stays even when the course list fails.
 */
#include "DialogRegisterSuccess.h"
#include "ui_DialogRegisterSuccess.h"

#include "AccountRequest.h"
#include "AnswerCourseList.h"
#include "ApplyLoginReply.h"
#include "FramelessWindow.h"
#include "LoginRequest.h"
#include "OpenHomeWindow.h"
#include "core/ConfigureManage.h"
#include "core/DrawWindowShadow.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/Singleton.h"
#include "core/HomeWindow.h"

#include <QApplication>

#include <QPainter>

namespace {
// The coupon cards are matched by a dynamic property instead of by object name, so one rule
// dresses all three.
const char kDialogRegisterSuccessStyle[] = R"(
QWidget#widgetBack { background: white; border-radius: 4px; }
QLabel#labelSuccess { color: #02C7FE; font-size: 20px; }
QWidget[coupon="true"] { border-image: url(":/res/register/天降红包背景.png"); }
QPushButton#pushButtonCheckCoupon { color: white; background: #02C7FE; border-radius: 4px; min-height: 36px; }
QPushButton#pushButtonClose { border: none; }
)";
} // namespace

DialogRegisterSuccess::DialogRegisterSuccess(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogRegisterSuccess>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    QFont font = this->font();
    font.setPointSize(9);
    setFont(font);
    // Set before the style sheet, because Qt does not restyle a widget when a property used in a
    // selector changes later.
    for (QWidget *card : {ui->widgetCoupon1, ui->widgetCoupon2, ui->widgetCoupon3})
        card->setProperty("coupon", true);
    setStyleSheet(QString::fromUtf8(kDialogRegisterSuccessStyle));
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    SetupFramelessWindow(this);
}

DialogRegisterSuccess::~DialogRegisterSuccess() = default;

void DialogRegisterSuccess::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogRegisterSuccess::SetUserId(int userId)
{
    m_userId = userId;
    g_nUserId = userId;
}

void DialogRegisterSuccess::SetNickName(const QString &nickName)
{
    m_nickName = nickName;
}

void DialogRegisterSuccess::SetPassword(const QString &password)
{
    m_password = password;
}

void DialogRegisterSuccess::SaveLoginRecord()
{
    Singleton<ConfigureManage>::instance()->addUserRecord(m_nickName, m_password, false, false,
                                                           true);
}

void DialogRegisterSuccess::on_pushButtonCheckCoupon_clicked()
{
    // One login at a time: a second chain would open a second home window, whose
    // single-login watch would replace the first one's.
    if (m_isLoggingIn)
        return;
    m_isLoggingIn = true;
    LoginRequest login;
    login.username = m_nickName;
    login.password = m_password;
    login.request().send(this, &DialogRegisterSuccess::slot_PButtonLogin_reply_finished);
}

void DialogRegisterSuccess::slot_PButtonLogin_reply_finished(QJsonObject obj, void *)
{
    // The head picture may come after this window has gone, when the home window it
    // opened wants it all the more.
    const bool isLoggedIn =
        ApplyLoginReply(obj, qApp, &SaveHeadPicture, LoginReplyReader::RegistrationSuccess);
    if (!isLoggedIn) {
        // Without this the guard in the click handler would swallow the next try.
        m_isLoggingIn = false;
        return;
    }
    // Saved only now that the login succeeded, so a refused login leaves no record behind.
    SaveLoginRecord();
    AnswerCourseList::request().send(this, &DialogRegisterSuccess::slot_GetCoursesLeft_reply);
}

void DialogRegisterSuccess::slot_GetCoursesLeft_reply(QJsonObject obj, void *)
{
    int courseCount = 0;
    if (!AnswerCourseList::apply(obj, &courseCount)) {
        m_isLoggingIn = false;
        return;
    }
    // Their replies are not read: the coupon page asks for the list itself.
    for (int i = 0; i < courseCount; ++i)
        AccountRequest::userCoupons(g_nUserId).send();
    // A missing body or newUser reads as 0 and so counts as not new; only the number 1 gives true.
    const QJsonObject body = obj.value(QLatin1String("body")).toObject();
    HomeWindow *home = OpenHomeWindow(body.value(QLatin1String("newUser")).toInt() == 1);
    if (home)
        home->ShowPage(QStringLiteral("MyCoupon"));
    accept();
}

void DialogRegisterSuccess::slot_SelfLogin()
{
    reject();
}
