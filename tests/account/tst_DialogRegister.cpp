/*
 * Drives the registration dialog through its child widgets, found by object name, and checks the
 * resulting notices, button states and requests. One simulator is built at the start and serves
 * the whole run, and its request record is cleared before every test function and data row, so
 * request counts start at zero. The cases go from field rules to the checks made on the register
 * click, then to refusals by the platform, and end with one complete registration. Local checks
 * are read straight after the event that triggers them, while platform answers are awaited with
 * QTRY macros, which keep the event loop running.
 */
#include "account/DialogRegister.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "AccountPlatform.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The registration form against the simulator, whose seed sends the code "246810" to
// every phone it accepts and already knows 13800000001..3 and their nicknames.
class tst_DialogRegister : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void phoneFieldEnablesCodeButton_data();
    void phoneFieldEnablesCodeButton();
    void editingFinishedNotices_data();
    void editingFinishedNotices();
    void registerButtonRule();
    void registerClickChecks_data();
    void registerClickChecks();
    void refusedCodeRequestEndsCountdown_data();
    void refusedCodeRequestEndsCountdown();
    void refusedCheckGivesRegisterBack_data();
    void refusedCheckGivesRegisterBack();
    void registrationReachesSuccessWindow();

private:
    void fill(DialogRegister &dialog, const QString &name, const QString &phone,
              const QString &code, const QString &password, const QString &repeated);
    // findChild matches both type and object name and gives null when either differs. Callers use
    // the result directly, so these names must stay in step with the form.
    template <typename T> static T *child(QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<AccountPlatform> m_platform;
};

void tst_DialogRegister::initTestCase()
{
    g_pDialogTip = new DialogTip();
    m_platform = std::make_unique<AccountPlatform>();
    QVERIFY(m_platform->isReady());
    DataCenter::instance()->queryKeywords();
    // The keyword list arrives asynchronously, so this polls until a listed word is refused.
    // Without the wait, the "sensitive nickname" row could run against an empty list and see its
    // nickname accepted.
    QTRY_VERIFY(!DataCenter::instance()->checkKeywords(QStringLiteral("赌博")));
}

void tst_DialogRegister::init()
{
    m_platform->platform.clearRequests();
}

// setText replaces the whole content without key events and does not emit editingFinished. An
// empty argument clears its field, which the cases use to leave the code blank.
void tst_DialogRegister::fill(DialogRegister &dialog, const QString &name, const QString &phone,
                              const QString &code, const QString &password,
                              const QString &repeated)
{
    child<QLineEdit>(dialog, "lineEditInputName")->setText(name);
    child<QLineEdit>(dialog, "lineEditInputPhoneNO")->setText(phone);
    child<QLineEdit>(dialog, "lineEditInputVerifyNO")->setText(code);
    child<QLineEdit>(dialog, "lineEditInputPassword")->setText(password);
    child<QLineEdit>(dialog, "lineEditRepeatPassword")->setText(repeated);
}

void tst_DialogRegister::phoneFieldEnablesCodeButton_data()
{
    QTest::addColumn<QString>("typed");
    // What the field holds after typing, which differs from the typed text when characters are
    // refused or cut.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("isEnabled");
    QTest::newRow("eleven digits") << "13900000001" << "13900000001" << true;
    QTest::newRow("ten digits") << "1390000000" << "1390000000" << false;
    // The full stop counts as the eleventh character, so the button is expected to be enabled
    // here.
    QTest::newRow("ten digits and a full stop") << "1390000000." << "1390000000." << true;
    // Thirteen keys are sent; dropping a and b leaves exactly eleven digits.
    QTest::newRow("letters are refused") << "139ab00000001" << "13900000001" << true;
    QTest::newRow("a twelfth digit is cut") << "139000000012" << "13900000001" << true;
}

void tst_DialogRegister::phoneFieldEnablesCodeButton()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, isEnabled);
    DialogRegister dialog;
    auto *phone = child<QLineEdit>(dialog, "lineEditInputPhoneNO");
    // Real key events are needed here: an input validator acts on typed keys, whereas setText
    // would bypass it.
    QTest::keyClicks(phone, typed);
    QCOMPARE(phone->text(), kept);
    QCOMPARE(child<QPushButton>(dialog, "pushButtonGetVerifyNO")->isEnabled(), isEnabled);
}

void tst_DialogRegister::editingFinishedNotices_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");
    // The code button depends on the phone field alone in these rows, so password rows, which
    // leave the phone empty, expect false.
    QTest::addColumn<bool>("isCodeEnabled");
    const QString phone = QStringLiteral("手机号码为11位数字，请检查后重新输入！");
    const QString shortPassword = QStringLiteral("密码长度不能小于4位，请检查后重新输入！");
    QTest::newRow("phone of 10") << "lineEditInputPhoneNO" << "1390000000" << phone << false;
    // An empty notice column means that no notice text is expected.
    QTest::newRow("phone of 11") << "lineEditInputPhoneNO" << "13900000001" << "" << true;
    QTest::newRow("password of 3") << "lineEditInputPassword" << "abc" << shortPassword << false;
    // An empty password is treated as too short, not as a field still untouched.
    QTest::newRow("empty password") << "lineEditInputPassword" << "" << shortPassword << false;
    QTest::newRow("password of 4") << "lineEditInputPassword" << "abcd" << "" << false;
    QTest::newRow("repetition of 3") << "lineEditRepeatPassword" << "abc" << shortPassword << false;
}

void tst_DialogRegister::editingFinishedNotices()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    QFETCH(bool, isCodeEnabled);
    DialogRegister dialog;
    auto *edit = dialog.findChild<QLineEdit *>(field);
    edit->setText(text);
    NoticeRecorder notices;
    // Emitted by hand because setText does not raise it and the dialog is never shown, so no focus
    // change could.
    emit edit->editingFinished();
    QCOMPARE(notices.last(), notice);
    QCOMPARE(child<QPushButton>(dialog, "pushButtonGetVerifyNO")->isEnabled(), isCodeEnabled);
}

// A single dialog is carried through all the steps, so each check builds on the state left by the
// one before and the order matters.
void tst_DialogRegister::registerButtonRule()
{
    DialogRegister dialog;
    auto *registerButton = child<QPushButton>(dialog, "pushButtonRegister");
    auto *agreement = child<QCheckBox>(dialog, "checkBoxAgreement");
    fill(dialog, "小明", "13900000001", "", "abcd", "abcd");
    agreement->setChecked(true);
    QVERIFY2(!registerButton->isEnabled(), "no code yet");
    auto *code = child<QLineEdit>(dialog, "lineEditInputVerifyNO");
    QTest::keyClicks(code, "246");
    QVERIFY2(!registerButton->isEnabled(), "three characters do not run the rule");
    // The field now holds "2468", four characters. That is not the simulator's code, yet the
    // button is enabled: its rule looks at the length, and correctness is left to the platform.
    QTest::keyClicks(code, "8");
    QVERIFY(registerButton->isEnabled());
    agreement->setChecked(false);
    QVERIFY2(!registerButton->isEnabled(), "unchecking disables at once");
    agreement->setChecked(true);
    QVERIFY(registerButton->isEnabled());
}

void tst_DialogRegister::registerClickChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nickname of 1") << "小" << "abcd" << "abcd"
                                   << "昵称长度2-11位，请检查后重新输入！";
    // Four characters satisfy the 2-11 length rule, so only the keyword check can refuse this
    // nickname.
    QTest::newRow("sensitive nickname") << "赌博大王" << "abcd" << "abcd" << "昵称非法，请检查！";
    QTest::newRow("password of 3") << "小明" << "abc" << "abc"
                                   << "密码长度不能小于4位，请检查后重新输入！";
    // These two passwords also differ, but the length notice is expected, which fixes the order:
    // length is checked before equality.
    QTest::newRow("repetition of 3") << "小明" << "abcd" << "abc"
                                     << "密码长度不能小于4位，请检查后重新输入！";
    QTest::newRow("passwords differ") << "小明" << "abcd" << "abce"
                                      << "两次输入的密码不一致，请检查后重新输入！";
}

void tst_DialogRegister::registerClickChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, notice);
    DialogRegister dialog;
    fill(dialog, name, "13900000001", "246810", password, repeated);
    // The agreement and a long enough code are needed to enable the button; a click on a disabled
    // button would do nothing and no notice would appear.
    child<QCheckBox>(dialog, "checkBoxAgreement")->setChecked(true);
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonRegister"), Qt::LeftButton);
    // Compared without waiting, since these checks run inside the click. The exact list also
    // proves that the first failure stops the rest.
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(child<QPushButton>(dialog, "pushButtonRegister")->isEnabled());
    // Lets queued work run once, so a request posted by the click would be recorded before the
    // next line claims there is none.
    QTest::qWait(0);
    QVERIFY(m_platform->platform.requests().isEmpty());
}

void tst_DialogRegister::refusedCodeRequestEndsCountdown_data()
{
    QTest::addColumn<QString>("platformMessage");   // empty: the simulator's own answer
    QTest::addColumn<QString>("shown");
    // A number the platform knows already cannot be registered again.
    QTest::newRow("known number") << "" << "该手机号已注册";
    QTest::newRow("sign failure reads as a wrong code") << "签名校验失败" << "验证码错误!";
}

void tst_DialogRegister::refusedCodeRequestEndsCountdown()
{
    QFETCH(QString, platformMessage);
    QFETCH(QString, shown);
    // With no scripted message the simulator answers by itself, and 13800000001 is refused because
    // it is already known.
    if (!platformMessage.isEmpty())
        m_platform->platform.script("cds", "sysCode", "putCode",
                                    FakeReply::json(FakePlatform::errorReply(platformMessage)));
    DialogRegister dialog;
    auto *codeButton = child<QPushButton>(dialog, "pushButtonGetVerifyNO");
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditInputPhoneNO"), "13800000001");
    NoticeRecorder notices;
    QTest::mouseClick(codeButton, Qt::LeftButton);
    // Read before the event loop runs again, so neither a timer tick nor the reply can have
    // changed the starting text.
    QCOMPARE(codeButton->text(), QStringLiteral("60秒倒计时"));
    QVERIFY(!codeButton->isEnabled());
    // The default wait is far shorter than sixty seconds, so the restored button below must come
    // from the refusal and not from the countdown running out.
    QTRY_COMPARE(notices.texts(), QStringList{shown});
    QCOMPARE(codeButton->text(), QStringLiteral("获取验证码"));
    QVERIFY(codeButton->isEnabled());
    const auto sent = m_platform->requests("cds", "sysCode", "putCode");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().params.value("type").toString(), QStringLiteral("sendRegistered"));
}

void tst_DialogRegister::refusedCheckGivesRegisterBack_data()
{
    QTest::addColumn<QString>("refusingMethod");    // checkCode or saveOrUpdate
    QTest::addColumn<QString>("platformMessage");
    QTest::addColumn<QString>("shown");
    // Expected number of saveOrUpdate requests: 0 when the code check is refused, since the chain
    // stops there, and 1 when the check passes and the registration itself is refused.
    QTest::addColumn<int>("registrations");
    QTest::newRow("wrong code") << "checkCode" << "验证码错误" << "验证码错误" << 0;
    // The platform's word for a wrong code in this form.
    QTest::newRow("sign failure of the check") << "checkCode" << "签名校验失败" << "验证码错误!" << 0;
    QTest::newRow("sign failure of the registration")
        << "saveOrUpdate" << "签名校验失败" << "验证码错误!" << 1;
    QTest::newRow("registration refused") << "saveOrUpdate" << "昵称已存在" << "昵称已存在" << 1;
}

void tst_DialogRegister::refusedCheckGivesRegisterBack()
{
    QFETCH(QString, refusingMethod);
    QFETCH(QString, platformMessage);
    QFETCH(QString, shown);
    QFETCH(int, registrations);
    const FakeReply refusal = FakeReply::json(FakePlatform::errorReply(platformMessage));
    if (refusingMethod == "checkCode") {
        m_platform->platform.script("cds", "sysCode", "checkCode", refusal);
    } else {
        // The code typed below is 111111, not the seeded one, so the check has to be scripted to
        // succeed for the chain to reach saveOrUpdate.
        m_platform->platform.script("cds", "sysCode", "checkCode", FakeReply::json(FakePlatform::okReply()));
        m_platform->platform.script("aas", "user", "saveOrUpdate", refusal);
    }
    DialogRegister dialog;
    fill(dialog, "小明", "13900000002", "111111", "abcd", "abcd");
    child<QCheckBox>(dialog, "checkBoxAgreement")->setChecked(true);
    auto *registerButton = child<QPushButton>(dialog, "pushButtonRegister");
    NoticeRecorder notices;
    QTest::mouseClick(registerButton, Qt::LeftButton);
    // The button is disabled while the chain runs, which keeps a second click from starting
    // another registration.
    QVERIFY(!registerButton->isEnabled());
    QTRY_COMPARE(notices.texts(), QStringList{shown});
    QVERIFY(registerButton->isEnabled());
    QCOMPARE(m_platform->requests("aas", "user", "saveOrUpdate").size(), registrations);
}

void tst_DialogRegister::registrationReachesSuccessWindow()
{
    DialogRegister dialog;
    dialog.show();
    child<QLineEdit>(dialog, "lineEditInputName")->setText("新同学");
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditInputPhoneNO"), "13900000003");
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonGetVerifyNO"), Qt::LeftButton);
    // Waits until the simulator has seen the code request before the code is entered and used.
    QTRY_COMPARE(m_platform->requests("cds", "sysCode", "putCode").size(), 1);
    fill(dialog, "新同学", "13900000003", "246810", "secret", "secret");
    child<QCheckBox>(dialog, "checkBoxAgreement")->setChecked(true);

    QString successTitle;
    int userIdShown = 0;
    bool isRegisterHidden = false;
    // Installed before the click so that it is ready when the window opens. It captures locals by
    // reference, which is sound only because the waits below keep this function running. The user
    // id and the hidden state are sampled here, as they must already hold while the success window
    // is open.
    ModalCloser::whenShown([&](QWidget *success) {
        successTitle = success->findChild<QLabel *>("labelSuccess")->text();
        userIdShown = g_nUserId;
        isRegisterHidden = dialog.isHidden();
        // Closing the success window ends the registration without a login.
        QTest::mouseClick(success->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    });
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonRegister"), Qt::LeftButton);
    // Typing while the chain runs changes nothing that is checked or registered.
    fill(dialog, "别的名字", "13900000004", "", "other1", "other1");
    // The title is set only inside the callback, so a non-empty value proves that the success
    // window appeared.
    QTRY_VERIFY(!successTitle.isEmpty());
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(isRegisterHidden);
    QCOMPARE(successTitle, QStringLiteral("注册成功！"));
    QCOMPARE(notices.texts(), QStringList());

    // The request must carry the values present at the click: "secret" and 13900000003, not the
    // "other1" and 13900000004 typed afterwards.
    const auto saved = m_platform->requests("aas", "user", "saveOrUpdate");
    QCOMPARE(saved.size(), 1);
    const QJsonObject params = saved.first().params;
    QCOMPARE(params.value("flag").toString(), QStringLiteral("1"));
    QCOMPARE(params.value("isManager").toString(), QStringLiteral("0"));
    QCOMPARE(params.value("userPwd").toString(), QStringLiteral("secret"));
    QCOMPARE(params.value("nickName").toString(), QStringLiteral("新同学"));
    QCOMPARE(params.value("phone").toString(), QStringLiteral("13900000003"));
    QVERIFY(saved.first().isSignValid);
    // The id seen during the success window must be the one the simulator stored for this phone,
    // so the global was set before the window opened.
    QCOMPARE(userIdShown, m_platform->data().findAccount("13900000003").value("uiId").toInt());
}

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it for the slots to be found.
KUVO_TEST_MAIN(tst_DialogRegister)
#include "tst_DialogRegister.moc"
