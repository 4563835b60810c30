/*
 * Checks how a count of right answers is written as text for the platform, with one table row for
 * each form the number can take.
 */
#include "classroom/ClassReport.h"

#include "TestMain.h"

// The platform reads the right answers of a class as a decimal number.
class tst_ClassReport : public QObject
{
    Q_OBJECT
private slots:
    void rightAnswersAsNumberText_data();
    void rightAnswersAsNumberText();
};

void tst_ClassReport::rightAnswersAsNumberText_data()
{
    QTest::addColumn<double>("rightAnswers");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 4.0 << "4";
    QTest::newRow("none") << 0.0 << "0";
    // Fractions keep their point, while 4.0 above loses it.
    QTest::newRow("half") << 2.5 << "2.5";
    // Six significant digits are kept, so a seventh is rounded away and the exponent form appears.
    QTest::newRow("six digits") << 1234567.0 << "1.23457e+06";
}

void tst_ClassReport::rightAnswersAsNumberText()
{
    QFETCH(double, rightAnswers);
    QFETCH(QString, text);
    QCOMPARE(ClassReport::rightAnswersText(rightAnswers), text);
}

KUVO_TEST_MAIN(tst_ClassReport)
#include "tst_ClassReport.moc"
