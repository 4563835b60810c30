/*
 * Checks the simulator's answers by calling its request handlers in process and comparing the JSON
 * they return. The seed is loaded once for the whole run, while init() builds a new platform and
 * new services before each test and installs the services' routes, which ask() then looks up. The
 * stored-recording test goes furthest: it writes a recording to a temporary directory, hands it to
 * the services, finds its row through the cloud disk listing, fetches the served bytes from the
 * platform and opens them with FFmpeg. The helpers at the top reduce such a video to its codec
 * names and its length.
 */
#include "SimCloudDisk.h"
#include "SimDataSet.h"
#include "SimRecordings.h"
#include "SimServices.h"

#include "FakePlatform/FakePlatform.h"

#include "RecordedLesson.h"
#include "TestMain.h"
#include "clouddisk/ResourceNode.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kLessonSeconds = 3;

struct InputClose
{
    // avformat_close_input() wants the address of the pointer so that it can null it. Here it
    // nulls only the parameter, which is enough because unique_ptr calls the deleter once.
    void operator()(AVFormatContext *input) const { avformat_close_input(&input); }
};

// The file as a player opens it; null when it does not.
std::unique_ptr<AVFormatContext, InputClose> openVideo(const QString &path)
{
    AVFormatContext *input = nullptr;
    // On failure avformat_open_input() leaves nothing to close, so the pointer is wrapped only
    // after this check.
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    std::unique_ptr<AVFormatContext, InputClose> opened(input);
    // When the stream information cannot be read, the context is already owned by opened and is
    // closed on return.
    return avformat_find_stream_info(input, nullptr) < 0 ? nullptr : std::move(opened);
}

// The codecs of the file's streams with a picture size or a sample rate, in order.
QStringList playableStreams(const QString &path)
{
    const auto input = openVideo(path);
    QStringList codecs;
    // The test of input inside the loop condition makes a file that does not open give an empty
    // list instead of a null dereference.
    for (unsigned i = 0; input && i < input->nb_streams; ++i) {
        const AVCodecParameters *stream = input->streams[i]->codecpar;
        // A stream whose header names a codec but carries neither a picture size nor a sample rate
        // is left out, so a codec name in the result also means that its basic parameters were
        // found.
        if ((stream->width > 0 && stream->height > 0) || stream->sample_rate > 0)
            codecs << QString::fromLatin1(avcodec_get_name(stream->codec_id));
    }
    return codecs;
}

double durationSeconds(const QString &path)
{
    const auto input = openVideo(path);
    // FFmpeg gives the duration in units of 1/AV_TIME_BASE second, so 3000000 becomes 3.0. The -1
    // for a file that does not open lies 4 away from the expected 3 seconds, so the tolerance
    // check in the recording test fails on it.
    return input ? double(input->duration) / AV_TIME_BASE : -1;
}

} // namespace

// The simulator's recording and live services: the recording centre it names, the push
// and watch addresses of a broadcast, and stored recordings listed in the cloud disk.
class tst_SimRecordings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void classroomRequestsNameTheRecordingCentre();
    void liveOnHandsOutAFreshKeyEachTime();
    void otherCourseChangesGoToTheRouteBefore();
    void schoolsHaveTheLiveFunction_data();
    void schoolsHaveTheLiveFunction();
    void storedRecordingShowsInItsFolder_data();
    void storedRecordingShowsInItsFolder();

private:
    QJsonObject ask(const QString &pathWord, const QString &service, const QString &method,
                    const QJsonObject &params) const
    {
        // route() returns the handler and the second pair of parentheses calls it, so no network
        // is involved.
        return m_platform->route(pathWord, service, method)(params);
    }

    // Kept across all tests and not reloaded by init(), which only sets the server addresses
    // again.
    SimDataSet m_data;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<SimServices> m_services;
};

void tst_SimRecordings::initTestCase()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    // A failure in initTestCase() makes Qt Test skip the remaining tests, so none of them runs on
    // a seed that did not load.
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
}

void tst_SimRecordings::init()
{
    // The three addresses differ only in their port, so an answer that names the wrong server
    // shows up in the comparisons: 4100 is expected for recording and pushing, 4200 for watching.
    m_data.setServer("mcu_server", "127.0.0.1:4000");
    m_data.setServer("recording_centre", "127.0.0.1:4100");
    m_data.setServer("recording_watch", "127.0.0.1:4200");
    m_platform = std::make_unique<FakePlatform>();
    m_services = std::make_unique<SimServices>(m_data);
    m_services->install(*m_platform);
}

void tst_SimRecordings::classroomRequestsNameTheRecordingCentre()
{
    const QJsonObject joined = ask("rms", "course", "joinClass", {{"ciId", "2001"}, {"uiId", "1001"}});
    QCOMPARE(joined.value("body").toObject().value("rbu_ip_address").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(joined.value("body").toObject().value("rbu_port").toString(), QStringLiteral("4100"));
    const QJsonObject centre = ask("rms", "course", "getRbuIpAndPort", {{"ciId", "2001"}});
    QCOMPARE(centre.value("body").toObject(), QJsonObject({{"rbuIpAddress", "127.0.0.1"}, {"rbuPort", "4100"}}));
    // The class 9999 must be refused, and a refusal is recognised by a message that is not empty.
    QVERIFY(!ask("rms", "course", "getRbuIpAndPort", {{"ciId", "9999"}}).value("msg").toString().isEmpty());
}

void tst_SimRecordings::liveOnHandsOutAFreshKeyEachTime()
{
    const QJsonObject on{{"ciId", "2001"}, {"cpiId", "3001"}, {"flag", "2"}, {"isOnline", "1"}};
    const QJsonObject first = ask("rms", "course", "saveOrUpdate", on).value("body").toObject();
    const QJsonObject second = ask("rms", "course", "saveOrUpdate", on).value("body").toObject();
    QCOMPARE(first.value("onlineAddress").toString(), QStringLiteral("http://127.0.0.1:4200/live/kuvo_2001_3001"));
    const QString push = first.value("rtmp_server").toString();
    QVERIFY2(push.startsWith("rtmp://127.0.0.1:4100/live/kuvo_2001_3001?key="), qPrintable(push));
    // The prefix check alone would also pass for an address that ends right after "key=", so the
    // length proves that a key follows.
    QVERIFY(push.size() > QStringLiteral("rtmp://127.0.0.1:4100/live/kuvo_2001_3001?key=").size());
    // The same request was sent twice, so only the key can make the two push addresses differ.
    QVERIFY(second.value("rtmp_server").toString() != push);

    QJsonObject off = on;
    off.insert("isOnline", "0");
    const QJsonObject offReply = ask("rms", "course", "saveOrUpdate", off);
    QCOMPARE(offReply.value("code").toInt(), 0);
    // Switching off must succeed without handing out another push address.
    QVERIFY(!offReply.value("body").toObject().contains("rtmp_server"));
}

// Course changes share the request: the live switch must not swallow them.
void tst_SimRecordings::otherCourseChangesGoToTheRouteBefore()
{
    FakePlatform platform;
    // This route has to exist before install(), because the test is about the recordings taking
    // over a request that already has a handler.
    platform.addRoute("rms", "course", "saveOrUpdate",
                      [](const QJsonObject &) { return FakePlatform::okReply(QJsonObject{{"changed", true}}); });
    SimCloudDisk disk(m_data);
    SimRecordings recordings(m_data, disk);
    recordings.install(platform);
    // Fetched after install(), so this is the handler that must choose: without isOnline the
    // request reaches the earlier route and returns "changed", with it the reply carries a push
    // address.
    const FakePlatform::Handler saveOrUpdate = platform.route("rms", "course", "saveOrUpdate");
    QVERIFY(saveOrUpdate({{"ciId", "2001"}, {"flag", "2"}, {"ciName", "x"}}).value("body").toObject().value("changed").toBool());
    QVERIFY(saveOrUpdate({{"ciId", "2001"}, {"cpiId", "3001"}, {"flag", "2"}, {"isOnline", "1"}})
                .value("body").toObject().contains("rtmp_server"));
}

void tst_SimRecordings::schoolsHaveTheLiveFunction_data()
{
    QTest::addColumn<QString>("niId");
    QTest::addColumn<bool>("isKnown");
    // The school is read from the seed rather than written out. That works here because
    // initTestCase() runs before any data function, whereas init() runs later, for each row.
    QTest::newRow("the teacher's school") << QString::number(m_data.user(1001).value("niId").toInt()) << true;
    QTest::newRow("no such school") << "999" << false;
    QTest::newRow("no school named") << "" << false;
}

void tst_SimRecordings::schoolsHaveTheLiveFunction()
{
    QFETCH(QString, niId);
    QFETCH(bool, isKnown);
    const QJsonObject reply = ask("aas", "organization", "queryDetail", {{"niId", niId}});
    QCOMPARE(reply.value("body").toObject().value("hasOnline").toInt(), isKnown ? 1 : 0);
    QCOMPARE(reply.value("msg").toString().isEmpty(), isKnown);
}

void tst_SimRecordings::storedRecordingShowsInItsFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<quint32>("owner");
    QTest::addColumn<bool>("isLesson");
    QTest::addColumn<bool>("isListed");
    // The one row that must be listed. Each row below changes a single thing in it, the owner, the
    // folder or the file's content, so a refusal has one possible cause.
    QTest::newRow("the owner's 录像") << "4002" << quint32(1001) << true << true;
    QTest::newRow("a folder of another user") << "4002" << quint32(1002) << true << false;
    QTest::newRow("a file, not a folder") << "4201" << quint32(1001) << true << false;
    QTest::newRow("no lesson file") << "4002" << quint32(1001) << false << false;
}

// The row a person finds in "录像" must play: a video, sized in KB as the other rows, whose
// file a player opens with the lesson's pictures and sound.
void tst_SimRecordings::storedRecordingShowsInItsFolder()
{
    QFETCH(QString, folder);
    QFETCH(quint32, owner);
    QFETCH(bool, isLesson);
    QFETCH(bool, isListed);
    QTemporaryDir store;
    FakeRecordingCentre::StoredRecording recording;
    recording.id = 7;
    recording.userId = owner;
    recording.fields = {{"nfrName", "2001_1790000000"}, {"nfrDesc", "第一课，复习"}, {"nfrPrice", "12.5"},
                        {"uiId", QString::number(owner)}, {"nrfParentId", folder}, {"cpiId", "3001"}};
    recording.path = store.filePath("7.vqmr");
    if (isLesson)
        QVERIFY(RecordedLesson().record(recording.path, kLessonSeconds, 1000));
    else
        QVERIFY(writeFile(recording.path, "VQMR lesson"));
    // Taken after the file is written, since QFileInfo reports a size of 0 for a file that does
    // not exist.
    recording.size = QFileInfo(recording.path).size();

    QCOMPARE(m_services->recordings()->addStoredRecording(recording, *m_platform), isListed);
    // The listing is also asked for when the recording was refused, to show that no row was left
    // behind.
    const QJsonObject list = ask("fms", "fileResource", "queryCloudList",
                                 {{"uiId", QString::number(owner)}, {"parentId", folder}, {"page", "1"}, {"rows", "100"}});
    QJsonObject row;
    for (const QJsonValue &entry : list.value("body").toObject().value("rows").toArray()) {
        // The listed name is the recording's nfrName with ".mp4" added, although the stored file
        // is a .vqmr.
        if (entry.toObject().value("nfrName").toString() == "2001_1790000000.mp4")
            row = entry.toObject();
    }
    QCOMPARE(!row.isEmpty(), isListed);
    if (!isListed)
        return;
    QCOMPARE(row.value("nfrDesc").toString(), QStringLiteral("第一课，复习"));
    QCOMPARE(row.value("nfrPrice").toDouble(), 12.5);
    QCOMPARE(row.value("nfrType").toInt(), int(ResourceVideo));
    const QString served = "/" + row.value("nfrFdfsPath").toString();
    QVERIFY2(served.startsWith("/uds/upload/"), qPrintable(served));
    // Only "/uds/upload" is cut off, so the slash after it stays and the platform is asked for a
    // path that starts with "/".
    const QByteArray video = m_platform->storedFile(served.mid(QStringLiteral("/uds/upload").size()));
    // Whole KB, rounded down: 2047 bytes count as 1.
    QCOMPARE(row.value("nfrSize").toInt(), video.size() / 1024);
    const QString videoPath = store.filePath("served.mp4");
    QVERIFY(writeFile(videoPath, video));
    // The order matters in this comparison: the video stream comes first, then the sound.
    QCOMPARE(playableStreams(videoPath), QStringList({"h264", "opus"}));
    QVERIFY2(qAbs(durationSeconds(videoPath) - kLessonSeconds) < 0.5, qPrintable(QString::number(durationSeconds(videoPath))));
}

KUVO_TEST_MAIN(tst_SimRecordings)
#include "tst_SimRecordings.moc"
