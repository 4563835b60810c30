/*
 * Writes small recording files and checks the duration that an offline link reads from them, or
 * the -1 it gives when there is no whole header to read.
 */
#include "RecordingCallbacks.h"
#include "ShippedProfiles.h"

#include "rtlink_p.h"
#include "tape_format.h"

#include "TestMain.h"

#include <QFile>

// The duration the classroom shows for a lesson recording comes from the file's head.
class TestRecordDuration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(enterFolderWithShippedProfiles(m_folder)); }
    void readsDurationFromHeader_data();
    void readsDurationFromHeader();

private:
    QTemporaryDir m_folder;
};

// Takes the bytes from the format's own encoder, so the rows need not spell out the layout. They
// are copied because the encoded array ends with this function.
static QByteArray headerOf(std::uint8_t flags, std::uint32_t duration)
{
    const auto bytes = courseware::encode_file_header(flags, duration);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

void TestRecordDuration::readsDurationFromHeader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("duration");
    const QByteArray hour = headerOf(courseware::recorder_flags, 3600);
    QTest::newRow("recorded file") << hour + QByteArray(40, '\x07') << 3600;
    QTest::newRow("header alone") << hour << 3600;
    // The header is nine bytes long, so eight give no duration.
    QTest::newRow("one byte short of the header") << hour.left(8) << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
    // The magic is not compared: a file with a whole header has a duration.
    QTest::newRow("other magic") << "XXXX" + hour.mid(4) << 3600;
    // The largest value an int holds, which still comes back positive and so distinct from -1. The
    // flags differ from the other rows too.
    QTest::newRow("longest duration") << headerOf(courseware::flag_video, 0x7FFFFFFF) << 0x7FFFFFFF;
}

void TestRecordDuration::readsDurationFromHeader()
{
    QFETCH(QByteArray, content);
    QFETCH(int, duration);
    QFile file(m_folder.filePath("lesson.vqm"));
    // Each row reuses the file name; opening with WriteOnly alone empties the file, so no bytes of
    // a longer earlier row remain.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // Closed before the link reads it, so that buffered bytes are in the file.
    file.close();
    RecordingCallbacks callbacks;
    rtlink link(&callbacks, 1, 2, "127.0.0.1", 9, rtlink::start_mode::offline);
    QCOMPARE(link.get_record_duration(QFile::encodeName(file.fileName()).constData()), duration);
    QCOMPARE(link.get_record_duration(QFile::encodeName(m_folder.filePath("missing.vqm")).constData()), -1);
    // A null path is answered like a missing file, with -1.
    QCOMPARE(link.get_record_duration(nullptr), -1);
}

KUVO_TEST_GUILESS_MAIN(TestRecordDuration)
#include "tst_RecordDuration.moc"
