#include "FakeMcu/FakeMcu.h"
#include "os/tick.h"

#include "RecordingCallbacks.h"
#include "ShippedProfiles.h"
#include "TestMain.h"
#include "TestPatternReader.h"

#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <set>

// Two members end to end on loopback through the fake MCU: the teacher starts a class and
// publishes the test-pattern camera and the microphone, the student receives both.
namespace {

constexpr unsigned teacherId = 7, studentId = 8, roomId = 500;
constexpr int cameraType = 1, microphoneType = 2;
constexpr int cameraPayloadType = 101 + cameraType, parityRedType = 101;
constexpr int framesWanted = 40; // under three seconds of the smallest profile

// A picture a member was shown: whose, which picture number, when.
struct ShownFrame
{
    unsigned userId;
    long number; // -1 when the picture was not the test pattern
    std::uint32_t tickMs;
};

// Records the callbacks and reads the picture number of every video frame, then gives the
// buffer back to the link.
class FrameCallbacks : public RecordingCallbacks
{
public:
    std::atomic<Rtlink *> link{nullptr};

    void video_data(int width, int height, unsigned char *bgr, unsigned userId, int) override
    {
        const std::uint32_t tick = os::tickMs();
        const long number = readerFor(width, height).read(bgr);
        link.load()->free_buffer(bgr);
        QMutexLocker lock(&m_framesMutex);
        m_frames.push_back({userId, number, tick});
    }
    std::vector<ShownFrame> framesOf(unsigned userId) const
    {
        QMutexLocker lock(&m_framesMutex);
        std::vector<ShownFrame> frames;
        std::copy_if(m_frames.begin(), m_frames.end(), std::back_inserter(frames),
                     [&](const ShownFrame &frame) { return frame.userId == userId; });
        return frames;
    }

private:
    const TestPatternReader &readerFor(int width, int height)
    {
        if (!m_reader || m_readerSize != qMakePair(width, height)) {
            m_reader = std::make_unique<TestPatternReader>(width, height);
            m_readerSize = qMakePair(width, height);
        }
        return *m_reader;
    }

    std::unique_ptr<TestPatternReader> m_reader; // the decoder thread's only
    QPair<int, int> m_readerSize;
    mutable QMutex m_framesMutex;
    std::vector<ShownFrame> m_frames;
};

struct Member
{
    FrameCallbacks callbacks;
    Rtlink *link = nullptr;

    Member(unsigned id, const FakeMcu &mcu)
    {
        link = Rtlink::create(&callbacks, id, roomId, "127.0.0.1", mcu.port());
        callbacks.link = link;
    }
    ~Member() { Rtlink::destory(link); }
};

// Decides the fate of chosen camera datagrams to the student, on top of the random loss,
// so that each repair path is taken at least once whatever the random draw: in the 10th
// frame the first media datagram is lost but its parity comes (FEC must rebuild it); in
// the 20th frame the first media datagram and every parity datagram are lost (only a
// retransmission brings it).
struct ForcedRepairs
{
    std::map<std::uint32_t, int> mediaSeen; // timestamp -> media datagrams seen
    std::uint32_t fecFrame = 0, resendFrame = 0;
    bool hasFecFrame = false, hasResendFrame = false;

    bool decide(const MediaForward &datagram, MediaFault &fault)
    {
        if (datagram.to != studentId || datagram.payloadType != cameraPayloadType || datagram.occurrence > 0)
            return false;
        if (datagram.redType == cameraType && mediaSeen[datagram.timestamp]++ == 0)
            return chooseFrame(datagram.timestamp, fault);
        fault = {};
        if (hasResendFrame && datagram.timestamp == resendFrame && datagram.redType == parityRedType)
            fault.isDropped = true;
        return (hasFecFrame && datagram.timestamp == fecFrame) || (hasResendFrame && datagram.timestamp == resendFrame);
    }

private:
    bool chooseFrame(std::uint32_t timestamp, MediaFault &fault)
    {
        fault = {};
        fault.isDropped = true;
        if (!hasFecFrame && mediaSeen.size() >= 10) {
            hasFecFrame = true;
            fecFrame = timestamp;
            return true;
        }
        if (!hasResendFrame && mediaSeen.size() >= 20) {
            hasResendFrame = true;
            resendFrame = timestamp;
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
    FakeMcu mcu;
    QVERIFY(mcu.start());
    mcu.setMediaFaults({5, 0, 5, 0, 20261217});
    auto forced = std::make_shared<ForcedRepairs>();
    mcu.setMediaFilter([forced](const MediaForward &datagram, MediaFault &fault) {
        return forced->decide(datagram, fault);
    });
    Member teacher(teacherId, mcu), student(studentId, mcu);
    QVERIFY(teacher.link && student.link);
    QTRY_VERIFY_WITH_TIMEOUT(!student.callbacks.matching("get_user_list").isEmpty()
                                 && !teacher.callbacks.matching("get_user_list").isEmpty(), 5000);

    const int testPatternCamera = teacher.link->get_device_count(cameraType) - 1;
    QCOMPARE(teacher.link->select_device(cameraType, testPatternCamera), 0);
    QCOMPARE(teacher.link->start_class(1), 0);
    QTRY_VERIFY_WITH_TIMEOUT(teacher.callbacks.count("start_class_ack(0)") == 1, 5000);
    // The microphone goes out only where the link lists one.
    const bool hasMicrophone = teacher.link->get_device_count(microphoneType) > 0;
    for (int type : {cameraType, microphoneType}) {
        user_media_t media{teacherId, unsigned(type)};
        if (type == cameraType || hasMicrophone)
            QCOMPARE(teacher.link->open_media(&media), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(student.callbacks.count(QString("new_media_coming(%1,%2)").arg(teacherId).arg(cameraType)) == 1, 5000);
    user_media_t camera{teacherId, unsigned(cameraType)};
    QCOMPARE(student.link->get_video(&camera), 0);

    QTRY_VERIFY_WITH_TIMEOUT(int(student.callbacks.framesOf(teacherId).size()) >= framesWanted, 20000);
    const std::vector<long> shown = numbersOf(student.callbacks.framesOf(teacherId));

    // Every picture is the teacher's test pattern, and none is missing or out of order.
    QVERIFY2(shown.front() >= 0, "the first picture is not the test pattern");
    for (std::size_t i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i] == shown[i - 1] + 1, qPrintable(QString("picture %1 follows %2").arg(shown[i]).arg(shown[i - 1])));
    // The teacher's own preview showed the same pictures.
    const std::vector<long> preview = numbersOf(teacher.callbacks.framesOf(teacherId));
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
    if (!hasMicrophone)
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
