// The home window's account display: balance, income, head picture, online school, unread-notice dot, logout.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "account/CirclePicture.h"
#include "account/ApplyLoginReply.h"
#include "account/DialogLogin.h"
#include "account/ReLoginRefresh.h"
#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QCheckBox>

QString DialogHomePage::amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

void DialogHomePage::ShowBalance(const double &balance)
{
    ui->labelBalance->setText(amountText(balance));
}

void DialogHomePage::UpdateBalance()
{
    ShowBalance(g_dBalance);
}

void DialogHomePage::UpdateIncome()
{
    ui->labelUserIncome->setText(amountText(g_dUserIncome));
}

void DialogHomePage::slot_load_head_img()
{
    const QString file = HeadPictureCachePath(g_strHeadImg);
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    const QSize buttonSize = ui->pushButtonHead->size();
    ui->pushButtonHead->setIcon(QIcon(CirclePicture(picture, buttonSize)));
    ui->pushButtonHead->setIconSize(buttonSize);
}

void DialogHomePage::sendReLogin()
{
    ReLoginRefresh::request().send(this, &DialogHomePage::slot_reply_update_income_finished);
}

void DialogHomePage::slot_reply_update_income_finished(QJsonObject obj, void *)
{
    if (ReLoginRefresh::apply(obj) && g_pHomePage)
        g_pHomePage->UpdateIncome();
}

void DialogHomePage::slot_update_balance()
{
    // The balance changed on the platform: read it again, and the income with it.
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogHomePage::slot_reply_update_balance);
    sendReLogin();
}

void DialogHomePage::slot_video_billing_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("音视频计费失败！")))
        return;
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogHomePage::slot_reply_update_balance);
}

void DialogHomePage::slot_reply_update_balance(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，查询余额失败！")))
        return;
    g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
    if (g_pHomePage)
        g_pHomePage->UpdateBalance();
}

void DialogHomePage::slot_enter_recharge_centre()
{
    on_pushButtonHead_clicked();
    on_pushButtonRechargeCenter_clicked();
}

void DialogHomePage::slot_get_coupon()
{
    ui->pushButtonMyCoupon->click();
}

void DialogHomePage::queryOrganizationDetail()
{
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"page", "1"}, {"rows", "10"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_getDetailById_finished);
}

void DialogHomePage::slot_getDetailById_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (!body.contains("niName")) {
        ui->pageMyOnlineSchool->showNotCertifiedPage();
        return;
    }
    ui->pageMyOnlineSchool->loadLogo(body.value("niName").toString(), body.value("niLogo").toString(),
                                     body.value("niLinkMan").toString(), body.value("niLinknUmber").toString(),
                                     body.value("niMain").toString());
}

void DialogHomePage::ShowReadFlag()
{
    ui->labelReadFlag->show();
}

void DialogHomePage::slot_queryNotReadCount_reply_finished(QJsonObject obj, void *)
{
    if (obj.isEmpty() || !obj.value("msg").toString().isEmpty())
        return;
    if (obj.value("body").toObject().value("num").toInt() > 0)
        ui->labelReadFlag->show();
}

void DialogHomePage::slot_PButtonLoginOut_clicked()
{
    ChatClient::logoutReset();
    DataCenter::clearFriends();
    // The new login window shows before this one closes, so the program never finds
    // itself without a visible window.
    // Hiding the settings dialog ends its modal run; on_PButtonSet_clicked deletes it.
    if (m_pEquipmentTesting)
        m_pEquipmentTesting->hide();
    DialogLogin *oldLogin = g_pLoginDialog;
    g_pLoginDialog = new DialogLogin;
    g_pLoginDialog->show();
    if (auto *automatic = g_pLoginDialog->findChild<QCheckBox *>("CBoxAutomaticLogon"))
        automatic->setChecked(false);
    close();
    if (oldLogin)
        oldLogin->close();
}

void DialogHomePage::slot_SelfLogin()
{
    QPointer<DialogHomePage> self(this);
    emit signal_SelfLogin();
    if (self)
        slot_PButtonLoginOut_clicked();
}
