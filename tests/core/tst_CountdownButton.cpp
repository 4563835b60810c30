/*
 * Runs a countdown button through its whole cycle by driving it by hand: a full count from 60, a
 * second start in the middle of a count, and a stop when no count is running. Each case builds its
 * own button, so no state passes between them.
 */
#include "core/CountdownButton.h"

#include "TestMain.h"

#include <QTimer>

// Time is stepped by calling the tick slot, so a minute of counting takes no waiting.
class tst_CountdownButton : public QObject
{
    Q_OBJECT
private slots:
    void countsDownAndEndsOnTheTickAfterZero();
    void restartKeepsOneTimer();
    void stopWithoutCountRestoresButton();
};

// Counts the active timers among the button's children, so a timer left running by an earlier
// start would show up as 2.
static int timersOf(const CountdownButton &button)
{
    int running = 0;
    for (const QTimer *timer : button.findChildren<QTimer *>())
        running += timer->isActive() ? 1 : 0;
    return running;
}

void tst_CountdownButton::countsDownAndEndsOnTheTickAfterZero()
{
    CountdownButton button;
    button.setText("获取验证码");
    button.setup(60, QString());
    button.start();
    QCOMPARE(button.text(), QString("60秒倒计时"));
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.findChild<QTimer *>()->interval(), 1000);

    // Sixty ticks show 59 down to 0, and the button stays disabled even at 0. The 61st tick
    // restores it.
    for (int expected = 59; expected >= 0; --expected) {
        button.slot_timer_trigger();
        QCOMPARE(button.text(), QString("%1秒倒计时").arg(expected));
        QVERIFY(!button.isEnabled());
    }
    button.slot_timer_trigger();
    QCOMPARE(button.text(), QString("获取验证码"));
    QVERIFY(button.isEnabled());
    QCOMPARE(timersOf(button), 0);
}

void tst_CountdownButton::restartKeepsOneTimer()
{
    CountdownButton button;
    button.setText("发送");
    button.setup(3, "重新发送(%1)");
    button.start();
    button.slot_timer_trigger();
    // The count stands at 2 here; the restart must show 3 again.
    button.setup(3, "重新发送(%1)");
    button.start();
    QCOMPARE(button.text(), QString("重新发送(3)"));
    QCOMPARE(timersOf(button), 1);
}

void tst_CountdownButton::stopWithoutCountRestoresButton()
{
    CountdownButton button;
    button.setText("获取验证码");
    button.setup(60, QString());
    button.setEnabled(false);
    button.stop();
    QVERIFY(button.isEnabled());
    QCOMPARE(button.text(), QString("获取验证码"));
}

KUVO_TEST_MAIN(tst_CountdownButton)
#include "tst_CountdownButton.moc"
