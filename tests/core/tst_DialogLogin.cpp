/*
 * Operates the login dialog as a user would, through child widgets found by object name, so
 * renaming a widget breaks these tests at run time and not at compile time. One test covers how
 * the dialog may be closed; the other fills in the password or SMS form, presses the login button
 * and compares the message that appears. The global tip dialog is created before either runs.
 */
#include "account/DialogLogin.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class tst_DialogLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void escapeNeverClosesButCloseButtonDeletes();
    void loginChecksInput_data();
    void loginChecksInput();
};

void tst_DialogLogin::initTestCase()
{
    g_pDialogTip = new DialogTip();
}

void tst_DialogLogin::escapeNeverClosesButCloseButtonDeletes()
{
    // The dialog lives on the heap because its close button deletes it. The QPointer turns null at
    // that moment, and the retrying check allows for a deletion that happens in the event loop.
    QPointer<DialogLogin> login = new DialogLogin();
    login->show();
    QTest::keyClick(login, Qt::Key_Escape);
    QVERIFY(login->isVisible());
    QTest::mouseClick(login->findChild<QPushButton *>("PButtonClose"), Qt::LeftButton);
    QTRY_VERIFY(login.isNull());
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
    QTest::newRow("password: hint text counts as a name")
        << false << "请输入用户名" << "pw" << true << "";
    QTest::newRow("password: agreement does not matter") << false << "li" << "pw" << false << "";
    // Phone number and code are empty here as well, so the message shows that the agreement is
    // checked before both.
    QTest::newRow("sms: agreement first") << true << "" << "" << false << "请同意用户协议！";
    QTest::newRow("sms: no phone") << true << "" << "1234" << true << "请输入手机号！";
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
    DialogLogin login;
    login.show();
    if (isSmsMode)
        QTest::mouseClick(login.findChild<QPushButton *>("pushButtonSMLogin"), Qt::LeftButton);
    login.findChild<QComboBox *>(isSmsMode ? "CBoxPhoneNo" : "CBoxUser")->setEditText(name);
    login.findChild<QLineEdit *>(isSmsMode ? "LEditVerifyNo" : "LEditPassword")->setText(secret);
    login.findChild<QCheckBox *>("CBoxAgree")->setChecked(agrees);

    QString shown;
    // Set up before the click, because a modal box would keep the click from returning until
    // something closes it. The text is read first, then the box is rejected.
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&shown](QWidget *box) {
        shown = box->findChild<QLabel *>("LabelContent")->text();
        static_cast<QDialog *>(box)->reject();
    });
    QTest::mouseClick(login.findChild<QPushButton *>("PButtonLogin"), Qt::LeftButton);
    delete closer;   // still waiting when no box showed
    QCOMPARE(shown, message);
}

KUVO_TEST_MAIN(tst_DialogLogin)
#include "tst_DialogLogin.moc"
