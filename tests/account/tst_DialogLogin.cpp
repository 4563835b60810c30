/*
 * Drives the login window by mouse and keyboard against a fake platform and checks what it shows,
 * sends, saves and opens. The usual path is to fill in the form, register an answer for a modal
 * box, click PButtonLogin and wait for a request, a notice or the home window. The windows share
 * globals such as g_pHomePage, g_nUserId and g_strAppDataPath, so init() and cleanup() run around
 * each test. Effects of a reply are awaited with the QTRY macros; a box that opens inside a click
 * needs its closer registered before that click.
 */
#include "AccountPlatform.h"

#include "account/AccountRules.h"
#include "account/DialogLogin.h"
#include "account/DialogModifyPassword.h"
#include "account/DialogRegister.h"
#include "account/DialogResetPassword.h"
#include "core/ConfigureManage.h"
#include "core/DataCenter.h"
#include "core/DeviceId.h"
#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

Q_DECLARE_METATYPE(FakeReply)

// The login window against the simulator's accounts on a fake platform.
class tst_DialogLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void escapeNeverClosesButCloseButtonDeletes();
    void endOfLoginWindowRemovesPosterSnapshots();
    void loginChecksInput_data();
    void loginChecksInput();
    void savedRecordHoldsTheValuesSent_data();
    void savedRecordHoldsTheValuesSent();
    void hintTextsAndPhoneField();
    void everyPasswordFieldKeepsOneLength_data();
    void everyPasswordFieldKeepsOneLength();
    void comboHintsAreGreyLikePlaceholders();
    void loginOpensHomeWindow_data();
    void loginOpensHomeWindow();
    void failedLoginShowsItsText_data();
    void failedLoginShowsItsText();
    void rememberedUserLogsInAutomaticallyAfterRestart();
    void refusedCodeRequestStopsTheCount();
    void sensitiveUserNameRefusedOnceWordsAreLoaded();
    void constructionFindsDeviceIdAndReportsDumps();
    void registrationAndResetBringLoginBack_data();
    void registrationAndResetBringLoginBack();
    void loginElsewhereDuringNewUserNoticeEndsLogin();
    void courseListReplyGivesLoginButtonBack_data();
    void courseListReplyGivesLoginButtonBack();

private:
    // Kept for the whole run and reset before each test, so a test must not count on requests or
    // logins of the one before.
    std::unique_ptr<AccountPlatform> m_world;
};

template <typename T>
static T *child(QWidget *window, const char *name)
{
    // Gives null when no descendant has both this name and this type, so the names used in the
    // tests must match the object names in the windows.
    return window->findChild<T *>(QLatin1String(name));
}

// Answers the next modal box with a rejection and hands back its text.
static QPointer<ModalCloser> catchNotice(QString *shown)
{
    // The pointer leads to the caller's string, which must live until a box has been answered or
    // the closer is deleted.
    return ModalCloser::whenShown([shown](QWidget *box) {
        if (auto *label = box->findChild<QLabel *>("LabelContent"))
            *shown = label->text();
        // The box arrives as a plain QWidget; the cast relies on each caught box being a QDialog.
        static_cast<QDialog *>(box)->reject();
    });
}

void tst_DialogLogin::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
}

void tst_DialogLogin::init()
{
    m_world->resetForTest();
}

void tst_DialogLogin::cleanup()
{
    // QtTest calls this after a failed test as well, so windows left open by an early return do
    // not reach the next one.
    AccountPlatform::closeWindows();
}

void tst_DialogLogin::escapeNeverClosesButCloseButtonDeletes()
{
    // A QPointer turns null when its object is destroyed, which makes the deletion visible to the
    // test.
    QPointer<DialogLogin> login = new DialogLogin();
    login->show();
    QTest::keyClick(login, Qt::Key_Escape);
    QVERIFY(login->isVisible());
    QTest::mouseClick(child<QPushButton>(login, "PButtonClose"), Qt::LeftButton);
    // Waited for, because a widget that is deleted later goes only when the event loop runs again.
    QTRY_VERIFY(login.isNull());
}

// Course posters saved while the login lasted stay until its login window goes.
void tst_DialogLogin::endOfLoginWindowRemovesPosterSnapshots()
{
    // The folder gets a file, so removing it takes more than deleting an empty directory.
    const QString folder = g_strAppDataPath + "course_poster_temp/";
    QVERIFY(QDir().mkpath(folder));
    QFile snapshot(folder + "20260101_120000000.png");
    QVERIFY(snapshot.open(QIODevice::WriteOnly));
    snapshot.close();
    // The window is never shown or closed, so the removal cannot depend on the user closing it.
    delete new DialogLogin();
    QVERIFY(!QDir(folder).exists());
}

void tst_DialogLogin::loginChecksInput_data()
{
    QTest::addColumn<bool>("isSmsMode");
    QTest::addColumn<QString>("name");      // user name or phone number
    QTest::addColumn<QString>("secret");    // password or SMS code
    QTest::addColumn<bool>("agrees");
    QTest::addColumn<QString>("message");   // empty: nothing to complain about
    QTest::newRow("password: no user") << false << "" << "pw" << true << "请输入用户名！";
    QTest::newRow("password: no password") << false << "li" << "" << true << "请输入密码！";
    // A field that still reads its hint counts as filled in.
    QTest::newRow("password: hint text is sent")
        << false << "请输入用户名" << "pw" << true << "";
    QTest::newRow("password: agreement does not matter") << false << "li" << "pw" << false << "";
    // Both fields are empty as well, so this message proves that the agreement is checked before
    // phone and code.
    QTest::newRow("sms: agreement first") << true << "" << "" << false << "请同意用户协议！";
    QTest::newRow("sms: no phone") << true << "" << "1234" << true << "请输入手机号！";
    QTest::newRow("sms: hint text is sent") << true << "请输入手机号" << "1234" << true << "";
    QTest::newRow("sms: no code") << true << "13800000000" << "" << true << "请输入验证码！";
    QTest::newRow("sms: complete") << true << "13800000000" << "1234" << true << "";
}

void tst_DialogLogin::loginChecksInput()
{
    QFETCH(bool, isSmsMode);
    QFETCH(QString, name);
    QFETCH(QString, secret);
    QFETCH(bool, agrees);
    QFETCH(QString, message);
    auto *login = new DialogLogin();
    login->show();
    if (isSmsMode)
        QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
    // setEditText() goes past the key handling that clears a hint, so a row can leave the hint
    // text itself in the field.
    child<QComboBox>(login, isSmsMode ? "CBoxPhoneNo" : "CBoxUser")->setEditText(name);
    child<QLineEdit>(login, isSmsMode ? "LEditVerifyNo" : "LEditPassword")->setText(secret);
    child<QCheckBox>(login, "CBoxAgree")->setChecked(agrees);

    QString shown;
    // The box opens inside the click and blocks it, so its answer has to be waiting already.
    QPointer<ModalCloser> closer = catchNotice(&shown);
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    delete closer;   // still waiting when no box showed
    QCOMPARE(shown, message);
    // Only a complete form goes out, as it reads, and the button waits for its answer.
    QCOMPARE(child<QPushButton>(login, "PButtonLogin")->isEnabled(), !message.isEmpty());
    if (message.isEmpty()) {
        QTRY_COMPARE(m_world->requests("aas", "user", "login").size(), 1);
        // The phone number of an SMS login travels under username too, so one check serves both
        // modes. In the hint rows the hint itself, such as 请输入用户名, is what arrives.
        QCOMPARE(m_world->requests("aas", "user", "login").first().params.value("username").toString(), name);
    }
}

void tst_DialogLogin::savedRecordHoldsTheValuesSent_data()
{
    QTest::addColumn<bool>("isSmsMode");
    QTest::newRow("password") << false;
    QTest::newRow("sms") << true;
}

// What the user types while the reply is on its way is no part of the login that
// succeeded.
void tst_DialogLogin::savedRecordHoldsTheValuesSent()
{
    QFETCH(bool, isSmsMode);
    auto *login = new DialogLogin();
    login->show();
    auto *user = child<QComboBox>(login, "CBoxUser");
    auto *password = child<QLineEdit>(login, "LEditPassword");
    auto *phone = child<QComboBox>(login, "CBoxPhoneNo");
    // Ticked so that the password belongs in the saved record, where it is compared at the end.
    child<QCheckBox>(login, "CBoxRememberPassword")->setChecked(true);
    if (isSmsMode) {
        QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
        QTest::keyClicks(phone, "13800000001");
        QTest::mouseClick(child<QPushButton>(login, "pushButtonGetVerifyNO"), Qt::LeftButton);
        QTRY_COMPARE(m_world->smsLog.size(), 1);
        // The code is whatever follows the first ": " in the log entry. takeFirst() also empties
        // the log again.
        child<QLineEdit>(login, "LEditVerifyNo")->setText(m_world->smsLog.takeFirst().section(": ", 1));
    } else {
        user->setEditText("13800000001");
        password->setText("teacher123");
    }
    // The signal marks the moment when the platform has the login but the window has not yet
    // handled the answer. With login as context, the connection ends if the window goes.
    const QMetaObject::Connection typing = connect(
        &m_world->platform, &FakePlatform::requestReceived, login, [&](const FakeRequest &request) {
            if (request.method != "login")
                return;
            user->setEditText("someone-else");
            password->setText("typed-later");
            phone->setEditText("13900000000");
            // The mode is switched as well: a window that saved by its current mode would put the
            // record into the wrong list.
            QTest::mouseClick(child<QPushButton>(login, isSmsMode ? "pushButtonPWLogin" : "pushButtonSMLogin"),
                              Qt::LeftButton);
        });
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    QTRY_VERIFY(g_pHomePage && g_pHomePage->isVisible());
    // The lambda refers to locals of this function and must not be called once they are gone.
    disconnect(typing);

    // A fresh object reads the file, so the comparison is with what is on disk and not with values
    // the window still holds.
    ConfigureManage saved(g_strAppDataPath + "config.data");
    QVERIFY(saved.load());
    if (isSmsMode) {
        QCOMPARE(saved.phoneLoginRecords(), QStringList{"13800000001"});
        QVERIFY(saved.userLoginRecords().isEmpty());
    } else {
        QVERIFY(saved.phoneLoginRecords().isEmpty());
        // One record with the values that were sent; "someone-else" and "typed-later" must not
        // have got in.
        QCOMPARE(saved.userLoginRecords().size(), 1);
        QCOMPARE(saved.userLoginRecords().first().userName, QString("13800000001"));
        QCOMPARE(saved.userLoginRecord("13800000001").password, QString("teacher123"));
    }
}

void tst_DialogLogin::hintTextsAndPhoneField()
{
    auto *login = new DialogLogin();
    login->show();
    auto *user = child<QComboBox>(login, "CBoxUser");
    auto *password = child<QLineEdit>(login, "LEditPassword");
    QCOMPARE(user->currentText(), QString("请输入用户名"));
    QTest::keyClicks(user, "li");
    QCOMPARE(user->currentText(), QString("li"));   // the hint went before the first key
    // Emptying the field does not have to bring the hint back at once. It is expected after the
    // user goes on to another field, which the key press in the password field stands for.
    user->setEditText(QString());
    QTest::keyClick(password, Qt::Key_A);
    QCOMPARE(user->currentText(), QString("请输入用户名"));

    QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
    auto *phone = child<QComboBox>(login, "CBoxPhoneNo");
    auto *codeButton = child<QPushButton>(login, "pushButtonGetVerifyNO");
    QTest::keyClicks(phone, "1380000000a");
    QCOMPARE(phone->currentText(), QString("1380000000"));   // letters never get in
    QVERIFY(!codeButton->isEnabled());
    QTest::keyClicks(phone, ".");
    QVERIFY(codeButton->isEnabled());                         // eleven characters, dot included
    QString shown;
    // The twelfth character raises the notice during the key press itself, so the closer has to be
    // registered first.
    QPointer<ModalCloser> closer = catchNotice(&shown);
    QTest::keyClicks(phone, "1");
    delete closer;
    QCOMPARE(shown, QString("手机号码不能大于11位！"));
    // Twelve characters are no more complete than ten, so the button is off again after having
    // been on at eleven.
    QVERIFY(!codeButton->isEnabled());
}

void tst_DialogLogin::everyPasswordFieldKeepsOneLength_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::newRow("login") << "login" << "LEditPassword";
    QTest::newRow("registration") << "register" << "lineEditInputPassword";
    QTest::newRow("registration, repeated") << "register" << "lineEditRepeatPassword";
    QTest::newRow("reset") << "reset" << "lineEditInputPassword";
    QTest::newRow("reset, repeated") << "reset" << "lineEditRepeatPassword";
    QTest::newRow("change, old") << "change" << "lineEditInputOldPassword";
    QTest::newRow("change, new") << "change" << "lineEditInputNewPassword";
    QTest::newRow("change, repeated") << "change" << "lineEditRepeatNewPassword";
}

// A password pasted whole registers as what the field kept; the login field keeps the
// same part of it, so the same paste logs in.
void tst_DialogLogin::everyPasswordFieldKeepsOneLength()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    std::unique_ptr<QWidget> dialog;
    if (window == "login")
        dialog = std::make_unique<DialogLogin>();
    else if (window == "register")
        dialog = std::make_unique<DialogRegister>();
    else if (window == "reset")
        dialog = std::make_unique<DialogResetPassword>();
    else
        dialog = std::make_unique<DialogModifyPassword>();
    // The unique_ptr owns the dialog; if closing deleted it too, it would be freed twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *edit = child<QLineEdit>(dialog.get(), qPrintable(field));
    // The field's name comes from the table as text, so a wrong one should fail here and not crash
    // on the next use.
    QVERIFY(edit);
    // setText() cuts at the field's maximum length and keeps the beginning. All characters are
    // alike, so the comparison is really one of length.
    const QString pasted(100, QLatin1Char('p'));
    edit->setText(pasted);
    QCOMPARE(edit->text(), pasted.left(AccountRules::kMaxPasswordLength));
}

// The darkest ink of a field: the colour its text is written in. Drawn without focus, so
// no text cursor adds its black.
static QColor inkOf(QWidget *field)
{
    field->clearFocus();
    const QImage picture = field->grab().toImage();
    // Starting at white lets any darker pixel win. The smoothed edges of a letter are lighter than
    // the middle of its strokes, so the minimum comes closest to the colour of the text.
    QColor darkest(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = picture.pixelColor(x, y);
    return darkest;
}

void tst_DialogLogin::comboHintsAreGreyLikePlaceholders()
{
    auto *login = new DialogLogin();
    login->show();
    // Colours are read from drawn pixels, so the window should be on the screen with its layout
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(login));
    auto *user = child<QComboBox>(login, "CBoxUser");
    auto *phone = child<QComboBox>(login, "CBoxPhoneNo");
    // The password field has a true placeholder, which gives the colour that the hints in the
    // combo boxes must match.
    const QColor placeholder = inkOf(child<QLineEdit>(login, "LEditPassword"));
    QVERIFY(placeholder.lightness() > 64);   // a grey, not the black of typed text

    QCOMPARE(inkOf(user), placeholder);
    QTest::keyClicks(user, "li");
    // Typed text has to be clearly darker, not just different: with a placeholder lightness of 160
    // it must stay below 80.
    QVERIFY(inkOf(user).lightness() < placeholder.lightness() / 2);
    user->setEditText(QString());
    QTest::keyClick(child<QLineEdit>(login, "LEditPassword"), Qt::Key_A);
    QCOMPARE(inkOf(user), placeholder);   // the hint came back, and its grey

    // The phone field is looked at only after the switch, when its page is the one on show.
    QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
    QCOMPARE(inkOf(phone), placeholder);
    QTest::keyClicks(phone, "138");
    QVERIFY(inkOf(phone).lightness() < placeholder.lightness() / 2);
}

void tst_DialogLogin::loginOpensHomeWindow_data()
{
    QTest::addColumn<bool>("isSmsMode");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secret");      // empty: the SMS code the simulator sends
    QTest::addColumn<int>("uiId");
    QTest::addColumn<QString>("noticeButton"); // empty: no new-user notice expected

    QTest::newRow("teacher by password") << false << "13800000001" << "teacher123" << 1001 << "";
    QTest::newRow("new student by SMS code, goes now")
        << true << "13800000002" << "" << 1002 << "pushButtonNow";
    QTest::newRow("new student by password, later") << false << "13800000002" << "student123"
                                                     << 1002 << "pushButtonLater";
}

void tst_DialogLogin::loginOpensHomeWindow()
{
    QFETCH(bool, isSmsMode);
    QFETCH(QString, account);
    QFETCH(QString, secret);
    QFETCH(int, uiId);
    QFETCH(QString, noticeButton);

    auto *login = new DialogLogin();
    login->show();
    if (isSmsMode) {
        QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
        QTest::keyClicks(child<QComboBox>(login, "CBoxPhoneNo"), account);
        QTest::mouseClick(child<QPushButton>(login, "pushButtonGetVerifyNO"), Qt::LeftButton);
        // The code is sent only after the platform has answered the button, so the log is polled.
        QTRY_COMPARE(m_world->smsLog.size(), 1);
        // QFETCH made secret a local variable, so the empty value from the table can be replaced
        // by the real code.
        secret = m_world->smsLog.takeFirst().section(": ", 1);
        QTest::keyClicks(child<QLineEdit>(login, "LEditVerifyNo"), secret);
    } else {
        child<QComboBox>(login, "CBoxUser")->setEditText(account);
        child<QLineEdit>(login, "LEditPassword")->setText(secret);
    }

    QStringList noticeShown;
    // Registered in each row, also where no notice is expected, so that a surplus one is recorded
    // in noticeShown.
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *notice) {
        noticeShown << child<QLabel>(notice, "labelUsername")->text()
                    << child<QLabel>(notice, "labelPassword")->text();
        QTest::mouseClick(child<QPushButton>(notice, qPrintable(noticeButton)), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    // The pointer is null until the login has succeeded, so it is tested before the window is
    // asked.
    QTRY_VERIFY(g_pHomePage && g_pHomePage->isVisible());
    // Without a notice the closer is still waiting and would take the next modal box.
    delete closer;

    QCOMPARE(g_nUserId, uiId);
    QVERIFY(!login->isVisible());
    // The login fills these two globals, so they may be read only now. The notice must have shown
    // exactly them, name first.
    const QStringList expectedNotice = noticeButton.isEmpty()
        ? QStringList() : QStringList{g_strNickName, g_strUserPwd};
    QCOMPARE(noticeShown, expectedNotice);
    // "立即前往" opens the personal centre as the head picture does, on its online school.
    auto *pages = child<QStackedWidget>(g_pHomePage, "stackedWidgetPersonalCenter");
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageMyOnlineSchool"));
    const bool isCentreShown = noticeButton == "pushButtonNow";
    QCOMPARE(child<QStackedWidget>(g_pHomePage, "SWidgetRightBottom")->currentWidget()->objectName(),
             QString(isCentreShown ? "SWRBPagePersonalCenter" : "SWRBPageWCC"));
    // The personal centre logs in again for the income; that login is the account's
    // second, so it must be over before the next test meets the account anew.
    const auto logins = [this] {
        int count = 0;
        for (const FakeRequest &request : m_world->platform.requests())
            count += request.service == QLatin1String("user") && request.method == QLatin1String("login");
        return count;
    };
    if (isCentreShown)
        QTRY_COMPARE(logins(), 2);

    // The record is on disk for the next start, in the list of its login mode.
    ConfigureManage saved(g_strAppDataPath + "config.data");
    QVERIFY(saved.load());
    // Each mode writes to its own list and leaves the other empty, so the account is looked for in
    // one and ruled out in the other.
    QCOMPARE(saved.phoneLoginRecords(), isSmsMode ? QStringList{account} : QStringList());
    QCOMPARE(saved.userLoginRecords().size(), isSmsMode ? 0 : 1);
    // The course list follows the login into the data centre.
    QTRY_VERIFY(!DataCenter::instance()->courseIdList().isEmpty());
}

void tst_DialogLogin::failedLoginShowsItsText_data()
{
    QTest::addColumn<bool>("isCut");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password") << false << "wrong" << "用户名或密码错误";
    QTest::newRow("no answer") << true << "teacher123" << "网络异常，登录失败！";
}

void tst_DialogLogin::failedLoginShowsItsText()
{
    QFETCH(bool, isCut);
    QFETCH(QString, password);
    QFETCH(QString, text);
    // Only this row replaces the platform's answer; the wrong password is turned down by the
    // simulator's own accounts. A status 500 counts as no answer, hence the network text.
    if (isCut)
        m_world->platform.script("aas", "user", "login", FakeReply::status(500));
    auto *login = new DialogLogin();
    login->show();
    child<QComboBox>(login, "CBoxUser")->setEditText("13800000001");
    child<QLineEdit>(login, "LEditPassword")->setText(password);
    QString shown;
    // Both rows end in a notice, so the closer is used up and its pointer need not be kept for
    // deletion.
    catchNotice(&shown);
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    QTRY_COMPARE(shown, text);
    // The button was disabled when the form went out and has to come back, or the user could not
    // try again.
    QTRY_VERIFY(child<QPushButton>(login, "PButtonLogin")->isEnabled());
    QVERIFY(login->isVisible());
    QVERIFY(!g_pHomePage);
    // The id still has its logged-out value, so the failed login left no user behind.
    QCOMPARE(g_nUserId, -1);
}

// Three windows in a row share one saved record: the first writes it, the second must log in with
// it, and the third must leave it alone because automatic login is switched off.
void tst_DialogLogin::rememberedUserLogsInAutomaticallyAfterRestart()
{
    auto *first = new DialogLogin();
    first->show();
    child<QComboBox>(first, "CBoxUser")->setEditText("13800000001");
    child<QLineEdit>(first, "LEditPassword")->setText("teacher123");
    child<QCheckBox>(first, "CBoxRememberPassword")->setChecked(true);
    child<QCheckBox>(first, "CBoxAutomaticLogon")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(first, "PButtonLogin"), Qt::LeftButton);
    QTRY_VERIFY(g_pHomePage && g_pHomePage->isVisible());
    // Stands in for the end of the program: windows and login globals go, while the saved
    // configuration stays on disk for the next window.
    cleanup();
    AccountPlatform::resetLoginState();
    m_world->platform.clearRequests();

    // A new window, as at the next start: the record fills the form and logs in.
    auto *second = new DialogLogin();
    // Read before show(), so the constructor must already have filled in the form from the record.
    QCOMPARE(child<QComboBox>(second, "CBoxUser")->currentText(), QString("13800000001"));
    QCOMPARE(child<QLineEdit>(second, "LEditPassword")->text(), QString("teacher123"));
    QVERIFY(child<QCheckBox>(second, "CBoxRememberPassword")->isChecked());
    QVERIFY(child<QCheckBox>(second, "CBoxAutomaticLogon")->isChecked());
    second->show();
    QTRY_VERIFY(g_pHomePage && g_pHomePage->isVisible());
    QCOMPARE(g_nUserId, 1001);
    const QList<FakeRequest> logins = m_world->requests("aas", "user", "login");
    // The requests were cleared after the first login, so this one belongs to the second window,
    // and it must not have been sent twice.
    QCOMPARE(logins.size(), 1);
    QVERIFY(!logins.first().params.value("ticketId").toString().isEmpty());
    cleanup();
    m_world->platform.clearRequests();

    // A window made by logout never logs in by itself.
    auto *afterLogout = new DialogLogin();
    afterLogout->show();
    // Comes after show() on purpose: the automatic login must not have started by then, so that
    // this call can still stop it.
    afterLogout->SetAutoLogin(false);
    // An absence shows only after the event loop has had time to start a login.
    QTest::qWait(100);
    QVERIFY(m_world->requests("aas", "user", "login").isEmpty());
    QVERIFY(!g_pHomePage);
}

void tst_DialogLogin::refusedCodeRequestStopsTheCount()
{
    m_world->platform.script("cds", "sysCode", "putCode",
                             FakeReply::json(FakePlatform::errorReply("请求过于频繁")));
    auto *login = new DialogLogin();
    login->show();
    QTest::mouseClick(child<QPushButton>(login, "pushButtonSMLogin"), Qt::LeftButton);
    QTest::keyClicks(child<QComboBox>(login, "CBoxPhoneNo"), "13800000002");
    auto *codeButton = child<QPushButton>(login, "pushButtonGetVerifyNO");
    QString shown;
    catchNotice(&shown);
    QTest::mouseClick(codeButton, Qt::LeftButton);
    // The count begins with the click, before any answer is in. The refusal has to take it back,
    // so that the user need not sit out 60 seconds for a code that never comes.
    QCOMPARE(codeButton->text(), QString("60秒倒计时"));
    QTRY_COMPARE(shown, QString("请求过于频繁"));
    QCOMPARE(codeButton->text(), QString("获取验证码"));
    QVERIFY(codeButton->isEnabled());
    // The refusal was scripted, so the simulator never got to send a code.
    QVERIFY(m_world->smsLog.isEmpty());
}

void tst_DialogLogin::sensitiveUserNameRefusedOnceWordsAreLoaded()
{
    DataCenter::instance()->queryKeywords();
    // checkKeywords() gives false for a text with a listed word, so this waits until the list has
    // come in. Without it the name below could pass.
    QTRY_VERIFY(!DataCenter::instance()->checkKeywords(QStringLiteral("赌博")));
    auto *login = new DialogLogin();
    login->show();
    // The word sits inside a longer name, so the check has to search the text and not compare it
    // whole.
    child<QComboBox>(login, "CBoxUser")->setEditText(QStringLiteral("我爱赌博"));
    child<QLineEdit>(login, "LEditPassword")->setText("pw");
    QString shown;
    QPointer<ModalCloser> closer = catchNotice(&shown);
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    delete closer;
    QCOMPARE(shown, QString("用户名非法，请检查！"));
    // Can be asked without waiting, because the name is refused inside the click, before anything
    // is sent.
    QVERIFY(m_world->requests("aas", "user", "login").isEmpty());
}

void tst_DialogLogin::constructionFindsDeviceIdAndReportsDumps()
{
    // The dump lies in the application data folder, where the window looks for dumps of earlier
    // runs.
    const QString dump = g_strAppDataPath + "4242.dmp";
    QFile file(dump);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dump");
    file.close();
    // A value that is no device id, so the moment it is replaced can be seen.
    g_strDeviceId = "placeholder";

    auto *login = new DialogLogin();
    // The id arrives from a child process after the window exists.
    QCOMPARE(g_strDeviceId, QString("placeholder"));
    login->show();
    // The child process must end up with the same id as the direct call, though it takes another
    // road there.
    QTRY_COMPARE(g_strDeviceId, DeviceId::GetDeviceId());
    // A dump is deleted only after its upload and its record were confirmed, so its absence shows
    // that both are done and the records can be counted.
    QTRY_VERIFY(!QFile::exists(dump));
    QCOMPARE(m_world->requests("aas", "errorLogs", "saveOrUpdate").size(), 1);
}

void tst_DialogLogin::registrationAndResetBringLoginBack_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("closer");    // a button of the dialog; empty: Escape
    QTest::newRow("registration closed") << "PButtonRegister" << "DialogRegister"
                                         << "pushButtonClose";
    QTest::newRow("registration: to the login") << "PButtonRegister" << "DialogRegister"
                                                << "pushButtonLogin";
    QTest::newRow("registration escaped") << "PButtonRegister" << "DialogRegister" << "";
    QTest::newRow("reset returned") << "PButtonForgetPassword" << "DialogResetPassword"
                                    << "pushButtonReturn";
    // Escape rejects the reset; the login window must come back all the same, or no
    // window of the program would be left to show.
    QTest::newRow("reset escaped") << "PButtonForgetPassword" << "DialogResetPassword" << "";
}

void tst_DialogLogin::registrationAndResetBringLoginBack()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialogClass);
    QFETCH(QString, closer);
    auto *login = new DialogLogin();
    login->show();
    QString shownClass;
    bool isLoginHidden = false;
    // Both facts are noted while the dialog is open; afterwards the login window is visible again
    // and its hiding could no longer be seen.
    ModalCloser::whenShown([&](QWidget *dialog) {
        // The dialog is known here only as a QWidget, so its real class is read from the meta
        // object.
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        isLoginHidden = !login->isVisible();
        if (closer.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(dialog, qPrintable(closer)), Qt::LeftButton);
    });
    // The dialog runs modally inside this click, which returns only when it has closed. The checks
    // below therefore need no waiting.
    QTest::mouseClick(child<QPushButton>(login, qPrintable(opener)), Qt::LeftButton);
    QCOMPARE(shownClass, dialogClass);
    QVERIFY(isLoginHidden);
    QVERIFY(login->isVisible());
    QVERIFY(!g_pHomePage);
}

void tst_DialogLogin::loginElsewhereDuringNewUserNoticeEndsLogin()
{
    auto *login = new DialogLogin();
    // The logout replaces the window that this global names, so it has to be the one under test.
    g_pLoginDialog = login;
    login->show();
    child<QComboBox>(login, "CBoxUser")->setEditText("13800000002");   // a new user
    child<QLineEdit>(login, "LEditPassword")->setText("student123");
    bool isNoticeShown = false;
    ModalCloser::whenShown([&](QWidget *) {
        isNoticeShown = true;
        // Sent from inside the notice's event loop, when the login has succeeded but still waits
        // for the user's choice. The logout thus cuts in halfway through it.
        emit g_pForOneLogin->signal_SelfLogin();
    });
    // The plain pointer dangles once the window is deleted; only this one may be asked afterwards.
    QPointer<DialogLogin> oldLogin(login);
    QTest::mouseClick(child<QPushButton>(login, "PButtonLogin"), Qt::LeftButton);
    QTRY_VERIFY(isNoticeShown);
    // Logout replaced the login window; the old one goes and asks for nothing more.
    QTRY_VERIFY(!oldLogin);
    // The new window must be up by the time the old one is gone, so that the user can log in
    // again.
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
    QVERIFY(!g_pHomePage || !g_pHomePage->isVisible());
    // Proves an absence: a request would have reached the fake by now. The home window
    // asked once for its own list while the notice was open; the login window asks for
    // nothing more.
    QTest::qWait(200);
    QVERIFY(m_world->requests("rms", "course", "queryMyCourseAnswerList").size() <= 1);
}

void tst_DialogLogin::courseListReplyGivesLoginButtonBack_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isTaken");
    // Join type 3 marks a course the user teaches, so a taken reply must leave 2001 as the only
    // teaching id.
    const QJsonObject taught{{"ciId", 2001}, {"ciName", "初二数学提高班"}, {"tiId", 1001},
                             {"nickName", "王老师"}, {"cjuType", 3}};
    QTest::newRow("courses") << FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{taught}}}) << "" << true;
    QTest::newRow("no answer") << QJsonObject() << "网络异常，请求失败！" << false;
    QTest::newRow("refused") << FakePlatform::errorReply("查询失败") << "查询失败" << false;
}

void tst_DialogLogin::courseListReplyGivesLoginButtonBack()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, notice);
    QFETCH(bool, isTaken);
    // An id that no reply contains: it survives a failed reply and is replaced by a taken one.
    DataCenter::instance()->setTeachingCourseIds({-3});
    // The hidden window of a login that has just succeeded, its button still disabled.
    DialogLogin login;
    auto *button = child<QPushButton>(&login, "PButtonLogin");
    // Disabled by hand, as no login is run here, so only the reply can have enabled it again.
    button->setEnabled(false);
    NoticeRecorder notices;
    // The slot is found at run time by its name and argument types. After a change of either this
    // still compiles, but the call returns false and the test fails here.
    QVERIFY(QMetaObject::invokeMethod(&login, "slot_GetCoursesLeft_reply", Q_ARG(QJsonObject, reply),
                                      Q_ARG(void *, nullptr)));
    QVERIFY(button->isEnabled());
    QCOMPARE(notices.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    // Courses turn -3 into 2001. In the two failed rows -3 stays, though the button comes back all
    // the same.
    QCOMPARE(DataCenter::instance()->teachingCourseIds(), isTaken ? QList<int>{2001} : QList<int>{-3});
}

KUVO_TEST_MAIN(tst_DialogLogin)
#include "tst_DialogLogin.moc"
