/*
 * Drives the SMS invitation dialog through its own widgets and compares what the user sees with
 * the requests the simulator recorded. Each test gets a fresh simulator and fresh login globals
 * from init. The sending tests go through send, which fills the dialog, runs it modally and
 * returns its result: 1 when the invitation went out, 0 when it failed. The dialog shares
 * g_nUserId, g_strNickName and g_nOrgId with the tests, so a test that needs another starting
 * point sets them before sending.
 */
#include "core/LoginState.h"
#include "social/DialogInviteFriends.h"

#include "AccountPlatform.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

// QtTest stores data cells by meta type, so the reply column of failuresEndRejected_data needs
// this declaration.
Q_DECLARE_METATYPE(FakeReply)

// The SMS invitation of the teacher 1001 (balance 500 yuan on the simulator), opened as
// the home window opens it: the whole yuan of the balance, 10 free messages, 0.1 yuan
// each further one.
class tst_DialogInviteFriends : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around each data row too, so no row sees the requests or
    // scripted replies of the row before.
    void init();
    void cleanup();
    void showsTheAccountLine();
    void schoolAskedOncePerLogin();
    void doubleClickSendsOnce();
    void checksBeforeSending_data();
    void checksBeforeSending();
    void failuresEndRejected_data();
    void failuresEndRejected();
    void platformRefusesWhatTheBalanceCannotPay();

private:
    // Types the texts and presses Send (twice when asked); the dialog's result.
    int send(DialogInviteFriends &dialog, const QString &phones, const QString &message, int clicks = 1);
    QList<FakeRequest> requests(const QString &method) const;

    std::unique_ptr<AccountPlatform> m_world;
};

void tst_DialogInviteFriends::init()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    // With -1 the first send has to ask for the school; the answer then replaces it, as
    // schoolAskedOncePerLogin checks.
    g_nOrgId = -1;
}

void tst_DialogInviteFriends::cleanup()
{
    m_world.reset();
}

int tst_DialogInviteFriends::send(DialogInviteFriends &dialog, const QString &phones, const QString &message,
                                  int clicks)
{
    // These figures cover every send in these tests, so a refusal after send comes from the
    // platform and not from the dialog's own sum.
    dialog.setAccountInfo(500, 10, 0.1);
    dialog.findChild<QTextEdit *>("TEditPhone")->setPlainText(phones);
    dialog.findChild<QTextEdit *>("TEditMessage")->setPlainText(message);
    // Registered before exec, because exec blocks in its own event loop and the clicks have to
    // happen inside it.
    ModalCloser::whenShown([clicks](QWidget *modal) {
        auto *sendButton = modal->findChild<QPushButton *>("PButtonSend");
        for (int click = 0; click < clicks; ++click)
            QTest::mouseClick(sendButton, Qt::LeftButton);
    });
    // Returns when the dialog closes. Input that leaves the dialog open would block here, so
    // checksBeforeSending clicks without send.
    return dialog.exec();
}

QList<FakeRequest> tst_DialogInviteFriends::requests(const QString &method) const
{
    QList<FakeRequest> matching;
    // Matches by method name alone and keeps the order of the simulator's list, which first()
    // relies on.
    for (const FakeRequest &request : m_world->platform.requests()) {
        if (request.method == method)
            matching << request;
    }
    return matching;
}

void tst_DialogInviteFriends::showsTheAccountLine()
{
    DialogInviteFriends dialog;
    dialog.setAccountInfo(36, 10, 0.1);
    QCOMPARE(dialog.findChild<QLabel *>("LabelBalance")->text(), QString("36"));
    QCOMPARE(dialog.findChild<QLabel *>("LabelSurplus")->text(), QString("10"));
    QCOMPARE(dialog.findChild<QLabel *>("LabelPrice")->text(), QString("0.1"));
}

void tst_DialogInviteFriends::schoolAskedOncePerLogin()
{
    {
        DialogInviteFriends dialog;
        // The blanks around both texts are there to be trimmed: the parameters below are compared
        // without them.
        QCOMPARE(send(dialog, " 13900000001,13900000002 ", " 周六来上课 "), 1);
    }
    QCOMPARE(requests("queryDetailByUiId").size(), 1);
    QCOMPARE(g_nOrgId, 1);
    const QJsonObject sent = requests("saveOrUpdateGroup").first().params;
    QCOMPARE(sent.value("ngmTarget").toString(), QString("13900000001,13900000002"));
    QCOMPARE(sent.value("ngmContent").toString(), QString("周六来上课"));
    QCOMPARE(sent.value("ngmName").toString(), QString("王老师"));
    // QJsonValue::toString gives empty text for a JSON number, so these parameters have to be
    // recorded as strings to match.
    QCOMPARE(sent.value("niId").toString(), QString("1"));
    QCOMPARE(sent.value("ngmType").toString(), QString("3"));
    QCOMPARE(sent.value("ngmFlag").toString(), QString("2"));
    QCOMPARE(sent.value("flag").toString(), QString("1"));
    QVERIFY(QDateTime::fromString(sent.value("ngmDatetime").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    // One message for each of the two numbers, although they went out in a single request.
    QCOMPARE(m_world->smsLog.size(), 2);
    {
        DialogInviteFriends dialog;
        QCOMPARE(send(dialog, "13900000003", "再来"), 1);
    }
    // A second dialog object still asks for no school, so the id has to outlive the dialog in
    // g_nOrgId.
    QCOMPARE(requests("queryDetailByUiId").size(), 1);
    QCOMPARE(requests("saveOrUpdateGroup").size(), 2);
}

void tst_DialogInviteFriends::doubleClickSendsOnce()
{
    // The school is known from the start, so the send needs no school request first.
    g_nOrgId = 1;
    DialogInviteFriends dialog;
    QCOMPARE(send(dialog, "13900000001", "来上课", 2), 1);
    // Gives a late second request time to arrive before the count.
    QTest::qWait(50);
    QCOMPARE(requests("saveOrUpdateGroup").size(), 1);
}

void tst_DialogInviteFriends::checksBeforeSending_data()
{
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notice");
    QTest::newRow("blank phones") << "  \n " << "来上课" << "请填写手机号！";
    QTest::newRow("blank message") << "13900000001" << " \t" << "请填写信息内容！";
}

void tst_DialogInviteFriends::checksBeforeSending()
{
    QFETCH(QString, phones);
    QFETCH(QString, message);
    QFETCH(QString, notice);
    DialogInviteFriends dialog;
    // A balance of 0 is no obstacle for one number with 10 free messages, so the blank text is the
    // sole reason to refuse.
    dialog.setAccountInfo(0, 10, 0.1);
    dialog.findChild<QTextEdit *>("TEditPhone")->setPlainText(phones);
    dialog.findChild<QTextEdit *>("TEditMessage")->setPlainText(message);
    NoticeRecorder notices;
    QTest::mouseClick(dialog.findChild<QPushButton *>("PButtonSend"), Qt::LeftButton);
    QCOMPARE(notices.texts(), QStringList{notice});
    // The button has to stay usable, or the user could not correct the text and send again.
    QVERIFY(dialog.findChild<QPushButton *>("PButtonSend")->isEnabled());
    QVERIFY(requests("saveOrUpdateGroup").isEmpty());
    // The school is still unknown here, so a text check made too late would show up as this
    // request.
    QVERIFY(requests("queryDetailByUiId").isEmpty());
}

void tst_DialogInviteFriends::failuresEndRejected_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // The school is asked first: if that fails no invitation leaves (0), while a failing
    // invitation has itself been recorded (1).
    QTest::addColumn<int>("invitations");
    QTest::newRow("school, no answer") << "queryDetailByUiId" << FakeReply::status(502) << "网络异常，请求失败！" << 0;
    QTest::newRow("school refused") << "queryDetailByUiId" << FakeReply::json(FakePlatform::errorReply("用户不存在"))
                                    << "用户不存在" << 0;
    QTest::newRow("invitation, no answer") << "saveOrUpdateGroup" << FakeReply::status(502) << "网络异常，请求失败！"
                                           << 1;
    QTest::newRow("invitation refused") << "saveOrUpdateGroup" << FakeReply::json(FakePlatform::errorReply("短信通道维护中"))
                                        << "短信通道维护中" << 1;
}

void tst_DialogInviteFriends::failuresEndRejected()
{
    QFETCH(QString, method);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    QFETCH(int, invitations);
    // The two requests live under different paths, aas/organization and cds/notice, so the path
    // has to follow the method or the scripted reply would not be met.
    m_world->platform.script(method == "queryDetailByUiId" ? "aas" : "cds",
                             method == "queryDetailByUiId" ? "organization" : "notice", method, reply);
    NoticeRecorder notices;
    DialogInviteFriends dialog;
    QCOMPARE(send(dialog, "13900000001", "来上课"), 0);
    QCOMPARE(notices.texts(), QStringList{notice});
    QCOMPARE(requests("saveOrUpdateGroup").size(), invitations);
}

void tst_DialogInviteFriends::platformRefusesWhatTheBalanceCannotPay()
{
    // The dialog's check is a hint only: the platform counts the balance itself.
    m_world->data().updateUser(1001, QJsonObject{{"blance", 0.5}});
    // Sixteen numbers, 13900000000 to 13900000015: ten are free and six cost 0.1 yuan each, so 0.6
    // yuan is due against the 0.5 held by the platform. The dialog was told 500 and lets them
    // pass.
    QStringList phones;
    for (int i = 0; i < 16; ++i)
        phones << QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'));
    NoticeRecorder notices;
    DialogInviteFriends dialog;
    QCOMPARE(send(dialog, phones.join(','), "来上课"), 0);
    QCOMPARE(notices.texts(), QStringList{"余额不足，短信发送失败"});
    // The refusal covers the whole request: not even the ten free messages go out.
    QVERIFY(m_world->smsLog.isEmpty());
}

// The Q_OBJECT class is declared in this .cpp, so moc's output has to be included below it.
KUVO_TEST_MAIN(tst_DialogInviteFriends)
#include "tst_DialogInviteFriends.moc"
