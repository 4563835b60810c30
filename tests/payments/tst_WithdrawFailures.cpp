#include "PaymentsWorld.h"
#include "SimWithdrawals.h"

#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "payments/Withdraw.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

Q_DECLARE_METATYPE(FakeReply)

// The withdrawal page when the platform fails or refuses: a withdrawal, binding an
// Alipay account and unbinding either account. The user is the teacher 1001 with both
// accounts bound where a test needs them.
class tst_WithdrawFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failedWithdrawalChangesNothing_data();
    void failedWithdrawalChangesNothing();
    void failedBindingKeepsTheAccountUnbound_data();
    void failedBindingKeepsTheAccountUnbound();
    void failedUnbindingIsDroppedQuietly_data();
    void failedUnbindingIsDroppedQuietly();

private:
    void openPage();
    // A request of the test's own, answered: what the page sent before it has been
    // answered and handled by then.
    void roundTrip();
    template <typename T> T *child(const char *name) { return m_page->findChild<T *>(name); }

    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<Withdraw> m_page;
};

void tst_WithdrawFailures::initTestCase()
{
    QVERIFY(m_world.isReady());
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
}

void tst_WithdrawFailures::init()
{
    m_world.platform.clearScripts();
    m_world.reset();
    g_strUserPwd = QStringLiteral("teacher123");
    g_dUserIncome = 128.5;
    m_world.data.updateUser(1001, QJsonObject{{"alipayAccount", "wang@example.com"}, {"alipayImg", "王老师"}});
    m_world.services->withdrawals()->bindWechat(1001);
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_WithdrawFailures::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

void tst_WithdrawFailures::openPage()
{
    m_page = std::make_unique<Withdraw>();
    // The first account reply also asks for the month's records.
    QTRY_VERIFY(!m_world.requests("orders", "queryWithdrawList").isEmpty());
    roundTrip();
}

void tst_WithdrawFailures::roundTrip()
{
    QObject receiver;
    bool isAnswered = false;
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", "1001"}})
        .send(&receiver, [&isAnswered](QJsonObject) { isAnswered = true; });
    QTRY_VERIFY(isAnswered);
}

void tst_WithdrawFailures::failedWithdrawalChangesNothing_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no answer") << FakeReply::status(503) << "网络异常，请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("今日提现次数已用完")) << "今日提现次数已用完";
}

// No records asked again, no re-login, the income as it was.
void tst_WithdrawFailures::failedWithdrawalChangesNothing()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    openPage();
    m_world.platform.script("mbs", "income", "bonusWithdraw", reply);
    const int recordQueries = m_world.requests("orders", "queryWithdrawList").size();
    child<QLineEdit>("lineEditAmount")->setText("100");
    child<QPushButton>("pushButtonSubmit")->click();
    QTRY_COMPARE(m_notices->texts(), QStringList{notice});
    roundTrip();
    QCOMPARE(m_world.requests("orders", "queryWithdrawList").size(), recordQueries);
    QVERIFY(m_world.requests("user", "login").isEmpty());
    QCOMPARE(g_dUserIncome, 128.5);
}

void tst_WithdrawFailures::failedBindingKeepsTheAccountUnbound_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no answer") << FakeReply::status(502) << "网络异常，请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("账户与实名不符")) << "账户与实名不符";
}

void tst_WithdrawFailures::failedBindingKeepsTheAccountUnbound()
{
    m_world.data.updateUser(1001, QJsonObject{{"alipayAccount", ""}, {"alipayImg", ""}});
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    openPage();
    QVERIFY(!m_page->isAlipayBound());
    m_world.platform.script("aas", "user", "saveOrUpdate", reply);
    m_notices->acceptConfirmations(true);
    child<QLineEdit>("lineEditAccount")->setText("li@example.com");
    child<QLineEdit>("lineEditName")->setText("王某");
    child<QPushButton>("pushButtonSave")->click();
    QTRY_COMPARE(m_notices->last(), notice);
    QVERIFY(!m_page->isAlipayBound());
    QCOMPARE(child<QRadioButton>("radioAlipay")->text(), QStringLiteral("支付宝（未绑定）"));
    QCOMPARE(child<QLineEdit>("lineEditAccount")->text(), QStringLiteral("li@example.com"));
}

void tst_WithdrawFailures::failedUnbindingIsDroppedQuietly_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("Alipay, no answer") << "pushButtonCancelAccount" << FakeReply::status(503);
    QTest::newRow("Alipay, refused") << "pushButtonCancelAccount"
                                     << FakeReply::json(FakePlatform::errorReply("解绑失败"));
    QTest::newRow("WeChat, no answer") << "pushButtonCancelWechatAccount" << FakeReply::status(500);
    QTest::newRow("WeChat, refused") << "pushButtonCancelWechatAccount"
                                     << FakeReply::json(FakePlatform::errorReply("解绑失败"));
}

// A failed unbinding says nothing and leaves both accounts bound.
void tst_WithdrawFailures::failedUnbindingIsDroppedQuietly()
{
    QFETCH(QString, button);
    QFETCH(FakeReply, reply);
    openPage();
    QVERIFY(m_page->isAlipayBound() && m_page->isWechatBound());
    m_world.platform.script("aas", "user", "saveOrUpdate", reply);
    child<QPushButton>(qPrintable(button))->click();
    QTRY_COMPARE(m_world.requests("user", "saveOrUpdate").size(), 1);
    roundTrip();
    QCOMPARE(m_notices->texts(), QStringList());
    QVERIFY(m_page->isAlipayBound());
    QVERIFY(m_page->isWechatBound());
    QCOMPARE(child<QRadioButton>("radioAlipay")->text(), QStringLiteral("支付宝（已绑定）"));
    QCOMPARE(child<QRadioButton>("radioWechat")->text(), QStringLiteral("微信号（已绑定）"));
}

KUVO_TEST_MAIN(tst_WithdrawFailures)
#include "tst_WithdrawFailures.moc"
