/*
 * Tests a permission table: for an operation, a classroom and a target member,
 * MemberOperationRules::check() must return Allowed, Refused or AssistantsFull. The helpers room()
 * and member() build the two descriptions from a role and a few words, so a row reads as one
 * sentence. The rows come in groups by operation, and neighbouring rows mostly differ in one
 * condition, which shows what the verdict hangs on.
 */
#include "classroom/MemberOperationRules.h"

#include <QtTest>

using Operation = MemberOperationRules::Operation;
using Verdict = MemberOperationRules::Verdict;

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(MemberOperationRules::Classroom)
Q_DECLARE_METATYPE(MemberOperationRules::Member)

namespace {

constexpr int kStudent = 1;
// An own role that is none of the other three; the row using it expects a refusal, so an
// unfamiliar value grants nothing there.
constexpr int kUnknown = 2;
constexpr int kTeacher = 3;
constexpr int kAssistant = 4;

// The room as it is in the rows below unless a row names its difference: "friend" (a
// friend chat's one-to-one class), "temporary" (a course chat's temporary class),
// "idle" (no class runs), "full" (two assistants already).
MemberOperationRules::Classroom room(int ownIdentity, const QString &state = QString())
{
    // An empty state gives a running, lasting course class with one assistant.
    MemberOperationRules::Classroom classroom;
    classroom.ownIdentity = ownIdentity;
    // A friend chat's class is temporary too. The two words therefore differ in isCourseClass
    // alone, and that lets the rows tell which of the two flags an operation looks at.
    classroom.isTemporary = state.contains("friend") || state.contains("temporary");
    classroom.isCourseClass = !state.contains("friend");
    classroom.isClassRunning = !state.contains("idle");
    // One assistant by default leaves room for exactly one more, two being the limit the rows
    // expect.
    classroom.assistants = state.contains("full") ? 2 : 1;
    return classroom;
}

MemberOperationRules::Member member(int identity, bool isSelf = false)
{
    MemberOperationRules::Member target;
    target.identity = identity;
    target.isSelf = isSelf;
    return target;
}

} // namespace

// Which row operations the own role may carry out on which member, in which room.
class tst_MemberOperationRules : public QObject
{
    Q_OBJECT
private slots:
    void roleMatrix_data();
    void roleMatrix();
};

void tst_MemberOperationRules::roleMatrix_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<MemberOperationRules::Classroom>("classroom");
    QTest::addColumn<MemberOperationRules::Member>("target");
    QTest::addColumn<Verdict>("verdict");
    const Verdict yes = Verdict::Allowed;
    const Verdict no = Verdict::Refused;
    // The typed parameters keep the values in the order of the four columns above, which the
    // stream operators need.
    auto row = [](const char *name, Operation operation, MemberOperationRules::Classroom classroom,
                  MemberOperationRules::Member target, Verdict verdict) {
        QTest::newRow(name) << operation << classroom << target << verdict;
    };
    row("teacher removes a student", Operation::Remove, room(kTeacher), member(kStudent), yes);
    row("teacher removes an assistant", Operation::Remove, room(kTeacher), member(kAssistant), yes);
    row("assistant removes a student", Operation::Remove, room(kAssistant), member(kStudent), yes);
    // An assistant may act on students, not on the teacher nor on a fellow assistant. The groups
    // for Forbid and Reward repeat this ranking.
    row("assistant removes the teacher", Operation::Remove, room(kAssistant), member(kTeacher), no);
    row("assistant removes an assistant", Operation::Remove, room(kAssistant), member(kAssistant), no);
    row("student removes a student", Operation::Remove, room(kStudent), member(kStudent), no);
    row("own role unknown", Operation::Remove, room(kUnknown), member(kStudent), no);
    // Own role and target role are both teacher, and isSelf marks them as the same person: nobody
    // removes himself, whatever his rank.
    row("teacher removes himself", Operation::Remove, room(kTeacher), member(kTeacher, true), no);
    row("remove in a friend chat's class", Operation::Remove, room(kTeacher, "friend"), member(kStudent), no);
    // Temporary like the friend chat's class above, yet allowed, so for Remove it is isCourseClass
    // that decides. The next row shows that no running class is needed either.
    row("remove in a course chat's temporary class", Operation::Remove, room(kTeacher, "temporary"),
        member(kStudent), yes);
    row("remove while no class runs", Operation::Remove, room(kTeacher, "idle"), member(kStudent), yes);

    row("teacher forbids a student", Operation::Forbid, room(kTeacher), member(kStudent), yes);
    row("assistant forbids a student", Operation::Forbid, room(kAssistant), member(kStudent), yes);
    row("assistant allows the teacher", Operation::Allow, room(kAssistant), member(kTeacher), no);
    row("assistant forbids an assistant", Operation::Forbid, room(kAssistant), member(kAssistant), no);
    row("student allows a student", Operation::Allow, room(kStudent), member(kStudent), no);
    // The exception to the rule against acting on oneself: the teacher may lift his own ban but
    // not impose one. Assistants and students may not even lift theirs.
    row("teacher lifts his own ban", Operation::Allow, room(kTeacher), member(kTeacher, true), yes);
    row("teacher bans himself", Operation::Forbid, room(kTeacher), member(kTeacher, true), no);
    row("assistant lifts his own ban", Operation::Allow, room(kAssistant), member(kAssistant, true), no);
    row("student lifts his own ban", Operation::Allow, room(kStudent), member(kStudent, true), no);
    row("forbid in a friend chat's class", Operation::Forbid, room(kTeacher, "friend"), member(kStudent), no);

    row("teacher makes a second assistant", Operation::MakeAssistant, room(kTeacher), member(kStudent), yes);
    // Two assistants are there already, so a third gets its own verdict, which a caller can tell
    // apart from a lack of rights.
    row("teacher makes a third assistant", Operation::MakeAssistant, room(kTeacher, "full"), member(kStudent),
        Verdict::AssistantsFull);
    // The limit counts for promotion alone. If it also blocked this direction, a full room could
    // never get a place free again by changing a role.
    row("teacher makes an assistant a student with two", Operation::MakeStudent, room(kTeacher, "full"),
        member(kAssistant), yes);
    row("assistant makes an assistant", Operation::MakeAssistant, room(kAssistant), member(kStudent), no);
    row("student makes an assistant", Operation::MakeAssistant, room(kStudent), member(kStudent), no);
    // The same kind of room in which Remove is allowed: changing roles is refused because the
    // class is temporary.
    row("teacher in a course chat's temporary class", Operation::MakeStudent, room(kTeacher, "temporary"),
        member(kAssistant), no);
    // Both reasons apply, a role without the right and a full room. The role is judged first, so
    // the answer is Refused and not AssistantsFull.
    row("refused comes before full", Operation::MakeAssistant, room(kAssistant, "full"), member(kStudent), no);

    row("teacher rewards a student", Operation::Reward, room(kTeacher), member(kStudent), yes);
    row("teacher rewards an assistant", Operation::Reward, room(kTeacher), member(kAssistant), yes);
    row("assistant rewards a student", Operation::Reward, room(kAssistant), member(kStudent), yes);
    row("assistant rewards the teacher", Operation::Reward, room(kAssistant), member(kTeacher), no);
    row("assistant rewards an assistant", Operation::Reward, room(kAssistant), member(kAssistant), no);
    row("assistant rewards himself", Operation::Reward, room(kAssistant), member(kAssistant, true), no);
    row("student rewards a student", Operation::Reward, room(kStudent), member(kStudent), no);
    // Unlike Remove, a reward needs a running class.
    row("reward while no class runs", Operation::Reward, room(kTeacher, "idle"), member(kStudent), no);
    // The reverse of Remove and Forbid, which are refused in this room: a reward does not depend
    // on a course class.
    row("reward in a friend chat's class", Operation::Reward, room(kTeacher, "friend"), member(kStudent), yes);
}

void tst_MemberOperationRules::roleMatrix()
{
    QFETCH(Operation, operation);
    QFETCH(MemberOperationRules::Classroom, classroom);
    QFETCH(MemberOperationRules::Member, target);
    QFETCH(Verdict, verdict);
    // The full verdict is compared and not just whether it is Allowed, so Refused and
    // AssistantsFull cannot be swapped unnoticed.
    QCOMPARE(MemberOperationRules::check(operation, classroom, target), verdict);
}

QTEST_GUILESS_MAIN(tst_MemberOperationRules)
#include "tst_MemberOperationRules.moc"
