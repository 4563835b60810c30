#include "FakeMcu/FakeMcu.h"
#include "picture_trace.h"

#include "ShippedProfiles.h"
#include "TestMain.h"
#include "TwoMemberClass.h"

#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <set>

// Two members end to end on loopback through the fake MCU: the teacher starts a class and
// publishes the test-pattern camera and the microphone, the student receives both.
namespace {

constexpr unsigned teacherId = 7, studentId = 8;
constexpr int cameraType = TwoMemberClass::cameraType;
constexpr int cameraPayloadType = 101 + cameraType, parityRedType = 101;
constexpr int framesWanted = 40; // under three seconds of the smallest profile

// Decides the fate of chosen camera datagrams to the student, on top of the random loss,
// so that each repair path is taken at least once whatever the random draw: in the 10th
// frame the first media datagram is lost but its parity comes (FEC must rebuild it); in
// the 20th frame the first media datagram and every parity datagram are lost (only a
// retransmission brings it). That datagram's retransmissions always come through: were
// the random loss to drop them, the retransmitted parity would rebuild the frame and
// no retransmission would be seen.
struct ForcedRepairs
{
    std::map<std::uint32_t, int> mediaSeen; // timestamp -> media datagrams seen
    std::uint32_t fecFrame = 0, resendFrame = 0;
    std::uint16_t resendSequence = 0; // the datagram only a retransmission brings
    bool hasFecFrame = false, hasResendFrame = false;

    bool decide(const MediaForward &datagram, MediaFault &fault)
    {
        if (datagram.to != studentId || datagram.payloadType != cameraPayloadType)
            return false;
        if (datagram.occurrence > 0)
            return isForcedResend(datagram, fault);
        if (datagram.redType == cameraType && mediaSeen[datagram.timestamp]++ == 0)
            return chooseFrame(datagram, fault);
        fault = {};
        if (hasResendFrame && datagram.timestamp == resendFrame && datagram.redType == parityRedType)
            fault.isDropped = true;
        return (hasFecFrame && datagram.timestamp == fecFrame) || (hasResendFrame && datagram.timestamp == resendFrame);
    }

private:
    bool isForcedResend(const MediaForward &datagram, MediaFault &fault) const
    {
        if (!hasResendFrame || datagram.sequence != resendSequence || datagram.redType != cameraType)
            return false;
        fault = {};
        return true;
    }

    bool chooseFrame(const MediaForward &datagram, MediaFault &fault)
    {
        fault = {};
        fault.isDropped = true;
        if (!hasFecFrame && mediaSeen.size() >= 10) {
            hasFecFrame = true;
            fecFrame = datagram.timestamp;
            return true;
        }
        if (!hasResendFrame && mediaSeen.size() >= 20) {
            hasResendFrame = true;
            resendFrame = datagram.timestamp;
            resendSequence = datagram.sequence;
            return true;
        }
        return false;
    }
};

// Lost camera datagrams to the student, by how they came back.
struct Repairs
{
    std::set<std::uint16_t> lost, resent;

    explicit Repairs(const std::vector<MediaForward> &forwards)
    {
        for (const MediaForward &forward : forwards) {
            if (forward.to != studentId || forward.payloadType != cameraPayloadType || forward.redType != cameraType)
                continue;
            if (forward.occurrence == 0 && forward.fault.isDropped)
                lost.insert(forward.sequence);
            else if (forward.occurrence > 0 && !forward.fault.isDropped && lost.count(forward.sequence))
                resent.insert(forward.sequence);
        }
    }
    int byFec() const { return int(lost.size() - resent.size()); }
};

// Counts the pictures that the links let go on purpose: camera frames that came while
// the encoder's queue was full, frames a decoder dropped past its queue's bound or while
// it waited for the next key frame. Only these may be missing at the student; a loss on
// the way must be repaired.
class PicturesLetGo : public picture_trace
{
public:
    PicturesLetGo() { picture_trace::install(this); }
    ~PicturesLetGo() override { picture_trace::install(nullptr); }
    void frame_dropped(int) override { ++m_count; }
    void frame_discarded(unsigned) override { ++m_count; }
    int count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
};

std::vector<long> numbersOf(const std::vector<ShownFrame> &frames)
{
    std::vector<long> numbers;
    for (const ShownFrame &frame : frames)
        numbers.push_back(frame.number);
    return numbers;
}

} // namespace

class TestTwoClientsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(enterFolderWithShippedProfiles(m_folder)); }
    void studentSeesEveryTeacherFrameThroughLossAndReordering();

private:
    QTemporaryDir m_folder;
};

void TestTwoClientsEndToEnd::studentSeesEveryTeacherFrameThroughLossAndReordering()
{
    PicturesLetGo letGo;
    FakeMcu mcu;
    QVERIFY(mcu.start());
    mcu.setMediaFaults({5, 0, 5, 0, 20261217});
    auto forced = std::make_shared<ForcedRepairs>();
    mcu.setMediaFilter([forced](const MediaForward &datagram, MediaFault &fault) {
        return forced->decide(datagram, fault);
    });
    TwoMemberClass room(mcu, teacherId, studentId);
    const QString failedStep = room.startCamera();
    QVERIFY2(failedStep.isEmpty(), qPrintable(failedStep));
    const PatternFrameCallbacks &student = room.student.callbacks;
    QTRY_VERIFY_WITH_TIMEOUT(int(student.framesOf(teacherId).size()) >= framesWanted, 20000);
    const std::vector<long> shown = numbersOf(student.framesOf(teacherId));

    // Every picture is the teacher's test pattern, none is out of order, and none is
    // missing but those the links let go on purpose (none on a machine with time to spare).
    QVERIFY2(shown.front() >= 0, "the first picture is not the test pattern");
    long missing = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        QVERIFY2(shown[i] > shown[i - 1], qPrintable(QString("picture %1 follows %2").arg(shown[i]).arg(shown[i - 1])));
        missing += shown[i] - shown[i - 1] - 1;
    }
    QVERIFY2(missing <= letGo.count(), qPrintable(QString("%1 pictures missing, %2 let go").arg(missing).arg(letGo.count())));
    // The teacher's own preview showed the same pictures.
    const std::vector<long> preview = numbersOf(room.teacher.callbacks.framesOf(teacherId));
    QVERIFY(std::find(preview.begin(), preview.end(), shown.back()) != preview.end());

    const Repairs repairs(mcu.mediaForwarded());
    qInfo("camera datagrams lost on the way to the student: %d; rebuilt from parity: %d; retransmitted: %d",
          int(repairs.lost.size()), repairs.byFec(), int(repairs.resent.size()));
    QVERIFY(forced->hasFecFrame && forced->hasResendFrame);
    QVERIFY(repairs.byFec() >= 1);
    QVERIFY(!repairs.resent.empty());
    QVERIFY(mcu.waitForCommand(studentId, 13, 0));

    // The room audio: the teacher's microphone reaches the media port and goes on to the
    // student, who asked for it.
    if (!room.hasMicrophone)
        QSKIP("the link lists no microphone: the room audio is not checked");
    QVERIFY(mcu.waitForMedia(teacherId, 2, 5000, 10));
    const std::vector<MediaForward> forwards = mcu.mediaForwarded();
    const auto audioToStudent = std::count_if(forwards.begin(), forwards.end(), [](const MediaForward &forward) {
        return forward.to == studentId && forward.payloadType == 2 && !forward.fault.isDropped;
    });
    QVERIFY2(audioToStudent >= 5, qPrintable(QString::number(audioToStudent)));
}

KUVO_TEST_GUILESS_MAIN(TestTwoClientsEndToEnd)
#include "tst_TwoClientsEndToEnd.moc"
