/*
 * Checks how a ClassroomJoinInfo is filled from the JSON of a join reply and from a list of
 * lessons. Each test runs once per row of its _data function, on a fresh object, so no row depends
 * on another. The replies are built in memory, and the rows pin which JSON type each field accepts
 * and what a mismatch leaves behind.
 */
#include "classroom/ClassroomJoinInfo.h"
#include "core/CoursePeriodInfo.h"

#include "TestMain.h"

#include <QJsonArray>

class tst_ClassroomJoinInfo : public QObject
{
    Q_OBJECT
private slots:
    void readsJoinReply_data();
    void readsJoinReply();
    void takesFirstMatchingLesson_data();
    void takesFirstMatchingLesson();
};

void tst_ClassroomJoinInfo::readsJoinReply_data()
{
    QTest::addColumn<QJsonValue>("port");
    QTest::addColumn<QJsonValue>("teacher");
    QTest::addColumn<int>("mcuPort");
    QTest::addColumn<int>("tiId");
    QTest::newRow("port as text, ids as numbers") << QJsonValue("8000") << QJsonValue(1001) << 8000 << 1001;
    // The two fields expect opposite types: a port counts only as text, a teacher id only as a
    // number. The number 8000 therefore reads as 0 here, just as the text "1001" does for tiId
    // below.
    QTest::newRow("port as a number") << QJsonValue(8000) << QJsonValue(1001) << 0 << 1001;
    QTest::newRow("port no number") << QJsonValue("80a0") << QJsonValue(1001) << 0 << 1001;
    QTest::newRow("teacher as text") << QJsonValue("8000") << QJsonValue("1001") << 8000 << 0;
    QTest::newRow("both missing") << QJsonValue() << QJsonValue() << 0 << 0;
}

void tst_ClassroomJoinInfo::readsJoinReply()
{
    QFETCH(QJsonValue, port);
    QFETCH(QJsonValue, teacher);
    QFETCH(int, mcuPort);
    QFETCH(int, tiId);
    QJsonObject course{{"ciName", "初二数学提高班"}, {"niId", 7}, {"ciFrom", "2"}, {"ciCoverImg", "/c.png"}};
    QJsonObject body{{"mcu_ip_address", "127.0.0.1"}, {"rbu_ip_address", "10.1.1.1"}, {"rbu_port", "9000"}};
    // A null column stands for a missing key: it is left out of the reply, not sent as JSON null.
    if (!port.isNull())
        body.insert("mcu_port", port);
    if (!teacher.isNull())
        course.insert("tiId", teacher);
    body.insert("courseInfo", course);

    ClassroomJoinInfo info;
    info.takeJoinReply(body);
    QCOMPARE(info.mcu_port, mcuPort);
    QCOMPARE(info.tiId, tiId);
    QCOMPARE(info.mcu_ip_address, QString("127.0.0.1"));
    QCOMPARE(info.rbu_port, 9000);
    QCOMPARE(info.ciName, QString("初二数学提高班"));
    QCOMPARE(info.niId, 7);
    QCOMPARE(info.ciFrom, 0);  // sent as text
    QCOMPARE(info.ciCoverImg, QString("/c.png"));
}

void tst_ClassroomJoinInfo::takesFirstMatchingLesson_data()
{
    const auto lesson = [](const QJsonValue &id, const QString &name) {
        // Both times derive from the name, so fields mixed from two entries would fail the
        // comparison.
        return QJsonObject{{"cpiId", id}, {"cpiName", name}, {"cpiBeginTime", name + " begin"},
                           {"cpiEndTime", name + " end"}};
    };
    QTest::addColumn<QJsonArray>("lessons");
    QTest::addColumn<bool>("isFound");
    QTest::addColumn<QString>("name");
    QTest::newRow("second of two") << QJsonArray{lesson(3001, "一"), lesson(3002, "二")} << true << "二";
    QTest::newRow("listed twice") << QJsonArray{lesson(3002, "前"), lesson(3002, "后")} << true << "前";
    // The platform's numbers come as texts too.
    QTest::newRow("id as text") << QJsonArray{lesson("3002", "文")} << true << "文";
    QTest::newRow("not listed") << QJsonArray{lesson(3001, "一")} << false << "";
    QTest::newRow("empty list") << QJsonArray{} << false << "";
    // Bare values are no lessons, even when they equal the id sought.
    QTest::newRow("no objects") << QJsonArray{3002, "3002"} << false << "";
}

void tst_ClassroomJoinInfo::takesFirstMatchingLesson()
{
    QFETCH(QJsonArray, lessons);
    QFETCH(bool, isFound);
    QFETCH(QString, name);
    ClassroomJoinInfo info;
    // The id is the search key, so it has to be set before the call; it must also survive a failed
    // search.
    info.cpiId = 3002;
    QCOMPARE(info.takeLessonFrom(lessons), isFound);
    QCOMPARE(info.cpiId, 3002);
    QCOMPARE(info.cpiName, name);
    // Without a match the times stay empty, rather than becoming " begin" and " end" from the
    // empty name.
    QCOMPARE(info.cpiBeginTime, isFound ? name + " begin" : QString());
    QCOMPARE(info.cpiEndTime, isFound ? name + " end" : QString());
}

KUVO_TEST_GUILESS_MAIN(tst_ClassroomJoinInfo)
#include "tst_ClassroomJoinInfo.moc"
