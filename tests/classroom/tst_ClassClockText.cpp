/*
 * Checks the running class clock's text against a table of second counts, from zero over the
 * carries into minutes and hours to values outside the usual range.
 */
#include "classroom/ClassClockText.h"

#include "TestMain.h"

class tst_ClassClockText : public QObject
{
    Q_OBJECT
private slots:
    void showsHoursMinutesSeconds_data();
    void showsHoursMinutesSeconds();
};

void tst_ClassClockText::showsHoursMinutesSeconds_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "已经开课：00:00:00";
    QTest::newRow("five seconds") << qint64(5) << "已经开课：00:00:05";
    QTest::newRow("one minute") << qint64(60) << "已经开课：00:01:00";
    // 59 × 60 + 59: one second more would carry into the hour field.
    QTest::newRow("last second of an hour") << qint64(3599) << "已经开课：00:59:59";
    // The sum is 359999 seconds, the largest value with two hour digits.
    QTest::newRow("99 hours") << qint64(99 * 3600 + 59 * 60 + 59) << "已经开课：99:59:59";
    // Past 99 hours the hour field grows instead of wrapping.
    QTest::newRow("100 hours") << qint64(100 * 3600) << "已经开课：100:00:00";
    // A negative duration shows as zero, without a minus sign.
    QTest::newRow("clock set back") << qint64(-3) << "已经开课：00:00:00";
}

void tst_ClassClockText::showsHoursMinutesSeconds()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(ClassClockText::of(seconds), text);
}

KUVO_TEST_GUILESS_MAIN(tst_ClassClockText)
#include "tst_ClassClockText.moc"
