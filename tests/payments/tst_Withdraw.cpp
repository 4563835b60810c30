#include "PaymentsWorld.h"
#include "SimWithdrawals.h"

#include "account/StoredTicket.h"
#include "core/Clock.h"
#include "core/LoginState.h"
#include "payments/Withdraw.h"
#include "payments/WithdrawRules.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>

// The withdrawal page against the simulator: amounts and account fields it refuses,
// the accounts as the platform reports them, binding and unbinding, the records of a
// range and the withdrawal with its re-login for the new income.
class tst_Withdraw : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void amountsRefusedBeforeSending_data();
    void amountsRefusedBeforeSending();
    void rangesStartCalendarMonthsBack_data();
    void rangesStartCalendarMonthsBack();
    void accountReplyStates_data();
    void accountReplyStates();
    void alipayFieldsAreCheckedBeforeTheQuestion_data();
    void alipayFieldsAreCheckedBeforeTheQuestion();
    void recordTableMarksRequestsUnderReview();
    void emptyRecordsShowThePlaceholder();
    void refusalWithoutATextKeepsTheRecords();
    void withdrawToAlipayBringsTheNewIncome();
    void refusedReloginEmptiesTheStoredTicket();
    void unbindingWechatReturnsToTheCode();
    void refusalWithoutTextChangesNoAccount_data();
    void refusalWithoutTextChangesNoAccount();

private:
    Withdraw *page();
    template <typename T> T *child(const char *name) { return m_page->findChild<T *>(name); }
    void bindAlipay();

    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<Withdraw> m_page;
};

void tst_Withdraw::initTestCase()
{
    QVERIFY(m_world.isReady());
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
}

void tst_Withdraw::init()
{
    m_world.platform.clearScripts();
    m_world.reset();
    g_strUserPwd = QStringLiteral("teacher123");
    g_dUserIncome = 128.5;
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_Withdraw::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

Withdraw *tst_Withdraw::page()
{
    m_page = std::make_unique<Withdraw>();
    // The first account reply also asks for the month's records.
    [&] { QTRY_VERIFY(!m_world.requests("orders", "queryWithdrawList").isEmpty()); }();
    QTest::qWait(30);
    return m_page.get();
}

void tst_Withdraw::bindAlipay()
{
    m_world.data.updateUser(1001, QJsonObject{{"alipayAccount", "wang@example.com"}, {"alipayImg", "王老师"}});
}

void tst_Withdraw::amountsRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isSent");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("zero with decimals") << "0.00" << false;
    QTest::newRow("three decimals") << "12.345" << false;
    QTest::newRow("negative") << "-100" << false;
    QTest::newRow("fifty: the platform decides") << "50" << true;
    QTest::newRow("two decimals") << "100.5" << true;
    QTest::newRow("blanks around") << " 100 " << true;
}

void tst_Withdraw::amountsRefusedBeforeSending()
{
    QFETCH(QString, typed);
    QFETCH(bool, isSent);
    page();
    child<QLineEdit>("lineEditAmount")->setText(typed);
    child<QPushButton>("pushButtonSubmit")->click();
    if (isSent) {
        QTRY_COMPARE(m_world.requests("income", "bonusWithdraw").size(), 1);
        QCOMPARE(m_world.requests("income", "bonusWithdraw").first()["money"].toString(), typed.trimmed());
    } else {
        QTRY_COMPARE(m_notices->texts(), QStringList{WithdrawRules::inputRefusal()});
        QTest::qWait(30);
        QVERIFY(m_world.requests("income", "bonusWithdraw").isEmpty());
    }
}

void tst_Withdraw::rangesStartCalendarMonthsBack_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("range");
    QTest::addColumn<QDate>("begin");
    QTest::newRow("31 Mar, one month") << QDate(2027, 3, 31) << 0 << QDate(2027, 2, 28);
    QTest::newRow("31 Mar of a leap year") << QDate(2028, 3, 31) << 0 << QDate(2028, 2, 29);
    QTest::newRow("31 May, two months") << QDate(2027, 5, 31) << 1 << QDate(2027, 3, 31);
    QTest::newRow("31 Jan, three months") << QDate(2027, 1, 31) << 2 << QDate(2026, 10, 31);
    QTest::newRow("31 Dec, three months") << QDate(2026, 12, 31) << 2 << QDate(2026, 9, 30);
    QTest::newRow("15 Jan, one month") << QDate(2027, 1, 15) << 0 << QDate(2026, 12, 15);
    QTest::newRow("unknown range is one month") << QDate(2027, 1, 15) << 7 << QDate(2026, 12, 15);
}

void tst_Withdraw::rangesStartCalendarMonthsBack()
{
    QFETCH(QDate, today);
    QFETCH(int, range);
    QFETCH(QDate, begin);
    QCOMPARE(WithdrawRules::rangeBegin(today, range), begin);
    // The page asks with the same range on the clock's day.
    ManualClock clock(QDateTime(today, QTime(12, 0)));
    Clock::install(&clock);
    page();
    if (range <= 2) {
        const char *buttons[] = {"pushButtonOneMonth", "pushButtonTwoMOnth", "pushButtonThreeMonth"};
        child<QPushButton>(buttons[range])->click();
        QTRY_VERIFY(m_world.requests("orders", "queryWithdrawList").size() >= 2);
        const QJsonObject query = m_world.requests("orders", "queryWithdrawList").last();
        QCOMPARE(query["beginDate"].toString(), begin.toString("yyyy-MM-dd"));
        QCOMPARE(query["endDate"].toString(), today.toString("yyyy-MM-dd"));
    }
    Clock::install(nullptr);
}

void tst_Withdraw::accountReplyStates_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("alipayText");
    QTest::addColumn<QString>("wechatText");
    QTest::addColumn<QString>("wechatPage");
    QTest::addColumn<QString>("accountField");
    QTest::newRow("nothing bound") << QJsonObject() << "支付宝（未绑定）" << "微信号（未绑定）" << "pageQRCode" << "";
    QTest::newRow("both bound")
        << QJsonObject{{"alipayAccount", "a@b.cn"}, {"alipayImg", "王"}, {"wechatAccount", "wx"},
                       {"wechatImg", "http://127.0.0.1:1/h.png"}, {"wechatOpenid", "o1"}}
        << "支付宝（已绑定）" << "微信号（已绑定）" << "pageWechatAccountInfo" << "a@b.cn";
    QTest::newRow("WeChat picture without open id")
        << QJsonObject{{"wechatAccount", "wx"}, {"wechatImg", "http://127.0.0.1:1/h.png"}}
        << "支付宝（未绑定）" << "微信号（未绑定）" << "pageQRCode" << "";
    QTest::newRow("Alipay account without name") << QJsonObject{{"alipayAccount", "a@b.cn"}} << "支付宝（未绑定）"
                                                  << "微信号（未绑定）" << "pageQRCode" << "";
}

void tst_Withdraw::accountReplyStates()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QString, alipayText);
    QFETCH(QString, wechatText);
    QFETCH(QString, wechatPage);
    QFETCH(QString, accountField);
    m_world.data.updateUser(1001, fields);
    page();
    QCOMPARE(child<QRadioButton>("radioAlipay")->text(), alipayText);
    QCOMPARE(child<QRadioButton>("radioWechat")->text(), wechatText);
    QCOMPARE(child<QStackedWidget>("stackedWidgetWeChat")->currentWidget()->objectName(), wechatPage);
    QCOMPARE(child<QLineEdit>("lineEditAccount")->text(), accountField);
}

void tst_Withdraw::alipayFieldsAreCheckedBeforeTheQuestion_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isConfirmed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isSent");
    QTest::newRow("empty account") << "" << "王" << true << "支付宝账户为空" << false;
    QTest::newRow("blank account") << "   " << "王" << true << "支付宝账户为空" << false;
    QTest::newRow("blank name") << "a@b.cn" << " " << true << "真实姓名为空" << false;
    QTest::newRow("question declined") << "a@b.cn" << "王" << false << "确认支付宝账户信息？" << false;
    QTest::newRow("question accepted") << "a@b.cn" << "王" << true << "绑定支付宝账户成功!" << true;
}

void tst_Withdraw::alipayFieldsAreCheckedBeforeTheQuestion()
{
    QFETCH(QString, account);
    QFETCH(QString, name);
    QFETCH(bool, isConfirmed);
    QFETCH(QString, notice);
    QFETCH(bool, isSent);
    page();
    m_notices->acceptConfirmations(isConfirmed);
    child<QLineEdit>("lineEditAccount")->setText(account);
    child<QLineEdit>("lineEditName")->setText(name);
    child<QPushButton>("pushButtonSave")->click();
    QTRY_COMPARE(m_notices->last(), notice);
    QTest::qWait(30);
    const QList<QJsonObject> binds = m_world.requests("user", "saveOrUpdate");
    QCOMPARE(binds.size(), isSent ? 1 : 0);
    if (isSent) {
        QCOMPARE(binds.first()["flag"].toString(), QStringLiteral("3"));
        QCOMPARE(child<QRadioButton>("radioAlipay")->text(), QStringLiteral("支付宝（已绑定）"));
        QVERIFY(m_page->isAlipayBound());
    }
}

void tst_Withdraw::recordTableMarksRequestsUnderReview()
{
    page();
    child<QPushButton>("pushButtonThreeMonth")->click();
    auto *table = child<QTableWidget>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 4);
    QCOMPARE(child<QStackedWidget>("stackedWidgetPlaceHolder")->currentWidget()->objectName(),
             QStringLiteral("pageRecordData"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("审核中"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("200【冻结】"));
    QCOMPARE(table->item(0, 2)->foreground().color(), QColor(255, 0, 0));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("已审核"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("150"));
    QCOMPARE(table->item(1, 2)->foreground().color(), QColor(111, 111, 111));
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("已拒绝"));
    QCOMPARE(table->item(3, 2)->text(), QStringLiteral("1234567"));
}

void tst_Withdraw::emptyRecordsShowThePlaceholder()
{
    m_world.platform.script("mbs", "orders", "queryWithdrawList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{
                                {"rows", QJsonArray{QJsonObject{{"auditStatus", 0}, {"money", 0.5}, {"createTime", "bad"}}}}})));
    page();
    auto *table = child<QTableWidget>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QString());
    QCOMPARE(table->item(0, 1)->text(), QString());
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0.5"));
    m_world.platform.script("mbs", "orders", "queryWithdrawList", FakeReply::json(FakePlatform::okReply()));
    child<QPushButton>("pushButtonOneMonth")->click();
    QTRY_COMPARE(table->rowCount(), 0);
    QCOMPARE(child<QStackedWidget>("stackedWidgetPlaceHolder")->currentWidget()->objectName(),
             QStringLiteral("pagePlaceHolder"));
}

void tst_Withdraw::refusalWithoutATextKeepsTheRecords()
{
    page();
    child<QPushButton>("pushButtonThreeMonth")->click();
    auto *table = child<QTableWidget>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 4);
    const int asked = m_world.requests("orders", "queryWithdrawList").size();
    m_world.platform.script("mbs", "orders", "queryWithdrawList",
                            FakeReply::json(QJsonObject{{"code", 3}, {"body", QJsonObject{{"rows", QJsonArray()}}}}));
    child<QPushButton>("pushButtonOneMonth")->click();
    QTRY_COMPARE(m_world.requests("orders", "queryWithdrawList").size(), asked + 1);
    QTest::qWait(50);
    QCOMPARE(table->rowCount(), 4);
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_Withdraw::withdrawToAlipayBringsTheNewIncome()
{
    bindAlipay();
    page();
    const QString oldTicket = g_strTicketId;
    child<QLineEdit>("lineEditAmount")->setText("100");
    child<QPushButton>("pushButtonSubmit")->click();
    QTRY_COMPARE(g_dUserIncome, 28.5);
    QCOMPARE(m_notices->texts(), QStringList{"支付宝提现请求已提交!"});
    const QJsonObject sent = m_world.requests("income", "bonusWithdraw").first();
    QCOMPARE(sent["cashType"].toString(), QStringLiteral("2"));
    QCOMPARE(sent["money"].toString(), QStringLiteral("100"));
    // The records were asked again and list the new request under review.
    auto *table = child<QTableWidget>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("100【冻结】"));
    // The re-login's new ticket is kept protected, never in the clear.
    QVERIFY(g_strTicketId != oldTicket);
    QCOMPARE(StoredTicket::read(g_pSettings), g_strTicketId);
    QVERIFY(!g_pSettings->value("set/ticketId").toString().contains(g_strTicketId));
    const QJsonObject login = m_world.requests("user", "login").first();
    QCOMPARE(login["flag"].toString(), QStringLiteral("5"));
    QCOMPARE(login["username"].toString(), g_strNickName);
}

void tst_Withdraw::refusedReloginEmptiesTheStoredTicket()
{
    bindAlipay();
    StoredTicket::write(g_pSettings, QStringLiteral("kept-ticket"));
    g_strUserPwd = QStringLiteral("changed elsewhere");
    page();
    child<QLineEdit>("lineEditAmount")->setText("100");
    child<QPushButton>("pushButtonSubmit")->click();
    QTRY_COMPARE(m_notices->texts(), (QStringList{"支付宝提现请求已提交!", "用户名或密码错误"}));
    QCOMPARE(StoredTicket::read(g_pSettings), QString());
    QCOMPARE(g_dUserIncome, 128.5);
}

void tst_Withdraw::unbindingWechatReturnsToTheCode()
{
    m_world.services->withdrawals()->bindWechat(1001);
    page();
    QVERIFY(m_page->isWechatBound());
    child<QPushButton>("pushButtonCancelWechatAccount")->click();
    QTRY_COMPARE(m_notices->last(), QStringLiteral("取消绑定成功！"));
    QTRY_VERIFY(!m_page->isWechatBound());
    QCOMPARE(child<QStackedWidget>("stackedWidgetWeChat")->currentWidget()->objectName(), QStringLiteral("pageQRCode"));
    QVERIFY(child<QPushButton>("pushButtonCancelWechatAccount")->isHidden());
    QCOMPARE(child<QRadioButton>("radioWechat")->text(), QStringLiteral("微信号（未绑定）"));
    // Nothing bound now: unbinding again asks nothing of the platform.
    child<QPushButton>("pushButtonCancelAccount")->click();
    QTRY_COMPARE(m_notices->last(), QStringLiteral("支付宝账户未绑定！"));
    QCOMPARE(m_world.requests("user", "saveOrUpdate").size(), 1);
}

void tst_Withdraw::refusalWithoutTextChangesNoAccount_data()
{
    QTest::addColumn<QString>("replySlot");
    QTest::newRow("bind Alipay") << "slot_reply_bind_alipay_account";
    QTest::newRow("unbind Alipay") << "slot_reply_cancel_alipay_bind";
    QTest::newRow("unbind WeChat") << "slot_reply_cancel_Wechat_bind";
}

// A non-zero code without a text is a refusal like any other: both accounts stay bound,
// the typed fields stay, and no success is told.
void tst_Withdraw::refusalWithoutTextChangesNoAccount()
{
    QFETCH(QString, replySlot);
    bindAlipay();
    m_world.services->withdrawals()->bindWechat(1001);
    page();
    QVERIFY(m_page->isAlipayBound());
    QVERIFY(m_page->isWechatBound());
    child<QLineEdit>("lineEditAccount")->setText("new@example.com");
    const QStringList noticesBefore = m_notices->texts();
    const QJsonObject refusal{{"code", 7}, {"msg", ""}, {"body", QJsonObject()}};
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), qPrintable(replySlot), Q_ARG(QJsonObject, refusal),
                                      Q_ARG(void *, nullptr)));
    QCOMPARE(m_notices->texts(), noticesBefore);
    QVERIFY(m_page->isAlipayBound());
    QVERIFY(m_page->isWechatBound());
    QCOMPARE(child<QRadioButton>("radioAlipay")->text(), QStringLiteral("支付宝（已绑定）"));
    QCOMPARE(child<QRadioButton>("radioWechat")->text(), QStringLiteral("微信号（已绑定）"));
    QCOMPARE(child<QLineEdit>("lineEditAccount")->text(), QStringLiteral("new@example.com"));
}

KUVO_TEST_MAIN(tst_Withdraw)
#include "tst_Withdraw.moc"
