/*
 * Checks the payment success notice through its child widgets and timer, found by object name, and
 * through the result of exec(). Data rows feed the amount and closing tests, and each test builds
 * its own dialog, so no state passes between them.
 */
#include "payments/DialogShowMessage.h"

#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// The payment success notice: its amount, and the three ways it closes.
class tst_DialogShowMessage : public QObject
{
    Q_OBJECT
private slots:
    void showsTheAmount_data();
    void showsTheAmount();
    void closesByItselfThirtySecondsAfterItWasMade();
    void everyWayOfClosingRejects_data();
    void everyWayOfClosingRejects();
};

void tst_DialogShowMessage::showsTheAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 20.0 << "20";
    QTest::newRow("half") << 12.5 << "12.5";
    // Seven digits: QString's default of six significant digits would give 1.23457e+06, so this
    // row holds the text to plain digits.
    QTest::newRow("a million and more") << 1234567.0 << "1234567";
}

void tst_DialogShowMessage::showsTheAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    DialogShowMessage notice;
    notice.setAmount(amount);
    QCOMPARE(notice.findChild<QLabel *>("labelAmount")->text(), text);
    QCOMPARE(notice.findChild<QLabel *>("LabelContent")->text(), QStringLiteral("充值成功"));
}

void tst_DialogShowMessage::closesByItselfThirtySecondsAfterItWasMade()
{
    DialogShowMessage notice;
    auto *autoClose = notice.findChild<QTimer *>("autoClose");
    QVERIFY(autoClose);
    // Counting from construction: already running before exec().
    QVERIFY(autoClose->isActive());
    QVERIFY(autoClose->isSingleShot());
    QCOMPARE(autoClose->interval(), 30000);
    // A second of slack for building the dialog: 30000 ms less the time since construction must
    // still exceed 29000.
    QVERIFY(autoClose->remainingTime() > 29000);
}

void tst_DialogShowMessage::everyWayOfClosingRejects_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "button";
    QTest::newRow("time-out") << "timer";
    QTest::newRow("login elsewhere") << "selfLogin";
}

void tst_DialogShowMessage::everyWayOfClosingRejects()
{
    QFETCH(QString, way);
    DialogShowMessage notice;
    // Queued before exec(), which blocks until the dialog closes; the lambda then runs inside
    // exec()'s event loop, while the dialog is open.
    QTimer::singleShot(0, &notice, [&notice, way] {
        if (way == "button")
            notice.findChild<QPushButton *>("PButtonClose")->click();
        else if (way == "timer")
            notice.findChild<QTimer *>("autoClose")->start(1);   // the same wiring, sooner
        else
            notice.slot_SelfLogin();
    });
    QCOMPARE(notice.exec(), int(QDialog::Rejected));
}

KUVO_TEST_MAIN(tst_DialogShowMessage)
#include "tst_DialogShowMessage.moc"
