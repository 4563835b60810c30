/*
 * Checks how friends are moved into and out of a course, from the rows on offer to the request
 * sent and the rows afterwards. init fills two sides that have to agree: the simulator, which
 * answers the requests, and the process-wide DataCenter, which holds the friends and courses. The
 * tests read rows with rowIds, mark them with tick, press buttons with click and look at the
 * traffic through memberChanges. Replies arrive through the event loop, so results of a move are
 * awaited with QTRY_COMPARE before the rows are compared.
 */
#include "chat/WidgetSelectUser.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "social/DialogMoveInOut.h"

#include "AccountPlatform.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QPushButton>

// Moving the teacher 1001's friends into and out of the simulator's courses: 1001 teaches
// 2001 (student 1002, assistant 1003) and 2002 (no members) and assists none; the
// friends are 1002 to 1006.
class tst_DialogMoveInOut : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offersByMembershipAndRole_data();
    void offersByMembershipAndRole();
    void noCourseChosenMovesNothing();
    void nothingTickedSaysSo_data();
    void nothingTickedSaysSo();
    void moveInThenOut();
    void cancelledRemovalSendsNothing();
    void threeRemovalsEachSayItOnce();
    void selectAllStaysAfterRefresh();

private:
    // The layout and button names are the Qt object names of the dialog's children; findChild
    // gives null for a name that does not exist.
    static QList<int> rowIds(DialogMoveInOut &dialog, const char *layout);
    static void tick(DialogMoveInOut &dialog, const char *layout, const QList<int> &ids);
    static void click(DialogMoveInOut &dialog, const char *button);
    QList<FakeRequest> memberChanges() const;

    std::unique_ptr<AccountPlatform> m_world;
};

void tst_DialogMoveInOut::init()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
    g_nUserId = 1001;
    DataCenter *data = DataCenter::instance();
    DataCenter::clearFriends();
    // Names and phones are copied from the simulator's own users, so both sides describe the same
    // five friends.
    for (int uiId : {1002, 1003, 1004, 1005, 1006}) {
        const QJsonObject user = m_world->data().user(uiId);
        data->addFriend(uiId, user.value("nickName").toString(), "/image/default.png", user.value("phone").toString());
    }
    data->addCourse(2001, QStringLiteral("初二数学提高班"), QString(), 1001, QStringLiteral("王老师"));
    // Written by hand to match the simulator's members of 2001; a difference would make the rows
    // on offer disagree with the platform.
    data->setCourseMembers(2001, {{1001, CourseRole::Teacher}, {1002, CourseRole::Student}, {1003, CourseRole::Assistant}});
    data->addCourse(2002, QStringLiteral("几何入门"), QString(), 1001, QStringLiteral("王老师"));
    data->setCourseMembers(2002, {{1001, CourseRole::Teacher}});
    // Being known to DataCenter is not enough for a course to be used: noCourseChosenMovesNothing
    // empties this list, leaves the courses in place and expects no move.
    data->setTeachingCourseIds({2001, 2002});
    data->setAssistCourseIds({});
}

void tst_DialogMoveInOut::cleanup()
{
    // DataCenter outlives the test, so courses, course ids and friends are taken out again, or the
    // next test would start with them.
    DataCenter *data = DataCenter::instance();
    data->removeCourse(2001);
    data->removeCourse(2002);
    data->setTeachingCourseIds({});
    DataCenter::clearFriends();
    m_world.reset();
}

QList<int> tst_DialogMoveInOut::rowIds(DialogMoveInOut &dialog, const char *layout)
{
    QList<int> ids;
    QLayout *rows = dialog.findChild<QLayout *>(layout);
    for (int index = 0; index < rows->count(); ++index) {
        // A layout item without a widget, such as a spacer, gives null here and is skipped. The
        // ids come in display order, which the comparisons depend on.
        if (auto *row = qobject_cast<WidgetSelectUser *>(rows->itemAt(index)->widget()))
            ids << row->userId();
    }
    return ids;
}

void tst_DialogMoveInOut::tick(DialogMoveInOut &dialog, const char *layout, const QList<int> &ids)
{
    QLayout *rows = dialog.findChild<QLayout *>(layout);
    for (int index = 0; index < rows->count(); ++index) {
        auto *row = qobject_cast<WidgetSelectUser *>(rows->itemAt(index)->widget());
        // Ticks without unticking other rows, and ids that have no row are passed over silently.
        if (row && ids.contains(row->userId()))
            row->setChecked(true);
    }
}

void tst_DialogMoveInOut::click(DialogMoveInOut &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
}

QList<FakeRequest> tst_DialogMoveInOut::memberChanges() const
{
    // Both directions use this one method; the flag parameter tells them apart, "2" for moving in
    // and "1" for moving out.
    return m_world->requests("rms", "courseJoinUser", "batchRemoveUser");
}

void tst_DialogMoveInOut::offersByMembershipAndRole_data()
{
    QTest::addColumn<int>("course");
    QTest::addColumn<QStringList>("courseItems");
    QTest::addColumn<QList<int>>("friends");
    QTest::addColumn<QList<int>>("members");
    const QStringList items{"我的课程", "初二数学提高班", "几何入门"};
    // No course and a course the user does not teach end alike: both row lists stay empty, while
    // the box still offers the same three items.
    QTest::newRow("none chosen") << -1 << items << QList<int>{} << QList<int>{};
    QTest::newRow("not the user's course") << 2003 << items << QList<int>{} << QList<int>{};
    // Student and assistant of 2001 are members already; join type 1 never shows as a member.
    QTest::newRow("2001") << 2001 << items << QList<int>{1004, 1005, 1006} << QList<int>{};
    // The teacher is the one member of 2002 and gets no row, so all five friends are on offer.
    QTest::newRow("2002") << 2002 << items << QList<int>{1002, 1003, 1004, 1005, 1006} << QList<int>{};
}

void tst_DialogMoveInOut::offersByMembershipAndRole()
{
    QFETCH(int, course);
    QFETCH(QStringList, courseItems);
    QFETCH(QList<int>, friends);
    QFETCH(QList<int>, members);
    DialogMoveInOut dialog;
    dialog.setCourse(course);
    auto *box = dialog.findChild<QComboBox *>("CBoxMyCourse");
    QStringList items;
    for (int index = 0; index < box->count(); ++index)
        items << box->itemText(index);
    QCOMPARE(items, courseItems);
    QCOMPARE(rowIds(dialog, "VLayoutFriend"), friends);
    QCOMPARE(rowIds(dialog, "VLayoutCourse"), members);
}

void tst_DialogMoveInOut::noCourseChosenMovesNothing()
{
    // Has to come before the dialog is built and given course 2001, which is then no longer among
    // the teacher's courses.
    DataCenter::instance()->setTeachingCourseIds({});
    DialogMoveInOut dialog;
    dialog.setCourse(2001);
    NoticeRecorder notices;
    click(dialog, "PButtonMoveIn");
    click(dialog, "PButtonMoveOut");
    // A wrongly sent request would need a moment to reach the simulator.
    QTest::qWait(50);
    QCOMPARE(notices.texts(), QStringList());
    QVERIFY(memberChanges().isEmpty());
}

void tst_DialogMoveInOut::nothingTickedSaysSo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("notice");
    QTest::newRow("in") << "PButtonMoveIn" << "请选择需要移入的成员！";
    // A confirmation question would be recorded as a further text, so the single expected notice
    // also proves that nothing was asked.
    QTest::newRow("out, without asking") << "PButtonMoveOut" << "请选择需要移出的成员！";
}

void tst_DialogMoveInOut::nothingTickedSaysSo()
{
    QFETCH(QString, button);
    QFETCH(QString, notice);
    DialogMoveInOut dialog;
    dialog.setCourse(2001);
    NoticeRecorder notices;
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    click(dialog, button.toLatin1().constData());
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(memberChanges().isEmpty());
}

void tst_DialogMoveInOut::moveInThenOut()
{
    DialogMoveInOut dialog;
    dialog.setCourse(2001);
    NoticeRecorder notices;
    // Without this the recorder answers a confirmation with cancel and the removal below would
    // stop there.
    notices.acceptConfirmations(true);
    tick(dialog, "VLayoutFriend", {1004, 1006});
    click(dialog, "PButtonMoveIn");
    // The rows are compared straight after this wait, so both lists have to be refreshed by the
    // time the success notice appears.
    QTRY_COMPARE(notices.texts(), QStringList{"指入成员成功！"});
    QCOMPARE(rowIds(dialog, "VLayoutFriend"), QList<int>{1005});
    QCOMPARE(rowIds(dialog, "VLayoutCourse"), QList<int>({1004, 1006}));
    const QJsonObject in = memberChanges().first().params;
    // Both ticked ids travel in one request, joined by a comma.
    QCOMPARE(in.value("uflIds").toString(), QString("1004,1006"));
    QCOMPARE(in.value("flag").toString(), QString("2"));
    QCOMPARE(in.value("type").toString(), QString("2"));

    tick(dialog, "VLayoutCourse", {1006});
    click(dialog, "PButtonMoveOut");
    // The recorder keeps earlier texts, so the list grows from one entry to three, with the
    // question ahead of the success notice.
    QTRY_COMPARE(notices.texts(), QStringList({"指入成员成功！", "是否移出用户?", "移出成员成功！"}));
    QCOMPARE(rowIds(dialog, "VLayoutCourse"), QList<int>{1004});
    QCOMPARE(rowIds(dialog, "VLayoutFriend"), QList<int>({1005, 1006}));
    // The move in was recorded first, so last() is the removal.
    const QJsonObject out = memberChanges().last().params;
    QCOMPARE(out.value("uflIds").toString(), QString("1006"));
    QCOMPARE(out.value("flag").toString(), QString("1"));
    // The type parameter goes with moving in and has to be absent here.
    QVERIFY(!out.contains("type"));
}

void tst_DialogMoveInOut::cancelledRemovalSendsNothing()
{
    // Role None makes 1004 a member who gets a row and can be moved out, unlike the student and
    // the assistant of 2001.
    DataCenter::instance()->setCourseMembers(2002, {{1001, CourseRole::Teacher}, {1004, CourseRole::None}});
    DialogMoveInOut dialog;
    dialog.setCourse(2002);
    NoticeRecorder notices;   // answers "取消"
    tick(dialog, "VLayoutCourse", {1004});
    click(dialog, "PButtonMoveOut");
    // Compared without waiting: the question is asked and answered within the click.
    QCOMPARE(notices.texts(), QStringList{"是否移出用户?"});
    QTest::qWait(50);
    QVERIFY(memberChanges().isEmpty());
}

void tst_DialogMoveInOut::threeRemovalsEachSayItOnce()
{
    DialogMoveInOut dialog;
    dialog.setCourse(2002);
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    tick(dialog, "VLayoutFriend", {1004, 1005, 1006});
    click(dialog, "PButtonMoveIn");
    QTRY_COMPARE(rowIds(dialog, "VLayoutCourse"), QList<int>({1004, 1005, 1006}));
    // Expects 1, 2 and 3 success notices in all. A reply handler connected anew by each click and
    // kept would instead give 1, then 1 + 2 = 3, then 6.
    for (int removed = 1; removed <= 3; ++removed) {
        // The rows change with each removal, so the first id is read afresh each time round.
        tick(dialog, "VLayoutCourse", {rowIds(dialog, "VLayoutCourse").first()});
        click(dialog, "PButtonMoveOut");
        QTRY_COMPARE(notices.texts().count("移出成员成功！"), removed);
    }
    // Leaves time for a surplus notice, which the waits in the loop could have missed.
    QTest::qWait(50);
    QCOMPARE(notices.texts().count("移出成员成功！"), 3);
    QVERIFY(rowIds(dialog, "VLayoutCourse").isEmpty());
}

void tst_DialogMoveInOut::selectAllStaysAfterRefresh()
{
    DialogMoveInOut dialog;
    dialog.setCourse(2002);
    NoticeRecorder notices;
    auto *all = dialog.findChild<QCheckBox *>("CBoxMyFriend");
    // A check box reacts to clicks on its indicator and label, not on its whole width, so the
    // click goes 5 pixels from the left edge at half height.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
    QVERIFY(all->isChecked());
    // The layout is used again after the move, while the row widgets are fetched from it anew.
    QLayout *rows = dialog.findChild<QLayout *>("VLayoutFriend");
    auto *first = qobject_cast<WidgetSelectUser *>(rows->itemAt(0)->widget());
    QVERIFY(first->isChecked());
    // Only 1002 goes in.
    for (int index = 1; index < rows->count(); ++index) {
        // Starting from index 1 leaves just 1002 ticked out of the five.
        if (auto *row = qobject_cast<WidgetSelectUser *>(rows->itemAt(index)->widget()))
            row->setChecked(false);
    }
    click(dialog, "PButtonMoveIn");
    QTRY_COMPARE(rowIds(dialog, "VLayoutCourse"), QList<int>{1002});
    // Neither unticking single rows nor the refresh resets the box, so it can be ticked while no
    // row is.
    QVERIFY(all->isChecked());
    for (int index = 0; index < rows->count(); ++index) {
        // The refreshed rows start unticked; the box does not pass its state on to them.
        if (auto *row = qobject_cast<WidgetSelectUser *>(rows->itemAt(index)->widget()))
            QVERIFY(!row->isChecked());
    }
}

KUVO_TEST_MAIN(tst_DialogMoveInOut)
#include "tst_DialogMoveInOut.moc"
