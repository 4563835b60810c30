/*
 * Checks that a picture is refused for the size it declares, whether it arrives as bytes, as a
 * downloaded file or from the picture cache. The huge pictures are one small PNG with a patched
 * header, so the tests never need a large file. A refusal must show both as a null pixmap and as a
 * warning. The warning tells it apart from a decoder that tried and failed, which would also give
 * null.
 */
#include "core/LoginState.h"
#include "core/OutsidePicture.h"
#include "core/StoredPicture.h"

#include "SmallPng.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(QByteArray &bytes, int offset, quint32 value)
{
    // The highest byte goes first: 30000 is 0x7530 and is written as 00 00 75 30.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (24 - 8 * i));
}

// A small PNG whose header declares the given size: a few hundred bytes that would
// make a decoder allocate width × height pixels.
QByteArray pngDeclaring(int width, int height)
{
    QByteArray bytes = smallPngBytes();
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ..., CRC after 13 bytes.
    putBigEndian(bytes, 16, quint32(width));
    putBigEndian(bytes, 20, quint32(height));
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and so
    // is stored at 12 + 17 = 29. With a stale one, a reader could reject the header before looking
    // at the size.
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

} // namespace

class tst_OutsidePicture : public QObject
{
    Q_OBJECT
private slots:
    void refusesWhatNoScreenNeeds_data();
    void refusesWhatNoScreenNeeds();
    void storedPictureRefusesHugeCachedFile();
};

void tst_OutsidePicture::refusesWhatNoScreenNeeds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isDecoded");
    QTest::newRow("ordinary") << pngDeclaring(4, 3) << true;
    QTest::newRow("30000 x 30000") << pngDeclaring(30000, 30000) << false;
    QTest::newRow("one side too long") << pngDeclaring(20000, 1) << false;
    // Each side is shorter than the 20000 refused above, but together they make 81 million pixels,
    // so a limit on the sides alone would not be enough.
    QTest::newRow("too many pixels in all") << pngDeclaring(9000, 9000) << false;
    QTest::newRow("no picture") << QByteArray("plain text") << false;
}

void tst_OutsidePicture::refusesWhatNoScreenNeeds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isDecoded);
    const bool isPng = bytes.startsWith("\x89PNG");
    // An expected message that never comes fails the test, and each call covers one message, so
    // fromFile below needs its own.
    if (!isDecoded && isPng)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a picture of \\d+ x \\d+ pixels"));
    QCOMPARE(!OutsidePicture::fromData(bytes).isNull(), isDecoded);

    // The same from a downloaded file, whatever its name says.
    QTemporaryDir folder;
    QFile file(folder.filePath("picture.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (!isDecoded && isPng)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a picture"));
    const QPixmap picture = OutsidePicture::fromFile(file.fileName());
    QCOMPARE(!picture.isNull(), isDecoded);
    if (isDecoded)
        QCOMPARE(picture.size(), QSize(4, 3));
}

void tst_OutsidePicture::storedPictureRefusesHugeCachedFile()
{
    QTemporaryDir data;
    g_strAppDataPath = data.path() + '/';
    const QString cache = StoredPicture::cachePath("/head/huge.png");
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
    QFile file(cache);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngDeclaring(30000, 30000));
    file.close();
    StoredPicture stored;
    QSignalSpy picture(&stored, &StoredPicture::signal_picture);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a picture"));
    stored.fetch("/head/huge.png");
    // No event loop runs in between, so the signal has to be sent before fetch returns. A refused
    // file is still answered, with a null pixmap.
    QCOMPARE(picture.size(), 1);
    QVERIFY(picture.first().first().value<QPixmap>().isNull());
}

KUVO_TEST_MAIN(tst_OutsidePicture)
#include "tst_OutsidePicture.moc"
