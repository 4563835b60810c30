/*
 * Drives the password reset dialog through its widgets and checks the notices it raises, the state
 * of its buttons and the requests that reach the simulated platform. One platform is built before
 * the first test and serves them all; its request log is emptied before each test, but a password
 * stored by one test stays stored. Where a step has to fail or be waved through, its reply is
 * scripted before the click. Replies come in through the event loop, so results that hang on them
 * are polled, while the dialog's own field checks are compared straight after the click.
 */
#include "account/DialogResetPassword.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "NoticeRecorder.h"
#include "AccountPlatform.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QMetaType>
#include <QPushButton>

// The password reset against the simulator: 13800000002 belongs to the seed's student
// (password "student123"); every accepted number receives the code "246810".
Q_DECLARE_METATYPE(FakeReply)

class tst_DialogResetPassword : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void codeButtonAtElevenCharacters_data();
    void codeButtonAtElevenCharacters();
    void editingFinishedNotices_data();
    void editingFinishedNotices();
    void resetButtonIsNeverTakenBack();
    void resetClickChecks_data();
    void resetClickChecks();
    void failedStepGivesResetBack_data();
    void failedStepGivesResetBack();
    void resetStoresNewPassword();
    void closeButtonsAccept_data();
    void closeButtonsAccept();

private:
    // Replaces the text of all four fields, so an empty argument clears its field. setText does
    // not emit editingFinished, so filling alone sets off none of the checks tied to that signal.
    void fill(DialogResetPassword &dialog, const QString &phone, const QString &code,
              const QString &password, const QString &repeated);
    // The name must belong to a T inside the dialog: findChild gives null otherwise, and the
    // callers use the pointer directly.
    template <typename T> static T *child(QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<AccountPlatform> m_platform;
};

void tst_DialogResetPassword::initTestCase()
{
    g_pDialogTip = new DialogTip();
    m_platform = std::make_unique<AccountPlatform>();
    QVERIFY(m_platform->isReady());
}

void tst_DialogResetPassword::init()
{
    // Tests compare exact request counts, and one expects no request at all, so whatever the
    // previous test sent must be gone.
    m_platform->platform.clearRequests();
}

void tst_DialogResetPassword::fill(DialogResetPassword &dialog, const QString &phone,
                                   const QString &code, const QString &password,
                                   const QString &repeated)
{
    child<QLineEdit>(dialog, "lineEditInputPhoneNO")->setText(phone);
    child<QLineEdit>(dialog, "lineEditInputVerifyNO")->setText(code);
    child<QLineEdit>(dialog, "lineEditInputPassword")->setText(password);
    child<QLineEdit>(dialog, "lineEditRepeatPassword")->setText(repeated);
}

// The rows sit on both sides of the limit: ten characters leave the button off, eleven turn it on.
// The row of letters shows that length counts and not content, and the last row that one more key
// press does not turn the button off again.
void tst_DialogResetPassword::codeButtonAtElevenCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isEnabled");
    QTest::newRow("ten") << "1380000000" << false;
    QTest::newRow("eleven") << "13800000002" << true;
    QTest::newRow("letters count too") << "abcdefghijk" << true;
    QTest::newRow("a twelfth keeps it") << "138000000021" << true;
}

void tst_DialogResetPassword::codeButtonAtElevenCharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, isEnabled);
    DialogResetPassword dialog;
    // keyClicks enters one character at a time, so the dialog sees each length on the way, as it
    // does with a user typing; setText would give it a single change.
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditInputPhoneNO"), typed);
    QCOMPARE(child<QPushButton>(dialog, "pushButtonGetVerifyNO")->isEnabled(), isEnabled);
}

// Each row names the one field whose editing ends, and lists the expected notices in order. Empty
// fields stay silent, so moving through an untouched form raises nothing.
void tst_DialogResetPassword::editingFinishedNotices_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QStringList>("notices");
    const QString tooShort = QStringLiteral("密码长度不能小于6位，请检查后重新输入！");
    const QString differ = QStringLiteral("两次输入的密码不一致，请检查后重新输入！");
    QTest::newRow("password of 5") << "lineEditInputPassword" << "abcde" << "" << QStringList{tooShort};
    QTest::newRow("empty password") << "lineEditInputPassword" << "" << "" << QStringList();
    QTest::newRow("password of 6") << "lineEditInputPassword" << "abcdef" << "" << QStringList();
    // "abcdx" has 5 characters and is not "abcdef", so both checks speak, the length first.
    QTest::newRow("short and different repetition")
        << "lineEditRepeatPassword" << "abcdef" << "abcdx" << QStringList{tooShort, differ};
    QTest::newRow("equal repetition") << "lineEditRepeatPassword" << "abcdef" << "abcdef"
                                      << QStringList();
    QTest::newRow("empty repetition") << "lineEditRepeatPassword" << "abcdef" << ""
                                      << QStringList();
}

void tst_DialogResetPassword::editingFinishedNotices()
{
    QFETCH(QString, field);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QStringList, notices);
    DialogResetPassword dialog;
    fill(dialog, "", "", password, repeated);
    NoticeRecorder recorder;
    // Qt emits this on Return or when the focus leaves the field. The dialog is never shown here,
    // so the signal is raised by hand, and for the row's field alone.
    emit dialog.findChild<QLineEdit *>(field)->editingFinished();
    QCOMPARE(recorder.texts(), notices);
}

// One character in the last empty field turns the button on, even though "a" does not match
// "abcdef", and clearing the code afterwards leaves it on. An enabled button therefore says
// nothing about valid fields, and the click has to check them itself.
void tst_DialogResetPassword::resetButtonIsNeverTakenBack()
{
    DialogResetPassword dialog;
    auto *reset = child<QPushButton>(dialog, "pushButtonResetPassword");
    fill(dialog, "13800000002", "246810", "abcdef", "");
    QVERIFY(!reset->isEnabled());
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditRepeatPassword"), "a");
    QVERIFY(reset->isEnabled());
    child<QLineEdit>(dialog, "lineEditInputVerifyNO")->clear();
    QVERIFY(reset->isEnabled());
}

void tst_DialogResetPassword::resetClickChecks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("notice");
    QTest::newRow("password of 5") << "abcde" << "abcde"
                                   << "密码长度不能小于6位，请检查后重新输入！";
    // "abcde" is too short and also differs from "abcdef", yet one notice is expected: on a click
    // the first failed check ends the matter, unlike the end of editing, which reports both.
    QTest::newRow("repetition of 5") << "abcdef" << "abcde"
                                     << "密码长度不能小于6位，请检查后重新输入！";
    QTest::newRow("passwords differ") << "abcdef" << "abcdeg"
                                      << "两次输入的密码不一致，请检查后重新输入！";
}

void tst_DialogResetPassword::resetClickChecks()
{
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, notice);
    DialogResetPassword dialog;
    fill(dialog, "13800000002", "246810", password, repeated);
    auto *reset = child<QPushButton>(dialog, "pushButtonResetPassword");
    QVERIFY(reset->isEnabled());
    NoticeRecorder notices;
    QTest::mouseClick(reset, Qt::LeftButton);
    // Compared without polling, because these checks must answer before the click returns.
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(reset->isEnabled());
    // Gives the event loop a turn, so that a request started despite the notice would have a
    // chance to show in the log.
    QTest::qWait(0);
    QVERIFY(m_platform->platform.requests().isEmpty());
}

// The rows stop the chain one step further each time: at the code check, at the account lookup, at
// the store. `stores` is the number of store requests expected by then, so it is 1 only where the
// store itself is refused.
void tst_DialogResetPassword::failedStepGivesResetBack_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("isCodeAccepted");   // else the simulator checks the code
    QTest::addColumn<QString>("failingMethod");  // aas user method that fails, if any
    QTest::addColumn<FakeReply>("failure");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("stores");
    const FakeReply none;
    // No code was requested for this phone, so even the code the simulator hands out is refused.
    QTest::newRow("code never sent to that phone")
        << "13800000002" << false << "" << none << "验证码错误" << 0;
    // An unknown phone gives the same notice as a lookup that gets no answer, as the next row
    // shows.
    QTest::newRow("no account with that phone")
        << "13900000000" << true << "" << none << "网络异常，请求失败！" << 0;
    QTest::newRow("lookup failed")
        << "13800000002" << true << "findUserByNameOrPhone" << FakeReply::status(502)
        << "网络异常，请求失败！" << 0;
    QTest::newRow("store refused")
        << "13800000002" << true << "saveOrUpdate"
        << FakeReply::json(FakePlatform::errorReply("用户不存在")) << "用户不存在" << 1;
}

void tst_DialogResetPassword::failedStepGivesResetBack()
{
    QFETCH(QString, phone);
    QFETCH(bool, isCodeAccepted);
    QFETCH(QString, failingMethod);
    QFETCH(FakeReply, failure);
    QFETCH(QString, notice);
    QFETCH(int, stores);
    // A scripted approval takes the chain past the code step without a code having been sent
    // first.
    if (isCodeAccepted)
        m_platform->platform.script("cds", "sysCode", "checkCode",
                                 FakeReply::json(FakePlatform::okReply()));
    if (!failingMethod.isEmpty())
        m_platform->platform.script("aas", "user", failingMethod, failure);
    DialogResetPassword dialog;
    fill(dialog, phone, "246810", "abcdef", "abcdef");
    auto *reset = child<QPushButton>(dialog, "pushButtonResetPassword");
    NoticeRecorder notices;
    QTest::mouseClick(reset, Qt::LeftButton);
    // Read before any reply can be handled: the button is off while the chain runs, so a second
    // click cannot start another.
    QVERIFY(!reset->isEnabled());
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(reset->isEnabled());
    QCOMPARE(m_platform->requests("aas", "user", "saveOrUpdate").size(), stores);
    // Rejected is also the result a QDialog starts with, so this says that the failure did not
    // accept the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_DialogResetPassword::resetStoresNewPassword()
{
    DialogResetPassword dialog;
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditInputPhoneNO"), "13800000003");
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonGetVerifyNO"), Qt::LeftButton);
    // The simulator must have the request for a code before the reset asks it to check one.
    QTRY_COMPARE(m_platform->requests("cds", "sysCode", "putCode").size(), 1);
    fill(dialog, "13800000003", "246810", "newpass1", "newpass1");
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonResetPassword"), Qt::LeftButton);
    // Typing while the chain runs changes nothing: another account's number typed now
    // must neither be looked up nor get a password.
    fill(dialog, "13800000002", "", "hijack1", "hijack1");
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("找回密码成功！")});
    const auto stored = m_platform->requests("aas", "user", "saveOrUpdate");
    QCOMPARE(stored.size(), 1);
    // 1003 is the account of the phone typed before the click. Had the chain read the fields again
    // later, the number typed over it would have led to account 1002.
    QCOMPARE(stored.first().params.value("uiId").toString(), QStringLiteral("1003"));
    QCOMPARE(stored.first().params.value("flag").toString(), QStringLiteral("2"));
    // The requests show what was sent, the simulator's data what came of it: the new password is
    // on 1003, and 1002 keeps its old one.
    QCOMPARE(m_platform->data().user(1003).value("password").toString(), QStringLiteral("newpass1"));
    QCOMPARE(m_platform->data().user(1002).value("password").toString(), QStringLiteral("student123"));
    // The lookup carries the phone number in the parameter `nickName`.
    QCOMPARE(m_platform->requests("aas", "user", "findUserByNameOrPhone").first()
                 .params.value("nickName").toString(), QStringLiteral("13800000003"));
}

// Both ways out end with Accepted, the same result as a finished reset, so a caller cannot tell
// from the result whether a password was stored.
void tst_DialogResetPassword::closeButtonsAccept_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("close") << "pushButtonClose";
    QTest::newRow("return") << "pushButtonReturn";
}

void tst_DialogResetPassword::closeButtonsAccept()
{
    QFETCH(QString, button);
    DialogResetPassword dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, below the class.
KUVO_TEST_MAIN(tst_DialogResetPassword)
#include "tst_DialogResetPassword.moc"
