// The withdrawal page's frame, the withdrawal itself and the re-login that brings the
// new income.
#include "payments/Withdraw.h"
#include "ui_Withdraw.h"

#include "account/StoredTicket.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"
#include "core/HomeWindow.h"
#include "payments/PaymentRequests.h"
#include "payments/WithdrawRules.h"

#include <QButtonGroup>

// The button groups must exist before records are asked for, since requeryRecords reads the range
// group. queryAccounts only starts a request; the first query for records follows from its reply,
// in slot_getUserInfoById_reply_finished. The WeChat account label stays hidden until
// showWechatBound shows it.
Withdraw::Withdraw(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::Withdraw>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    buildGroups();
    setUpRecordTable();
    queryAccounts();
    m_records.clear();
    ui->labelWechatAccount->hide();
}

Withdraw::~Withdraw() = default;

void Withdraw::applyStyle()
{
    setStyleSheet(QStringLiteral("QWidget#Withdraw{background:white;}"
                                 "QLabel{color:#666666;font:14px;}"
                                 "QLineEdit{border:1px solid #dcdcdc;border-radius:4px;padding:0 8px;font:14px;}"));
    // The unchecked tab has a white line as thick as the blue one of the checked tab, so the text
    // does not shift when the tab changes.
    const QString tab = QStringLiteral("QPushButton{border:none;border-bottom:2px solid white;color:#666666;font:16px;}"
                                       "QPushButton:checked{border-bottom:2px solid #2D9DFF;color:#2D9DFF;}");
    for (QPushButton *button : {ui->pushButtonWithdraw, ui->pushButtonWithdrawRecord, ui->pushButtonAccountSet})
        button->setStyleSheet(tab);
    const QString range = QStringLiteral("QPushButton{border:1px solid #dcdcdc;border-radius:4px;color:#666666;}"
                                         "QPushButton:checked{border-color:#2D9DFF;color:#2D9DFF;}");
    for (QPushButton *button : {ui->pushButtonOneMonth, ui->pushButtonTwoMOnth, ui->pushButtonThreeMonth})
        button->setStyleSheet(range);
    ui->labelNoticeInfo->setStyleSheet(QStringLiteral("color:red;"));
    const QString blue = QStringLiteral("QPushButton{background:#02C7FE;color:white;border:none;border-radius:4px;font:14px;}");
    for (QPushButton *button : {ui->pushButtonSubmit, ui->pushButtonSave})
        button->setStyleSheet(blue);
    const QString plain = QStringLiteral("QPushButton{background:white;color:#02C7FE;border:1px solid #02C7FE;"
                                         "border-radius:4px;font:14px;}");
    for (QPushButton *button : {ui->pushButtonBindAccount, ui->pushButtonCancelAccount, ui->pushButtonCancelWechatAccount})
        button->setStyleSheet(plain);
    ui->pushButtonClearContent->setStyleSheet(QStringLiteral("border-image:url(:/res/home_page/closed.png);"));
    ui->labelQRCode->setPixmap(QPixmap(QStringLiteral(":/res/home_page/gongzhao.png"))
                                   .scaled(ui->labelQRCode->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ui->label_9->setPixmap(QPixmap(QStringLiteral(":/res/home_page/chat/chat_nill.png")));
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background:#f5f5f5;}"));
}

// The ids given here are what idClicked hands to the slots, so they must match the numbers those
// slots test. setChecked does not emit idClicked, so the initial checks send no query and switch
// no page; that is why the first page is set by hand.
void Withdraw::buildGroups()
{
    m_pTabGroup = new QButtonGroup(this);
    m_pTabGroup->addButton(ui->pushButtonWithdraw, 0);
    m_pTabGroup->addButton(ui->pushButtonWithdrawRecord, 1);
    m_pTabGroup->addButton(ui->pushButtonAccountSet, 2);
    connect(m_pTabGroup, &QButtonGroup::idClicked, this, &Withdraw::slot_show_withdraw_page);
    ui->pushButtonWithdraw->setChecked(true);
    ui->stackedWidget->setCurrentWidget(ui->pageWithdraw);
    m_pRangeGroup = new QButtonGroup(this);
    // These ids go on to WithdrawRules::rangeBegin, which turns 0, 1 and 2 into 1, 2 and 3 months.
    m_pRangeGroup->addButton(ui->pushButtonOneMonth, 0);
    m_pRangeGroup->addButton(ui->pushButtonTwoMOnth, 1);
    m_pRangeGroup->addButton(ui->pushButtonThreeMonth, 2);
    connect(m_pRangeGroup, &QButtonGroup::idClicked, this, &Withdraw::slot_query_withdraw_info);
    ui->pushButtonOneMonth->setChecked(true);
    m_pAccountGroup = new QButtonGroup(this);
    // slot_one_two_three_query takes id 1 as WeChat and any other id as Alipay.
    m_pAccountGroup->addButton(ui->radioAlipay, 0);
    m_pAccountGroup->addButton(ui->radioWechat, 1);
    connect(m_pAccountGroup, &QButtonGroup::idClicked, this, &Withdraw::slot_one_two_three_query);
    ui->radioAlipay->setChecked(true);
}

// Uses the tab ids of buildGroups. Opening the records asks the platform again each time, while
// the other two pages show what is already loaded; an unknown id falls back to the withdrawal
// form.
void Withdraw::slot_show_withdraw_page(int nIndex)
{
    if (nIndex == 1) {
        ui->stackedWidget->setCurrentWidget(ui->pageWithdrawRecord);
        requeryRecords();
    } else if (nIndex == 2) {
        ui->stackedWidget->setCurrentWidget(ui->pageCardInfo);
    } else {
        ui->stackedWidget->setCurrentWidget(ui->pageWithdraw);
    }
}

// Emits the range group's own signal with the checked id, so slot_query_withdraw_info runs just as
// after a click and the chosen range is kept. checkedId is -1 when no button is checked, and then
// nothing is sent.
void Withdraw::requeryRecords()
{
    const int range = m_pRangeGroup->checkedId();
    if (range >= 0)
        emit m_pRangeGroup->idClicked(range);
}

void Withdraw::on_pushButtonBindAccount_clicked()
{
    // Checking the tab in code does not emit idClicked, so the page has to be switched here as
    // well.
    ui->pushButtonAccountSet->setChecked(true);
    ui->stackedWidget->setCurrentWidget(ui->pageCardInfo);
}

void Withdraw::on_pushButtonSubmit_clicked()
{
    // Trimmed once here, so the text that is checked is the same text that is sent as "money".
    const QString amount = ui->lineEditAmount->text().trimmed();
    if (!WithdrawRules::isAmountAccepted(amount)) {
        ReplyNotice::showShared(WithdrawRules::inputRefusal());
        return;
    }
    // The amount travels as the typed text in yuan, not as the number the check parsed. A cashType
    // of "1" stands for WeChat and "2" for Alipay.
    PlatformRequest(QStringLiteral("mbs"), QStringLiteral("income"), QStringLiteral("bonusWithdraw"),
                    {{"money", amount},
                     {"cashType", ui->radioWechat->isChecked() ? "1" : "2"},
                     {"type", "2"},
                     {"uiId", QString::number(g_nUserId)},
                     {"flag", "1"}})
        .send(this, &Withdraw::slot_reply_withdraw_money);
}

// Continues only after a confirmed withdrawal: notice first, then the records, then the login that
// fetches the new income. An unconfirmed reply ends here, with the records and the income left as
// they were.
void Withdraw::slot_reply_withdraw_money(QJsonObject obj, void *)
{
    if (!PaymentRequests::isConfirmed(obj, PlatformRequest::networkFailure(),
                                      QStringLiteral("提现请求失败，请重新提交！")))
        return;
    // Has to be made before the notice, because it is during the notice that the page may be
    // destroyed; afterwards no member could be asked.
    const ModalRun run(this);
    ReplyNotice::showShared(ui->radioAlipay->isChecked() ? QStringLiteral("支付宝提现请求已提交!")
                                                         : QStringLiteral("微信提现请求已提交!"));
    // A login elsewhere may have closed the home window, and this page with it.
    if (run.isOwnerGone())
        return;
    // Shows the new request in the table at once, in whichever range is checked.
    requeryRecords();
    sendRelogin();
}

void Withdraw::sendRelogin()
{
    // The password goes inside this request only; the request log masks it.
    PlatformRequest(QStringLiteral("aas"), QStringLiteral("user"), QStringLiteral("login"),
                    {{"address", QStringLiteral("未知")},
                     {"flag", "5"},
                     {"password", g_strUserPwd},
                     {"source", "1"},
                     {"username", g_strNickName}})
        .send(this, &Withdraw::slot_reply_update_income_finished);
}

// Tells three outcomes apart. An empty object counts as a network failure and leaves the stored
// ticket alone; a refusal by the platform clears the ticket and shows its text; otherwise the body
// supplies the new income and updates the ticket. The empty case must come first, so that a lost
// connection does not cost the user the ticket.
void Withdraw::slot_reply_update_income_finished(QJsonObject obj, void *)
{
    if (obj.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("网络异常，登录失败！"));
        return;
    }
    const QString refusal = PlatformRequest::failureText(obj);
    if (!refusal.isEmpty()) {
        StoredTicket::clear(g_pSettings);
        ReplyNotice::showShared(refusal);
        return;
    }
    const QJsonObject body = obj.value("body").toObject();
    // Set before UpdateIncome, which is passed no value.
    g_dUserIncome = JsonNumber::toDouble(body.value("userIncome"));
    // The home window may not exist when the reply arrives.
    if (g_pHomePage)
        g_pHomePage->UpdateIncome();
    StoredTicket::update(g_pSettings, body);
}
