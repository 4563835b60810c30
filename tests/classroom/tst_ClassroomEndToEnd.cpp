#include "courseware.h"

#include "LiveClassServers.h"
#include "MediaClips.h"
#include "MemberProgram.h"
#include "TestMain.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QSignalSpy>

#include <atomic>
#include <memory>

namespace {

// A step of two real links on a busy machine under a sanitizer (several times slower
// than a quiet one); every wait ends at its event, so only a hang reaches it.
constexpr int kStepMs = 60000;

// One member program (classroom_member) and what it printed.
class Member
{
public:
    Member(int userId, const QString &api, FakeMessageServer &messages)
        : m_program("classroom_member", {QString::number(userId), api, QString::number(messages.port()), "2001", "3001",
                                         QString::fromLatin1(messages.issueTicket(quint32(userId)))})
    {
    }

    void send(const QByteArray &command) { m_program.send(command); }
    bool hasSaid(const QString &line) const { return m_program.hasSaid(line); }
    QStringList notices() const { return m_program.notices(); }

    // The window's state now; empty when the member does not answer.
    QJsonObject report() { return m_program.report(); }

    // Waits until the report satisfies `isWanted`; the last report either way.
    template <typename Wanted>
    QJsonObject reportWhen(Wanted isWanted, int timeoutMs = kStepMs)
    {
        QJsonObject last;
        (void)QTest::qWaitFor([&] {
            last = report();
            return isWanted(last);
        }, timeoutMs);
        return last;
    }

private:
    MemberProgram m_program;
};

bool isReddish(const QJsonArray &rgb)
{
    return rgb.at(0).toInt() > rgb.at(2).toInt() + 30;
}

bool isBluish(const QJsonArray &rgb)
{
    return rgb.at(2).toInt() > rgb.at(0).toInt() + 30;
}

bool isGreenish(const QJsonArray &rgb)
{
    return rgb.at(1).toInt() > rgb.at(0).toInt() + 30 && rgb.at(1).toInt() > rgb.at(2).toInt() + 30;
}

// Whether the first teaching window shows the user's shared screen with the clip made
// for the test: green, blue at the upper right.
bool showsSharedClip(const QJsonArray &windows, int userId)
{
    const QJsonObject w = windows.first().toObject();
    return w.value("userId").toInt() == userId && w.value("mediaType").toInt() == 4 && w.contains("lowerLeft")
           && isGreenish(w.value("lowerLeft").toArray()) && isBluish(w.value("upperRight").toArray());
}

// Counts the pictures a replay hands over; called on the player's threads.
class ReplayedPictures : public video_play
{
public:
    void play_progress(unsigned, unsigned) override {}
    void video_data(unsigned char *bgr24, int, int) override
    {
        courseware::courseware_play::delete_video_data(bgr24);
        ++m_count;
    }
    int count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
};

// Whether a window of the list shows the user's first camera with the test pattern.
bool hasPattern(const QJsonArray &windows, int userId)
{
    for (const QJsonValue &window : windows) {
        const QJsonObject w = window.toObject();
        if (w.value("userId").toInt() == userId && w.value("mediaType").toInt() == 1 && w.contains("lowerLeft")
            && isReddish(w.value("lowerLeft").toArray()) && isBluish(w.value("upperRight").toArray()))
            return true;
    }
    return false;
}

QJsonObject boardOf(const QJsonObject &report)
{
    return report.value("board").toObject();
}

// Whether the member's board is idle with exactly these lines and words on it.
bool isBoardShowing(const QJsonObject &report, const QJsonArray &shapes)
{
    return boardOf(report).value("isIdle").toBool() && boardOf(report).value("shapes").toArray() == shapes;
}

// The first field of a message's payload, big-endian.
std::uint32_t firstField(const FakeMcu::Message &message)
{
    return (std::uint32_t(message.payload[0]) << 24) | (message.payload[1] << 16) | (message.payload[2] << 8)
           | message.payload[3];
}

// The in-room messages a member sent to one other member, as the fake MCU got them
// (command 36: receiver, then the text), from the `since`-th message the MCU received on.
QStringList messagesTo(const FakeMcu &mcu, std::uint32_t from, std::uint32_t to, std::size_t since = 0)
{
    QStringList texts;
    const std::vector<FakeMcu::Message> received = mcu.received();
    for (std::size_t i = since; i < received.size(); ++i) {
        const FakeMcu::Message &message = received[i];
        if (message.userId == from && message.command == 36 && message.payload.size() >= 4 && firstField(message) == to)
            texts << QString::fromUtf8(reinterpret_cast<const char *>(message.payload.data() + 4),
                                       int(message.payload.size() - 4));
    }
    return texts;
}

// How often a member asked the media server to open (3) or close (4) another's media.
int mediaRequests(const FakeMcu &mcu, std::uint32_t from, std::uint32_t command, std::uint32_t owner)
{
    int requests = 0;
    for (const FakeMcu::Message &message : mcu.received())
        requests += message.userId == from && message.command == command && message.payload.size() >= 4
                    && firstField(message) == owner;
    return requests;
}

} // namespace

// The teacher 1001 and the student 1002 of course 2001, each in a member program, over
// real links through the fake MCU, with the fake platform and message server.
class tst_ClassroomEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void teacherRunsClassForStudent();
    void recordingPastAMinuteReachesTheCentre();
    void latecomerSeesTheRunningClass();

private:
    LiveClassServers m_servers;
    FakePlatform &m_platform = m_servers.platform;
    FakeMessageServer &m_messages = m_servers.messages;
    FakeMcu &m_mcu = m_servers.mcu;
    MediaClips m_clips;
    QString m_clip;  // the teacher's shared video
    QTemporaryDir m_boards;  // the members' board pictures, kept when they differ
};

void tst_ClassroomEndToEnd::initTestCase()
{
    QString failed = m_servers.loadSeed();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = m_servers.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    qRegisterMetaType<FakeRecordingCentre::StoredRecording>();
    m_clip = m_clips.make("shared.mp4",
                          QStringList{"-f", "lavfi", "-i",
                           "color=c=0x00b000:size=320x240:rate=25:duration=30,"
                           "drawbox=x=160:y=0:w=160:h=120:color=0x0000ff:t=fill"}
                              + MediaClips::tone(48000, 30)
                              + QStringList{"-c:a", "aac", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                            "yuv420p"});
    QVERIFY(!m_clip.isEmpty());
}

void tst_ClassroomEndToEnd::teacherRunsClassForStudent()
{
    Member teacher(1001, m_platform.hostAndPort(), m_messages);
    QTRY_VERIFY_WITH_TIMEOUT(teacher.hasSaid("entered"), kStepMs);
    QJsonObject state = teacher.reportWhen([](const QJsonObject &r) { return r.value("isStartVisible").toBool(); });
    QVERIFY2(state.value("isStartVisible").toBool(), qPrintable(QJsonDocument(state).toJson()));

    Member student(1002, m_platform.hostAndPort(), m_messages);
    QTRY_VERIFY_WITH_TIMEOUT(student.hasSaid("entered"), kStepMs);
    state = teacher.reportWhen([](const QJsonObject &r) { return r.value("online").toArray().contains(1002); });
    QVERIFY(state.value("online").toArray().contains(1002));

    teacher.send("start");
    state = teacher.reportWhen([](const QJsonObject &r) { return r.value("isClockVisible").toBool(); });
    QCOMPARE(state.value("startToolTip").toString(), QString("停课"));
    QVERIFY(state.value("isStartChecked").toBool());
    QVERIFY(state.value("clock").toString().startsWith("已经开课："));
    QCOMPARE(state.value("classingUserId").toInt(), 1001);
    const QString classStart = state.value("classStart").toString();

    // The student sees the teacher run the class, with the start time the teacher sent.
    state = student.reportWhen([&](const QJsonObject &r) {
        return r.value("classingUserId").toInt() == 1001 && r.value("classStart").toString() == classStart;
    });
    QCOMPARE(state.value("classingUserId").toInt(), 1001);
    QVERIFY(!state.value("isStartVisible").toBool());
    QCOMPARE(state.value("classStart").toString(), classStart);
    QCOMPARE(messagesTo(m_mcu, 1002, 1001),
             (QStringList{R"({"sendUserId":"1002","typeId":"311"})", R"({"sendUserId":"1002","typeId":"71"})",
                          R"({"sendUserId":"1002","typeId":"108"})"}));

    // The teacher's camera reaches the student's strip: the test pattern, reddish at the
    // lower left and bluish at the upper right (swapped red and blue would turn both).
    state = student.reportWhen([](const QJsonObject &r) {
        for (const QJsonValue &tile : r.value("tiles").toArray()) {
            const QJsonObject t = tile.toObject();
            if (t.value("userId").toInt() == 1001 && t.contains("lowerLeft")
                && isReddish(t.value("lowerLeft").toArray()) && isBluish(t.value("upperRight").toArray()))
                return true;
        }
        return false;
    });
    const QJsonArray tiles = state.value("tiles").toArray();
    QVERIFY2(!tiles.isEmpty(), qPrintable(QJsonDocument(state).toJson()));
    const QJsonObject tile = tiles.first().toObject();
    QCOMPARE(tile.value("userId").toInt(), 1001);
    QCOMPARE(tile.value("name").toString(), QString("王老师"));
    QVERIFY2(isReddish(tile.value("lowerLeft").toArray()), qPrintable(QJsonDocument(tile).toJson()));
    QVERIFY2(isBluish(tile.value("upperRight").toArray()), qPrintable(QJsonDocument(tile).toJson()));

    // Following the teacher's scene, the student opened his camera; it reaches the
    // teacher's strip.
    state = teacher.reportWhen([](const QJsonObject &r) { return hasPattern(r.value("tiles").toArray(), 1002); });
    QVERIFY2(hasPattern(state.value("tiles").toArray(), 1002), qPrintable(QJsonDocument(state).toJson()));

    // The teacher switches the student's camera off and on again from the student's row:
    // the media server tells the student's link, and the stream leaves and comes back.
    teacher.send("camera 1002");
    state = teacher.reportWhen([](const QJsonObject &r) {
        return !r.value("cameraOn").toArray().contains(1002) && !hasPattern(r.value("tiles").toArray(), 1002);
    });
    QVERIFY2(!state.value("cameraOn").toArray().contains(1002), qPrintable(QJsonDocument(state).toJson()));
    QVERIFY(!hasPattern(state.value("tiles").toArray(), 1002));
    teacher.send("camera 1002");
    state = teacher.reportWhen([](const QJsonObject &r) {
        return r.value("cameraOn").toArray().contains(1002) && hasPattern(r.value("tiles").toArray(), 1002);
    });
    QVERIFY2(hasPattern(state.value("tiles").toArray(), 1002), qPrintable(QJsonDocument(state).toJson()));
    QCOMPARE(mediaRequests(m_mcu, 1001, 4, 1002), 1);
    QCOMPARE(mediaRequests(m_mcu, 1001, 3, 1002), 1);

    // Teaching scene: the teacher drags the student's tile onto the first teaching window,
    // and the student's window shows the teaching page with his own camera there.
    teacher.send("scene 2");
    state = teacher.reportWhen([](const QJsonObject &r) { return r.value("boardPage").toString() == "SWBPageTeaching"; });
    QCOMPARE(state.value("scene").toInt(), 2);
    QCOMPARE(state.value("boardPage").toString(), QString("SWBPageTeaching"));
    state = student.reportWhen([](const QJsonObject &r) { return r.value("scene").toInt() == 2; });
    QCOMPARE(state.value("boardPage").toString(), QString("SWBPageTeaching"));
    teacher.send("drag 1002 WMediaTeaching1");
    state = teacher.reportWhen([](const QJsonObject &r) { return hasPattern(r.value("teaching").toArray(), 1002); });
    QVERIFY2(hasPattern(state.value("teaching").toArray(), 1002), qPrintable(QJsonDocument(state).toJson()));
    state = student.reportWhen([](const QJsonObject &r) { return hasPattern(r.value("teaching").toArray(), 1002); });
    const QJsonObject large = state.value("teaching").toArray().first().toObject();
    QCOMPARE(large.value("userId").toInt(), 1002);
    QVERIFY(large.value("isVisible").toBool());
    QCOMPARE(state.value("boardPage").toString(), QString("SWBPageTeaching"));

    // The teacher grants the student the operating right: both windows mark him holder.
    teacher.send("grant 1002");
    for (Member *member : {&teacher, &student}) {
        state = member->reportWhen([](const QJsonObject &r) { return r.value("operatorUserId").toInt() == 1002; });
        QCOMPARE(state.value("operatorUserId").toInt(), 1002);
        QCOMPARE(state.value("marked").toArray(), QJsonArray{1002});
    }

    // The teacher shares a video from his cloud disk: the student's first teaching window
    // shows it, as the teacher's screen stream.
    teacher.send("share " + m_clip.toUtf8());
    state = student.reportWhen([](const QJsonObject &r) { return showsSharedClip(r.value("teaching").toArray(), 1001); },
                               kStepMs * 2);
    QVERIFY2(showsSharedClip(state.value("teaching").toArray(), 1001), qPrintable(QJsonDocument(state).toJson()));

    // The teacher stops: both are back to no class.
    teacher.send("stop");
    state = teacher.reportWhen([](const QJsonObject &r) { return r.value("classingUserId").toInt() == -1; });
    QCOMPARE(state.value("classingUserId").toInt(), -1);
    QCOMPARE(state.value("startToolTip").toString(), QString("开课"));
    state = student.reportWhen([](const QJsonObject &r) { return r.value("classingUserId").toInt() == -1; });
    QCOMPARE(state.value("classingUserId").toInt(), -1);

    // The student leaves: closed at the media server's acknowledgement, offline for the teacher.
    student.send("leave");
    QTRY_VERIFY_WITH_TIMEOUT(student.hasSaid("closed"), kStepMs);
    state = teacher.reportWhen([](const QJsonObject &r) { return !r.value("online").toArray().contains(1002); });
    QVERIFY(!state.value("online").toArray().contains(1002));
    QVERIFY2(student.notices().isEmpty(), qPrintable(student.notices().join('\n')));
    // The media server learns of a leave only when it is said: the next test's teacher
    // would otherwise meet his own earlier session.
    teacher.send("leave");
    QTRY_VERIFY_WITH_TIMEOUT(teacher.hasSaid("closed"), kStepMs);
}

// The teacher records a class for more than a minute of his clock: the description goes
// with the file to the recording centre, and the stored lesson file replays.
void tst_ClassroomEndToEnd::recordingPastAMinuteReachesTheCentre()
{
    Member teacher(1001, m_platform.hostAndPort(), m_messages);
    QTRY_VERIFY_WITH_TIMEOUT(teacher.hasSaid("entered"), kStepMs);
    QJsonObject state = teacher.reportWhen([](const QJsonObject &r) { return r.value("isStartVisible").toBool(); });
    QVERIFY(state.value("isStartVisible").toBool());
    teacher.send("start");
    state = teacher.reportWhen([](const QJsonObject &r) { return r.value("isClockVisible").toBool(); });
    QVERIFY(state.value("isClockVisible").toBool());
    QSignalSpy stored(m_servers.centre(), &FakeRecordingCentre::recordingStored);

    teacher.send("record");
    QTRY_VERIFY_WITH_TIMEOUT(teacher.notices().contains("notice 录播中心连接成功！"), kStepMs);
    QTest::qWait(3000);  // a few board pictures and the microphone's sound
    teacher.send("later 61");
    teacher.send("describe 因式分解,第二课的板书与讲解");
    teacher.send("record");
    QVERIFY2(stored.count() == 1 || stored.wait(kStepMs), qPrintable(teacher.notices().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(teacher.notices().contains("notice 录像上传成功！"), kStepMs);
    state = teacher.report();
    QVERIFY(!state.value("isRecording").toBool());

    const auto recording = stored.first().first().value<FakeRecordingCentre::StoredRecording>();
    QCOMPARE(recording.roomId, 2001u);
    QCOMPARE(recording.userId, 1001u);
    QCOMPARE(recording.field("nfrDesc"), QString("因式分解，第二课的板书与讲解"));
    ReplayedPictures pictures;
    std::unique_ptr<courseware::courseware_play> replay(
        courseware::courseware_play::create(QFile::encodeName(recording.path).constData(), &pictures, 0));
    QVERIFY(replay);
    replay->start();
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 0, kStepMs);
    replay.reset();
    teacher.send("stop");
    teacher.send("leave");
    QTRY_VERIFY_WITH_TIMEOUT(teacher.hasSaid("closed"), kStepMs);
}

// The student comes in after the teacher started the class and drew on the board: the
// media server tells him the class runs, he asks the teacher for the class state and the
// board, and sees the teacher's camera and the teacher's drawing. The teacher's board
// area fills his board while the others fit theirs to his screen, so the pixels to match
// are those of the assistant, who saw the line drawn live; the lines themselves must be
// the teacher's.
void tst_ClassroomEndToEnd::latecomerSeesTheRunningClass()
{
    Member teacher(1001, m_platform.hostAndPort(), m_messages);
    Member assistant(1003, m_platform.hostAndPort(), m_messages);
    QTRY_VERIFY_WITH_TIMEOUT(teacher.hasSaid("entered") && assistant.hasSaid("entered"), kStepMs);
    QJsonObject state = teacher.reportWhen([](const QJsonObject &r) {
        return r.value("isStartVisible").toBool() && r.value("online").toArray().contains(1003);
    });
    QVERIFY(state.value("isStartVisible").toBool());
    teacher.send("start");
    state = teacher.reportWhen([](const QJsonObject &r) {
        return r.value("isClockVisible").toBool() && r.value("operatorUserId").toInt() == 1001;
    });
    QCOMPARE(state.value("operatorUserId").toInt(), 1001);
    const QString classStart = state.value("classStart").toString();
    // The assistant asked for the board when the class started; a line drawn before the
    // teacher's answer (the pen, 111) went out would reach him twice, live and as a shape.
    QTRY_VERIFY_WITH_TIMEOUT(messagesTo(m_mcu, 1001, 1003).filter(R"("typeId":"111")").size() == 1, kStepMs);
    teacher.send("draw");
    state = teacher.reportWhen([](const QJsonObject &r) { return boardOf(r).value("shapes").toArray().size() == 1; });
    const QJsonArray drawn = boardOf(state).value("shapes").toArray();
    QCOMPARE(drawn.size(), 1);
    state = assistant.reportWhen([&](const QJsonObject &r) { return isBoardShowing(r, drawn); });
    QVERIFY2(isBoardShowing(state, drawn), qPrintable(QJsonDocument(state).toJson()));

    const std::size_t joinedAt = m_mcu.received().size();
    Member student(1002, m_platform.hostAndPort(), m_messages);
    QTRY_VERIFY_WITH_TIMEOUT(student.hasSaid("entered"), kStepMs);
    state = student.reportWhen([&](const QJsonObject &r) {
        return r.value("classingUserId").toInt() == 1001 && r.value("classStart").toString() == classStart;
    });
    QVERIFY2(state.value("classingUserId").toInt() == 1001, qPrintable(QJsonDocument(state).toJson()));
    QCOMPARE(state.value("classStart").toString(), classStart);
    QVERIFY(!state.value("isStartVisible").toBool());
    QCOMPARE(messagesTo(m_mcu, 1002, 1001, joinedAt),
             (QStringList{R"({"sendUserId":"1002","typeId":"311"})", R"({"sendUserId":"1002","typeId":"71"})",
                          R"({"sendUserId":"1002","typeId":"108"})"}));

    state = student.reportWhen([](const QJsonObject &r) { return hasPattern(r.value("tiles").toArray(), 1001); });
    QVERIFY2(hasPattern(state.value("tiles").toArray(), 1001), qPrintable(QJsonDocument(state).toJson()));
    state = student.reportWhen([&](const QJsonObject &r) { return isBoardShowing(r, drawn); });
    QVERIFY2(isBoardShowing(state, drawn), qPrintable(QJsonDocument(state).toJson()));
    const QJsonObject assistantState = assistant.report();
    QCOMPARE(state.value("boardPage").toString(), assistantState.value("boardPage").toString());
    QCOMPARE(boardOf(state).value("area").toString(), boardOf(assistantState).value("area").toString());

    const QString late = m_boards.filePath("latecomer.png");
    const QString onTime = m_boards.filePath("on-time.png");
    student.send("board " + late.toUtf8());
    assistant.send("board " + onTime.toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(student.hasSaid("board " + late) && assistant.hasSaid("board " + onTime), kStepMs);
    const bool isSame = QImage(late) == QImage(onTime);
    m_boards.setAutoRemove(isSame);
    QVERIFY2(isSame, qPrintable(QString("the boards differ: %1 and %2").arg(late, onTime)));

    teacher.send("stop");
    state = student.reportWhen([](const QJsonObject &r) { return r.value("classingUserId").toInt() == -1; });
    QCOMPARE(state.value("classingUserId").toInt(), -1);
    for (Member *member : {&student, &assistant, &teacher}) {
        member->send("leave");
        QTRY_VERIFY_WITH_TIMEOUT(member->hasSaid("closed"), kStepMs);
    }
    QVERIFY2(student.notices().isEmpty(), qPrintable(student.notices().join('\n')));
}

KUVO_TEST_MAIN(tst_ClassroomEndToEnd)
#include "tst_ClassroomEndToEnd.moc"
