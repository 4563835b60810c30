#include "center_media.h"

#include "FakeRecordingCentre/FakeRecordingCentre.h"
#include "ManualMicrophone.h"
#include "tape_reader.h"

#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

constexpr unsigned roomId = 12;
constexpr unsigned userId = 7;

// Hands the layer's statuses (from its thread) to the test thread as a signal.
class StatusReceiver : public QObject
{
    Q_OBJECT
public:
    static void onStatus(void *user, record_msg_t status, void *)
    {
        auto *receiver = static_cast<StatusReceiver *>(user);
        QMetaObject::invokeMethod(receiver, [receiver, status] { emit receiver->reported(status); },
                                  Qt::QueuedConnection);
    }

signals:
    void reported(int status);
};

struct CentreObjectDelete
{
    void operator()(center_media *object) const { delete object; }
};
using CentreObject = std::unique_ptr<center_media, CentreObjectDelete>;

CentreObject makeCentreObject(StatusReceiver &receiver, quint16 centrePort)
{
    return CentreObject(center_media::create(roomId, userId, "127.0.0.1", 9000, VIDEO_FORMAT_H264, false,
                                             "127.0.0.1", centrePort, &StatusReceiver::onStatus, &receiver));
}

// A board picture as the classroom saves it: a JPEG file that is overwritten each time.
// Gives the bytes written; empty when saving failed.
QByteArray saveBoardPicture(const QString &path, int shade)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(shade, 255 - shade, 90));
    QPainter(&image).drawText(20, 40, QString::number(shade));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QFile file(path);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG") || !file.open(QIODevice::WriteOnly)
        || file.write(jpeg) != jpeg.size())
        return QByteArray();
    return jpeg;
}

// A store of the fake centre of its own for every test and row.
QString centreFolder()
{
    static QTemporaryDir stores;
    return stores.filePath(QStringLiteral("%1-%2").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
}

QString recordingsFolder()
{
    return QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/recordings";
}

QStringList recordingFiles()
{
    return QDir(recordingsFolder()).entryList({"*.vqmr"}, QDir::Files, QDir::Name);
}

// The centre as another machine: on a thread of its own, so that it goes on answering
// while the test thread waits in the centre object's destructor.
class CentreOnItsOwnThread
{
public:
    explicit CentreOnItsOwnThread(const QString &storeFolder) : m_centre(new FakeRecordingCentre(storeFolder))
    {
        m_isListening = m_centre->listen();
        m_centre->moveToThread(&m_thread);
        m_thread.start();
    }
    ~CentreOnItsOwnThread()
    {
        QMetaObject::invokeMethod(m_centre, [this] { delete m_centre; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool isListening() const { return m_isListening; }
    quint16 port() const { return m_centre->port(); }
    QList<FakeRecordingCentre::StoredRecording> storedRecordings()
    {
        QList<FakeRecordingCentre::StoredRecording> stored;
        QMetaObject::invokeMethod(m_centre, [&] { stored = m_centre->storedRecordings(); },
                                  Qt::BlockingQueuedConnection);
        return stored;
    }

private:
    QThread m_thread;
    FakeRecordingCentre *m_centre;
    bool m_isListening = false;
};

// A new centre object for the centre at `centrePort`; false unless it reports that it
// connected.
bool connectObject(quint16 centrePort, StatusReceiver &receiver, CentreObject &object)
{
    QSignalSpy statuses(&receiver, &StatusReceiver::reported);
    object = makeCentreObject(receiver, centrePort);
    return object && statuses.wait(5000) && statuses.first().first().toInt() == RECORD_MSG_CONNECTED;
}

// A centre on the test thread, answering as `script` says, and a centre object that
// joined it as the classroom's member.
struct ConnectedCentre
{
    FakeRecordingCentre centre{centreFolder()};
    StatusReceiver receiver;
    CentreObject object;

    bool connect(const FakeRecordingCentre::Script &script = {})
    {
        if (!centre.listen())
            return false;
        centre.setScript(script);
        QSignalSpy joined(&centre, &FakeRecordingCentre::joined);
        return connectObject(centre.port(), receiver, object) && joined.count() == 1
               && joined.first() == QVariantList({roomId, userId});
    }
};

} // namespace

class tst_center_media : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void unusableArgumentsGiveNoObject_data();
    void unusableArgumentsGiveNoObject();
    void recordingPastAMinuteIsDescribedAndStored();
    void livePicturesReachTheWatchAddress();
    void liveBroadcastAsksTheCentreWhileSending();
    void centreFailuresAreReported_data();
    void centreFailuresAreReported();
    void missingMicrophoneIsToldApart();
    void unstoredRecordingStaysWithTheNewestThree_data();
    void unstoredRecordingStaysWithTheNewestThree();

private:
    // Records `seconds` of pictures and tone with the clock stepped by hand.
    void record(center_media &object, ManualMicrophone &microphone, int seconds);

    QTemporaryDir m_dir;
};

void tst_center_media::init()
{
    QDir(recordingsFolder()).removeRecursively();
}

void tst_center_media::record(center_media &object, ManualMicrophone &microphone, int seconds)
{
    object.start_record();
    QVERIFY(QTest::qWaitFor([&] { return microphone.isOpen(); }, 5000));
    const QString picture = m_dir.filePath("record_picture.jpg");
    for (int second = 0; second < seconds; ++second) {
        microphone.advanceClock(1000);
        QVERIFY(!saveBoardPicture(picture, second % 256).isEmpty());
        object.put_picture(QFile::encodeName(picture).constData());
        QTest::qWait(15); // lets the layer take the picture at this time of the clock
        microphone.capture(1000);
    }
    object.stop_record();
}

void tst_center_media::unusableArgumentsGiveNoObject_data()
{
    QTest::addColumn<bool>("hasCallback");
    QTest::addColumn<QByteArray>("centreAddress");
    QTest::addColumn<int>("centrePort");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("joinsMediaServer");
    QTest::newRow("no callback") << false << QByteArray("127.0.0.1") << 4000 << 1 << false;
    QTest::newRow("no centre address") << true << QByteArray() << 4000 << 1 << false;
    QTest::newRow("no centre port") << true << QByteArray("127.0.0.1") << 0 << 1 << false;
    QTest::newRow("another video format") << true << QByteArray("127.0.0.1") << 4000 << 2 << false;
    QTest::newRow("media server join") << true << QByteArray("127.0.0.1") << 4000 << 1 << true;
}

void tst_center_media::unusableArgumentsGiveNoObject()
{
    QFETCH(bool, hasCallback);
    QFETCH(QByteArray, centreAddress);
    QFETCH(int, centrePort);
    QFETCH(int, format);
    QFETCH(bool, joinsMediaServer);
    StatusReceiver receiver;
    CentreObject object(center_media::create(roomId, userId, "127.0.0.1", 9000, video_format_t(format),
                                             joinsMediaServer, centreAddress.isNull() ? nullptr : centreAddress.constData(),
                                             static_cast<unsigned short>(centrePort),
                                             hasCallback ? &StatusReceiver::onStatus : nullptr, &receiver));
    QVERIFY(!object);
}

// The classroom deletes the centre object right after describing the recording; the
// upload must still end and its status still come, or "stored" would never show.
void tst_center_media::recordingPastAMinuteIsDescribedAndStored()
{
    CentreOnItsOwnThread centre(centreFolder());
    QVERIFY(centre.isListening());
    StatusReceiver receiver;
    CentreObject object;
    QVERIFY(connectObject(centre.port(), receiver, object));
    ManualMicrophone microphone(1000);
    record(*object, microphone, 62);
    QCOMPARE(recordingFiles().size(), 1);

    QSignalSpy statuses(&receiver, &StatusReceiver::reported);
    const QByteArray description = QStringLiteral("nfrName=12_1790000000,nfrDesc=板书，第一课=复习,nfrPrice=12.5,"
                                                  "uiId=7,nrfParentId=33,cpiId=5").toUtf8();
    object->upload_record(description.constData(), description.size());
    object.reset();
    QVERIFY(statuses.count() == 1 || statuses.wait(5000));
    QCOMPARE(statuses.first().first().toInt(), int(RECORD_MSG_STORED));

    QCOMPARE(centre.storedRecordings().size(), 1);
    const FakeRecordingCentre::StoredRecording stored = centre.storedRecordings().first();
    QCOMPARE(stored.roomId, quint32(roomId));
    QCOMPARE(stored.userId, quint32(userId));
    QCOMPARE(stored.fields.size(), 6);
    QCOMPARE(stored.field("nfrName"), QStringLiteral("12_1790000000"));
    QCOMPARE(stored.field("nfrDesc"), QStringLiteral("板书，第一课=复习")); // split at the first "=" only
    QCOMPARE(stored.field("nfrPrice"), QStringLiteral("12.5"));
    QCOMPARE(stored.field("nrfParentId"), QStringLiteral("33"));
    QCOMPARE(stored.field("cpiId"), QStringLiteral("5"));
    QCOMPARE(QFileInfo(stored.path).size(), stored.size);

    courseware::tape_reader reader;
    QVERIFY(reader.open(QFile::encodeName(stored.path).constData()));
    QVERIFY2(reader.duration() >= 60 && reader.duration() <= 63, qPrintable(QString::number(reader.duration())));
    QVERIFY(recordingFiles().isEmpty()); // stored, so no longer kept here
}

void tst_center_media::livePicturesReachTheWatchAddress()
{
    ConnectedCentre connected;
    QVERIFY(connected.connect());
    FakeRecordingCentre &centre = connected.centre;
    CentreObject &object = connected.object;
    QSignalSpy started(&centre, &FakeRecordingCentre::liveStarted);
    QSignalSpy pictures(&centre, &FakeRecordingCentre::livePictureArrived);
    QSignalSpy stopped(&centre, &FakeRecordingCentre::liveStopped);
    object->start_live(centre.pushAddress("room12", "key=s3cret&t=1").toUtf8().constData());
    QVERIFY(started.wait(5000));
    QCOMPARE(started.first().first().toString(), QStringLiteral("room12"));
    QCOMPARE(centre.streamKey("room12"), QStringLiteral("key=s3cret&t=1"));

    QNetworkAccessManager network;
    const QString path = m_dir.filePath("record_picture.jpg");
    for (int shade : {40, 200}) {
        const QByteArray jpeg = saveBoardPicture(path, shade);
        QVERIFY(!jpeg.isEmpty());
        object->put_picture(QFile::encodeName(path).constData());
        QVERIFY(pictures.wait(5000));
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(centre.watchAddress("room12")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), jpeg); // the picture just saved, not an older one
    }

    object->stop_live();
    QVERIFY(stopped.wait(5000));
    // A file that is no picture goes nowhere: no live picture, and no failure.
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();
    object->start_live(centre.pushAddress("room12", "k").toUtf8().constData());
    object->put_picture(QFile::encodeName(path).constData());
    QSignalSpy statuses(&connected.receiver, &StatusReceiver::reported);
    QVERIFY(!pictures.wait(500));
    QCOMPARE(statuses.count(), 0);
}

// Live pictures get no answer: while they flow, only pongs show that the centre is
// there. A session that pinged only when it sent nothing heard nothing for 30 s and gave
// the broadcast up as lost half a minute after it started.
void tst_center_media::liveBroadcastAsksTheCentreWhileSending()
{
    ConnectedCentre connected;
    QVERIFY(connected.connect());
    CentreObject &object = connected.object;
    QSignalSpy statuses(&connected.receiver, &StatusReceiver::reported);
    QSignalSpy pings(&connected.centre, &FakeRecordingCentre::pinged);
    object->start_live(connected.centre.pushAddress("room12", "k").toUtf8().constData());
    // A board picture every 300 ms, as a class hands them over (every second) and more.
    const QString path = m_dir.filePath("record_picture.jpg");
    QVERIFY(!saveBoardPicture(path, 90).isEmpty());
    QTimer pictures;
    connect(&pictures, &QTimer::timeout, [&] { object->put_picture(QFile::encodeName(path).constData()); });
    pictures.start(300);
    QVERIFY(pings.wait(3 * 10000));
    pictures.stop();
    QCOMPARE(statuses.count(), 0);
}

void tst_center_media::centreFailuresAreReported_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("status");
    QTest::newRow("nothing listens") << "unreachable" << int(RECORD_MSG_CONNECT_FAILED);
    QTest::newRow("room refused") << "refuse" << int(RECORD_MSG_REFUSED);
    QTest::newRow("centre goes away") << "drop" << int(RECORD_MSG_LOST);
}

void tst_center_media::centreFailuresAreReported()
{
    QFETCH(QString, failure);
    QFETCH(int, status);
    FakeRecordingCentre centre(centreFolder());
    QVERIFY(centre.listen());
    quint16 port = centre.port();
    if (failure == "unreachable") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    if (failure == "refuse")
        centre.setScript({1, 0, false});
    StatusReceiver receiver;
    QSignalSpy statuses(&receiver, &StatusReceiver::reported);
    CentreObject object = makeCentreObject(receiver, port);
    QVERIFY(object);
    if (failure == "drop") {
        QVERIFY(statuses.wait(5000));
        QCOMPARE(statuses.takeFirst().first().toInt(), int(RECORD_MSG_CONNECTED));
        centre.dropAll();
    }
    QVERIFY(statuses.wait(5000));
    QCOMPARE(statuses.first().first().toInt(), status);
    QVERIFY(!statuses.wait(300)); // one failure, then silence
}

// A recording without a microphone fails for that reason, not as a failure of the
// centre or of the file.
void tst_center_media::missingMicrophoneIsToldApart()
{
    ConnectedCentre connected;
    QVERIFY(connected.connect());
    ManualMicrophone microphone(1000);
    microphone.setOpenable(false);
    QSignalSpy statuses(&connected.receiver, &StatusReceiver::reported);
    connected.object->start_record();
    // The classroom hands over a picture every second.
    const QString picture = m_dir.filePath("record_picture.jpg");
    QVERIFY(!saveBoardPicture(picture, 1).isEmpty());
    QVERIFY(QTest::qWaitFor([&] {
        connected.object->put_picture(QFile::encodeName(picture).constData());
        return statuses.wait(1000);
    }, 5000));
    QCOMPARE(statuses.first().first().toInt(), int(RECORD_MSG_NO_MICROPHONE));
}

void tst_center_media::unstoredRecordingStaysWithTheNewestThree_data()
{
    QTest::addColumn<bool>("drops");
    QTest::addColumn<int>("status");
    QTest::newRow("centre refuses to store") << false << int(RECORD_MSG_UPLOAD_REFUSED);
    QTest::newRow("centre drops the upload") << true << int(RECORD_MSG_LOST);
}

// Three older recordings lie in the folder already: after the failed upload the new one
// and the two newest of them remain.
void tst_center_media::unstoredRecordingStaysWithTheNewestThree()
{
    QFETCH(bool, drops);
    QFETCH(int, status);
    QVERIFY(QDir().mkpath(recordingsFolder()));
    const QDateTime now = QDateTime::currentDateTime();
    for (int age : {3, 1, 2}) {
        QFile old(QStringLiteral("%1/old%2.vqmr").arg(recordingsFolder()).arg(age));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("VQMR") == 4);
        QVERIFY(old.setFileTime(now.addSecs(-3600 * age), QFileDevice::FileModificationTime));
    }
    ConnectedCentre connected;
    QVERIFY(connected.connect({0, drops ? 0u : 2u, drops}));
    CentreObject &object = connected.object;
    ManualMicrophone microphone(1000);
    record(*object, microphone, 3);

    QSignalSpy statuses(&connected.receiver, &StatusReceiver::reported);
    const QByteArray description("nfrName=12_1,nfrDesc=short,nfrPrice=0,uiId=7,nrfParentId=33,cpiId=5");
    object->upload_record(description.constData(), description.size());
    QVERIFY(statuses.wait(5000));
    QCOMPARE(statuses.first().first().toInt(), status);
    object.reset();

    const QStringList kept = recordingFiles();
    QCOMPARE(kept.size(), 3);
    QVERIFY(kept.contains("old1.vqmr") && kept.contains("old2.vqmr"));
    QVERIFY(connected.centre.storedRecordings().isEmpty());
    QDirIterator left(centreFolder(), QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!left.hasNext()); // a broken upload leaves nothing behind at the centre
}

KUVO_TEST_MAIN(tst_center_media)
#include "tst_center_media.moc"
