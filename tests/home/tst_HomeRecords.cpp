/*
 * Feeds small hand-built JSON objects to the HomeRecords functions and compares the rows, times,
 * order and yes/no answers that come back. Qt Test runs the private slots as tests; one with a
 * partner ending in _data runs once for each row the partner adds, fetching its columns by name.
 * The tests share no state, so they can run singly or in another order. For the ordering test, two
 * helpers turn plain id lists into JSON rows and back.
 */
#include "core/ChatMessageType.h"
#include "home/HomeRecords.h"

#include "TestMain.h"

#include <QJsonArray>

namespace {

// Names come from the position, not the id, so a repeated id still gives two different rows: {1,
// 2, 3, 2} yields id 2 once as 课程1 and once as 课程3.
QJsonArray courses(const QList<int> &ids)
{
    QJsonArray rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.append(QJsonObject{{"ciId", ids.at(i)}, {"ciName", QString("课程%1").arg(i)}});
    return rows;
}

// Keeps order and duplicates. A row without a numeric ciId shows up as 0 instead of vanishing, so
// a damaged row still fails the comparison.
QList<int> idsOf(const QList<QJsonObject> &rows)
{
    QList<int> ids;
    for (const QJsonObject &row : rows)
        ids.append(row.value("ciId").toInt());
    return ids;
}

} // namespace

class tst_HomeRecords : public QObject
{
    Q_OBJECT
private slots:
    void friendRowReadsEveryKey();
    void friendRowReadsTheCardOptionOfCardsOnly_data();
    void friendRowReadsTheCardOptionOfCardsOnly();
    void courseRowReadsEveryKey();
    void missingKeysReadAsNothing();
    void newCourseComesFirst_data();
    void newCourseComesFirst();
    void courseSearchLeavesOutApplicationsAndTypeThree_data();
    void courseSearchLeavesOutApplicationsAndTypeThree();
};

void tst_HomeRecords::friendRowReadsEveryKey()
{
    const HomeRecords::FriendRow row = HomeRecords::friendRow(
        QJsonObject{{"uflUiId", 1002}, {"friendName", "李同学"}, {"friendHeadimg", "/image/l.png"},
                    {"friendPhone", "13800000002"}, {"noreadTotal", 2}, {"lastReadTime", "2026-12-16 20:15:00"},
                    {"lastSendType", ChatText}, {"lastContent", "还有第五题……"}});
    QCOMPARE(row.friendId, 1002);
    QCOMPARE(row.name, QString("李同学"));
    QCOMPARE(row.headImg, QString("/image/l.png"));
    QCOMPARE(row.phone, QString("13800000002"));
    QCOMPARE(row.unread, 2);
    // The expected moment is in local time, and QTime(20, 15) leaves the seconds at zero.
    QCOMPARE(row.lastReadTime, QDateTime(QDate(2026, 12, 16), QTime(20, 15)));
    QCOMPARE(row.lastType, int(ChatText));
    QCOMPARE(row.lastContent, QString("还有第五题……"));
    QCOMPARE(row.option, QString());
}

void tst_HomeRecords::friendRowReadsTheCardOptionOfCardsOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("option");
    // The cast is needed because a value streamed into a row must have exactly its column's type,
    // here int and not the enum.
    QTest::newRow("card started") << int(ChatClassroomCard) << R"({"option":"start"})" << "start";
    QTest::newRow("card stopped") << int(ChatClassroomCard) << R"({"option":"stop","ciId":"7"})" << "stop";
    QTest::newRow("card no json") << int(ChatClassroomCard) << "上课了" << "";
    // Valid JSON, but an array has no keys, so the option stays empty just as for plain text.
    QTest::newRow("card json array") << int(ChatClassroomCard) << R"(["start"])" << "";
    // Same content as the first row; only the message type differs, so the type alone must keep
    // the option empty.
    QTest::newRow("text looking like a card") << int(ChatText) << R"({"option":"start"})" << "";
}

void tst_HomeRecords::friendRowReadsTheCardOptionOfCardsOnly()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(QString, option);
    QCOMPARE(HomeRecords::friendRow({{"lastSendType", type}, {"lastContent", content}}).option, option);
    // cardOption gets no type, so the text row is left out: its content equals that of "card
    // started", for which cardOption must return "start", while the row expects nothing.
    if (type == ChatClassroomCard)
        QCOMPARE(HomeRecords::cardOption(content), option);
}

void tst_HomeRecords::courseRowReadsEveryKey()
{
    const HomeRecords::CourseRow row = HomeRecords::courseRow(
        QJsonObject{{"ciId", 2001}, {"ciCoverImg", "/poster/2001.png"}, {"ciName", "初二数学提高班"},
                    {"nickName", "王老师"}, {"unReadNum", 120}, {"lastSendTime", "2026-12-17 08:00:05"}});
    QCOMPARE(row.ciId, 2001);
    QCOMPARE(row.ciCoverImg, QString("/poster/2001.png"));
    QCOMPARE(row.ciName, QString("初二数学提高班"));
    QCOMPARE(row.nickName, QString("王老师"));
    QCOMPARE(row.unread, 120);
    QCOMPARE(row.lastSendTime, QDateTime(QDate(2026, 12, 17), QTime(8, 0, 5)));
    // recordTime reads another key, createTime, but the same text must give the same moment.
    QCOMPARE(HomeRecords::recordTime({{"createTime", "2026-12-17 08:00:05"}}), row.lastSendTime);
}

void tst_HomeRecords::missingKeysReadAsNothing()
{
    const HomeRecords::FriendRow friendRow = HomeRecords::friendRow(QJsonObject());
    QCOMPARE(friendRow.friendId, 0);
    QVERIFY(friendRow.name.isEmpty());
    QVERIFY(!friendRow.lastReadTime.isValid());
    const HomeRecords::CourseRow courseRow = HomeRecords::courseRow({{"lastSendTime", "gestern"}});
    QCOMPARE(courseRow.unread, 0);
    QVERIFY(!courseRow.lastSendTime.isValid());
    // A date without a time of day is invalid; it is not taken as midnight.
    QVERIFY(!HomeRecords::recordTime({{"createTime", "2026-12-17"}}).isValid());
}

void tst_HomeRecords::newCourseComesFirst_data()
{
    QTest::addColumn<QList<int>>("reply");
    QTest::addColumn<int>("newCourse");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("in the middle") << QList<int>{1, 2, 3} << 2 << QList<int>{2, 1, 3};
    QTest::newRow("already first") << QList<int>{2, 1, 3} << 2 << QList<int>{2, 1, 3};
    QTest::newRow("last") << QList<int>{1, 3, 2} << 2 << QList<int>{2, 1, 3};
    // A course missing from the reply is not added; the order stays as it came.
    QTest::newRow("not in the reply") << QList<int>{1, 3} << 2 << QList<int>{1, 3};
    // Both copies of 2 leave their places and a single one goes to the front: {1, 2, 3, 2} becomes
    // {2, 1, 3}.
    QTest::newRow("listed twice") << QList<int>{1, 2, 3, 2} << 2 << QList<int>{2, 1, 3};
    QTest::newRow("empty reply") << QList<int>{} << 2 << QList<int>{};
    QTest::newRow("none asked for") << QList<int>{1, 2} << -1 << QList<int>{1, 2};
}

void tst_HomeRecords::newCourseComesFirst()
{
    QFETCH(QList<int>, reply);
    QFETCH(int, newCourse);
    QFETCH(QList<int>, listed);
    QCOMPARE(idsOf(HomeRecords::newCourseFirst(courses(reply), newCourse)), listed);
}

void tst_HomeRecords::courseSearchLeavesOutApplicationsAndTypeThree_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("isListed");
    QTest::newRow("member") << QJsonObject{{"cjuType", 1}, {"ciType", 1}} << true;
    // Without a cjuType key the course is still listed.
    QTest::newRow("not joined") << QJsonObject{{"ciType", 1}} << true;
    // Differs from "member" only in cjuType, so the value 2 is what hides it.
    QTest::newRow("applied as student") << QJsonObject{{"cjuType", 2}, {"ciType", 1}} << false;
    QTest::newRow("type three") << QJsonObject{{"cjuType", 3}, {"ciType", 3}} << false;
    QTest::newRow("type two") << QJsonObject{{"cjuType", 4}, {"ciType", 2}} << true;
}

void tst_HomeRecords::courseSearchLeavesOutApplicationsAndTypeThree()
{
    QFETCH(QJsonObject, row);
    QFETCH(bool, isListed);
    QCOMPARE(HomeRecords::isListedInCourseSearch(row), isListed);
}

KUVO_TEST_GUILESS_MAIN(tst_HomeRecords)
#include "tst_HomeRecords.moc"
