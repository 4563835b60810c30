// The withdrawal page's accounts: the bound Alipay and WeChat accounts, binding Alipay,
// unbinding either, and a WeChat binding the platform reports.
#include "core/ModalRun.h"
#include "payments/Withdraw.h"
#include "ui_Withdraw.h"

#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "payments/PaymentRequests.h"
#include "payments/WithdrawRules.h"

namespace {

// The radio buttons' texts. They are only for display; whether an account is bound is decided by
// isAlipayBound and isWechatBound.
const QString kAlipayBound = QStringLiteral("支付宝（已绑定）");
const QString kAlipayUnbound = QStringLiteral("支付宝（未绑定）");
const QString kWechatBound = QStringLiteral("微信号（已绑定）");
const QString kWechatUnbound = QStringLiteral("微信号（未绑定）");

// A missing key or a value that is not a string reads as an empty text, which the bound checks
// below take as "not bound".
QString textOf(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

// Builds a change of the user's record but does not send it; the caller adds its reply slot
// through send. The user id is put in here, so callers pass only the fields that differ. In their
// calls type "2" goes with Alipay and "1" with WeChat, flag "3" with binding and "4" with
// unbinding.
PlatformRequest userChange(const QJsonObject &fields)
{
    QJsonObject params = fields;
    params.insert("uiId", QString::number(g_nUserId));
    return PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"), QStringLiteral("saveOrUpdate"), params);
}

} // namespace

// Both parts are required. Despite its name, m_strAlipayImg holds the real name from lineEditName
// and no picture.
bool Withdraw::isAlipayBound() const
{
    return !m_strAlipayAccount.isEmpty() && !m_strAlipayImg.isEmpty();
}

// The account name is not part of the test, so a WeChat account with a picture and an openid but
// an empty name still counts as bound.
bool Withdraw::isWechatBound() const
{
    return !m_strWechatImg.isEmpty() && !m_strWechatOpenid.isEmpty();
}

void Withdraw::queryAccounts()
{
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"), QStringLiteral("getUserInfoById"),
                    {{"uiId", QString::number(g_nUserId)}})
        .send(this, &Withdraw::slot_getUserInfoById_reply_finished);
}

// Sends the same request as the constructor; the reply slot uses m_bAccountsLoaded to tell a first
// load from a later report.
void Withdraw::slot_bind_wechat()
{
    queryAccounts();
}

// Overwrites the members with what the body holds, so a key it lacks empties its member. With
// isWechatOnly the Alipay members keep their values.
void Withdraw::storeAccounts(const QJsonObject &body, bool isWechatOnly)
{
    if (!isWechatOnly) {
        m_strAlipayAccount = textOf(body, "alipayAccount");
        m_strAlipayImg = textOf(body, "alipayImg");
    }
    m_strWechatAccount = textOf(body, "wechatAccount");
    m_strWechatImg = textOf(body, "wechatImg");
    m_strWechatOpenid = textOf(body, "wechatOpenid");
}

// Serves two cases. The first successful reply fills the whole page and starts the first query for
// records; a later one is taken as news about WeChat alone and leaves the Alipay fields as the
// user has them. A failed reply returns before the flag is set, so the next success still counts
// as the first.
void Withdraw::slot_getUserInfoById_reply_finished(QJsonObject obj, void *)
{
    if (!PlatformRequest::failureText(obj).isEmpty())
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (m_bAccountsLoaded) {
        storeAccounts(body, true);
        // A later reply may still show no binding; then the QR code stays up and no success is
        // announced.
        if (!isWechatBound()) {
            ui->stackedWidgetWeChat->setCurrentWidget(ui->pageQRCode);
            return;
        }
        showWechatBound();
        ReplyNotice::showShared(QStringLiteral("微信提现账户绑定成功！"));
        return;
    }
    storeAccounts(body, false);
    m_bAccountsLoaded = true;
    if (isWechatBound())
        showWechatBound();
    else
        ui->stackedWidgetWeChat->setCurrentWidget(ui->pageQRCode);
    if (isAlipayBound()) {
        ui->lineEditAccount->setText(m_strAlipayAccount);
        ui->lineEditName->setText(m_strAlipayImg);
        ui->radioAlipay->setText(kAlipayBound);
    }
    // Range id 0 is one month, the button that buildGroups checks at the start.
    slot_query_withdraw_info(0);
}

// Expects storeAccounts to have run, since it shows the stored name and picture address. The
// account page appears at once; the picture follows through slot_GetIconImg.
void Withdraw::showWechatBound()
{
    ui->radioWechat->setText(kWechatBound);
    ui->stackedWidgetWeChat->setCurrentWidget(ui->pageWechatAccountInfo);
    ui->label_weixin->show();
    ui->labelWechatAccount->show();
    ui->labelWechatAccount->setText(m_strWechatAccount);
    ui->pushButtonCancelWechatAccount->show();
    requestHeadPicture();
}

void Withdraw::requestHeadPicture()
{
    // The address comes from the platform's account record; only a web address is
    // fetched, never a local file or another scheme.
    if (!WithdrawRules::isWebAddress(m_strWechatImg))
        return;
    auto *manager = new NAManager;
    // signal_reply_finished is overloaded, so QOverload has to name the form that carries a
    // picture.
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            &Withdraw::slot_GetIconImg);
    manager->Request(m_strWechatImg, QString(), NAManager::ModeGet, nullptr, QString());
}

void Withdraw::slot_GetIconImg(QPixmap pix, void *)
{
    // A picture that is null leaves the page and the old head image unchanged.
    if (pix.isNull())
        return;
    ui->labelHeadImage->setPixmap(
        pix.scaled(ui->labelHeadImage->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->stackedWidgetWeChat->setCurrentWidget(ui->pageWechatAccountInfo);
}

// The two text fields belong to Alipay, so choosing WeChat, id 1, locks them.
void Withdraw::slot_one_two_three_query(int nIndex)
{
    const bool isAlipay = nIndex != 1;
    ui->lineEditAccount->setEnabled(isAlipay);
    ui->lineEditName->setEnabled(isAlipay);
}

void Withdraw::on_pushButtonClearContent_clicked()
{
    ui->lineEditName->clear();
}

void Withdraw::on_pushButtonSave_clicked()
{
    // Only Alipay is bound through this form; with WeChat chosen the button does nothing.
    if (!ui->radioAlipay->isChecked())
        return;
    if (!WithdrawRules::isFilled(ui->lineEditAccount->text())) {
        ReplyNotice::showShared(QStringLiteral("支付宝账户为空"));
        return;
    }
    if (!WithdrawRules::isFilled(ui->lineEditName->text())) {
        ReplyNotice::showShared(QStringLiteral("真实姓名为空"));
        return;
    }
    // Made before the question, as the page may be destroyed while it is open. confirm stands
    // first in the condition so that isOwnerGone is asked after the answer; past that point the
    // form's fields are read, which needs a living page.
    const ModalRun run(this);
    if (!ReplyNotice::confirm(QStringLiteral("确认支付宝账户信息？")) || run.isOwnerGone())
        return;
    userChange({{"alipayAccount", ui->lineEditAccount->text()},
                {"alipayImg", ui->lineEditName->text()},
                {"type", "2"},
                {"flag", "3"}})
        .send(this, &Withdraw::slot_reply_bind_alipay_account);
}

void Withdraw::slot_reply_bind_alipay_account(QJsonObject obj, void *)
{
    // A refusal without a text changes nothing and tells nothing, as for the unbinding.
    if (!PaymentRequests::isConfirmed(obj, PlatformRequest::networkFailure(), QString()))
        return;
    m_strAlipayAccount = ui->lineEditAccount->text();
    m_strAlipayImg = ui->lineEditName->text();
    ui->radioAlipay->setText(kAlipayBound);
    ReplyNotice::showShared(QStringLiteral("绑定支付宝账户成功!"));
}

void Withdraw::on_pushButtonCancelAccount_clicked()
{
    if (!isAlipayBound()) {
        ReplyNotice::show(QStringLiteral("支付宝账户未绑定！"));
        return;
    }
    // Sends the stored account, not the text in the fields, which may have been edited since. The
    // members stay as they are until unbindReplied sees a success.
    userChange({{"alipayAccount", m_strAlipayAccount}, {"alipayImg", m_strAlipayImg}, {"type", "2"}, {"flag", "4"}})
        .send(this, &Withdraw::slot_reply_cancel_alipay_bind);
}

void Withdraw::on_pushButtonCancelWechatAccount_clicked()
{
    if (!isWechatBound()) {
        ReplyNotice::show(QStringLiteral("微信账户未绑定！"));
        return;
    }
    userChange({{"wechatAccount", m_strWechatAccount},
                {"wechatImg", m_strWechatImg},
                {"wechatOpenid", m_strWechatOpenid},
                {"type", "1"},
                {"flag", "4"}})
        .send(this, &Withdraw::slot_reply_cancel_Wechat_bind);
}

void Withdraw::slot_reply_cancel_alipay_bind(QJsonObject obj, void *)
{
    unbindReplied(obj, true);
}

void Withdraw::slot_reply_cancel_Wechat_bind(QJsonObject obj, void *)
{
    unbindReplied(obj, false);
}

// Shared end of both unbindings. A reply that reports a failure or lacks code zero changes nothing
// and shows nothing. Otherwise both accounts are stored anew from the body, so the account that
// was not unbound stays bound only if the body still carries it.
void Withdraw::unbindReplied(const QJsonObject &obj, bool isAlipay)
{
    if (!PlatformRequest::failureText(obj).isEmpty() || !PaymentRequests::isCodeZero(obj))
        return;
    storeAccounts(obj.value("body").toObject(), false);
    if (isAlipay) {
        ui->lineEditAccount->clear();
        ui->lineEditName->clear();
    }
    ui->pushButtonCancelWechatAccount->setVisible(isWechatBound());
    // Only unbinding WeChat brings back the QR code; after unbinding Alipay the WeChat area keeps
    // its page.
    if (!isWechatBound() && !isAlipay)
        ui->stackedWidgetWeChat->setCurrentWidget(ui->pageQRCode);
    // Must follow storeAccounts, because the texts are worked out from the members.
    showRadioTexts();
    // Told last: the page may be gone with a closed home window after the notice.
    ReplyNotice::show(QStringLiteral("取消绑定成功！"));
}

void Withdraw::showRadioTexts()
{
    ui->radioWechat->setText(isWechatBound() ? kWechatBound : kWechatUnbound);
    ui->radioAlipay->setText(isAlipayBound() ? kAlipayBound : kAlipayUnbound);
}
