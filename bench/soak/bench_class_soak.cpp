// A long class at speed: the teacher 1001 and the students 1002 and 1004 of course 2001,
// each a member program (soak_member) over real links through the fake media server,
// which loses and reorders 5% of the media datagrams, with the platform, message, file
// server and recording centre fakes. Cameras run at their rate; the teacher records; board,
// chat and answer-card traffic come at twenty times a busy class's rate, and the members'
// clocks run ahead (SoakTraffic). At the end it checks and prints: every board
// pixel-identical to the teacher's (who runs the class), no board or chat message lost or
// doubled, every answer card answered once by each student with that student's letters,
// every member's class clock at the lesson time it was moved to, each member's resident
// memory growth after the first minute, the recording read through and replayed to its
// end with its duration right, and the camera pictures each member's link sent against
// those the media server forwarded to the others.
//
//   bench_class_soak [MINUTES]        (10 by default)
//   bench_class_soak --seconds SECONDS
//   ... --rate FACTOR                 a multiple of a busy class's traffic other than 20
//
// Exits 0 when every check holds.
#include "SoakMember.h"
#include "SoakRecording.h"
#include "SoakTraffic.h"
#include "SoakWorld.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStepMs = 60000;           // a step of three real links on a loaded machine
constexpr int kTickMs = 50;              // the traffic's clock
constexpr int kDrainMs = 300000;         // for a board to work off what the traffic left
constexpr int kStillMs = 15000;          // no message came for this long: none is on its way
constexpr qint64 kFirstMinuteMs = 60000; // memory growth counts from here
constexpr qint64 kMemorySampleMs = 5000;
constexpr double kMemoryGrowthGoal = 0.10;
constexpr double kDurationToleranceSeconds = 3;
constexpr int kClockToleranceSeconds = 3; // members' clocks tick apart by up to a second each

using Members = std::vector<std::unique_ptr<SoakMember>>;

// The checks' lines, each with its verdict.
class Verdicts
{
public:
    void check(bool holds, const QString &what)
    {
        std::printf("  [%s] %s\n", holds ? "ok" : "FAILED", qPrintable(what));
        std::fflush(stdout);
        (holds ? m_held : m_failed)++;
    }
    void note(const QString &what)
    {
        std::printf("  %s\n", qPrintable(what));
        std::fflush(stdout);
    }
    int failed() const { return m_failed; }
    int held() const { return m_held; }

private:
    int m_held = 0, m_failed = 0;
};

QString ids(const Members &members, unsigned except)
{
    QStringList list;
    for (const auto &m : members) {
        if (m->id != except)
            list << QString::number(m->id);
    }
    return list.join(',');
}

// Everybody in the running class of the teacher, counting messages; empty or what failed.
QString enterClass(SoakWorld &world, Members &members)
{
    for (auto &m : members) {
        if (!m->waitFor("entered", kStepMs))
            return QString("member %1 did not enter").arg(m->id);
        m->send("fileserver " + QByteArray::number(world.fileServerPort()));
    }
    SoakMember &teacher = *members.front();
    if (!QTest::qWaitFor([&] { return teacher.report().value("isStartVisible").toBool(); }, kStepMs))
        return "the teacher has no start button";
    teacher.send("start");
    if (!QTest::qWaitFor([&] { return teacher.report().value("isClockVisible").toBool(); }, kStepMs))
        return "the class did not start";
    for (auto &m : members) {
        if (!QTest::qWaitFor([&] { return m->report().value("classingUserId").toInt() == int(SoakWorld::kTeacher); },
                             kStepMs))
            return QString("member %1 did not see the class run").arg(m->id);
        m->send("watch " + ids(members, m->id).toUtf8());
        if (!m->waitForLineStarting("watching ", kStepMs))
            return QString("member %1 does not count").arg(m->id);
    }
    // Every board the teacher's size, before anything is drawn.
    const QByteArray size = teacher.lineAfter("watching ").toUtf8();
    for (auto &m : members)
        m->send("boardsize " + size);
    teacher.send("record");
    if (!QTest::qWaitFor([&] { return teacher.notices().contains("notice 录播中心连接成功！"); }, kStepMs))
        return "the recording did not start: " + teacher.notices().join("; ");
    return {};
}

struct MemoryTrack
{
    qint64 afterFirstMinuteKb = 0;
    qint64 lastKb = 0;
    qint64 highestKb = 0;
};

// The class at speed for `durationMs`: the traffic's commands as they come due, and each
// member's resident memory every few seconds.
void runTraffic(Members &members, qint64 durationMs, SoakTraffic &traffic, std::vector<MemoryTrack> &memory)
{
    QElapsedTimer clock;
    clock.start();
    qint64 nextSampleMs = 0;
    while (clock.elapsed() < durationMs) {
        for (const SoakTraffic::Command &command : traffic.due(clock.elapsed()))
            members[std::size_t(command.member)]->send(command.line);
        if (clock.elapsed() >= nextSampleMs) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                const qint64 kb = members[i]->residentKb();
                memory[i].lastKb = kb;
                memory[i].highestKb = qMax(memory[i].highestKb, kb);
                if (memory[i].afterFirstMinuteKb == 0 && clock.elapsed() >= kFirstMinuteMs)
                    memory[i].afterFirstMinuteKb = kb;
            }
            nextSampleMs += kMemorySampleMs;
            std::printf("  %3lld s:%s\n", clock.elapsed() / 1000,
                        qPrintable([&] {
                            QString line;
                            for (std::size_t i = 0; i < members.size(); ++i)
                                line += QString(" %1 %2 MiB").arg(members[i]->id).arg(memory[i].lastKb / 1024.0, 0, 'f', 1);
                            return line;
                        }()));
            std::fflush(stdout);
        }
        QTest::qWait(kTickMs);
    }
}

// The tallies once every student's board took what the teacher sent and worked off its
// queue; how far behind each was when the traffic stopped, and how long it took.
std::vector<QJsonObject> drainedTallies(Members &members, Verdicts &verdicts)
{
    std::vector<QJsonObject> tallies{members.front()->tally(kStepMs)};
    const QJsonObject sentTo = tallies.front().value("boardSentTo").toObject();
    for (std::size_t i = 1; i < members.size(); ++i) {
        const int sent = sentTo.value(QString::number(members[i]->id)).toObject().value("count").toInt();
        QJsonObject tally = members[i]->tally(kStepMs);
        const int behindAtEnd = sent - tally.value("boardReceived").toObject().value("count").toInt()
                                + tally.value("boardPending").toInt();
        QElapsedTimer drain, still;
        drain.start();
        still.start();
        int lastReceived = -1;
        // Done when it took all, or its queue is empty and nothing more came for a while.
        (void)QTest::qWaitFor([&] {
            tally = members[i]->tally(kStepMs);
            const int received = tally.value("boardReceived").toObject().value("count").toInt();
            if (received != lastReceived) {
                lastReceived = received;
                still.restart();
            }
            return tally.value("boardPending").toInt() == 0 && (received >= sent || still.elapsed() > kStillMs);
        }, kDrainMs);
        const bool isDrained = lastReceived >= sent && tally.value("boardPending").toInt() == 0;
        verdicts.check(isDrained, QString("board of %1 worked off its queue: %2 messages behind when the traffic "
                                          "stopped, %3 s to catch up")
                                      .arg(members[i]->id).arg(behindAtEnd).arg(drain.elapsed() / 1000.0, 0, 'f', 1));
        tallies.push_back(tally);
    }
    return tallies;
}

void checkMessages(const std::vector<QJsonObject> &tallies, const Members &members, Verdicts &verdicts)
{
    const QJsonObject sentTo = tallies.front().value("boardSentTo").toObject();
    for (std::size_t i = 1; i < members.size(); ++i) {
        const QJsonObject sent = sentTo.value(QString::number(members[i]->id)).toObject();
        const QJsonObject received = tallies[i].value("boardReceived").toObject();
        if (sent != received)
            verdicts.note(QString("board messages by kind: sent %1, received by %2 %3")
                              .arg(QString::fromUtf8(QJsonDocument(tallies.front().value("boardSentCodes").toObject()).toJson(QJsonDocument::Compact)))
                              .arg(members[i]->id)
                              .arg(QString::fromUtf8(QJsonDocument(tallies[i].value("boardReceivedCodes").toObject()).toJson(QJsonDocument::Compact))));
        verdicts.check(sent == received && sent.value("count").toInt() > 0,
                       QString("board messages to %1: sent %2, received %3 (sequence hashes %4 / %5)")
                           .arg(members[i]->id).arg(sent.value("count").toInt()).arg(received.value("count").toInt())
                           .arg(sent.value("hash").toString(), received.value("hash").toString()));
    }
    for (std::size_t to = 0; to < members.size(); ++to) {
        for (std::size_t from = 0; from < members.size(); ++from) {
            if (to == from)
                continue;
            const int sent = tallies[from].value("chatSent").toInt();
            const QJsonObject got =
                tallies[to].value("chatFrom").toObject().value(QString::number(members[from]->id)).toObject();
            const int received = got.value("received").toInt(), doubled = got.value("doubled").toInt();
            verdicts.check(sent > 0 && received == sent && doubled == 0,
                           QString("chat messages %1 -> %2: sent %3, received %4, doubled %5")
                               .arg(members[from]->id).arg(members[to]->id).arg(sent).arg(received).arg(doubled));
        }
    }
}

void checkAnswers(const std::vector<QJsonObject> &tallies, const Members &members, int questionsPut,
                  Verdicts &verdicts)
{
    const QJsonObject &teacher = tallies.front();
    for (std::size_t i = 1; i < members.size(); ++i) {
        const QJsonObject got = teacher.value("answersFrom").toObject().value(QString::number(members[i]->id)).toObject();
        const int received = got.value("received").toInt();
        verdicts.check(questionsPut > 0 && teacher.value("questionsPut").toInt() == questionsPut
                           && received == questionsPut && got.value("doubled").toInt() == 0
                           && got.value("wrong").toInt() == 0,
                       QString("answer cards to %1: %2 put, answered %3, doubled %4, with other letters %5")
                           .arg(members[i]->id).arg(questionsPut).arg(received).arg(got.value("doubled").toInt())
                           .arg(got.value("wrong").toInt()));
    }
}

// Seconds of a class clock's text ("已经开课：HH:MM:SS"); -1 when it shows none.
qint64 clockSeconds(const QString &text)
{
    const QStringList parts = text.section(QChar(0xFF1A), 1).split(':');
    if (parts.size() != 3)
        return -1;
    return parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong();
}

// Every member's class clock shows the lesson time of the teacher's: at least the time
// the clocks were moved ahead and the traffic's own.
void checkClocks(Members &members, qint64 movedSeconds, qint64 trafficSeconds, Verdicts &verdicts)
{
    QList<qint64> shown;
    for (auto &m : members)
        shown << clockSeconds(m->report().value("clock").toString());
    const qint64 teacher = shown.front();
    bool agree = teacher >= movedSeconds + trafficSeconds;
    QString line = QString("class clocks after %1 s moved ahead by %2 s:").arg(trafficSeconds).arg(movedSeconds);
    for (int i = 0; i < shown.size(); ++i) {
        agree = agree && qAbs(shown[i] - teacher) <= kClockToleranceSeconds;
        line += QString(" %1 at %2 s").arg(members[std::size_t(i)]->id).arg(shown[i]);
    }
    verdicts.check(agree, line);
}

void checkBoards(const std::vector<QJsonObject> &tallies, Members &members, Verdicts &verdicts)
{
    QTemporaryDir folder;
    const QJsonObject sentTo = tallies.front().value("boardSentTo").toObject();
    const QImage ours = members.front()->grab(0, folder.filePath("teacher.png"), kStepMs);
    for (std::size_t i = 1; i < members.size(); ++i) {
        const int count = sentTo.value(QString::number(members[i]->id)).toObject().value("count").toInt();
        const QString path = folder.filePath(QString("board-%1.png").arg(members[i]->id));
        const QImage theirs = members[i]->grab(count, path, kStepMs);
        const bool same = !ours.isNull() && ours == theirs;
        if (!same && !theirs.isNull()) {
            theirs.save(QString("soak-board-%1.png").arg(members[i]->id));
            ours.save("soak-board-teacher.png");
        }
        verdicts.check(same, QString("board of %1 pixel-identical to the teacher's (%2x%3)%4")
                                 .arg(members[i]->id).arg(ours.width()).arg(ours.height())
                                 .arg(same ? "" : theirs.isNull() ? ": no grab" : ": saved as soak-board-*.png"));
    }
}

void checkMemory(const std::vector<MemoryTrack> &memory, const Members &members, Verdicts &verdicts)
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemoryTrack &m = memory[i];
        const double growth = m.afterFirstMinuteKb > 0 ? double(m.lastKb - m.afterFirstMinuteKb) / m.afterFirstMinuteKb : 1;
        verdicts.check(m.afterFirstMinuteKb > 0 && growth < kMemoryGrowthGoal,
                       QString("memory of %1: %2 MiB after the first minute, %3 MiB at the end (highest %4): %5%")
                           .arg(members[i]->id).arg(m.afterFirstMinuteKb / 1024.0, 0, 'f', 1)
                           .arg(m.lastKb / 1024.0, 0, 'f', 1).arg(m.highestKb / 1024.0, 0, 'f', 1)
                           .arg(growth * 100, 0, 'f', 1));
    }
}

void checkPictures(const SoakWorld &world, const Members &members, Verdicts &verdicts)
{
    for (const auto &from : members) {
        const int sent = world.picturesFrom(from->id);
        QString line = QString("camera of %1: %2 pictures reached the media server, forwarded").arg(from->id).arg(sent);
        bool holds = sent > 0;
        for (const auto &to : members) {
            if (to->id == from->id)
                continue;
            const int forwarded = world.picturesForwarded(from->id, to->id);
            line += QString("; to %1: %2").arg(to->id).arg(forwarded);
            holds = holds && forwarded * 100 >= sent * 95;
        }
        verdicts.check(holds, line);
    }
}

void checkRecording(SoakWorld &world, SoakMember &teacher, double recordedSeconds, Verdicts &verdicts)
{
    QSignalSpy stored(&world.centre(), &FakeRecordingCentre::recordingStored);
    teacher.send("describe 长课压力测试：三人课堂里板书与聊天的高频往来");
    teacher.send("record");
    const bool isStored = stored.count() > 0 || stored.wait(kStepMs * 3);
    verdicts.check(isStored, "the recording reached the recording centre");
    if (!isStored)
        return;
    const auto recording = stored.first().first().value<FakeRecordingCentre::StoredRecording>();
    const RecordingFigures r = readRecording(recording.path);
    verdicts.check(r.error.isEmpty(), QString("the recording replays: %1 records (%2 key frames), %3 pictures from the "
                                              "start, at %4 s of %5 s after a seek to the end%6")
                                          .arg(r.records).arg(r.keyFrames).arg(r.picturesAtStart).arg(r.endProgress)
                                          .arg(r.endTotal).arg(r.error.isEmpty() ? "" : ": " + r.error));
    const bool isRight = qAbs(r.spanSeconds - recordedSeconds) <= kDurationToleranceSeconds
                         && qAbs(double(r.headerSeconds) - r.spanSeconds) <= 1.5;
    verdicts.check(isRight, QString("recording duration: %1 s in its head, %2 s first to last record, %3 s recorded")
                                .arg(r.headerSeconds).arg(r.spanSeconds, 0, 'f', 1).arg(recordedSeconds, 0, 'f', 1));
}

struct RunOptions
{
    qint64 durationMs = 10 * 60000;
    int rateFactor = SoakTraffic::kDefaultRateFactor;
};

RunOptions runOptions(QStringList arguments)
{
    RunOptions options;
    const int rate = int(arguments.indexOf("--rate"));
    if (rate > 0 && rate + 1 < arguments.size()) {
        options.rateFactor = arguments.at(rate + 1).toInt();
        arguments.erase(arguments.begin() + rate, arguments.begin() + rate + 2);
    }
    if (arguments.size() >= 3 && arguments.at(1) == "--seconds")
        options.durationMs = arguments.at(2).toLongLong() * 1000;
    else if (arguments.size() >= 2)
        options.durationMs = arguments.at(1).toLongLong() * 60000;
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qRegisterMetaType<FakeRecordingCentre::StoredRecording>();
    const RunOptions options = runOptions(app.arguments());
    const qint64 runMs = options.durationMs;
    if (runMs <= 0 || options.rateFactor <= 0 || qEnvironmentVariableIsEmpty("KUVO_BIN_DIR")) {
        std::fprintf(stderr, "usage: KUVO_BIN_DIR=... KUVO_SOURCE_DIR=... bench_class_soak [MINUTES | --seconds N] "
                             "[--rate FACTOR]\n");
        return 2;
    }
    SoakWorld world;
    const QString failed = world.start();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "bench_class_soak: %s\n", qPrintable(failed));
        return 1;
    }
    Members members;
    members.push_back(std::make_unique<SoakMember>(world, SoakWorld::kTeacher));
    for (unsigned student : SoakWorld::kStudents)
        members.push_back(std::make_unique<SoakMember>(world, student));
    std::printf("Soak class of %lld s at %d times a busy class's traffic: teacher %u, students %u and %u; 5%% loss "
                "and reordering\n",
                runMs / 1000, options.rateFactor, SoakWorld::kTeacher, SoakWorld::kStudents[0], SoakWorld::kStudents[1]);
    const QString notEntered = enterClass(world, members);
    if (!notEntered.isEmpty()) {
        std::fprintf(stderr, "bench_class_soak: %s\n", qPrintable(notEntered));
        return 1;
    }
    QElapsedTimer recorded;
    recorded.start();
    std::vector<MemoryTrack> memory(members.size());
    SoakTraffic traffic(int(members.size()), options.rateFactor);
    runTraffic(members, runMs, traffic, memory);
    QTest::qWait(3000); // the last messages on their way

    Verdicts verdicts;
    std::printf("Checks:\n");
    const std::vector<QJsonObject> tallies = drainedTallies(members, verdicts);
    checkMessages(tallies, members, verdicts);
    checkAnswers(tallies, members, traffic.questionsPut(), verdicts);
    checkClocks(members, traffic.clockMovedSeconds(), runMs / 1000, verdicts);
    checkBoards(tallies, members, verdicts);
    checkMemory(memory, members, verdicts);
    checkPictures(world, members, verdicts);
    checkRecording(world, *members.front(), recorded.elapsed() / 1000.0, verdicts);
    for (auto &m : members)
        verdicts.note(QString("notices of %1: %2").arg(m->id).arg(m->notices().join("; ")));
    members.front()->send("stop");
    for (auto &m : members)
        m->send("leave");
    for (auto &m : members)
        m->waitFor("closed", 10000);
    std::printf("Soak checks held: %d of %d\n", verdicts.held(), verdicts.held() + verdicts.failed());
    return verdicts.failed() == 0 ? 0 : 1;
}
