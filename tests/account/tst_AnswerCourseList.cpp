/*
 * Checks how the course list is asked for and how its reply lands in the shared DataCenter.
 * request() is inspected without being sent, and apply() is given replies built here, so the tests
 * control each row. DataCenter is one instance for the whole process; init() therefore puts known
 * values into it before each test, which lets a replaced list be told from an untouched one. A
 * taken reply also sets off a request of its own, so one assertion has to wait.
 */
#include "account/AnswerCourseList.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "AccountPlatform.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>

// The course list that follows a login, taken into the data centre. The simulator
// answers the sensitive words asked for after it.
class tst_AnswerCourseList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void requestAsksForEveryCourseOfTheUser();
    void rowsSplitByJoinType_data();
    void rowsSplitByJoinType();
    void failedReplyChangesNothing_data();
    void failedReplyChangesNothing();

private:
    static QJsonObject row(int ciId, int cjuType);

    // One platform serves all tests of the class, so init() has to clear the requests that the
    // test before left behind.
    std::unique_ptr<AccountPlatform> m_world;
};

void tst_AnswerCourseList::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    // QtTest runs none of the test functions when initTestCase() fails, so a platform that is not
    // ready gives one clear failure.
    QVERIFY(m_world->isReady());
}

void tst_AnswerCourseList::init()
{
    m_world->platform.clearRequests();
    DataCenter *data = DataCenter::instance();
    data->courseIdList().clear();
    // Stand-ins that only a taken reply replaces.
    data->setTeachingCourseIds({-3});
    data->setAssistCourseIds({-4});
}

// The name is made from the id, so row(2004, 3) is called 课程2004 and a mix-up of two rows would
// show in courseName().
QJsonObject tst_AnswerCourseList::row(int ciId, int cjuType)
{
    return {{"ciId", ciId}, {"ciName", QString("课程%1").arg(ciId)}, {"ciCoverImg", "/c.png"},
            {"tiId", 1001}, {"nickName", "王老师"}, {"cjuType", cjuType}};
}

void tst_AnswerCourseList::requestAsksForEveryCourseOfTheUser()
{
    // The user id is taken from this global, so it has to be set before the request is built. It
    // goes out as the text "1004", not as a number.
    g_nUserId = 1004;
    const PlatformRequest request = AnswerCourseList::request();
    QCOMPARE(request.pathWord(), QStringLiteral("rms"));
    QCOMPARE(request.service(), QStringLiteral("course"));
    QCOMPARE(request.method(), QStringLiteral("queryMyCourseAnswerList"));
    QCOMPARE(request.params(), (QJsonObject{{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"},
                                            {"uiId", "1004"}}));
}

void tst_AnswerCourseList::rowsSplitByJoinType_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QList<int>>("teaching");
    QTest::addColumn<QList<int>>("assisting");
    QTest::newRow("no rows") << QJsonArray() << QList<int>() << QList<int>();
    // Type 3 goes to teaching, 4 to assisting and 1 to neither. Reply order is kept: 2004 stays
    // before 2001 although its id is larger.
    QTest::newRow("each kind, in reply order")
        << QJsonArray{row(2004, 3), row(2002, 4), row(2003, 1), row(2001, 3)}
        << QList<int>{2004, 2001} << QList<int>{2002};
    // A join type the list does not know is cached as a course of neither kind.
    QTest::newRow("unknown join type") << QJsonArray{row(2005, 2)} << QList<int>() << QList<int>();
}

void tst_AnswerCourseList::rowsSplitByJoinType()
{
    QFETCH(QJsonArray, rows);
    QFETCH(QList<int>, teaching);
    QFETCH(QList<int>, assisting);
    // No reply can have -1 rows, so a count that was never written is noticed even in the row
    // without courses.
    int rowCount = -1;
    NoticeRecorder notices;
    QVERIFY(AnswerCourseList::apply(FakePlatform::okReply(QJsonObject{{"rows", rows}}), &rowCount));
    QCOMPARE(rowCount, rows.size());
    DataCenter *data = DataCenter::instance();
    QCOMPARE(data->teachingCourseIds(), teaching);
    QCOMPARE(data->assistCourseIds(), assisting);
    // Every row is cached, attended courses (1) and unknown kinds included.
    QCOMPARE(data->courseIdList().size(), rows.size());
    for (const QJsonValue &value : rows)
        QCOMPARE(data->courseName(value["ciId"].toInt()), value["ciName"].toString());
    // The sensitive words follow.
    QTRY_COMPARE(m_world->requests("aas", "keywords", "queryList").size(), 1);
    // Asked only after the keywords request went out, so a notice from any step up to there would
    // be in the list.
    QCOMPARE(notices.texts(), QStringList());
}

void tst_AnswerCourseList::failedReplyChangesNothing_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("notice");
    // An empty object stands for a request that got no answer; a refusal brings its own text,
    // which is shown as it is.
    QTest::newRow("no answer") << QJsonObject() << "网络异常，请求失败！";
    QTest::newRow("refused") << FakePlatform::errorReply("没有权限") << "没有权限";
}

void tst_AnswerCourseList::failedReplyChangesNothing()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, notice);
    NoticeRecorder notices;
    // The row count is optional and left out here; the return value alone tells that nothing was
    // taken.
    QVERIFY(!AnswerCourseList::apply(reply));
    QCOMPARE(notices.texts(), QStringList{notice});
    DataCenter *data = DataCenter::instance();
    QVERIFY(data->courseIdList().isEmpty());
    QCOMPARE(data->teachingCourseIds(), QList<int>{-3});
    QCOMPARE(data->assistCourseIds(), QList<int>{-4});
}

KUVO_TEST_MAIN(tst_AnswerCourseList)
#include "tst_AnswerCourseList.moc"
