/*
 * Checks the rules of the member list as plain functions, without any window. Tables feed in
 * members and a viewer, and the tests compare the display order, the controls shown in a row and
 * whether the bulk actions appear. The tables are the readable form of the rules: a changed rule
 * shows up as a changed table row. Identities are numbers here; 3 is the teacher, 4 the assistant
 * and 1 a student.
 */
#include "classroom_tools/MemberListRules.h"

#include "TestMain.h"

using Member = MemberListRules::Member;
using Viewer = MemberListRules::Viewer;

// Needed for the members column, because table values travel in a QVariant.
Q_DECLARE_METATYPE(QVector<Member>)

namespace {

// Differs from the user id 1 used in the other table rows, so only the last row of controls_data
// makes the member and the runner the same person.
constexpr int kRunner = 7;  // the member whose class runs

// The controls as a word of letters, for readable table rows: P promote, A drawing
// right, C camera, M microphone, R trophy, H hand, F forbid, D remove.
QString shown(const MemberListRules::Controls &controls)
{
    // The letters always come out in the order of the array, PACMRHFD, so the tables must spell
    // their words in that order. Promote, trophy, forbid and remove together give "PRFD".
    QString word;
    const std::pair<bool, char> letters[] = {{controls.promote, 'P'}, {controls.authorize, 'A'},
                                             {controls.camera, 'C'},  {controls.microphone, 'M'},
                                             {controls.reward, 'R'},  {controls.handUp, 'H'},
                                             {controls.forbid, 'F'},  {controls.remove, 'D'}};
    for (const auto &letter : letters) {
        if (letter.first)
            word += QLatin1Char(letter.second);
    }
    return word;
}

} // namespace

class tst_MemberListRules : public QObject
{
    Q_OBJECT
private slots:
    void displayOrder_data();
    void displayOrder();
    void controls_data();
    void controls();
    void bulkActions_data();
    void bulkActions();
};

void tst_MemberListRules::displayOrder_data()
{
    QTest::addColumn<QVector<Member>>("members");
    QTest::addColumn<QVector<int>>("order");
    // Each group holds two members so the test sees that a group keeps the given order.
    QTest::newRow("ten passes")
        << QVector<Member>{{1, 5, false}, {2, 1, true}, {3, 3, false}, {4, 2, true}, {5, 4, true},
                           {6, 5, true},  {7, 3, true}, {8, 1, false}, {9, 4, false}, {10, 2, false},
                           {11, 1, true}, {12, 3, true}}
        << QVector<int>{6, 11, 4, 1, 10, 3, 5, 2, 8, 7, 9, 0};
    // Being online outweighs the role.
    QTest::newRow("online student above offline teacher")
        << QVector<Member>{{1, 3, false}, {2, 1, true}} << QVector<int>{1, 0};
    // Roles 9 and 0 end up below even an offline student, and being online does not lift role 9
    // above a known role.
    QTest::newRow("unknown roles last, in their order")
        << QVector<Member>{{1, 9, true}, {2, 1, false}, {3, 0, false}} << QVector<int>{1, 0, 2};
    QTest::newRow("empty") << QVector<Member>{} << QVector<int>{};
}

void tst_MemberListRules::displayOrder()
{
    QFETCH(QVector<Member>, members);
    QFETCH(QVector<int>, order);
    // The result holds indexes into the given members, not user ids: the first member is 0 even
    // though its id is 1.
    QCOMPARE(MemberListRules::displayOrder(members), order);
}

void tst_MemberListRules::controls_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("isOnline");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("controls");
    QTest::newRow("teacher, coaching, running, online student") << 3 << 1 << true << 1 << true << 2 << 1 << "PACMRHFD";
    // Identity 5 costs the promote button, and without a class the live controls A, C, M and H are
    // gone too.
    QTest::newRow("teacher, other student, no class") << 3 << 1 << false << 5 << true << 1 << 1 << "RFD";
    QTest::newRow("teacher, assistant row: revoke") << 3 << 1 << true << 4 << false << -1 << 1 << "PRFD";
    QTest::newRow("assistant sees no promote") << 4 << 1 << true << 1 << true << 1 << 1 << "ACMRHFD";
    QTest::newRow("teacher row: no trophy, forbid or remove") << 4 << 1 << true << 3 << true << 1 << 1 << "ACMH";
    // Compared with the teacher's view, a student's lacks promote and remove.
    QTest::newRow("student sees displays only") << 1 << 1 << true << 1 << true << 1 << 1 << "ACMRHF";
    QTest::newRow("no class: no live controls") << 3 << 1 << false << 1 << true << 1 << 1 << "PRFD";
    QTest::newRow("offline: no live controls") << 3 << 1 << true << 1 << false << -1 << 1 << "PRFD";
    // Scene 2 takes away the drawing right only; camera and microphone stay for terminal 1.
    QTest::newRow("teaching, computer") << 3 << 2 << true << 1 << true << 1 << 1 << "PCMRHFD";
    QTest::newRow("teaching, web terminal") << 3 << 2 << true << 1 << true << 4 << 1 << "PRHFD";
    // Terminal 2 keeps camera and microphone in scene 1, as the first row shows, but not in scene
    // 3.
    QTest::newRow("high definition, Android") << 3 << 3 << true << 1 << true << 2 << 1 << "PRHFD";
    QTest::newRow("the runner shows no hand") << 3 << 1 << true << 1 << true << 1 << kRunner << "PACMRFD";
}

void tst_MemberListRules::controls()
{
    QFETCH(int, own);
    QFETCH(int, scene);
    QFETCH(bool, isRunning);
    QFETCH(int, identity);
    QFETCH(bool, isOnline);
    QFETCH(int, terminal);
    QFETCH(int, userId);
    QFETCH(QString, controls);
    // The viewer's last value is the id of the member whose class runs, and -1 means that no class
    // runs.
    const Viewer viewer{own, scene, isRunning ? kRunner : -1};
    QCOMPARE(shown(MemberListRules::controls(viewer, {userId, identity, isOnline, terminal})), controls);
}

void tst_MemberListRules::bulkActions_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<bool>("isShown");
    QTest::newRow("teacher in class") << 3 << true << true;
    QTest::newRow("assistant in class") << 4 << true << true;
    QTest::newRow("teacher, no class") << 3 << false << false;
    QTest::newRow("student in class") << 1 << true << false;
    // The identity must be 3 or 4 for the bulk actions; a running class alone is not enough.
    QTest::newRow("unknown yet") << 2 << true << false;
}

void tst_MemberListRules::bulkActions()
{
    QFETCH(int, own);
    QFETCH(bool, isRunning);
    QFETCH(bool, isShown);
    // The scene is fixed at 1, so the table varies only the identity and the running class.
    QCOMPARE(MemberListRules::showsBulkActions({own, 1, isRunning ? kRunner : -1}), isShown);
}

KUVO_TEST_GUILESS_MAIN(tst_MemberListRules)
#include "tst_MemberListRules.moc"
