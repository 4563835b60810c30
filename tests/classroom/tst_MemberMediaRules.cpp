/*
 * Tests two decisions about a member's media as plain functions of their input, without a window.
 * Rules::check() takes a request and a description of the room and returns one verdict, either
 * Allowed or the reason for refusal. Rules::insertPosition() tells where a newly announced camera
 * belongs in the ordered key list, and the test performs the insertion itself. The permission rows
 * start from one common room and name just their difference from it.
 */
#include "classroom/MediaStrip.h"
#include "classroom/MemberMediaRules.h"

#include <QtTest>

#include <functional>

// Lets a Room travel through a data column, which stores its values by meta type. It stands
// outside the namespace because the macro has to be used at global scope.
Q_DECLARE_METATYPE(MemberMediaRules::Room)

namespace {

constexpr int kTeacher = 1001;
constexpr int kOwn = 1003;  // an assistant unless a row says otherwise
constexpr int kStudent = 1002;
constexpr int kOther = 1004;

using Rules = MemberMediaRules;

// Keys written "user,type user,type ..." with T, O, S and X for the teacher, the own
// user, the student and another member.
QStringList keys(const QString &text)
{
    // "T1 O8" becomes the teacher's key of type 1 and the own user's of type 8. A letter other
    // than T, O or S falls through to the other member, so a mistyped one is not reported.
    QStringList list;
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
        const QChar who = item.at(0);
        const int user = who == 'T' ? kTeacher : who == 'O' ? kOwn : who == 'S' ? kStudent : kOther;
        list << MediaStrip::key(user, item.mid(1).toInt());
    }
    return list;
}

} // namespace

// Who may switch which camera or microphone, and the order of the room's camera streams.
class tst_MemberMediaRules : public QObject
{
    Q_OBJECT
private slots:
    void permission_data();
    void permission();
    void insertion_data();
    void insertion();
};

void tst_MemberMediaRules::permission_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<bool>("isOpen");
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<Rules::Room>("room");
    // The verdict is carried as an int, which is why the rows cast it and permission() casts the
    // result before comparing.
    QTest::addColumn<int>("verdict");

    // The assistant's machine in a running coaching class of the teacher, by default.
    Rules::Room room;
    // Fields not set here keep Room's own defaults. The rows rely on that: the first expects
    // Allowed from this room as it is, and the rows named scene 1 do not set a scene.
    room.ownUserId = kOwn;
    room.ownIdentity = 4;
    room.classingUserId = kTeacher;
    // The room is captured by value, so this has to follow the assignments above. A change is made
    // to a copy and cannot reach the next row.
    const auto with = [room](const std::function<void(Rules::Room &)> &change) {
        Rules::Room changed = room;
        change(changed);
        return changed;
    };
    const int video = 1, second = 8, audio = 2;
    QTest::newRow("staff opens a student's camera") << kStudent << video << true << false << room << int(Rules::Allowed);
    // Both flags are cleared, so the row also fixes the order: a missing row is reported before
    // being offline.
    QTest::newRow("no row") << kStudent << video << true << false << with([](Rules::Room &r) { r.hasRow = false; r.isOnline = false; })
                            << int(Rules::NoRow);
    QTest::newRow("offline") << kStudent << audio << true << false << with([](Rules::Room &r) { r.isOnline = false; })
                             << int(Rules::Offline);
    // This request closes a camera: without a running class, switching off is refused as well. The
    // next row shows the same for one's own camera.
    QTest::newRow("no class") << kStudent << video << false << false << with([](Rules::Room &r) { r.classingUserId = -1; })
                              << int(Rules::NoClass);
    QTest::newRow("own camera without a class") << kOwn << video << true << true
                                                << with([](Rules::Room &r) { r.classingUserId = -1; }) << int(Rules::NoClass);
    QTest::newRow("student switches a camera") << kOther << video << true << false
                                               << with([](Rules::Room &r) { r.ownIdentity = 1; }) << int(Rules::NotStaff);
    // isSelf is what differs from an ordinary request by a student, who is otherwise refused as
    // not being staff.
    QTest::newRow("student's own camera by the class") << kOwn << video << true << true
                                                       << with([](Rules::Room &r) { r.ownIdentity = 1; }) << int(Rules::Allowed);
    // The target is the own user, yet isSelf is false and the request is refused: a matching id
    // alone does not lift the staff rule.
    QTest::newRow("student's own microphone") << kOwn << audio << true << false
                                              << with([](Rules::Room &r) { r.ownIdentity = 5; }) << int(Rules::NotStaff);
    // The target equals classingUserId. An assistant who may switch a student's camera may still
    // not touch that of the teacher holding the class, nor his microphone in the next row.
    QTest::newRow("assistant closes the teacher's camera") << kTeacher << video << false << false << room
                                                           << int(Rules::ClassingTeacher);
    QTest::newRow("assistant mutes the teacher") << kTeacher << audio << false << false << room
                                                 << int(Rules::ClassingTeacher);
    // Here the own user is the one holding the class, so the protection from others does not
    // apply, even with isSelf false.
    QTest::newRow("teacher switches his own microphone")
        << kTeacher << audio << false << false
        << with([](Rules::Room &r) { r.ownUserId = kTeacher; r.ownIdentity = 3; }) << int(Rules::Allowed);
    // The next four rows bound this rule. It refuses cameras in scenes 2 and 3, for closing as
    // well as opening, while a camera in scene 1 and a microphone in scene 2 pass.
    QTest::newRow("web client's camera in scene 2")
        << kStudent << video << true << false << with([](Rules::Room &r) { r.terminalType = 4; r.scene = 2; })
        << int(Rules::NotPcClient);
    QTest::newRow("Android client's camera closed in scene 3")
        << kStudent << video << false << false << with([](Rules::Room &r) { r.terminalType = 2; r.scene = 3; })
        << int(Rules::NotPcClient);
    QTest::newRow("Mac client's camera in scene 1")
        << kStudent << video << true << false << with([](Rules::Room &r) { r.terminalType = 3; }) << int(Rules::Allowed);
    QTest::newRow("web client's microphone in scene 2")
        << kStudent << audio << true << false << with([](Rules::Room &r) { r.terminalType = 4; r.scene = 2; })
        << int(Rules::Allowed);
    // Opening a second camera passes in scene 3 and is refused in scenes 1 and 2, even for the own
    // user. Closing one passes in scene 1, so a camera left on can still be switched off.
    QTest::newRow("second camera in scene 1") << kStudent << second << true << false << room
                                              << int(Rules::SecondCameraOutsideHighQuality);
    QTest::newRow("own second camera in scene 2")
        << kOwn << second << true << true << with([](Rules::Room &r) { r.scene = 2; })
        << int(Rules::SecondCameraOutsideHighQuality);
    QTest::newRow("second camera in scene 3") << kStudent << second << true << false
                                              << with([](Rules::Room &r) { r.scene = 3; }) << int(Rules::Allowed);
    QTest::newRow("second camera closed in scene 1") << kStudent << second << false << false << room << int(Rules::Allowed);
    // openMicrophones counts those open before the request. With three the new one is the fourth
    // and passes; with four it would be the fifth and is refused. Closing does not add one, so it
    // passes with four open.
    QTest::newRow("fourth microphone") << kStudent << audio << true << false
                                       << with([](Rules::Room &r) { r.openMicrophones = 3; }) << int(Rules::Allowed);
    QTest::newRow("fifth microphone") << kStudent << audio << true << false
                                      << with([](Rules::Room &r) { r.openMicrophones = 4; })
                                      << int(Rules::TooManyMicrophones);
    QTest::newRow("closing with four open") << kStudent << audio << false << false
                                            << with([](Rules::Room &r) { r.openMicrophones = 4; }) << int(Rules::Allowed);
}

// Each refusal is the first rule that fails, in the order the window logs them.
void tst_MemberMediaRules::permission()
{
    QFETCH(int, userId);
    QFETCH(int, mediaType);
    QFETCH(bool, isOpen);
    QFETCH(bool, isSelf);
    QFETCH(Rules::Room, room);
    QFETCH(int, verdict);
    Rules::Request request;
    request.userId = userId;
    request.mediaType = mediaType;
    request.isOpen = isOpen;
    request.isSelf = isSelf;
    QCOMPARE(int(Rules::check(request, room)), verdict);
}

void tst_MemberMediaRules::insertion_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("teacher's first camera leads") << keys("X1 O1") << kTeacher << 1 << keys("T1 X1 O1");
    // The second camera goes directly behind the first, at index 1, and thus ahead of the own
    // user. In the next row there is no first camera, so it takes index 0.
    QTest::newRow("teacher's second behind his first") << keys("T1 O1 X1") << kTeacher << 8 << keys("T1 T8 O1 X1");
    QTest::newRow("teacher's second alone leads") << keys("O1 X1") << kTeacher << 8 << keys("T8 O1 X1");
    // The own camera follows the teacher's last one: index 2 here, index 1 with one teacher
    // camera, and 0 without a teacher.
    QTest::newRow("own first behind teacher's second") << keys("T1 T8 X1") << kOwn << 1 << keys("T1 T8 O1 X1");
    QTest::newRow("own first behind teacher's first") << keys("T1 X1") << kOwn << 1 << keys("T1 O1 X1");
    QTest::newRow("own first without teacher") << keys("X1") << kOwn << 1 << keys("O1 X1");
    QTest::newRow("own second behind own first") << keys("T1 T8 O1 X1") << kOwn << 8 << keys("T1 T8 O1 O8 X1");
    // With no own first camera to follow, the second takes the place that one would have had,
    // right behind the teacher.
    QTest::newRow("own second before own first") << keys("T1 X1") << kOwn << 8 << keys("T1 O8 X1");
    QTest::newRow("other's first at the end") << keys("T1 O1 X1") << kStudent << 1 << keys("T1 O1 X1 S1");
    // The partner camera decides: it is at index 1, so the new one goes to index 2 and not to the
    // end.
    QTest::newRow("other's second behind his first") << keys("T1 S1 X1") << kStudent << 8 << keys("T1 S1 S8 X1");
    // A member's second camera announced first goes to the end, and so does his first
    // camera after it.
    QTest::newRow("camera 1 before camera 0: first") << keys("T1 X1") << kStudent << 8 << keys("T1 X1 S8");
    // The first camera is not moved ahead of the second already listed, so these two keep their
    // order of arrival.
    QTest::newRow("camera 1 before camera 0: then") << keys("T1 X1 S8") << kStudent << 1 << keys("T1 X1 S8 S1");
    // A repeated announcement must leave the list alone, or the stream would appear twice.
    QTest::newRow("listed already") << keys("T1 S1") << kStudent << 1 << keys("T1 S1");
}

void tst_MemberMediaRules::insertion()
{
    QFETCH(QStringList, listed);
    QFETCH(int, userId);
    QFETCH(int, mediaType);
    QFETCH(QStringList, expected);
    // A working copy, which hides the helper function of the same name within this method.
    QStringList keys = listed;
    const int position = Rules::insertPosition(keys, userId, mediaType, kTeacher, kOwn);
    // A negative position means nothing is to be inserted. Otherwise it indexes the list as it was
    // before the insertion, and a position equal to the size appends.
    if (position >= 0)
        keys.insert(position, MediaStrip::key(userId, mediaType));
    QCOMPARE(keys, expected);
}

QTEST_GUILESS_MAIN(tst_MemberMediaRules)
#include "tst_MemberMediaRules.moc"
