#include "AccountPlatform.h"

#include "account/DialogLogin.h"
#include "account/DialogNewUserNotice.h"
#include "account/DialogRegister.h"
#include "account/DialogRegisterSuccess.h"
#include "account/StoredTicket.h"
#include "core/ConfigureManage.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"

#include "NoticeRecorder.h"
#include "SimCourses.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <functional>

Q_DECLARE_METATYPE(FakeReply)

// Registration through to the home window against the simulator, which sends the code
// "246810" to every number it accepts and marks every account it registers as new.
class tst_DialogRegisterSuccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registrationLogsIntoHomeWindow();
    void knownAccountWithCoursesOpensCouponPage();
    void failedStepKeepsWindowOpen_data();
    void failedStepKeepsWindowOpen();
    void courseListDecidesTheNewUserNotice_data();
    void courseListDecidesTheNewUserNotice();
    void quickClicksMakeOneLogin_data();
    void quickClicksMakeOneLogin();

private:
    // Runs `action` once on the first modal window of class T that shows, from inside
    // its exec(); the windows of one chain each get their own watch.
    template <typename T> static void whenModal(std::function<void(T *)> action);
    QString personalPage() const;

    std::unique_ptr<AccountPlatform> m_world;
    // `newUser` of every course-list reply in the test; undefined: the key left out.
    QJsonValue m_courseListNewUser = QJsonValue::Undefined;
};

template <typename T>
void tst_DialogRegisterSuccess::whenModal(std::function<void(T *)> action)
{
    auto *poll = new QTimer(qApp);
    connect(poll, &QTimer::timeout, [poll, action] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start(5);
}

template <typename T>
static T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

static void click(QWidget *window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

void tst_DialogRegisterSuccess::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
    const FakePlatform::Handler courses = m_world->platform.route("rms", "course", "queryMyCourseAnswerList");
    QVERIFY(courses);
    m_world->platform.addRoute("rms", "course", "queryMyCourseAnswerList", [this, courses](const QJsonObject &params) {
        QJsonObject reply = courses(params);
        QJsonObject body = reply.value("body").toObject();
        if (m_courseListNewUser.isUndefined())
            body.remove("newUser");
        else
            body.insert("newUser", m_courseListNewUser);
        reply.insert("body", body);
        return reply;
    });
}

void tst_DialogRegisterSuccess::init()
{
    m_world->resetForTest();
    m_courseListNewUser = QJsonValue::Undefined;
}

void tst_DialogRegisterSuccess::cleanup()
{
    AccountPlatform::closeWindows();
}

QString tst_DialogRegisterSuccess::personalPage() const
{
    return child<QStackedWidget>(g_pHomePage, "stackedWidgetPersonalCenter")
        ->currentWidget()->objectName();
}

void tst_DialogRegisterSuccess::registrationLogsIntoHomeWindow()
{
    m_courseListNewUser = 1;   // the platform's word on an account's first login
    auto *login = new DialogLogin();
    login->show();
    bool isLoginHidden = false;
    whenModal<DialogRegister>([&](DialogRegister *form) {
        isLoginHidden = !login->isVisible();
        child<QLineEdit>(form, "lineEditInputName")->setText("新同学");
        QTest::keyClicks(child<QLineEdit>(form, "lineEditInputPhoneNO"), "13900000005");
        click(form, "pushButtonGetVerifyNO");
        QTRY_COMPARE(m_world->smsLog.size(), 1);
        QTest::keyClicks(child<QLineEdit>(form, "lineEditInputVerifyNO"),
                         m_world->smsLog.takeFirst().section(": ", 1));
        child<QLineEdit>(form, "lineEditInputPassword")->setText("secret1");
        child<QLineEdit>(form, "lineEditRepeatPassword")->setText("secret1");
        child<QCheckBox>(form, "checkBoxAgreement")->setChecked(true);
        click(form, "pushButtonRegister");
    });
    whenModal<DialogRegisterSuccess>([](DialogRegisterSuccess *success) {
        click(success, "pushButtonCheckCoupon");
    });
    QStringList noticeShown;
    whenModal<DialogNewUserNotice>([&](DialogNewUserNotice *notice) {
        noticeShown << child<QLabel>(notice, "labelUsername")->text()
                    << child<QLabel>(notice, "labelPassword")->text();
        click(notice, "pushButtonNow");
    });
    NoticeRecorder notices;
    click(login, "PButtonRegister");

    QVERIFY(isLoginHidden);
    QVERIFY(g_pHomePage && g_pHomePage->isVisible());
    QVERIFY2(!login->isVisible(), "a registration that logged in keeps the login window hidden");
    QCOMPARE(notices.texts(), QStringList());
    const int uiId = m_world->data().findAccount("13900000005").value("uiId").toInt();
    QCOMPARE(g_nUserId, uiId);
    QCOMPARE(noticeShown, (QStringList{"新同学", "secret1"}));
    // The coupon page wins over the profile page the notice asked for.
    QCOMPARE(personalPage(), QStringLiteral("pageMyCoupon"));

    // Ours, then the home window's income refresh each time its personal centre opens:
    // for the profile the notice asked for, and for the coupon page.
    QTRY_COMPARE(m_world->requests("aas", "user", "login").size(), 3);
    const QList<FakeRequest> logins = m_world->requests("aas", "user", "login");
    QCOMPARE(logins.first().params.value("username").toString(), QStringLiteral("新同学"));
    QCOMPARE(logins.first().params.value("flag").toString(), QStringLiteral("5"));
    QVERIFY(logins.first().isSignValid);
    // Ours, then the home window's for its left course list.
    QTRY_COMPARE(m_world->requests("rms", "course", "queryMyCourseAnswerList").size(), 2);
    QVERIFY2(m_world->requests("mbs", "coupon", "queryUserCouponList").isEmpty(),
             "a new account has no courses");
    ConfigureManage saved(g_strAppDataPath + "config.data");
    QVERIFY(saved.load());
    const UserLoginRecord record = saved.userLoginRecord("新同学");
    QCOMPARE(record.userName, QStringLiteral("新同学"));
    QVERIFY(!record.rememberPassword && !record.autoLogin);
}

void tst_DialogRegisterSuccess::knownAccountWithCoursesOpensCouponPage()
{
    // The seed's teacher has courses and is no new user: no notice, one coupon-list
    // request per course row.
    DialogRegisterSuccess success;
    success.SetUserId(1001);
    success.SetNickName("王老师");
    success.SetPassword("teacher123");
    success.show();
    click(&success, "pushButtonCheckCoupon");
    QTRY_COMPARE(success.result(), int(QDialog::Accepted));
    QVERIFY(g_pHomePage && g_pHomePage->isVisible());
    QCOMPARE(personalPage(), QStringLiteral("pageMyCoupon"));
    QTRY_COMPARE(m_world->requests("aas", "user", "login").size(), 2);
    const QJsonObject courses = SimCourses(m_world->data()).queryMyCourseAnswerList(
        {{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"}, {"uiId", "1001"}});
    const int rows = courses.value("body").toObject().value("rows").toArray().size();
    QVERIFY(rows > 0);
    QTRY_COMPARE(m_world->requests("mbs", "coupon", "queryUserCouponList").size(), rows);
    const QList<FakeRequest> coupons = m_world->requests("mbs", "coupon", "queryUserCouponList");
    QCOMPARE(coupons.first().params.value("uiId").toString(), QStringLiteral("1001"));
    // Ours and the home window's left course list, so none is still on its way to be
    // counted by the next test.
    QTRY_COMPARE(m_world->requests("rms", "course", "queryMyCourseAnswerList").size(), 2);
}

void tst_DialogRegisterSuccess::failedStepKeepsWindowOpen_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("method");
    QTest::addColumn<FakeReply>("failure");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isTicketForgotten");
    QTest::newRow("login unanswered") << "aas" << "user" << "login" << FakeReply::status(502)
                                      << "网络异常，登录失败！" << false;
    QTest::newRow("login refused")
        << "aas" << "user" << "login"
        << FakeReply::json(FakePlatform::errorReply("用户名或密码错误")) << "用户名或密码错误"
        << true;
    QTest::newRow("course list unanswered")
        << "rms" << "course" << "queryMyCourseAnswerList" << FakeReply::status(502)
        << "网络异常，请求失败！" << false;
    QTest::newRow("course list refused")
        << "rms" << "course" << "queryMyCourseAnswerList"
        << FakeReply::json(FakePlatform::errorReply("查询失败")) << "查询失败" << false;
}

void tst_DialogRegisterSuccess::failedStepKeepsWindowOpen()
{
    QFETCH(QString, pathWord);
    QFETCH(QString, service);
    QFETCH(QString, method);
    QFETCH(FakeReply, failure);
    QFETCH(QString, notice);
    QFETCH(bool, isTicketForgotten);
    m_world->platform.script(pathWord, service, method, failure);
    StoredTicket::write(g_pSettings, "old-ticket");
    // The seed's assistant is no new user, so the retry below meets no notice.
    DialogRegisterSuccess success;
    success.SetUserId(1003);
    success.SetNickName("赵助教");
    success.SetPassword("assist123");
    success.show();
    NoticeRecorder notices;
    click(&success, "pushButtonCheckCoupon");
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QTest::qWait(0);
    QVERIFY(success.isVisible());
    QVERIFY(!g_pHomePage);
    QCOMPARE(g_nUserId, 1003);
    QCOMPARE(StoredTicket::read(g_pSettings).isEmpty(), isTicketForgotten);
    // The next click starts again with a new login.
    click(&success, "pushButtonCheckCoupon");
    QTRY_COMPARE(success.result(), int(QDialog::Accepted));
    QVERIFY(g_pHomePage && g_pHomePage->isVisible());
    // Both of ours and the home window's own (income refresh, left course list), so
    // none is left on its way to meet the next row's scripted failure.
    QTRY_COMPARE(m_world->requests("aas", "user", "login").size(), 3);
    const bool isCourseListFailing = method == QLatin1String("queryMyCourseAnswerList");
    QTRY_COMPARE(m_world->requests("rms", "course", "queryMyCourseAnswerList").size(),
                 isCourseListFailing ? 3 : 2);
}



// Answers every new-user notice that shows with "稍后再说", after `before`, until the
// timer goes.
static std::unique_ptr<QTimer> answerNotices(std::function<void()> before)
{
    auto watch = std::make_unique<QTimer>();
    QObject::connect(watch.get(), &QTimer::timeout, [before] {
        auto *notice = qobject_cast<DialogNewUserNotice *>(QApplication::activeModalWidget());
        if (!notice || !notice->isVisible() || notice->property("answered").toBool())
            return;
        notice->setProperty("answered", true);
        before();
        click(notice, "pushButtonLater");
    });
    watch->start(5);
    return watch;
}

void tst_DialogRegisterSuccess::courseListDecidesTheNewUserNotice_data()
{
    QTest::addColumn<QJsonValue>("loginNewUser");
    QTest::addColumn<QJsonValue>("courseListNewUser");
    QTest::addColumn<bool>("isNoticeShown");
    QTest::newRow("new by the login only") << QJsonValue(1) << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("new by the course list only") << QJsonValue(0) << QJsonValue(1) << true;
    QTest::newRow("new by both") << QJsonValue(1) << QJsonValue(1) << true;
}

// The login that ends a registration leaves newUser and niId of its reply unread; the
// course list says whether the account is new.
void tst_DialogRegisterSuccess::courseListDecidesTheNewUserNotice()
{
    QFETCH(QJsonValue, loginNewUser);
    QFETCH(QJsonValue, courseListNewUser);
    QFETCH(bool, isNoticeShown);
    m_courseListNewUser = courseListNewUser;
    const FakePlatform::Handler login = m_world->platform.route("aas", "user", "login");
    m_world->platform.script("aas", "user", "login", FakeReply::json([&] {
        QJsonObject reply = login({{"username", "赵助教"}, {"password", "assist123"}, {"flag", "5"},
                                   {"source", "1"}, {"address", "未知"}});
        QJsonObject body = reply.value("body").toObject();
        body.insert("newUser", loginNewUser);
        body.insert("niId", 99);
        reply.insert("body", body);
        return reply;
    }()));
    g_nNewUser = 5;
    g_nOrgId = 6;
    DialogRegisterSuccess success;
    success.SetUserId(1003);
    success.SetNickName("赵助教");
    success.SetPassword("assist123");
    success.show();
    bool isNotice = false;
    const std::unique_ptr<QTimer> watch = answerNotices([&] { isNotice = true; });
    click(&success, "pushButtonCheckCoupon");
    QTRY_COMPARE(success.result(), int(QDialog::Accepted));
    QCOMPARE(isNotice, isNoticeShown);
    QCOMPARE(g_nNewUser, 5);
    QCOMPARE(g_nOrgId, 6);
    QCOMPARE(personalPage(), QStringLiteral("pageMyCoupon"));
    QTRY_COMPARE(m_world->requests("rms", "course", "queryMyCourseAnswerList").size(), 2);
}

void tst_DialogRegisterSuccess::quickClicksMakeOneLogin_data()
{
    QTest::addColumn<QJsonValue>("courseListNewUser");
    QTest::newRow("known account") << QJsonValue(QJsonValue::Undefined);
    // The notice runs its own loop while the second chain's replies would come in.
    QTest::newRow("new account, notice open") << QJsonValue(1);
}

// A second click while the first chain runs would open a second home window, and its
// single-login watch would take the place of the first one's.
void tst_DialogRegisterSuccess::quickClicksMakeOneLogin()
{
    QFETCH(QJsonValue, courseListNewUser);
    m_courseListNewUser = courseListNewUser;
    DialogRegisterSuccess success;
    success.SetUserId(1003);
    success.SetNickName("赵助教");
    success.SetPassword("assist123");
    success.show();
    // The notice stays open a while, so the second chain's replies would come in.
    const std::unique_ptr<QTimer> watch = answerNotices([] { QTest::qWait(100); });
    click(&success, "pushButtonCheckCoupon");
    click(&success, "pushButtonCheckCoupon");
    QTRY_COMPARE(success.result(), int(QDialog::Accepted));
    QTest::qWait(100);
    int homeWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        homeWindows += qobject_cast<DialogHomePage *>(window) ? 1 : 0;
    QCOMPARE(homeWindows, 1);
    const QList<FakeRequest> logins = m_world->requests("aas", "user", "login");
    const auto ours = std::count_if(logins.cbegin(), logins.cend(), [](const FakeRequest &request) {
        return request.params.value("username").toString() == QStringLiteral("赵助教");
    });
    // Ours, and the income refresh of the one home window.
    QCOMPARE(ours, 2);
    QTRY_COMPARE(m_world->requests("rms", "course", "queryMyCourseAnswerList").size(), 2);
}

KUVO_TEST_MAIN(tst_DialogRegisterSuccess)
#include "tst_DialogRegisterSuccess.moc"
