/*
 * Drives the user card through its buttons and labels against a fake platform and checks what it
 * shows, what it sends and how it closes. Before each test a new platform is started and the
 * shared data centre is filled from its seed; afterwards the course and the friends are taken out
 * again. Most tests then follow one path: open the card for a user and a course, wait until its
 * first queries are answered, click, and compare the recorded notices, the logged requests and the
 * card's result. Modal steps are prepared before exec(), which blocks until the card closes.
 */
#include "clouddisk/DialogCloudDisk.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "social/DialogFriend.h"

#include "AccountPlatform.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "SocialTestKit.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

// Lets QTest carry a FakeReply in a data column, as applicationBranches_data does.
Q_DECLARE_METATYPE(FakeReply)

// The user card of the teacher 1001 against the simulator's seed. The cache holds the
// friend 1002, the stranger 1004 and course 2001, taught by 1001, with the student 1002,
// the assistant 1003 and 1006, who was moved in (role none).
class tst_DialogFriend : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsByFriendshipAndCourseRole_data();
    void buttonsByFriendshipAndCourseRole();
    void detailsAskedOnlyWhenMissingCountAlways_data();
    void detailsAskedOnlyWhenMissingCountAlways();
    void phoneIsMaskedOnACopy();
    void applicationBranches_data();
    void applicationBranches();
    void cancelledApplicationSendsNothing();
    void closeAndAnswerResults_data();
    void closeAndAnswerResults();
    void moveOutRemovesAndCloses();
    void loginElsewhereClosesCardAndPicker();

private:
    void cacheUser(int uiId);
    // Waits for the card's queries of the data centre: their answers reach every open
    // card, so none may be left for the next test.
    static void settle(DialogFriend &card);
    QList<FakeRequest> requests(const QString &method) const;

    // Replaced before each test, so requests() sees only what the current test has sent.
    std::unique_ptr<AccountPlatform> m_world;
};

// Takes the name and phone from the platform's seed, so m_world must exist before this is called.
void tst_DialogFriend::cacheUser(int uiId)
{
    const QJsonObject user = m_world->data().user(uiId);
    DataCenter::instance()->setUserInfo(uiId, user.value("nickName").toString(), "/image/default.png",
                                        user.value("phone").toString());
}

void tst_DialogFriend::init()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
    g_nUserId = 1001;
    DataCenter *data = DataCenter::instance();
    for (int uiId : {1001, 1002, 1003, 1004, 1006})
        cacheUser(uiId);
    // Friends live in the shared data centre, not in m_world, so the list is emptied before 1002
    // becomes its only entry. The loop above must have cached 1002, whose entry is read next.
    DataCenter::clearFriends();
    const UserInfo *friendInfo = data->userInfo(1002);
    data->addFriend(1002, friendInfo->nickName, friendInfo->headImg, friendInfo->phone);
    data->addCourse(2001, QStringLiteral("初二数学提高班"), QString(), 1001, QStringLiteral("王老师"));
    data->setCourseMembers(2001, {{1001, CourseRole::Teacher}, {1002, CourseRole::Student},
                                  {1003, CourseRole::Assistant}, {1006, CourseRole::None}});
}

void tst_DialogFriend::cleanup()
{
    DataCenter::instance()->removeCourse(2001);
    DataCenter::clearFriends();
    m_world.reset();
}

// Two signs show that the answers are in: the grant button is enabled once the cloud count has
// arrived, and the sex label has text once the details are there.
void tst_DialogFriend::settle(DialogFriend &card)
{
    QTRY_VERIFY(card.findChild<QPushButton *>("pushButtonGrant")->isEnabled());
    QTRY_VERIFY(!card.findChild<QLabel *>("LabelSex")->text().isEmpty());
}

// Matches by method name alone, whatever service the request went to. Callers that take first()
// need at least one match, so they first wait for an effect of the request.
QList<FakeRequest> tst_DialogFriend::requests(const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_world->platform.requests()) {
        if (request.method == method)
            matching << request;
    }
    return matching;
}

void tst_DialogFriend::buttonsByFriendshipAndCourseRole_data()
{
    QTest::addColumn<int>("me");
    QTest::addColumn<int>("viewed");
    // -1 opens the card outside any course; 2002 is an id that init() never caches.
    QTest::addColumn<int>("ciId");
    QTest::addColumn<QStringList>("shown");
    const QStringList friendOnly{"PButtonAnswer"};
    QTest::newRow("friend, no course") << 1001 << 1002 << -1 << friendOnly;
    QTest::newRow("stranger, no course") << 1001 << 1004 << -1 << QStringList{"PButtonAddFriend"};
    QTest::newRow("teacher, moved-in member") << 1001 << 1006 << 2001 << QStringList{"PButtonMoveOut", "PButtonAddFriend"};
    // 1004 is not in course 2001 at all, yet gets the same buttons as 1006, who is in it with role
    // none. For a student or an assistant the move-out button stays hidden.
    QTest::newRow("teacher, no member") << 1001 << 1004 << 2001 << QStringList{"PButtonMoveOut", "PButtonAddFriend"};
    QTest::newRow("teacher, student") << 1001 << 1002 << 2001 << friendOnly;
    QTest::newRow("teacher, assistant") << 1001 << 1003 << 2001 << QStringList{"PButtonAddFriend"};
    // An assistant may move a member out as the teacher may; the student in the next row may not.
    QTest::newRow("assistant, moved-in member") << 1003 << 1006 << 2001 << QStringList{"PButtonMoveOut", "PButtonAddFriend"};
    QTest::newRow("student, moved-in member") << 1002 << 1006 << 2001 << QStringList{"PButtonAddFriend"};
    QTest::newRow("teacher, course not cached") << 1001 << 1006 << 2002 << QStringList{"PButtonAddFriend"};
}

void tst_DialogFriend::buttonsByFriendshipAndCourseRole()
{
    QFETCH(int, me);
    QFETCH(int, viewed);
    QFETCH(int, ciId);
    QFETCH(QStringList, shown);
    // Overrides the user that init() logged in; the next init() sets it back to 1001.
    g_nUserId = me;
    DialogFriend card;
    card.setUserInfo(viewed, ciId);
    settle(card);
    QStringList visible;
    for (const char *name : {"PButtonMoveOut", "PButtonAddFriend", "PButtonAnswer"}) {
        // The card is never shown here, so isVisible() would be false for each button.
        // isVisibleTo() tells whether the button would appear with the card. The order of the
        // names must match the order in the expected lists.
        if (card.findChild<QPushButton *>(name)->isVisibleTo(&card))
            visible << name;
    }
    QCOMPARE(visible, shown);
}

void tst_DialogFriend::detailsAskedOnlyWhenMissingCountAlways_data()
{
    QTest::addColumn<bool>("detailsCached");
    QTest::newRow("details missing") << false;
    QTest::newRow("details cached") << true;
}

void tst_DialogFriend::detailsAskedOnlyWhenMissingCountAlways()
{
    QFETCH(bool, detailsCached);
    UserInfo *user = DataCenter::instance()->userInfo(1002);
    // Fills the shared entry as if the details had been loaded before. The values equal what the
    // other row must receive from the platform, so both rows can share the label checks.
    if (detailsCached) {
        user->detailLoaded = true;
        user->sex = 1;
        user->birthday = "2012-09-10";
        user->age = 14;
        user->area = "上海";
        user->city = "上海";
    }
    user->cloudNum = 99;   // an old count: the card asks again
    DialogFriend card;
    card.setUserInfo(1002, -1);
    auto *grant = card.findChild<QPushButton *>("pushButtonGrant");
    // The stale 99 must not make the button usable: it stays disabled until the new count is in.
    QVERIFY(!grant->isEnabled());
    QTRY_VERIFY(grant->isEnabled());
    QCOMPARE(grant->text(), QString("0"));   // the student lists nothing for sale
    QTRY_COMPARE(card.findChild<QLabel *>("LabelSex")->text(), QString("男"));
    QCOMPARE(card.findChild<QLabel *>("LabelRegion")->text(), QString("上海 上海"));
    QCOMPARE(card.findChild<QLabel *>("LabelAge")->text(), QString("14"));
    // Cached details save this query, while the cloud count is asked for once in both rows.
    QCOMPARE(requests("getUserInfoById").size(), detailsCached ? 0 : 1);
    QCOMPARE(requests("queryCloudNum").size(), 1);
}

// The label keeps the first three and the last four digits, so 13800000004 is shown as
// 138****0004. The cached entry must keep the full number, because other code reads the same
// object.
void tst_DialogFriend::phoneIsMaskedOnACopy()
{
    DialogFriend card;
    card.setUserInfo(1004, -1);
    settle(card);
    QCOMPARE(card.findChild<QLabel *>("LabelMobileNumber")->text(), QString("138****0004"));
    QCOMPARE(DataCenter::instance()->userInfo(1004)->phone, QString("13800000004"));
}

void tst_DialogFriend::applicationBranches_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // The code that finished() reports. Only a sent application closes the card, with 1; after a
    // refusal or a failed request it stays open.
    QTest::addColumn<int>("result");   // -1: still open
    QTest::newRow("sent") << FakeReply::json(FakePlatform::okReply(QJsonObject{{"sucMsg", ""}})) << "发送申请成功！" << 1;
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("对方拒绝添加好友")) << "对方拒绝添加好友" << -1;
    QTest::newRow("no answer") << FakeReply::status(502) << "网络异常，发送好友申请失败！" << -1;
}

void tst_DialogFriend::applicationBranches()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    QFETCH(int, result);
    // The reply must be in place before the click that sends the application.
    m_world->platform.script("aas", "user", "saveOrUpdateApply", reply);
    DialogFriend card;
    card.setUserInfo(1004, -1);
    settle(card);
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    int finished = -1;
    connect(&card, &QDialog::finished, [&finished](int code) { finished = code; });
    card.show();
    QTest::mouseClick(card.findChild<QPushButton *>("PButtonAddFriend"), Qt::LeftButton);
    // The answer comes through the event loop, so the last notice is awaited. The first notice is
    // the question that came before the request.
    QTRY_COMPARE(notices.last(), notice);
    QCOMPARE(notices.texts().first(), QString("确认添加此用户为好友吗?"));
    // In the rows that expect -1 this holds at once, as finished starts at -1; in the "sent" row
    // it waits for the card to close.
    QTRY_COMPARE(finished, result);
    // The card's result() is a text and separate from the dialog code: it stays empty here even
    // when the card closes with 1.
    QCOMPARE(card.result(), QString());
    const QJsonObject sent = requests("saveOrUpdateApply").first().params;
    // Ids travel as strings: applyUiId is the logged-in user, safUiId the one on the card.
    QCOMPARE(sent.value("applyUiId").toString(), QString("1001"));
    QCOMPARE(sent.value("safUiId").toString(), QString("1004"));
    QCOMPARE(sent.value("applyStatus").toString(), QString("1"));
    QCOMPARE(sent.value("flag").toString(), QString("1"));
}

void tst_DialogFriend::cancelledApplicationSendsNothing()
{
    DialogFriend card;
    card.setUserInfo(1004, -1);
    settle(card);
    NoticeRecorder notices;   // rejects the question
    QTest::mouseClick(card.findChild<QPushButton *>("PButtonAddFriend"), Qt::LeftButton);
    QCOMPARE(notices.texts(), QStringList{"确认添加此用户为好友吗?"});
    // Leaves time for a request to reach the platform; checking at once could pass although one
    // was on its way.
    QTest::qWait(50);
    QVERIFY(requests("saveOrUpdateApply").isEmpty());
}

void tst_DialogFriend::closeAndAnswerResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::newRow("×") << "PButtonClose" << "";
    QTest::newRow("互动答疑") << "PButtonAnswer" << "answer";
}

void tst_DialogFriend::closeAndAnswerResults()
{
    QFETCH(QString, button);
    QFETCH(QString, result);
    DialogFriend card;
    card.setUserInfo(1002, -1);
    settle(card);
    // Arranged before exec(), which does not return until the button has been clicked.
    ModalCloser::clickButton(button);
    // Both buttons close the card with code 1, so only the text result tells a caller that
    // "answer" was chosen.
    QCOMPARE(card.exec(), 1);
    QCOMPARE(card.result(), result);
}

void tst_DialogFriend::moveOutRemovesAndCloses()
{
    DialogFriend card;
    card.setUserInfo(1006, 2001);
    settle(card);
    // The spy must be connected before exec(), or a removal reported while the card is still open
    // would be missed.
    QSignalSpy removed(DataCenter::instance(), &DataCenter::signal_courseMember_removed);
    ModalCloser::clickButton("PButtonMoveOut");
    QCOMPARE(card.exec(), 0);
    // The card may close before the removal is reported, so the signal is awaited. Only then are
    // the request and the cached membership looked at.
    QTRY_COMPARE(removed.size(), 1);
    const QJsonObject sent = requests("batchRemoveUser").first().params;
    QCOMPARE(sent.value("uflIds").toString(), QString("1006"));
    QCOMPARE(sent.value("flag").toString(), QString("1"));
    QCOMPARE(sent.value("tiId").toString(), QString("1001"));
    QVERIFY(!DataCenter::instance()->isCourseMember(1006, 2001));
}

void tst_DialogFriend::loginElsewhereClosesCardAndPicker()
{
    DialogFriend card;
    // The card shows the logged-in user, and its grant button is what opens the cloud disk picker
    // here.
    card.setUserInfo(1001, -1);
    settle(card);
    bool isPickerSeen = false;
    // The outer watcher runs inside the card's exec(). It sets up the watcher for the picker first
    // and only then has the button clicked, since the picker's own exec() blocks the click.
    SocialTestKit::whenModalOf<DialogFriend>([&isPickerSeen](DialogFriend *shown) {
        SocialTestKit::whenModalOf<DialogCloudDisk>([&isPickerSeen, shown](DialogCloudDisk *) {
            isPickerSeen = true;
            // The login notice goes to the card while the picker is still open above it, so the
            // card has to bring both down.
            shown->slot_SelfLogin();
        });
        // Deferred to the next turn of the event loop, so that this callback has returned before
        // the picker starts its nested loop.
        QTimer::singleShot(0, shown->findChild<QPushButton *>("pushButtonGrant"), &QPushButton::click);
    });
    // The card's exec() returns only once the picker's has: both closed.
    QCOMPARE(card.exec(), 0);
    // Without this check the test would also pass if the card closed with 0 and the picker had
    // never opened.
    QVERIFY(isPickerSeen);
}

KUVO_TEST_MAIN(tst_DialogFriend)
#include "tst_DialogFriend.moc"
