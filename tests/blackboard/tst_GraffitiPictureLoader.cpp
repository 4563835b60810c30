/*
 * Checks, row by row, that GraffitiPictureLoader returns a picture's path with a suffix that fits
 * the file's content. Each row with a name writes its bytes below a fresh temporary folder, calls
 * the function and expects the same bytes under the returned path. The leading bytes decide, so
 * the samples are a signature and some filler, not real pictures.
 */
#include "blackboard/GraffitiPictureLoader.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class tst_GraffitiPictureLoader : public QObject
{
    Q_OBJECT
private slots:
    void namesTheSuffixByContent_data();
    void namesTheSuffixByContent();
};

namespace {

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "rest";
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0", 4) + "rest";

} // namespace

void tst_GraffitiPictureLoader::namesTheSuffixByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("result");
    QTest::newRow("png without suffix") << "photo" << kPng << "photo.png";
    QTest::newRow("png named right") << "a.png" << kPng << "a.png";
    // The test is case-sensitive: ".PNG" is no ".png".
    QTest::newRow("png in capitals") << "image.PNG" << kPng << "image.png";
    QTest::newRow("png named jpg") << "shot.jpg" << kPng << "shot.png";
    QTest::newRow("jpeg named png") << "x.png" << kJpeg << "x.jpg";
    // Both .jpg and .jpeg fit a JPEG: .jpeg stays, while the wrong suffix in the row above becomes
    // .jpg.
    QTest::newRow("jpeg named jpeg") << "y.jpeg" << kJpeg << "y.jpeg";
    QTest::newRow("other content") << "z.bmp" << QByteArray("BM....") << "z.bmp";
    // Two bytes that begin like a PNG but end before its eight-byte signature does, so the name
    // must stay.
    QTest::newRow("short file") << "s" << QByteArray("\x89P", 2) << "s";
    // An empty name means that no file is written; the path of the absent file must come back
    // unchanged.
    QTest::newRow("missing file") << "" << QByteArray() << "missing";
    // A dot in the folder's name is not the file's suffix: the file stays in its folder.
    QTest::newRow("dot only in the folder") << "dir.d/pic" << kPng << "dir.d/pic.png";
}

void tst_GraffitiPictureLoader::namesTheSuffixByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, result);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QString path = folder + result;
    if (!name.isEmpty()) {
        path = folder + name;
        // QFile does not create folders, so dir.d has to exist before the file is opened.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Local to this block: the destructor flushes and closes the file before the loader reads
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString loaded = GraffitiPictureLoader(path);
    QCOMPARE(loaded, folder + result);
    if (!name.isEmpty()) {
        // Opening the returned path proves that the file itself was renamed, not just the text of
        // its path.
        QFile file(loaded);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

KUVO_TEST_MAIN(tst_GraffitiPictureLoader)
#include "tst_GraffitiPictureLoader.moc"
