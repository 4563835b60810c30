/*
 * Loads the seed once, has its chat files written into a temporary store, and then checks that
 * store record by record. The data function turns picture and voice records from friend and course
 * chats into rows, and the test finds each file again through its room, sender and name. The
 * server is never told to listen, since the files are read straight from disk. No test changes the
 * shared seed or store after the setup.
 */
#include "SimChatFiles.h"
#include "SimDataSet.h"

#include "FakeFileServer/FakeFileServer.h"
#include "voice_file.h"

#include "TestMain.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

namespace {

// Course rows take their room from ciId, while every friend row is looked up under this one room.
constexpr unsigned kFriendRoom = 888;

// Puts the suffix before the last dot, so "a.b.png" becomes "a.b_lite.png". The name must hold a
// dot, as lastIndexOf gives -1 without one. The argument is a copy, so the caller's name stays as
// it was.
QString liteName(QString name)
{
    return name.insert(name.lastIndexOf('.'), QStringLiteral("_lite"));
}

} // namespace

// The seed's chat records and their files in the simulator's file server, where the
// chat fetches them.
class TestSimChatFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void courseChatHoldsEveryKind();
    void storesEveryRecordsFile_data();
    void storesEveryRecordsFile();

private:
    SimDataSet m_data;
    QTemporaryDir m_store;
    // Declared after m_store and so destroyed before it, which keeps the folder in place for as
    // long as the server exists.
    std::unique_ptr<FakeFileServer> m_files;
};

void TestSimChatFiles::initTestCase()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
    m_files = std::make_unique<FakeFileServer>(m_store.path());
    QVERIFY(SimChatFiles::store(m_data, *m_files));
}

// A person trying the client finds a row of every kind the chat page shows.
void TestSimChatFiles::courseChatHoldsEveryKind()
{
    // A set drops repeats, and the comparison is exact: a missing kind fails the test, and so does
    // a new kind added to this course.
    QSet<int> kinds;
    for (const QJsonValue &record : m_data.courseMessages()) {
        if (record.toObject().value("ciId").toInt() == 2001)
            kinds << record.toObject().value("ccrType").toInt();
    }
    QCOMPARE(kinds, (QSet<int>{0, 10, 20, 50, 100, 110}));
}

void TestSimChatFiles::storesEveryRecordsFile_data()
{
    QTest::addColumn<unsigned>("room");
    QTest::addColumn<unsigned>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("voiceSeconds");
    for (const QJsonValue &value : m_data.friendMessages()) {
        const QJsonObject record = value.toObject();
        const int type = record.value("ucrType").toInt();
        // Only these two types are checked for files: 10 is read back as a picture and 20 as a
        // voice. The uuid in the row name points a failure to its record.
        if (type == 10 || type == 20)
            QTest::newRow(qPrintable("friend " + record.value("uuid").toString()))
                << kFriendRoom << unsigned(record.value("uiId").toInt()) << type
                << record.value("ucrContent").toString() << record.value("voiceSeconds").toInt();
    }
    for (const QJsonValue &value : m_data.courseMessages()) {
        const QJsonObject record = value.toObject();
        const int type = record.value("ccrType").toInt();
        if (type == 10 || type == 20)
            QTest::newRow(qPrintable("course " + record.value("uuid").toString()))
                << unsigned(record.value("ciId").toInt()) << unsigned(record.value("uiId").toInt()) << type
                << record.value("ccrContent").toString() << record.value("voiceSeconds").toInt();
    }
}

// A picture with its reduced copy; a voice the client's player takes, as long as the
// record says.
void TestSimChatFiles::storesEveryRecordsFile()
{
    QFETCH(unsigned, room);
    QFETCH(unsigned, sender);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, voiceSeconds);
    const QString path = m_files->storedPath(room, sender, name);
    if (type == 10) {
        QVERIFY(!QImage(path).isNull());
        QCOMPARE(QImage(m_files->storedPath(room, sender, liteName(name))).size(), QSize(160, 90));
        return;
    }
    std::vector<voice_file::packet> packets;
    QVERIFY2(voice_file::load(path.toUtf8().constData(), packets), qPrintable(path));
    // Length is the packet count times the fixed packet duration. A record of 3 seconds accepts
    // more than 2900 ms and at most 3000 ms.
    const int lengthMs = int(packets.size() * voice_file::packet_ms);
    // The coder may keep back its last packet when the recorder stops.
    QVERIFY2(lengthMs <= voiceSeconds * 1000 && lengthMs > voiceSeconds * 1000 - 100, qPrintable(QString::number(lengthMs)));
}

KUVO_TEST_GUILESS_MAIN(TestSimChatFiles)
#include "tst_SimChatFiles.moc"
