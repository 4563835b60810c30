/*
 * Runs two modal dialogs through exec() and checks how each can be ended and what it shows. exec()
 * blocks, so an action is handed to ModalCloser beforehand and works on the dialog from inside its
 * event loop. The tables name that action as text, either a button's object name or a special
 * word, so the names must match those in the dialogs. The last test opens no window and checks the
 * order of the headings in the agreement text.
 */
#include "account/DialogNewUserNotice.h"
#include "account/DialogUserAgreement.h"
#include "account/UserAgreementText.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

// The new-user notice and the user agreement: how each one ends.
class tst_AccountDialogs : public QObject
{
    Q_OBJECT
private slots:
    void noticeAcceptedOnlyByGoingNow_data();
    void noticeAcceptedOnlyByGoingNow();
    void noticeShowsNameAndPasswordUnchanged();
    void agreementClosesEveryWay_data();
    void agreementClosesEveryWay();
    void agreementHasItsTenSections();
};

void tst_AccountDialogs::noticeAcceptedOnlyByGoingNow_data()
{
    QTest::addColumn<QString>("how");     // a button's name, "escape" or "selfLogin"
    QTest::addColumn<int>("result");
    QTest::newRow("now") << "pushButtonNow" << int(QDialog::Accepted);
    QTest::newRow("later") << "pushButtonLater" << int(QDialog::Rejected);
    QTest::newRow("close") << "PButtonClose" << int(QDialog::Rejected);
    QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("logged in elsewhere") << "selfLogin" << int(QDialog::Rejected);
}

void tst_AccountDialogs::noticeAcceptedOnlyByGoingNow()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    DialogNewUserNotice notice;
    // Has to be registered before exec(), which returns only when the dialog has ended. Capturing
    // locals by reference is fine because they outlive that call.
    ModalCloser::whenShown([&](QWidget *) {
        if (how == "escape")
            QTest::keyClick(&notice, Qt::Key_Escape);
        else if (how == "selfLogin")
            notice.slot_SelfLogin();
        else
            QTest::mouseClick(notice.findChild<QPushButton *>(how), Qt::LeftButton);
    });
    QCOMPARE(notice.exec(), result);
}

void tst_AccountDialogs::noticeShowsNameAndPasswordUnchanged()
{
    DialogNewUserNotice notice;
    // The spaces at both ends, the & and the %20 would reveal any trimming, escaping or URL
    // decoding on the way to the label.
    notice.setUserInfo(QStringLiteral("李同学"), " p&w%20 ");
    QCOMPARE(notice.findChild<QLabel *>("labelUsername")->text(), QStringLiteral("李同学"));
    QCOMPARE(notice.findChild<QLabel *>("labelPassword")->text(), QString(" p&w%20 "));
    // A null password on a second call must empty the label, not leave the first password
    // standing.
    notice.setUserInfo("x", QString());
    QCOMPARE(notice.findChild<QLabel *>("labelPassword")->text(), QString());
}

void tst_AccountDialogs::agreementClosesEveryWay_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("return") << "pushButtonReturn";
    QTest::newRow("close") << "pushButtonClose";
    QTest::newRow("escape") << "escape";
}

void tst_AccountDialogs::agreementClosesEveryWay()
{
    QFETCH(QString, how);
    DialogUserAgreement agreement;
    bool wasShown = false;
    ModalCloser::whenShown([&](QWidget *) {
        wasShown = true;
        agreement.slot_SelfLogin();   // a login elsewhere leaves it open
        if (how == "escape")
            QTest::keyClick(&agreement, Qt::Key_Escape);
        else
            QTest::mouseClick(agreement.findChild<QPushButton *>(how), Qt::LeftButton);
    });
    // The result code is ignored, as either one will do here; wasShown proves that the dialog
    // really opened before it was found closed.
    agreement.exec();
    QVERIFY(wasShown);
    QVERIFY(!agreement.isVisible());
}

void tst_AccountDialogs::agreementHasItsTenSections()
{
    const QString text = UserAgreementText();
    const QStringList headings{"一、总则", "二、权利和义务", "三、安全性原则", "四、使用规则",
                               "五、知识产权说明", "六、未成年人注意事项", "七、协议条款修改",
                               "八、协议终止", "九、法律适用与争议解决", "十、协议生效"};
    // Each search starts at the heading before, so the ten must come in this order. The blank
    // lines around a heading keep a mention inside a paragraph from counting. The test at > from
    // fails on -1, and also when nothing precedes the first heading.
    int from = 0;
    for (const QString &heading : headings) {
        const int at = text.indexOf("\n\n" + heading + "\n\n", from);
        QVERIFY2(at > from, qPrintable(heading));
        from = at;
    }
}

KUVO_TEST_MAIN(tst_AccountDialogs)
#include "tst_AccountDialogs.moc"
