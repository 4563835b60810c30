/*
 * Checks that video_profiles::read accepts the shipped videoparam.conf, also with other spacing or
 * line ends, and refuses a table that is incomplete, out of order or malformed. shippedProfiles
 * loads the text from the source tree named by KUVO_SOURCE_DIR, so that variable must be set. The
 * data rows edit copies of this text, and readProfiles passes each one through a temporary file
 * because the reader takes a C FILE pointer.
 */
#include "video_profiles.h"

#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

class TestVideoProfiles : public QObject
{
    Q_OBJECT

private slots:
    void readsShippedFile();
    void acceptsOnlyCompleteFilesInOrder_data();
    void acceptsOnlyCompleteFilesInOrder();
};

// Gives an empty array when the file can't be opened. The reader refuses empty text, so a wrong
// source path fails readsShippedFile at its first check.
static QByteArray shippedProfiles()
{
    QFile file(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/rtlink/videoparam.conf");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

static bool readProfiles(const QByteArray &text, video_profiles &table)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("videoparam.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    // Closing writes out what QFile still buffers; without it the reader could meet a file that is
    // cut short.
    file.close();
    std::FILE *in = std::fopen(QFile::encodeName(file.fileName()).constData(), "r");
    bool isValid = in && table.read(in);
    if (in)
        std::fclose(in);
    return isValid;
}

// The shipped file is complete, and every profile is a usable picture.
void TestVideoProfiles::readsShippedFile()
{
    video_profiles table;
    QVERIFY(readProfiles(shippedProfiles(), table));
    QCOMPARE(shippedProfiles().count('\n'), 36);
    for (const video_profile &p : table.profiles) {
        QVERIFY(p.width > 0 && p.height > 0 && p.fps > 0);
        QVERIFY(p.min_bitrate <= p.start_bitrate && p.start_bitrate <= p.max_bitrate);
    }
    QCOMPARE(table.profiles[video_profiles::mini].width, 320);
    QCOMPARE(table.profiles[video_profiles::screen].max_bitrate, 2000);
}

void TestVideoProfiles::acceptsOnlyCompleteFilesInOrder_data()
{
    const QByteArray shipped = shippedProfiles();
    QList<QByteArray> lines = shipped.trimmed().split('\n');
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isValid");
    QTest::newRow("as shipped") << shipped << true;
    QTest::newRow("windows line ends") << QByteArray(shipped).replace("\n", "\r\n") << true;
    QTest::newRow("extra spaces around the colon") << QByteArray(shipped).replace(" : ", "   :\t ") << true;
    QTest::newRow("blank lines between") << QByteArray(shipped).replace("\n", "\n\n") << true;
    QTest::newRow("text after the last line") << shipped + "something else\n" << true;
    QTest::newRow("no line end at the end") << shipped.trimmed() << true;
    QTest::newRow("last number missing") << shipped.left(shipped.lastIndexOf(':') + 1) + "\n" << false;
    QTest::newRow("big1 block before mini") << (lines.mid(6, 6) + lines.mid(0, 6) + lines.mid(12)).join('\n') << false;
    QTest::newRow("misspelt name") << QByteArray(shipped).replace("super", "supper") << false;
    // The search text must match the shipped line exactly: if the rate there changes, nothing is
    // replaced, the text stays valid and this row fails.
    QTest::newRow("value not a number") << QByteArray(shipped).replace("big3 fps : 15", "big3 fps : fast") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestVideoProfiles::acceptsOnlyCompleteFilesInOrder()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isValid);
    video_profiles table;
    QCOMPARE(readProfiles(text, table), isValid);
    QCOMPARE(table.valid, isValid);
}

KUVO_TEST_GUILESS_MAIN(TestVideoProfiles)
#include "tst_VideoProfiles.moc"
