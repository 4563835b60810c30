/*
 * Records the test microphone into voice files and plays them into the test speaker, checking the
 * sound, the progress reports and what is refused. Tests move sound along themselves, with
 * advance() while recording and pull() while playing. Reports arrive on the player's thread, so a
 * test pulls until a report satisfies it instead of reading at once. The speaker and the Reports
 * object are declared before the player, so they outlive it.
 */
#include "voice_file.h"
#include "voicenote.h"

#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "OpusTone.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Keeps every progress report of a player, from the player's thread.
class Reports : public notify_progress2ui
{
public:
    // Runs on the player's thread while the test reads from its own, hence the lock around the
    // shared vector.
    void progress(unsigned current, unsigned total) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({current, total});
    }
    // Returns a copy made under the lock, so callers can walk it while new reports keep coming.
    std::vector<std::pair<unsigned, unsigned>> all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // A report with current equal to total marks the end of a voice. No lock is taken here: all()
    // takes it, and std::mutex cannot be locked twice by one thread.
    int ends()
    {
        int count = 0;
        for (const auto &report : all())
            count += report.first == report.second ? 1 : 0;
        return count;
    }
    // Gives 0 before the first report, so a wait for a position can start at once.
    unsigned last()
    {
        const auto reports = all();
        return reports.empty() ? 0 : reports.back().first;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<unsigned, unsigned>> m_reports;
};

// The returned array is a temporary in the calls below, so the pointer from constData() is good
// only until that full expression ends.
QByteArray utf8(const QString &path)
{
    return path.toUtf8();
}

// Pulls sound as a device would, 20 ms at a time, until `done` holds or 10 s passed;
// the first channel of what was pulled.
std::vector<float> pullUntil(ManualSpeaker &speaker, const std::function<bool()> &done)
{
    std::vector<float> sound;
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before pulling, so one that already holds gives no sound. Running
    // out of time is not reported, so callers check the outcome themselves.
    while (!done() && clock.elapsed() < 10000) {
        // Dividing by 32768 maps 16-bit samples to the range from -1 to just under 1; 16384
        // becomes 0.5.
        for (short sample : speaker.pull(20))
            sound.push_back(sample / 32768.0f);
        // The pause gives the player's thread time to decode and report before the next pull.
        QTest::qSleep(2);
    }
    return sound;
}

// Ends are counted over the life of the Reports object, so it must not hold one yet; otherwise
// this returns at once without sound.
std::vector<float> playToEnd(ManualSpeaker &speaker, Reports &reports)
{
    return pullUntil(speaker, [&reports] { return reports.ends() > 0; });
}

// The sound between the first and the last audible sample.
std::vector<float> audible(const std::vector<float> &sound)
{
    // The threshold is about 655 in 16-bit samples, above faint codec noise around the tone.
    auto loud = [](float sample) { return std::abs(sample) > 0.02f; };
    const auto first = std::find_if(sound.begin(), sound.end(), loud);
    // base() of the reverse iterator points one past the last loud sample, which makes [first,
    // last) the wanted range. Without a loud sample, first is the end and last the beginning, so
    // the result is empty.
    const auto last = std::find_if(sound.rbegin(), sound.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>();
}

} // namespace

// The voice-note layer: the test microphone recorded into a voice file, and that file
// played into the test output.
class tst_VoiceNote : public QObject
{
    Q_OBJECT
private slots:
    // A new folder for each test and data row keeps files such as good.wq from carrying over.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void toneComesBackAtItsLength();
    void pauseResumeStopAndPlayAgain();
    void deletedMidPlayReturnsAndIsSilent();
    void refusesWhatIsNoVoiceFile_data();
    void refusesWhatIsNoVoiceFile();
    void noMicrophoneGivesNoRecorder();

private:
    QString record(const QString &name, unsigned ms);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Returns the file's path, or an empty string when no recorder could be made.
QString tst_VoiceNote::record(const QString &name, unsigned ms)
{
    const QString path = m_dir->filePath(name);
    ManualMicrophone microphone(0);
    std::unique_ptr<libvoicenote_record> recorder(libvoicenote_record::create(utf8(path).constData(), 0));
    if (!recorder)
        return QString();
    // Time moves in steps of 20 ms, so a length between steps is rounded up: 1000 takes 50 steps,
    // while 30 would record 40 ms.
    for (unsigned done = 0; done < ms; done += 20)
        microphone.advance(20);
    // Callers open the file straight away, so the recorder is deleted, and the file finished,
    // before the path is handed out.
    recorder.reset();
    return path;
}

void tst_VoiceNote::toneComesBackAtItsLength()
{
    // The folder and the file name are Chinese: paths pass as UTF-8.
    QVERIFY(QDir().mkpath(m_dir->filePath("语音")));
    const QString path = record("语音/录音.wq", 1000);
    QVERIFY(!path.isEmpty());
    std::vector<voice_file::packet> packets;
    QVERIFY(voice_file::load(utf8(path).constData(), packets));
    // One packet holds 20 ms, so 1000 ms makes 50.
    QCOMPARE(int(packets.size()), 50);

    ManualSpeaker speaker;
    Reports reports;
    std::unique_ptr<libvoicenote_play> player(libvoicenote_play::create(&reports, utf8(path).constData(), 0));
    QVERIFY(player);
    player->play();
    // Silence at both ends is cut so that pitch and length are measured on the tone. The length
    // may be off by less than 48 * 40 = 1920 samples, which is 40 ms at 48 samples per
    // millisecond.
    const std::vector<float> sound = audible(playToEnd(speaker, reports));
    QCOMPARE(reports.ends(), 1);
    const auto all = reports.all();
    QCOMPARE(all.back(), std::make_pair(1000u, 1000u));
    // Progress may repeat a position but must not go back.
    for (std::size_t i = 1; i < all.size(); ++i)
        QVERIFY(all[i].first >= all[i - 1].first);
    QVERIFY2(std::abs(frequencyOf(sound) - ManualMicrophone::toneHz) < 5.0, qPrintable(QString::number(frequencyOf(sound))));
    // A second of tone, give or take the codec's start-up.
    QVERIFY2(std::abs(int(sound.size()) - 48000) < 48 * 40, qPrintable(QString::number(sound.size())));
    // Nothing more comes once it ended.
    QTest::qWait(200);
    QCOMPARE(int(reports.all().size()), int(all.size()));
}

void tst_VoiceNote::pauseResumeStopAndPlayAgain()
{
    const QString path = record("a.wq", 2000);
    ManualSpeaker speaker;
    Reports reports;
    std::unique_ptr<libvoicenote_play> player(libvoicenote_play::create(&reports, utf8(path).constData(), 0));
    QVERIFY(player);
    player->play();
    pullUntil(speaker, [&reports] { return reports.last() >= 400; });
    // The argument selects the action: 1 pauses and 2 resumes, as the speaker's state shows after
    // each call.
    player->pause(1);
    QVERIFY(speaker.isPaused());
    // A report may still be on its way from the player's thread; the wait lets it land before the
    // position is taken as held.
    QTest::qWait(150);
    const unsigned held = reports.last();
    QVERIFY(held >= 400 && held < 2000);
    // A paused speaker hands out no samples, so these 200 ms cannot move the position.
    QVERIFY(speaker.pull(200).empty());
    QTest::qWait(150);
    QCOMPARE(reports.last(), held);

    player->pause(2);
    QVERIFY(!speaker.isPaused());
    pullUntil(speaker, [&reports, held] { return reports.last() >= held + 300; });
    // pullUntil also returns when its 10 s are over, so the position is checked again.
    QVERIFY(reports.last() >= held + 300);
    player->stop();
    QTest::qWait(100);
    // Stopping must not look like reaching the end. This also leaves the end count at 0, which
    // playToEnd needs below.
    QCOMPARE(reports.ends(), 0);

    // A stopped voice plays from the start, to its end.
    const auto before = reports.all().size();
    player->play();
    playToEnd(speaker, reports);
    QCOMPARE(reports.ends(), 1);
    const auto after = reports.all();
    QVERIFY(after.size() > before);
    // The first report of the second play lies before the pause position, which shows that it
    // began at the start and did not go on from there.
    QVERIFY(after[before].first < held);
    QCOMPARE(after.back(), std::make_pair(2000u, 2000u));
}

void tst_VoiceNote::deletedMidPlayReturnsAndIsSilent()
{
    const QString path = record("b.wq", 3000);
    ManualSpeaker speaker;
    Reports reports;
    std::unique_ptr<libvoicenote_play> player(libvoicenote_play::create(&reports, utf8(path).constData(), 0));
    QVERIFY(player);
    player->play();
    pullUntil(speaker, [&reports] { return !reports.all().empty(); });
    QVERIFY(!reports.all().empty());
    QElapsedTimer deleting;
    deleting.start();
    player.reset();
    // Most of the 3 s voice is still unplayed, so a delete that waited for the rest would go past
    // this limit.
    QVERIFY(deleting.elapsed() < 200);
    const auto count = reports.all().size();
    // Asking for another 500 ms would draw reports from a player still at work.
    speaker.pull(500);
    QTest::qWait(200);
    QCOMPARE(reports.all().size(), count);
    QCOMPARE(reports.ends(), 0);
}

void tst_VoiceNote::refusesWhatIsNoVoiceFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("one byte changed") << "changed";
    QTest::newRow("picture") << "picture";
    QTest::newRow("empty") << "empty";
    QTest::newRow("missing") << "missing";
}

void tst_VoiceNote::refusesWhatIsNoVoiceFile()
{
    QFETCH(QString, kind);
    const QString good = record("good.wq", 600);
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The damage is done to a copy in memory, so good.wq stays whole for the last check. "changed"
    // flips one bit of the middle byte, which keeps the length and so tests the content. "missing"
    // matches no branch.
    if (kind == "truncated")
        bytes.chop(10);
    else if (kind == "changed")
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
    else if (kind == "picture")
        bytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    else if (kind == "empty")
        bytes.clear();
    const QString path = m_dir->filePath("bad.wq");
    // For "missing" nothing is written, and the path leads to no file. In the other cases the
    // block's end closes the file before the player opens it.
    if (kind != "missing") {
        QFile bad(path);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(bytes);
    }
    // With an output present, a refusal can be put down to the file; the good file is accepted
    // under the same conditions.
    ManualSpeaker speaker;
    Reports reports;
    QVERIFY(!libvoicenote_play::create(&reports, utf8(path).constData(), 0));
    // The untouched file plays.
    QVERIFY(std::unique_ptr<libvoicenote_play>(libvoicenote_play::create(&reports, utf8(good).constData(), 0)));
}

void tst_VoiceNote::noMicrophoneGivesNoRecorder()
{
    ManualMicrophone microphone(0);
    // The microphone object exists but cannot be opened, which has to be set before the recorder
    // is created.
    microphone.setOpenable(false);
    const QString path = m_dir->filePath("none.wq");
    QVERIFY(!libvoicenote_record::create(utf8(path).constData(), 0));
    // The refused recording must not leave an empty file behind.
    QVERIFY(!QFile::exists(path));
}

KUVO_TEST_MAIN(tst_VoiceNote)
#include "tst_VoiceNote.moc"
