#include "account/DialogModifyPassword.h"
#include "account/DialogModifyPhoneNO.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "NoticeRecorder.h"
#include "AccountPlatform.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>

// Password and phone changes of the logged-in seed student 1002 (phone 13800000002,
// password "student123") against the simulator, which sends "246810" to every number
// it accepts.
class tst_AccountChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void passwordSubmitEnabling();
    void passwordChecks_data();
    void passwordChecks();
    void passwordChangeTakesNewPassword();
    void failedPasswordChangeKeepsPassword_data();
    void failedPasswordChangeKeepsPassword();
    void oldPhoneField_data();
    void oldPhoneField();
    void phoneSubmitWithEmptyField();
    void refusedOldCodeStopsChain();
    void phoneChangeWithBothCodes();
    void failedPhoneStoreKeepsSubmitDisabled_data();
    void failedPhoneStoreKeepsSubmitDisabled();

private:
    template <typename T> static T *child(QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }
    void requestCode(DialogModifyPhoneNO &dialog, const char *phoneField, const QString &phone,
                     const char *button);

    std::unique_ptr<AccountPlatform> m_platform;
};

void tst_AccountChanges::initTestCase()
{
    g_pDialogTip = new DialogTip();
    m_platform = std::make_unique<AccountPlatform>();
    QVERIFY(m_platform->isReady());
}

void tst_AccountChanges::init()
{
    m_platform->platform.clearRequests();
    g_nUserId = 1002;
    g_strPhone = QStringLiteral("13800000002");
    g_strUserPwd = QStringLiteral("student123");
}

void tst_AccountChanges::passwordSubmitEnabling()
{
    DialogModifyPassword dialog;
    auto *submit = child<QPushButton>(dialog, "pushButtonSubmit");
    QVERIFY(!submit->isEnabled());
    child<QLineEdit>(dialog, "lineEditInputOldPassword")->setText("a");
    child<QLineEdit>(dialog, "lineEditInputNewPassword")->setText("b");
    QVERIFY(!submit->isEnabled());
    auto *repeated = child<QLineEdit>(dialog, "lineEditRepeatNewPassword");
    QTest::keyClicks(repeated, QString(21, QLatin1Char('c')));
    QCOMPARE(repeated->text().length(), 20);
    QVERIFY(submit->isEnabled());
    child<QLineEdit>(dialog, "lineEditInputOldPassword")->clear();
    QVERIFY(!submit->isEnabled());
}

void tst_AccountChanges::passwordChecks_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("notice");
    const QString tooShort = QStringLiteral("密码长度不能小于6位，请检查后重新输入！");
    QTest::newRow("old password shorter than any account's gets the length notice")
        << "abc" << "newpass" << "newpass" << QStringLiteral("密码长度不能小于4位，请检查后重新输入！");
    // Registration gives accounts passwords of four characters: such an old password is
    // compared, not refused for its length.
    QTest::newRow("four-character old password is compared")
        << "abcd" << "newpass" << "newpass" << "原密码不正确！";
    QTest::newRow("short new password") << "student123" << "abcde" << "abcde" << tooShort;
    QTest::newRow("repetition differs") << "student123" << "newpass" << "newpasx"
                                        << "两次输入的密码不一致，请检查后重新输入！";
    QTest::newRow("wrong old password") << "Student123" << "newpass" << "newpass"
                                        << "原密码不正确！";
}

void tst_AccountChanges::passwordChecks()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, notice);
    DialogModifyPassword dialog;
    child<QLineEdit>(dialog, "lineEditInputOldPassword")->setText(oldPassword);
    child<QLineEdit>(dialog, "lineEditInputNewPassword")->setText(newPassword);
    child<QLineEdit>(dialog, "lineEditRepeatNewPassword")->setText(repeated);
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSubmit"), Qt::LeftButton);
    QCOMPARE(notices.texts(), QStringList{notice});
    QTest::qWait(0);
    QVERIFY(m_platform->platform.requests().isEmpty());
    QCOMPARE(g_strUserPwd, QStringLiteral("student123"));
}

void tst_AccountChanges::passwordChangeTakesNewPassword()
{
    DialogModifyPassword dialog;
    dialog.show();
    child<QLineEdit>(dialog, "lineEditInputOldPassword")->setText("student123");
    child<QLineEdit>(dialog, "lineEditInputNewPassword")->setText("better456");
    child<QLineEdit>(dialog, "lineEditRepeatNewPassword")->setText("better456");
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSubmit"), Qt::LeftButton);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("修改密码成功！")});
    QCOMPARE(g_strUserPwd, QStringLiteral("better456"));
    QCOMPARE(m_platform->data().user(1002).value("password").toString(),
             QStringLiteral("better456"));
}

void tst_AccountChanges::failedPasswordChangeKeepsPassword_data()
{
    AccountPlatform::addFailureRows("修改失败");
}

void tst_AccountChanges::failedPasswordChangeKeepsPassword()
{
    const auto [failure, notice] = AccountPlatform::fetchFailure();
    m_platform->platform.script("aas", "user", "saveOrUpdate", failure);
    const QString stored = m_platform->data().user(1002).value("password").toString();
    DialogModifyPassword dialog;
    dialog.show();
    child<QLineEdit>(dialog, "lineEditInputOldPassword")->setText("student123");
    child<QLineEdit>(dialog, "lineEditInputNewPassword")->setText("better456");
    child<QLineEdit>(dialog, "lineEditRepeatNewPassword")->setText("better456");
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSubmit"), Qt::LeftButton);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(dialog.isVisible());
    QVERIFY(child<QPushButton>(dialog, "pushButtonSubmit")->isEnabled());
    QCOMPARE(g_strUserPwd, QStringLiteral("student123"));
    QCOMPARE(m_platform->data().user(1002).value("password").toString(), stored);
}

void tst_AccountChanges::oldPhoneField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("isCodeEnabled");
    QTest::addColumn<QString>("notice");
    QTest::newRow("own number") << "13800000002" << "13800000002" << true << "";
    QTest::newRow("another number is cleared")
        << "13800000009" << "" << false << "手机号不正确，请重新输入！";
    QTest::newRow("ten digits") << "1380000000" << "1380000000" << false << "";
    QTest::newRow("letters refused, full stops kept") << "138a0." << "1380." << false << "";
}

void tst_AccountChanges::oldPhoneField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, isCodeEnabled);
    QFETCH(QString, notice);
    DialogModifyPhoneNO dialog;
    NoticeRecorder notices;
    QTest::keyClicks(child<QLineEdit>(dialog, "lineEditInputOldPhoneNO"), typed);
    QCOMPARE(child<QLineEdit>(dialog, "lineEditInputOldPhoneNO")->text(), kept);
    QCOMPARE(child<QPushButton>(dialog, "pushButtonGetOldVerifyNO")->isEnabled(), isCodeEnabled);
    QCOMPARE(notices.last(), notice);
}

void tst_AccountChanges::phoneSubmitWithEmptyField()
{
    DialogModifyPhoneNO dialog;
    child<QLineEdit>(dialog, "lineEditInputOldPhoneNO")->setText("13800000002");
    child<QLineEdit>(dialog, "lineEditInputOldVerifyNO")->setText("246810");
    child<QLineEdit>(dialog, "lineEditInputNewPhoneNO")->setText("13900000007");
    auto *submit = child<QPushButton>(dialog, "pushButtonSubmit");
    NoticeRecorder notices;
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("手机号不正确，请重新输入！")});
    QVERIFY(!submit->isEnabled());
    auto *newCode = child<QLineEdit>(dialog, "lineEditInputNewVerifyNO");
    newCode->setText("246810");
    emit newCode->editingFinished();
    QVERIFY(submit->isEnabled());
}

void tst_AccountChanges::requestCode(DialogModifyPhoneNO &dialog, const char *phoneField,
                                     const QString &phone, const char *button)
{
    QTest::keyClicks(child<QLineEdit>(dialog, phoneField), phone);
    auto *codeButton = child<QPushButton>(dialog, button);
    QVERIFY(codeButton->isEnabled());
    const int sent = m_platform->requests("cds", "sysCode", "putCode").size();
    QTest::mouseClick(codeButton, Qt::LeftButton);
    QVERIFY(!codeButton->isEnabled());
    QTRY_COMPARE(m_platform->requests("cds", "sysCode", "putCode").size(), sent + 1);
}

void tst_AccountChanges::refusedOldCodeStopsChain()
{
    m_platform->platform.script("cds", "sysCode", "checkCode",
                             FakeReply::json(FakePlatform::errorReply("验证码错误")));
    DialogModifyPhoneNO dialog;
    child<QLineEdit>(dialog, "lineEditInputOldPhoneNO")->setText("13800000002");
    child<QLineEdit>(dialog, "lineEditInputOldVerifyNO")->setText("000000");
    child<QLineEdit>(dialog, "lineEditInputNewPhoneNO")->setText("13900000007");
    child<QLineEdit>(dialog, "lineEditInputNewVerifyNO")->setText("246810");
    auto *submit = child<QPushButton>(dialog, "pushButtonSubmit");
    NoticeRecorder notices;
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_COMPARE(notices.texts(), QStringList{QStringLiteral("验证码错误")});
    QVERIFY(submit->isEnabled());
    QCOMPARE(m_platform->requests("cds", "sysCode", "checkCode").size(), 1);
    QCOMPARE(g_strPhone, QStringLiteral("13800000002"));
}

void tst_AccountChanges::phoneChangeWithBothCodes()
{
    DialogModifyPhoneNO dialog;
    dialog.show();
    requestCode(dialog, "lineEditInputOldPhoneNO", "13800000002", "pushButtonGetOldVerifyNO");
    requestCode(dialog, "lineEditInputNewPhoneNO", "13900000007", "pushButtonGetNewVerifyNO");
    // While its count runs, retyping the number leaves the code button disabled.
    auto *newPhone = child<QLineEdit>(dialog, "lineEditInputNewPhoneNO");
    QTest::keyClick(newPhone, Qt::Key_Backspace);
    QTest::keyClicks(newPhone, "7");
    QVERIFY(!child<QPushButton>(dialog, "pushButtonGetNewVerifyNO")->isEnabled());
    child<QLineEdit>(dialog, "lineEditInputOldVerifyNO")->setText("246810");
    child<QLineEdit>(dialog, "lineEditInputNewVerifyNO")->setText("246810");
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSubmit"), Qt::LeftButton);
    // Typing while the chain runs changes nothing that is checked or stored: the number
    // typed now never received a code, so checking it would fail.
    newPhone->setText("13900000008");
    child<QLineEdit>(dialog, "lineEditInputNewVerifyNO")->setText("135791");
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("修改手机号码成功！")});
    QCOMPARE(g_strPhone, QStringLiteral("13900000007"));
    const auto checks = m_platform->requests("cds", "sysCode", "checkCode");
    QCOMPARE(checks.size(), 2);
    QCOMPARE(checks.at(0).params.value("phone").toString(), QStringLiteral("13800000002"));
    QCOMPARE(checks.at(1).params.value("phone").toString(), QStringLiteral("13900000007"));
    QCOMPARE(checks.at(1).params.value("code").toString(), QStringLiteral("246810"));
    const auto codes = m_platform->requests("cds", "sysCode", "putCode");
    QCOMPARE(codes.at(0).params.value("type").toString(), QStringLiteral("1"));
    QCOMPARE(codes.at(1).params.value("type").toString(), QStringLiteral("sendRegistered"));
    QCOMPARE(m_platform->data().user(1002).value("phone").toString(), QStringLiteral("13900000007"));
}

void tst_AccountChanges::failedPhoneStoreKeepsSubmitDisabled_data()
{
    AccountPlatform::addFailureRows("手机号已被占用");
}

void tst_AccountChanges::failedPhoneStoreKeepsSubmitDisabled()
{
    const auto [failure, notice] = AccountPlatform::fetchFailure();
    // Both codes pass; only the store fails.
    m_platform->platform.script("cds", "sysCode", "checkCode", FakeReply::json(FakePlatform::okReply()), 2);
    m_platform->platform.script("aas", "user", "saveOrUpdate", failure);
    DialogModifyPhoneNO dialog;
    child<QLineEdit>(dialog, "lineEditInputOldPhoneNO")->setText("13800000002");
    child<QLineEdit>(dialog, "lineEditInputOldVerifyNO")->setText("246810");
    child<QLineEdit>(dialog, "lineEditInputNewPhoneNO")->setText("13900000007");
    auto *newCode = child<QLineEdit>(dialog, "lineEditInputNewVerifyNO");
    newCode->setText("246810");
    auto *submit = child<QPushButton>(dialog, "pushButtonSubmit");
    NoticeRecorder notices;
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(!submit->isEnabled());
    QCOMPARE(g_strPhone, QStringLiteral("13800000002"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Leaving the new code field again gives "确定" back.
    emit newCode->editingFinished();
    QVERIFY(submit->isEnabled());
}

KUVO_TEST_MAIN(tst_AccountChanges)
#include "tst_AccountChanges.moc"
