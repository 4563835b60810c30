/*
 * Checks the small calculations behind the player bar and the name taken from a document's first
 * page. Times become text, a play position becomes a slider value, and a mouse position becomes a
 * value to seek to. The rows stress the ends of the ranges, zero lengths and rounding, where
 * integer arithmetic goes wrong most easily.
 */
#include "classroom/SharedMediaRules.h"

#include <QtTest>

// The player bar's arithmetic and the document page message of shared media.
class tst_SharedMediaRules : public QObject
{
    Q_OBJECT
private slots:
    void timeText_data();
    void timeText();
    void sliderValue_data();
    void sliderValue();
    void seekValue_data();
    void seekValue();
    void documentName_data();
    void documentName();
};

void tst_SharedMediaRules::timeText_data()
{
    QTest::addColumn<uint>("current");
    QTest::addColumn<uint>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0u << 0u << "00:00:00/00:00:00";
    QTest::newRow("seconds") << 7u << 59u << "00:00:07/00:00:59";
    QTest::newRow("minute") << 60u << 3599u << "00:01:00/00:59:59";
    // 3661 seconds are 1 hour, 1 minute and 1 second; each part is filled up to two digits.
    QTest::newRow("hours") << 3661u << 7322u << "01:01:01/02:02:02";
    // Hours are not wrapped into days or held to two digits: 360000 / 3600 gives 100.
    QTest::newRow("a hundred hours") << 360000u << 360001u << "100:00:00/100:00:01";
}

void tst_SharedMediaRules::timeText()
{
    QFETCH(uint, current);
    QFETCH(uint, total);
    QFETCH(QString, text);
    QCOMPARE(SharedMediaRules::timeText(current, total), text);
}

void tst_SharedMediaRules::sliderValue_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<uint>("current");
    QTest::addColumn<uint>("total");
    QTest::addColumn<int>("value");
    QTest::newRow("start") << 100 << 0u << 12u << 0;
    QTest::newRow("truncated") << 100 << 1u << 3u << 33;
    // 100 * 11 / 12 is 91.67 and is cut to 91, so the slider reaches 100 only when current equals
    // total.
    QTest::newRow("last second") << 100 << 11u << 12u << 91;
    QTest::newRow("end") << 100 << 12u << 12u << 100;
    // A total of 0 has to give 0 without a division.
    QTest::newRow("no length") << 100 << 0u << 0u << 0;
    // 100 * 4000000000 does not fit into 32 bits, so the product needs a wider type; the true
    // quotient is 93.13, cut to 93.
    QTest::newRow("long file") << 100 << 4000000000u << 4294967295u << 93;
}

void tst_SharedMediaRules::sliderValue()
{
    QFETCH(int, maximum);
    QFETCH(uint, current);
    QFETCH(uint, total);
    QFETCH(int, value);
    QCOMPARE(SharedMediaRules::sliderValue(maximum, current, total), value);
}

void tst_SharedMediaRules::seekValue_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value");
    QTest::newRow("left edge") << 0 << 400 << 0;
    // Positions outside the bar are held to its ends: -30 counts as the left edge and 900 as the
    // right one.
    QTest::newRow("left of it") << -30 << 400 << 0;
    QTest::newRow("three quarters") << 300 << 400 << 75;
    // 399 * 100 / 400 is 99.75 and is cut to 99; only the right edge itself gives 100.
    QTest::newRow("truncated") << 399 << 400 << 99;
    QTest::newRow("right edge") << 400 << 400 << 100;
    QTest::newRow("right of it") << 900 << 400 << 100;
    // A bar without width gives the lowest value instead of dividing by zero.
    QTest::newRow("no width") << 10 << 0 << 0;
}

void tst_SharedMediaRules::seekValue()
{
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(int, value);
    // The last two arguments are the slider's ends, 0 and 100, so a row's value reads as a
    // percentage of the width.
    QCOMPARE(SharedMediaRules::seekValue(x, width, 0, 100), value);
}

void tst_SharedMediaRules::documentName_data()
{
    QTest::addColumn<QString>("startFileName");
    QTest::addColumn<QString>("name");
    QTest::newRow("page number") << "lesson-1.png" << "lesson";
    // The cut is at the last dash, so earlier dashes stay in the name; the page number and the
    // file ending go together.
    QTest::newRow("dash in the name") << "a-b-1.png" << "a-b";
    // Without a dash nothing is cut, and even the file ending stays.
    QTest::newRow("no dash") << "plain.png" << "plain.png";
    // A dash in first place leaves an empty name, not the full text as in the row above.
    QTest::newRow("dash first") << "-1.png" << "";
}

void tst_SharedMediaRules::documentName()
{
    QFETCH(QString, startFileName);
    QFETCH(QString, name);
    QCOMPARE(SharedMediaRules::documentName(startFileName), name);
}

QTEST_GUILESS_MAIN(tst_SharedMediaRules)
#include "tst_SharedMediaRules.moc"
