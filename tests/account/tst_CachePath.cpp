/*
 * Checks how a path from the platform becomes a file below a cache folder, first as text and then
 * on disk. localPath() is only compared as a string, so its cache folder is an invented one;
 * prepare() also makes directories and therefore runs in a temporary folder. In both, an empty
 * result means that the path was refused.
 */
#include "core/CachePath.h"

#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Platform paths become cache files only inside the cache folder.
class tst_CachePath : public QObject
{
    Q_OBJECT
private slots:
    void staysInsideTheCache_data();
    void staysInsideTheCache();
    void prepareMakesTheFolder();
};

void tst_CachePath::staysInsideTheCache_data()
{
    QTest::addColumn<QString>("platformPath");
    QTest::addColumn<QString>("relative");   // empty: refused

    QTest::newRow("stored picture") << "/image/2026/a.png" << "image/2026/a.png";
    QTest::newRow("no leading slash") << "logo.png" << "logo.png";
    QTest::newRow("doubled slashes collapse") << "/image//a.png" << "image/a.png";
    QTest::newRow("parent step") << "/image/../../secret.png" << "";
    QTest::newRow("bare parent") << ".." << "";
    QTest::newRow("current folder step") << "/./a.png" << "";
    // Two slashes at the start are refused although they collapse further inside, because such a
    // path names a server.
    QTest::newRow("network path") << "//server/share/a.png" << "";
    QTest::newRow("drive letter") << "C:/Windows/a.png" << "";
    // Windows takes a backslash as a separator too, so the parent steps count in this spelling as
    // well.
    QTest::newRow("backslash parent") << "/image\\..\\..\\a.png" << "";
    QTest::newRow("url scheme") << "file:///etc/passwd" << "";
    QTest::newRow("control character") << QString("/a\nb.png") << "";
    QTest::newRow("empty") << "" << "";
    // There is no file name after the last slash, so nothing could be written.
    QTest::newRow("folder only") << "/image/" << "";
}

void tst_CachePath::staysInsideTheCache()
{
    QFETCH(QString, platformPath);
    QFETCH(QString, relative);
    const QString cache = "/data/AppData/images";
    // Joining an empty relative path would give the cache folder with a slash, not the empty
    // result expected for a refusal.
    const QString expected = relative.isEmpty() ? QString() : cache + "/" + relative;
    QCOMPARE(CachePath::localPath(cache, platformPath), expected);
}

void tst_CachePath::prepareMakesTheFolder()
{
    QTemporaryDir dir;
    const QString cache = dir.filePath("images");
    const QString path = CachePath::prepare(cache, "/poster/2026/12/a.png");
    QCOMPARE(path, cache + "/poster/2026/12/a.png");
    QVERIFY(QFileInfo(QFileInfo(path).path()).isDir());
    QVERIFY(CachePath::prepare(cache, "/../outside/a.png").isEmpty());
    // The refused path would have landed beside images, still inside the temporary folder, where a
    // directory made by mistake can be seen.
    QVERIFY(!QFileInfo::exists(dir.filePath("outside")));
}

KUVO_TEST_GUILESS_MAIN(tst_CachePath)
#include "tst_CachePath.moc"
