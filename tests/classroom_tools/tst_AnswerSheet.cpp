/*
 * Follows answers from the moment they are judged until they become records to save. The sheet
 * first gets the right answer, judge() then builds an entry without storing it, and keep() adds an
 * entry to the list. records() turns the kept entries into records for the course and lesson it is
 * given, with names if a lookup is passed, and clear() empties the list for the next question.
 */
#include "classroom_tools/AnswerSheet.h"

#include <QtTest>

// The answers a machine keeps for one question: how they are judged and what is saved.
class tst_AnswerSheet : public QObject
{
    Q_OBJECT
private slots:
    void rightOnlyWhenExactlyTheRightLetters_data();
    void rightOnlyWhenExactlyTheRightLetters();
    void savedInArrivalOrderForTheEndsCourseAndLesson_data();
    void savedInArrivalOrderForTheEndsCourseAndLesson();
};

void tst_AnswerSheet::rightOnlyWhenExactlyTheRightLetters_data()
{
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("isRight");
    QTest::newRow("same letters") << "AB" << "AB" << true;
    // The letters are compared as plain text, so order and case count: "BA" is wrong against "AB".
    // Whoever passes letters in has to bring them in the order of the right answer.
    QTest::newRow("other order") << "AB" << "BA" << false;
    QTest::newRow("lower case") << "AB" << "ab" << false;
    QTest::newRow("one letter short") << "AB" << "A" << false;
    QTest::newRow("one letter more") << "AB" << "ABC" << false;
    QTest::newRow("no question started") << "" << "A" << false;
}

void tst_AnswerSheet::rightOnlyWhenExactlyTheRightLetters()
{
    QFETCH(QString, rightAnswer);
    QFETCH(QString, letters);
    QFETCH(bool, isRight);
    AnswerSheet sheet;
    sheet.setRightAnswer(rightAnswer);
    const AnswerEntry entry = sheet.judge(1002, 7001, "李同学", letters);
    QCOMPARE(entry.isRight, isRight);
    QCOMPARE(entry.letters, letters);
    QVERIFY(sheet.entries().isEmpty());   // judged, not kept
}

void tst_AnswerSheet::savedInArrivalOrderForTheEndsCourseAndLesson_data()
{
    QTest::addColumn<bool>("isNamed");
    QTest::newRow("the teacher's card: no names") << false;
    QTest::newRow("a keypad classroom: the rows' names") << true;
}

// A member whose row went is saved with an empty name; a second press counts again.
void tst_AnswerSheet::savedInArrivalOrderForTheEndsCourseAndLesson()
{
    QFETCH(bool, isNamed);
    AnswerSheet sheet;
    sheet.setRightAnswer("C");
    sheet.keep(sheet.judge(1002, 7001, "李同学", "C"));
    sheet.keep(sheet.judge(1003, 7001, "赵助教", "D"));
    sheet.keep(sheet.judge(1002, 7001, "李同学", "D"));
    // The lookup gives 1002 another name than the one passed to judge(), which shows that saved
    // names come from here at saving time. For an unknown id it returns an empty string.
    const auto rowName = [](int userId) { return userId == 1002 ? QStringLiteral("李\"同学\"") : QString(); };
    const QList<AnswerRecord> saved = isNamed ? sheet.records(2001, 3002, rowName) : sheet.records(2001, 3002);
    QCOMPARE(saved.size(), 3);
    // Entries are not merged by user: 1002 pressed C and later D, and both are saved, the first
    // right and the second wrong.
    QCOMPARE((QList<int>{saved.at(0).uiId, saved.at(1).uiId, saved.at(2).uiId}), (QList<int>{1002, 1003, 1002}));
    QCOMPARE((QList<bool>{saved.at(0).isRight, saved.at(1).isRight, saved.at(2).isRight}),
             (QList<bool>{true, false, false}));
    QCOMPARE(saved.at(0).uiName, isNamed ? QString("李\"同学\"") : QString());
    for (const AnswerRecord &record : saved) {
        // The flag tells whether a lookup was given, not whether a name was found, so 1003 has it
        // set with an empty name.
        QCOMPARE(record.hasName, isNamed);
        QCOMPARE(record.ciId, 2001);
        QCOMPARE(record.cpiId, 3002);
        // The question id was fixed in judge(), unlike the course and lesson ids, which records()
        // fills in for all entries.
        QCOMPARE(record.cpqId, 7001);
    }
    QCOMPARE(saved.at(1).uiName, QString());
    sheet.clear();
    QVERIFY(sheet.records(2001, 3002).isEmpty());
}

QTEST_GUILESS_MAIN(tst_AnswerSheet)
#include "tst_AnswerSheet.moc"
