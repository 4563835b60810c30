/*
 * Checks the bookkeeping of when members entered and left, and what is derived from it: leave
 * state, lateness, online seconds and the counts at the end of a class. Times are seconds from the
 * begin of a one-hour class, and the current moment is passed in, so nothing depends on the real
 * clock. Members get a record by entering or by being present at startClass; recordTimes then
 * fills in leave times for those still present.
 */
#include "classroom_tools/MemberPresence.h"

#include "TestMain.h"

namespace {

const QDateTime kBegin(QDate(2026, 3, 2), QTime(9, 0, 0));
const QDateTime kEnd(QDate(2026, 3, 2), QTime(10, 0, 0));
constexpr int kMember = 42;

// Negative values lie before the begin; at(3600) is the end, kEnd.
QDateTime at(int secondsFromBegin)
{
    return kBegin.addSecs(secondsFromBegin);
}

} // namespace

class tst_MemberPresence : public QObject
{
    Q_OBJECT
private slots:
    void leaveState_data();
    void leaveState();
    void lateComer_data();
    void lateComer();
    void firstEnterAndLastLeaveCount();
    void memberNeverSeen();
    void recordTimesClosesPresentAndCounts();
    void startClassSkipsTheOwnUser();
};

// State 1 is a leave before the begin, 2 one strictly between begin and end, 3 one at or after the
// end. A leave in the very second of the begin also gives 3, not 2.
void tst_MemberPresence::leaveState_data()
{
    QTest::addColumn<int>("enteredAt");
    QTest::addColumn<int>("leftAt");
    QTest::addColumn<bool>("isPresent");
    QTest::addColumn<int>("nowAt");
    QTest::addColumn<int>("state");
    QTest::newRow("left before the begin") << -600 << -1 << false << 0 << 1;
    QTest::newRow("left at the begin, to the second") << -600 << 0 << false << 0 << 3;
    QTest::newRow("left a second after the begin") << -600 << 1 << false << 0 << 2;
    QTest::newRow("left a second before the end") << 0 << 3599 << false << 0 << 2;
    QTest::newRow("left at the end") << 0 << 3600 << false << 0 << 3;
    QTest::newRow("left after the end") << 0 << 3700 << false << 0 << 3;
    // For a present member nowAt decides and the earlier leave at 0 does not: 1800 is inside the
    // class and gives 2, while 3601 is past the end and gives 3.
    QTest::newRow("present: now inside") << 0 << 0 << true << 1800 << 2;
    QTest::newRow("present: now after the end") << 0 << 0 << true << 3601 << 3;
}

void tst_MemberPresence::leaveState()
{
    QFETCH(int, enteredAt);
    QFETCH(int, leftAt);
    QFETCH(bool, isPresent);
    QFETCH(int, nowAt);
    QFETCH(int, state);
    MemberPresence presence;
    presence.enter(kMember, at(enteredAt));
    presence.leave(kMember, at(leftAt));
    // Makes the member present again after the leave above. The own user is 0, so the member is
    // not skipped.
    if (isPresent)
        presence.startClass({kMember}, 0, at(enteredAt));
    QCOMPARE(presence.leaveState(kMember, kBegin, kEnd, at(nowAt)), state);
}

// Late means strictly between begin and end, so entering exactly at the end, second 3600, is not
// late.
void tst_MemberPresence::lateComer_data()
{
    QTest::addColumn<int>("enteredAt");
    QTest::addColumn<bool>("isLate");
    QTest::newRow("before the begin") << -5 << false;
    QTest::newRow("at the begin") << 0 << false;
    QTest::newRow("a second late") << 1 << true;
    QTest::newRow("a second before the end") << 3599 << true;
    QTest::newRow("at the end") << 3600 << false;
}

void tst_MemberPresence::lateComer()
{
    QFETCH(int, enteredAt);
    QFETCH(bool, isLate);
    MemberPresence presence;
    presence.enter(kMember, at(enteredAt));
    QCOMPARE(presence.isLateComer(kMember, kBegin, kEnd), isLate);
}

void tst_MemberPresence::firstEnterAndLastLeaveCount()
{
    MemberPresence presence;
    presence.enter(kMember, at(10));
    presence.leave(kMember, at(20));
    presence.enter(kMember, at(30));
    presence.leave(kMember, at(40));
    // Less than a second later: the leave time stays.
    presence.leave(kMember, at(40).addMSecs(500));
    QCOMPARE(presence.times().value(kMember).enterTime, at(10));
    QCOMPARE(presence.times().value(kMember).leaveTime, at(40));
    // From the first entry to the last leave, 40 - 10 = 30; the gap from 20 to 30 is not taken
    // off, and the current moment 100 plays no part once the member has left.
    QCOMPARE(presence.onlineSeconds(kMember, at(100)), 30);
}

// Without a record the member has no online time, but counts as late and gets leave state 3.
void tst_MemberPresence::memberNeverSeen()
{
    const MemberPresence presence;
    QCOMPARE(presence.onlineSeconds(kMember, at(0)), 0);
    QCOMPARE(presence.leaveState(kMember, kBegin, kEnd, at(0)), 3);
    QVERIFY(presence.isLateComer(kMember, kBegin, kEnd));
}

void tst_MemberPresence::recordTimesClosesPresentAndCounts()
{
    MemberPresence presence;
    presence.enter(1, at(-60));   // on time, still present at the count
    presence.enter(2, at(120));   // late, left early
    presence.leave(2, at(600));
    presence.enter(3, at(300));   // late, still present
    const MemberPresence::LeaveCounts counts = presence.recordTimes({1, 3}, kBegin, kEnd, at(1800));
    // The leave times are 1800, 600 and 1800, all inside the class of 3600 seconds.
    QCOMPARE(counts.earlyLeavers, 3);  // the present ones' leave time is the count's moment
    // Members 2 and 3 entered at 120 and 300; member 1 came 60 seconds before the begin.
    QCOMPARE(counts.lateComers, 2);
    QCOMPARE(presence.times().value(1).leaveTime, at(1800));
    QCOMPARE(presence.times().value(2).leaveTime, at(600));
    // Recording a leave time does not end the presence: member 3 still counts up to the current
    // moment, 2000 - 300 = 1700, whereas 1800 - 300 would be 1500.
    QCOMPARE(presence.onlineSeconds(3, at(2000)), 1700);
    // Member 2 had really left, so its time stays at 600 - 120 = 480.
    QCOMPARE(presence.onlineSeconds(2, at(2000)), 480);
}

void tst_MemberPresence::startClassSkipsTheOwnUser()
{
    MemberPresence presence;
    presence.enter(5, at(-100));
    // Member 5 already has a record and keeps its earlier entry, member 4 gets one at the class
    // start, and 6 is the own user and gets none.
    presence.startClass({4, 5, 6}, 6, at(0));
    QCOMPARE(presence.times().value(5).enterTime, at(-100));
    QCOMPARE(presence.times().value(4).enterTime, at(0));
    QVERIFY(!presence.times().contains(6));
    presence.reset();
    QVERIFY(presence.times().isEmpty());
    // Without the reset member 4, present since second 0, would have 10 seconds here.
    QCOMPARE(presence.onlineSeconds(4, at(10)), 0);
}

KUVO_TEST_GUILESS_MAIN(tst_MemberPresence)
#include "tst_MemberPresence.moc"
