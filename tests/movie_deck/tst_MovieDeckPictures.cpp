#include "MediaClips.h"
#include "RecordingPlayback.h"
#include "movie_deck.h"

#include "TestMain.h"

#include <QFile>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

using record = RecordingPlayback::record;


// Device buffer of the player in sample frames: about 1/30 s, a power of two, at least 512.
int deviceBufferSamples(int rate)
{
    return std::max(512, 2 << int(std::floor(std::log2(rate / 30))));
}

// Milliseconds from the nearest of `others` to `at`.
long long nearestOffsetMs(RecordingPlayback::clock::time_point at,
                          const std::vector<RecordingPlayback::clock::time_point> &others)
{
    long long nearest = std::numeric_limits<long long>::max();
    for (const auto &other : others) {
        const long long offset = std::chrono::duration_cast<std::chrono::milliseconds>(at - other).count();
        if (std::llabs(offset) < std::llabs(nearest))
            nearest = offset;
    }
    return nearest;
}

} // namespace

class TestMovieDeckPictures : public QObject
{
    Q_OBJECT

private slots:
    void followsSizeChangesMidStream();
    void keepsPictureAndSoundInStep();
    void takesPathsUpToTheLimit();
    void opensOnlyWhitelistedProtocols_data();
    void opensOnlyWhitelistedProtocols();

private:
    MediaClips m_clips;
};

void TestMovieDeckPictures::followsSizeChangesMidStream()
{
    // Taller, then smaller than the first: each picture comes at its own size.
    const QStringList sizes{"160x120", "160x240", "96x64"};
    QStringList parts;
    for (const QString &size : sizes) {
        const QString part = m_clips.movie(size + ".ts", size, 0.4, false);
        QVERIFY(!part.isEmpty());
        parts << part;
    }
    const QString joined = m_clips.make("sizes.ts", {"-i", "concat:" + parts.join('|'), "-c", "copy"});
    QVERIFY(!joined.isEmpty());

    RecordingPlayback recorder;
    QVERIFY(recorder.playWhole(joined, 1200));
    QStringList seen;
    for (const auto &frame : recorder.snapshot().frames) {
        const QString size = QStringLiteral("%1x%2").arg(frame.width).arg(frame.height);
        if (seen.isEmpty() || seen.back() != size)
            seen << size;
    }
    QCOMPARE(seen, sizes);
}

void TestMovieDeckPictures::keepsPictureAndSoundInStep()
{
    // One white picture every 12 frames (0.48 s at 25 fps) and a 40 ms beep starting on
    // the same sample; PCM sound so no codec delay blurs the onset.
    const int rate = 48000;
    const QString clip = m_clips.make(
        "sync.mkv",
        {"-f", "lavfi", "-i",
         "color=c=black:s=64x48:r=25:d=2,drawbox=x=0:y=0:w=64:h=48:color=white:t=fill:"
         "enable='gte(n,12)*eq(mod(n,12),0)'",
         "-f", "lavfi", "-i",
         QStringLiteral("aevalsrc='gte(n,23040)*lt(mod(n,23040),1920)*sin(2*PI*1000*t)':s=%1:d=2").arg(rate),
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le"});
    QVERIFY(!clip.isEmpty());
    RecordingPlayback recorder;
    QVERIFY(recorder.playWhole(clip, 2000));
    const record r = recorder.snapshot();

    std::vector<RecordingPlayback::clock::time_point> flashes;
    for (size_t i = 1; i < r.frames.size(); ++i) {
        if (r.frames[i].meanLevel > 128 && r.frames[i - 1].meanLevel <= 128)
            flashes.push_back(r.frames[i].at);
    }
    // A sample handed over in a device callback is heard one device buffer after the
    // callback plus its place in the callback's buffer. Blocks handed over in the same
    // callback arrive together; a gap starts the next callback.
    const double bufferSeconds = double(deviceBufferSamples(rate)) / rate;
    std::vector<RecordingPlayback::clock::time_point> beeps;
    int samplesBefore = 0;
    for (size_t i = 0; i < r.sounds.size(); ++i) {
        const auto &block = r.sounds[i];
        QCOMPARE(block.rate, rate);
        if (i == 0 || block.at - r.sounds[i - 1].at > std::chrono::milliseconds(5))
            samplesBefore = 0;
        const bool onset = block.loudIndex >= 0 && (i == 0 || r.sounds[i - 1].peak < 16384);
        if (onset) {
            const double heard = bufferSeconds + double(samplesBefore + block.loudIndex) / rate;
            beeps.push_back(block.at + std::chrono::microseconds(qint64(heard * 1e6)));
        }
        samplesBefore += block.count;
    }
    // On a busy machine a picture already late is dropped rather than shown late; the
    // sound plays whole. Each shown flash is compared with the beep nearest to it.
    QVERIFY2(flashes.size() >= 3, qPrintable(QString::number(flashes.size())));
    QVERIFY2(beeps.size() >= flashes.size(), qPrintable(QString::number(beeps.size())));
    // Pictures follow the sound clock once they drift a frame (40 ms) from it, checked
    // every 10 ms; the dummy device's own pace drifts from the wall clock in between, so
    // the offset wanders over that whole band. The estimate of when a sample is heard is
    // itself uncertain by two device buffers: the player counts two buffers between
    // handing a sample over and hearing it where the estimate counts one, and on a busy
    // machine a callback woken late or catching up is grouped one buffer off by the gap
    // rule above.
    const int bufferMs = int(std::ceil(bufferSeconds * 1000));
    const int allowedMs = 40 + 10 + 2 * bufferMs;
    for (size_t i = 0; i < flashes.size(); ++i) {
        const long long offsetMs = nearestOffsetMs(flashes[i], beeps);
        qInfo("flash %d: picture - sound = %lld ms", int(i), offsetMs);
        QVERIFY2(std::abs(offsetMs) <= allowedMs, qPrintable(QString::number(offsetMs)));
    }
}

void TestMovieDeckPictures::takesPathsUpToTheLimit()
{
    QVERIFY(!movie_deck::create(nullptr, nullptr, 0));
    const QString folder = m_clips.path("x").chopped(1);
    const int nameBytes = movie_deck::max_path_bytes - folder.toUtf8().size();
    QVERIFY(nameBytes > 8 && nameBytes < 256);
    const QString longest = folder + QString(nameBytes - 4, 'v') + ".mp4";
    QCOMPARE(longest.toUtf8().size(), movie_deck::max_path_bytes);
    QVERIFY(!m_clips.make(longest.mid(folder.size()), MediaClips::pictures("64x48", 1)).isEmpty());

    // One byte more is refused rather than cut to another file's name.
    QVERIFY(!movie_deck::create((longest + "x").toUtf8().constData(), nullptr, 0));

    RecordingPlayback recorder;
    auto player = recorder.makePlayer(longest);
    QVERIFY(player);
    player->start();
    QVERIFY(recorder.waitForMoreFrames(1, RecordingPlayback::kEndSlackMs));
}

void TestMovieDeckPictures::opensOnlyWhitelistedProtocols_data()
{
    QTest::addColumn<QString>("scheme");      // put before the clip's path
    QTest::addColumn<QByteArray>("whitelist"); // empty: create() without one
    QTest::addColumn<bool>("plays");
    QTest::newRow("path, no whitelist") << "" << QByteArray() << true;
    QTest::newRow("file URL, no whitelist") << "file:" << QByteArray() << true;
    QTest::newRow("file URL, web only") << "file:" << QByteArray("http,https,tls,tcp") << false;
    QTest::newRow("path, web only") << "" << QByteArray("http,https,tls,tcp") << false;
    QTest::newRow("file URL, file allowed") << "file:" << QByteArray("file") << true;
}

void TestMovieDeckPictures::opensOnlyWhitelistedProtocols()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, whitelist);
    QFETCH(bool, plays);
    const QString clip = m_clips.make("local.mp4", MediaClips::pictures("64x48", 1));
    QVERIFY(!clip.isEmpty());

    RecordingPlayback recorder;
    std::unique_ptr<movie_deck> player(movie_deck::create((scheme + clip).toUtf8().constData(), &recorder, 0,
                                                          whitelist.isEmpty() ? nullptr : whitelist.constData()));
    QVERIFY(player);
    player->start();
    QCOMPARE(recorder.waitForMoreFrames(1, plays ? RecordingPlayback::kEndSlackMs : 1500), plays);
}

KUVO_TEST_GUILESS_MAIN(TestMovieDeckPictures)
#include "tst_MovieDeckPictures.moc"
