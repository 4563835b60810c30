/*
 * Tests the process-wide cache of users, friends, courses, course members, pictures and keywords
 * in three ways: by direct calls, by handing made-up replies to its reply slots, and by real
 * requests to a fake platform inside the test process. initTestCase() has to run first, because it
 * starts that platform, publishes its address and connects the recorders that fill m_signals.
 * Tests that check signals clear the list, act, and then compare it in order of emission. Entries
 * outlive the test that made them, so some tests depend on what earlier ones left or removed.
 */
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include "FakePlatform/FakePlatform.h"
#include "SimCloudDisk.h"
#include "SimCourseMembers.h"
#include "SimDataSet.h"
#include "SimKeywords.h"
#include "SimUserInfo.h"

#include "ModalCloser.h"
#include "TestMain.h"


// Test data columns store their values through Qt's meta-type system, so both types must be
// declared before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(CourseRole)

// DataCenter is one object for the whole process, so every test works on ids of its
// own and sets up the entries it reads. Requests go to the fake platform with the
// simulator's services and seed: 1001 teaches course 2001, where 1002 is a student and
// 1003 an assistant; 1001 is friends with both.
class tst_DataCenter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void userEntryIsReplacedWhole();
    void friendsKeepOneIdAndTheLatestTexts();
    void coursesKeepTheirFirstEntry();
    void lookupsOfUnknownIdsMakeNothing();
    void membersFindTheirCourse_data();
    void membersFindTheirCourse();
    void rolesFromJoinTypes_data();
    void rolesFromJoinTypes();
    void picturesAreCachedByUrl();
    void keywordsCheckAndFilter_data();
    void keywordsCheckAndFilter();
    void failedKeywordReplyKeepsTheWords_data();
    void failedKeywordReplyKeepsTheWords();
    void queriesReportTheirReply_data();
    void queriesReportTheirReply();
    void keywordsComeFromThePlatform();
    void memberChangeUpdatesCourse_data();
    void memberChangeUpdatesCourse();
    void failedMemberChangeIsReportedOnly();
    void memberChangeOfUncachedCourseIsIgnored();
    void friendDeletion();
    void failedFriendDeletionChangesNothing();

private:
    void expectLastRequest(const QString &pathWord, const QString &service,
                           const QString &method, const QJsonObject &params);
    static void deliverReply(const char *slot, const QJsonObject &reply);

    DataCenter *m_center = nullptr;
    // The seed is declared ahead of the services built from it, and the platform ahead of the
    // services installed on it. Members are destroyed in reverse order, so seed and platform both
    // outlast the services.
    SimDataSet m_seed;
    FakePlatform m_platform;
    std::unique_ptr<SimUserInfo> m_userInfo;
    std::unique_ptr<SimKeywords> m_keywords;
    std::unique_ptr<SimCourseMembers> m_courseMembers;
    std::unique_ptr<SimCloudDisk> m_cloudDisk;
    // Recorded signals as "name(id)" in order of emission, for example "removed(2001)". Setup
    // steps may add entries too, so a test clears the list just before the step it checks.
    QStringList m_signals;
};

void tst_DataCenter::initTestCase()
{
    QString error;
    // The seed path hangs on the environment variable KUVO_SOURCE_DIR. When it is unset the path
    // starts at "/tools", so a load error here may just mean a missing variable.
    QVERIFY2(m_seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR")
                             + "/tools/platform-sim/seed.json", &error),
             qPrintable(error));
    m_userInfo = std::make_unique<SimUserInfo>(m_seed);
    m_userInfo->install(m_platform);
    m_keywords = std::make_unique<SimKeywords>(m_seed);
    m_keywords->install(m_platform);
    m_courseMembers = std::make_unique<SimCourseMembers>(m_seed);
    m_courseMembers->install(m_platform);
    m_cloudDisk = std::make_unique<SimCloudDisk>(m_seed);
    m_cloudDisk->install(m_platform);
    // The platform gets the same key words the client signs with, which lets expectLastRequest()
    // ask whether a request's sign is valid.
    m_platform.setSignKeyWords(PlatformApi::signKeyWords());
    QVERIFY(m_platform.listen());
    // The address is read after listen() has succeeded. Calls that take no address of their own,
    // such as queryKeywords(), depend on this global to reach the fake platform.
    g_strServerIp = m_platform.hostAndPort();

    m_center = DataCenter::instance();
    QCOMPARE(DataCenter::instance(), m_center);
    // Builds one recorder per signal. The inner lambda copies the name, because the outer call has
    // long returned when the signal fires. It takes only the id; Qt drops further signal
    // arguments.
    const auto record = [this](const QString &name) {
        return [this, name](int id) { m_signals << QString("%1(%2)").arg(name).arg(id); };
    };
    connect(m_center, &DataCenter::signal_courseMember_changed, this, record("changed"));
    connect(m_center, &DataCenter::signal_courseMembers_loaded, this, record("loaded"));
    connect(m_center, &DataCenter::signal_courseMember_added, this, record("added"));
    connect(m_center, &DataCenter::signal_courseMember_removed, this, record("removed"));
    connect(m_center, &DataCenter::signal_remove_from_course, this, record("removeFromCourse"));
    connect(m_center, &DataCenter::signal_friend_removed, this, record("friendRemoved"));
}

// Compares the newest request with the expected address, method and parameters. The parameters are
// compared as a whole object, so an extra or missing one fails, as does a number where a string is
// expected. The sign is checked by the platform and then removed, which spares callers from
// computing it. A failed check returns from this helper only; the calling test goes on.
void tst_DataCenter::expectLastRequest(const QString &pathWord, const QString &service,
                                       const QString &method, const QJsonObject &params)
{
    QVERIFY(!m_platform.requests().isEmpty());
    const FakeRequest request = m_platform.requests().constLast();
    QCOMPARE(request.pathWord, pathWord);
    QCOMPARE(request.service, service);
    QCOMPARE(request.method, method);
    QVERIFY(request.isSignValid);
    QJsonObject sent = request.params;
    sent.remove("sign");
    QCOMPARE(sent, params);
}

// Hands a reply straight to a reply slot, found by its name without a signature. The direct
// connection runs the slot before this returns, so callers can check the result at once. A
// misspelled slot name compiles, but makes invokeMethod() return false and the check fail.
void tst_DataCenter::deliverReply(const char *slot, const QJsonObject &reply)
{
    QVERIFY(QMetaObject::invokeMethod(DataCenter::instance(), slot, Qt::DirectConnection,
                                      Q_ARG(QJsonObject, reply)));
}

void tst_DataCenter::userEntryIsReplacedWhole()
{
    m_center->setUserInfo(101, "甲", "/a.png", "13000000001");
    UserInfo *user = m_center->userInfo(101);
    QVERIFY(user);
    // These fields are moved off their defaults so that the second setUserInfo() has something to
    // reset. The entry keeps its address, so the pointer taken above shows the new texts, and
    // cloudNum falls back to -1, the value for a count not yet known.
    user->detailLoaded = true;
    user->city = "上海";
    user->cloudNum = 5;

    m_center->setUserInfo(101, "乙", "/b.png", "13000000002");
    QCOMPARE(m_center->userInfo(101), user);
    QCOMPARE(user->nickName, QString("乙"));
    QCOMPARE(user->headImg, QString("/b.png"));
    QVERIFY(!user->detailLoaded);
    QCOMPARE(user->city, QString());
    QCOMPARE(user->cloudNum, -1);
}

void tst_DataCenter::friendsKeepOneIdAndTheLatestTexts()
{
    m_center->addFriend(111, "旧名", "", "");
    m_center->addFriend(112, "二", "", "");
    m_center->addFriend(111, "新名", "", "");
    QCOMPARE(m_center->friendIds().count(111), 1);
    QCOMPARE(m_center->userName(111), QString("新名"));
    QVERIFY(m_center->isFriend(112));

    // Clearing friends empties the id list but not the user entries: 111 is no longer a friend,
    // yet its latest name can still be looked up.
    DataCenter::clearFriends();
    QVERIFY(m_center->friendIds().isEmpty());
    QVERIFY(!m_center->isFriend(111));
    QCOMPARE(m_center->userName(111), QString("新名"));
}

void tst_DataCenter::coursesKeepTheirFirstEntry()
{
    m_center->addCourse(121, "语文", "/p.png", 1, "张老师");
    m_center->setCourseMembers(121, {{7, CourseRole::Student}});
    const int listed = m_center->courseIdList().size();
    // Adding a cached id again changes neither the texts nor the list of ids. New texts go through
    // updateCourse(), which leaves the loaded members and their roles in place.
    m_center->addCourse(121, "数学", "/q.png", 2, "李老师");
    QCOMPARE(m_center->courseName(121), QString("语文"));
    QCOMPARE(m_center->courseIdList().size(), listed);

    QVERIFY(m_center->updateCourse(121, "语文提高", "/r.png", 3, "王老师"));
    QCOMPARE(m_center->courseEntry(121)->tiId, 3);
    QVERIFY(m_center->courseEntry(121)->membersLoaded);
    QCOMPARE(m_center->memberRole(121, 7), CourseRole::Student);
    QVERIFY(m_center->isCourseMember(7, 121));

    // courseIdList() gives access to the list itself, so this append really puts 121 in twice.
    // removeCourse() drops the entry but just one of the two ids, and the other stays listed for
    // the tests that follow.
    m_center->courseIdList().append(121);
    m_center->removeCourse(121);
    QCOMPARE(m_center->courseIdList().count(121), 1);
    QVERIFY(!m_center->courseEntry(121));
}

void tst_DataCenter::lookupsOfUnknownIdsMakeNothing()
{
    QVERIFY(!m_center->updateCourse(131, "x", "", 1, ""));
    // Members of an unknown course make no entry and cannot be seen through any lookup below. They
    // are held back for a later addCourse(), as membersFindTheirCourse() shows.
    m_center->setCourseMembers(131, {{7, CourseRole::Student}});
    QVERIFY(!m_center->courseEntry(131));
    QCOMPARE(m_center->memberRole(131, 7), CourseRole::None);
    QVERIFY(!m_center->isCourseMember(7, 131));
    QVERIFY(m_center->courseMembers(131).isEmpty());
    QCOMPARE(m_center->courseName(131), QString());
    QCOMPARE(m_center->userName(131), QString());
    QVERIFY(!m_center->userInfo(131));
}

void tst_DataCenter::membersFindTheirCourse_data()
{
    QTest::addColumn<int>("ciId");
    QTest::addColumn<QStringList>("steps");    // course, members, other members, remove
    QTest::addColumn<int>("memberCount");      // -1: never loaded
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("members after the course") << 141 << QStringList{"course", "members"} << 2
                                              << QStringList{"loaded(141)"};
    QTest::newRow("members before the course") << 142 << QStringList{"members", "course"} << 2
                                               << QStringList{"loaded(142)"};
    // The second list replaces the first, leaving one member, and the signal is still reported
    // once, when the waiting members meet the course.
    QTest::newRow("a later list is no first load") << 143 << QStringList{"members", "course", "other members"}
                                                   << 1 << QStringList{"loaded(143)"};
    // removeCourse() also discards members that are still waiting. The course added afterwards
    // therefore starts with none loaded and nothing is reported.
    QTest::newRow("a course removed before it came") << 144 << QStringList{"members", "remove", "course"} << -1
                                                     << QStringList();
    // An id of -1 stands for a reply that names no course. Its members are not kept, so even a
    // course added under -1 does not receive them.
    QTest::newRow("a reply without rows names no course") << -1 << QStringList{"members", "course"} << -1
                                                          << QStringList();
}

// The members of a course may arrive before the course list that caches it: the course
// takes them when it comes, and whoever shows them hears of it once.
void tst_DataCenter::membersFindTheirCourse()
{
    QFETCH(int, ciId);
    QFETCH(QStringList, steps);
    QFETCH(int, memberCount);
    QFETCH(QStringList, reported);
    m_signals.clear();
    for (const QString &step : steps) {
        if (step == "course")
            m_center->addCourse(ciId, "物理", "/p.png", 1001, "王老师");
        else if (step == "members")
            m_center->setCourseMembers(ciId, {{1001, CourseRole::Teacher}, {1002, CourseRole::Student}});
        else if (step == "other members")
            m_center->setCourseMembers(ciId, {{1001, CourseRole::Teacher}});
        else
            m_center->removeCourse(ciId);
    }
    const CourseEntry *entry = m_center->courseEntry(ciId);
    QVERIFY(entry);
    QCOMPARE(entry->ciName, QString("物理"));
    // A memberCount of -1 means membersLoaded stays false, and qMax() turns it into the size 0.
    // This keeps "never loaded" apart from "loaded but empty".
    QCOMPARE(entry->membersLoaded, memberCount >= 0);
    QCOMPARE(entry->members.size(), qMax(memberCount, 0));
    QCOMPARE(m_center->memberRole(ciId, 1001), memberCount > 0 ? CourseRole::Teacher : CourseRole::None);
    QCOMPARE(m_signals, reported);
    // The removal matters beyond this test: memberChangeOfUncachedCourseIsIgnored() uses id 141
    // and expects it to have no entry.
    m_center->removeCourse(ciId);
}

void tst_DataCenter::rolesFromJoinTypes_data()
{
    QTest::addColumn<int>("joinType");
    QTest::addColumn<CourseRole>("role");
    QTest::newRow("1 student") << 1 << CourseRole::Student;
    QTest::newRow("3 teacher") << 3 << CourseRole::Teacher;
    QTest::newRow("4 assistant") << 4 << CourseRole::Assistant;
    // Join types without a role of their own give None, so a caller gets a defined value for them.
    QTest::newRow("5 none") << 5 << CourseRole::None;
    QTest::newRow("0 none") << 0 << CourseRole::None;
}

void tst_DataCenter::rolesFromJoinTypes()
{
    QFETCH(int, joinType);
    QFETCH(CourseRole, role);
    QCOMPARE(DataCenter::roleFromJoinType(joinType), role);
}

void tst_DataCenter::picturesAreCachedByUrl()
{
    QPixmap red(4, 4);
    red.fill(Qt::red);
    QVERIFY(!m_center->hasImage("http://h/a.png"));
    // An address that was never cached gives a null pixmap, and asking for it does not create an
    // entry that hasImage() would report afterwards.
    QVERIFY(m_center->image("http://h/a.png").isNull());
    m_center->cacheImage("http://h/a.png", red);
    QVERIFY(m_center->hasImage("http://h/a.png"));
    QCOMPARE(m_center->image("http://h/a.png").toImage(), red.toImage());
}

// Builds a successful keyword reply with one row per word. An empty list still gives a successful
// reply, with an empty rows array, which differs from the failed replies used in
// failedKeywordReplyKeepsTheWords().
static QJsonObject keywordReply(const QStringList &words)
{
    QJsonArray rows;
    for (const QString &word : words)
        rows.append(QJsonObject{{"skContent", word}});
    return FakePlatform::okReply(QJsonObject{{"rows", rows}});
}

void tst_DataCenter::keywordsCheckAndFilter_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("filtered");
    // Both words match at index 1. Taking "ab" first would give "x**cx", so the longer word has to
    // be tried first whatever the order of the list.
    QTest::newRow("longer word wins either order") << QStringList{"ab", "abc"} << "xabcx"
                                                   << false << "x***x";
    QTest::newRow("longer word wins, listed first") << QStringList{"abc", "ab"} << "xabcxab"
                                                    << false << "x***x**";
    QTest::newRow("case-sensitive") << QStringList{"ab"} << "AB" << true << "AB";
    QTest::newRow("empty text") << QStringList{"ab"} << QString() << true << QString();
    // An empty word would match at every position of a text, so it must be left out or "hello"
    // would not pass.
    QTest::newRow("empty word ignored") << QStringList{"", "ab"} << "hello" << true << "hello";
    QTest::newRow("no words") << QStringList() << "赌博" << true << "赌博";
    QTest::newRow("chinese, every occurrence") << QStringList{"敏感"} << "这是敏感词敏感"
                                               << false << "这是**词**";
    // After the match at index 0 the search goes on at index 2, where a single "a" is left and no
    // longer matches.
    QTest::newRow("occurrences do not overlap") << QStringList{"aa"} << "aaa" << false << "**a";
    // This character lies outside the basic plane and takes two QChar units in a QString, so one
    // visible character becomes two stars.
    QTest::newRow("star per utf-16 unit") << QStringList{"\U0001F600"} << "a\U0001F600"
                                          << false << "a**";
}

void tst_DataCenter::keywordsCheckAndFilter()
{
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(QString, filtered);
    deliverReply("slot_getKeywordsInfo_reply_finished", keywordReply(words));
    QCOMPARE(m_center->checkKeywords(text), passes);
    QCOMPARE(m_center->filterKeywords(text), filtered);
}

void tst_DataCenter::failedKeywordReplyKeepsTheWords_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no reply") << QJsonObject();
    QTest::newRow("platform message") << FakePlatform::errorReply("系统繁忙");
}

void tst_DataCenter::failedKeywordReplyKeepsTheWords()
{
    QFETCH(QJsonObject, reply);
    deliverReply("slot_getKeywordsInfo_reply_finished", keywordReply({"坏"}));
    // The failed reply comes after a good one, so the check below shows that the earlier word is
    // still in force. checkKeywords() returns false when a word is found.
    deliverReply("slot_getKeywordsInfo_reply_finished", reply);
    QVERIFY(!m_center->checkKeywords("坏人"));
}

void tst_DataCenter::queriesReportTheirReply_data()
{
    QTest::addColumn<bool>("isCloudCount");
    QTest::addColumn<int>("uiId");
    QTest::addColumn<bool>("isCached");
    QTest::addColumn<FakeReply>("scripted");   // empty body: the simulator answers
    QTest::addColumn<QString>("errMsg");       // empty: success
    const FakeReply simulator = FakeReply::raw(QByteArray());
    const FakeReply refused = FakeReply::json(FakePlatform::errorReply("用户不存在"));
    // Runs the same four situations for both queries, which gives eight rows. The cached user
    // differs because the cloud count needs someone with resources, while the details are checked
    // against the student's data.
    for (const bool isCloudCount : {false, true}) {
        const char *kind = isCloudCount ? "cloud count: " : "details: ";
        // The teacher has resources for sale.
        QTest::newRow(QByteArray(kind) + "cached user")
            << isCloudCount << (isCloudCount ? 1001 : 1002) << true << simulator << QString();
        // User 1003 must have no entry when this row runs. friendDeletion() gives 1003 a name
        // later on, so it has to stay declared after this test, since Qt Test runs the slots in
        // order of declaration.
        QTest::newRow(QByteArray(kind) + "user not cached")
            << isCloudCount << 1003 << false << simulator << QString();
        QTest::newRow(QByteArray(kind) + "platform message")
            << isCloudCount << 1002 << true << refused << "用户不存在";
        QTest::newRow(QByteArray(kind) + "server failure")
            << isCloudCount << 1002 << true << FakeReply::status(500)
            << "网络异常，请求失败！";
    }
}

void tst_DataCenter::queriesReportTheirReply()
{
    QFETCH(bool, isCloudCount);
    QFETCH(int, uiId);
    QFETCH(bool, isCached);
    QFETCH(FakeReply, scripted);
    QFETCH(QString, errMsg);
    const QString service = isCloudCount ? "fileResource" : "user";
    const QString method = isCloudCount ? "queryCloudNum" : "getUserInfoById";
    const QString pathWord = isCloudCount ? "fms" : "aas";
    // An empty body with status 200 marks a row that the simulator answers itself. The status is
    // tested too, so that a 500 reply is scripted even if it has no body.
    if (!scripted.body.isEmpty() || scripted.httpStatus != 200)
        m_platform.script(pathWord, service, method, scripted);
    // Seeding replaces the whole entry, so details and count left by an earlier row go back to
    // unloaded and -1.
    if (isCached)
        m_center->setUserInfo(uiId, "seeded", "", "");
    // Both signals have the same signature, which the conditional expression needs to form one
    // pointer type. The spy exists before the query is sent, so it cannot miss the answer.
    QSignalSpy finished(m_center, isCloudCount ? &DataCenter::signal_queryGrantNumber_finished
                                               : &DataCenter::signal_queryDetailUserInfo_finished);

    if (isCloudCount)
        m_center->queryCloudNum(uiId, m_platform.hostAndPort());
    else
        m_center->queryUserInfo(uiId, m_platform.hostAndPort());
    QVERIFY(finished.wait());

    QCOMPARE(finished.first().at(0).toBool(), errMsg.isEmpty());
    QCOMPARE(finished.first().at(1).toString(), errMsg);
    QJsonObject params{{"uiId", QString::number(uiId)}};
    if (isCloudCount)
        params.insert("flag", "3");
    expectLastRequest(pathWord, service, method, params);
    const UserInfo *user = m_center->userInfo(uiId);
    // A reply for a user who is not cached still reports success, but makes no entry; there is
    // nothing more to check then.
    QCOMPARE(user != nullptr, isCached);
    if (!user)
        return;
    const bool isFilled = errMsg.isEmpty();
    if (isCloudCount) {
        // A failed query leaves the -1 that seeding put there, so an unknown count cannot be
        // mistaken for 0.
        QCOMPARE(user->cloudNum, isFilled ? (uiId == 1001 ? 6 : 0) : -1);
        return;
    }
    QCOMPARE(user->detailLoaded, isFilled);
    if (isFilled) {
        QCOMPARE(user->birthday, QString("2012-09-10"));
        QCOMPARE(user->city, QString("上海"));
        QCOMPARE(user->age, 14);
        QCOMPARE(user->sex, 1);
    }
}

void tst_DataCenter::keywordsComeFromThePlatform()
{
    // Starts from a reply without words, so that the hits below come from the words the platform
    // sends.
    deliverReply("slot_getKeywordsInfo_reply_finished", keywordReply({}));
    QSignalSpy received(&m_platform, &FakePlatform::requestReceived);
    m_center->queryKeywords();
    QVERIFY(received.wait());
    // requestReceived fires on the platform's side, before the client has handled the answer. The
    // check is therefore retried while events are processed, instead of being made once.
    QTRY_VERIFY(!m_center->checkKeywords("考试代考"));
    QCOMPARE(m_center->filterKeywords("游戏外挂"), QString("游戏**"));
    expectLastRequest("aas", "keywords", "queryList",
                      QJsonObject{{"flag", "2"}, {"skStatus", "1"}});
}

// The members that the change tests put into course 2001 beforehand; a refused change must leave
// exactly this list. The teacher is not in it.
static QList<CourseMember> seededMembers()
{
    return {{1002, CourseRole::Student}, {1003, CourseRole::Assistant}};
}

static QList<int> memberIds(const QList<CourseMember> &members)
{
    QList<int> ids;
    for (const CourseMember &member : members)
        ids << member.uiId;
    return ids;
}

void tst_DataCenter::memberChangeUpdatesCourse_data()
{
    QTest::addColumn<QString>("uflIds");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("loggedInUser");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QList<int>>("members");
    // Flag "1" takes members out. However many ids are sent, one removed signal and one changed
    // signal follow.
    QTest::newRow("take two out") << "1002,1003" << "1" << "" << 1001
                                  << QStringList{"removed(2001)", "changed(2001)"}
                                  << QList<int>{};
    // Here the logged-in user is among those taken out, which adds removeFromCourse between the
    // other two signals. In the row above the user is 1001, who is not in the list, so it does not
    // appear.
    QTest::newRow("take the user out")
        << "1003" << "1" << "" << 1003
        << QStringList{"removed(2001)", "removeFromCourse(2001)", "changed(2001)"}
        << QList<int>{1002};
    // Flag "2" appends the ids in the order sent, without merging: 1002 and 1003 followed by 1002
    // and 1004 gives four entries, with 1002 twice.
    QTest::newRow("put in, listed member again") << "1002,1004" << "2" << "1" << 1001
                                                 << QStringList{"added(2001)", "changed(2001)"}
                                                 << QList<int>{1002, 1003, 1002, 1004};
}

void tst_DataCenter::memberChangeUpdatesCourse()
{
    QFETCH(QString, uflIds);
    QFETCH(QString, flag);
    QFETCH(QString, type);
    QFETCH(int, loggedInUser);
    QFETCH(QStringList, emitted);
    QFETCH(QList<int>, members);
    g_nUserId = loggedInUser;
    m_center->addCourse(2001, "初二数学提高班", "", 1001, "王老师");
    // The course stays cached from row to row, so addCourse() has an effect only the first time,
    // and this call is what restores the starting members. It can report loaded(2001) itself,
    // which is why the list is cleared after it.
    m_center->setCourseMembers(2001, seededMembers());
    m_signals.clear();
    QSignalSpy changed(m_center, &DataCenter::signal_courseMember_changed);

    m_center->batchRemoveUser(2001, uflIds, 1001, type, flag);
    // The changed signal is the last one in each row, so once it arrives the others have been
    // recorded and the cache is up to date.
    QVERIFY(changed.wait());

    QCOMPARE(m_signals, emitted);
    QCOMPARE(memberIds(m_center->courseMembers(2001)), members);
    QJsonObject params{{"ciId", "2001"}, {"flag", flag}, {"tiId", "1001"}, {"uflIds", uflIds}};
    // The type goes out only when members are put in. Type "1" makes the new member 1004 a
    // student, in line with roleFromJoinType().
    if (flag == "2") {
        params.insert("type", type);
        QCOMPARE(m_center->memberRole(2001, 1004), CourseRole::Student);
    }
    expectLastRequest("rms", "courseJoinUser", "batchRemoveUser", params);
}

void tst_DataCenter::failedMemberChangeIsReportedOnly()
{
    m_center->addCourse(2001, "初二数学提高班", "", 1001, "王老师");
    m_center->setCourseMembers(2001, seededMembers());
    m_signals.clear();
    // The cache opens no box of its own: the window that shows its pages does.
    bool wasBoxShown = false;
    ModalCloser::whenShown([&wasBoxShown](QWidget *box) {
        wasBoxShown = true;
        box->close();
    });
    QSignalSpy failed(m_center, &DataCenter::signal_request_failed);

    // 1002 is a student of the course and may not change its members.
    m_center->batchRemoveUser(2001, "1003", 1002, "", "1");
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toString(), QString("您无权管理该课程的成员"));
    // An empty object stands for a request that got no answer. It is delivered synchronously, so
    // the second failure can be read without waiting, and it carries the general network message
    // instead of one from the platform.
    deliverReply("slot_batchRemoveUser_reply_finished", QJsonObject());
    QCOMPARE(failed.at(1).at(0).toString(), QString("网络异常，请求失败！"));
    QVERIFY(!wasBoxShown);
    QVERIFY(m_signals.isEmpty());
    QCOMPARE(memberIds(m_center->courseMembers(2001)), QList<int>({1002, 1003}));
}

void tst_DataCenter::memberChangeOfUncachedCourseIsIgnored()
{
    m_signals.clear();
    // The reply reports a successful change, but course 141 has no entry. It must neither emit a
    // signal nor create the course as a side effect.
    deliverReply("slot_batchRemoveUser_reply_finished",
                 FakePlatform::okReply(QJsonObject{
                     {"ciId", 141}, {"flag", 1}, {"uflIds", "7"}, {"type", 0}}));
    QVERIFY(m_signals.isEmpty());
    QVERIFY(!m_center->courseEntry(141));
}

void tst_DataCenter::friendDeletion()
{
    // batchDeleteFriend() takes just the friend's id; the user whose friend is deleted comes from
    // this global and is sent as uiId.
    g_nUserId = 1001;
    m_center->addFriend(1002, "李同学", "", "13800000002");
    m_center->addFriend(1003, "赵助教", "", "13800000003");
    m_signals.clear();
    QSignalSpy removed(m_center, &DataCenter::signal_friend_removed);

    m_center->batchDeleteFriend(1002);
    QVERIFY(removed.wait());

    QCOMPARE(m_signals, QStringList{"friendRemoved(1002)"});
    // Only the friendship ends: 1003 stays a friend, and the name of 1002 can still be looked up,
    // as after clearFriends().
    QVERIFY(!m_center->isFriend(1002));
    QVERIFY(m_center->isFriend(1003));
    QCOMPARE(m_center->userName(1002), QString("李同学"));
    expectLastRequest("aas", "user", "batchDeleteFriend",
                      QJsonObject{{"uflIds", "1002"}, {"uiId", "1001"}});
}

void tst_DataCenter::failedFriendDeletionChangesNothing()
{
    m_center->addFriend(151, "x", "", "");
    m_signals.clear();
    // Tries both kinds of failure, no answer and a refusal with a message. The friend may be
    // dropped only on success, so the id has to survive both.
    deliverReply("slot_batchDeleteFriend_reply_finished", QJsonObject());
    deliverReply("slot_batchDeleteFriend_reply_finished",
                 FakePlatform::errorReply("对方不是您的好友"));
    QVERIFY(m_signals.isEmpty());
    QVERIFY(m_center->isFriend(151));
}

KUVO_TEST_MAIN(tst_DataCenter)
#include "tst_DataCenter.moc"
