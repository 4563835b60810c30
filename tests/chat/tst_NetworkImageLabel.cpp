/*
 * Runs the chat's picture labels against two local fake servers and checks the pixels shown, the
 * files left on disk and the requests made. initTestCase points process-wide settings at temporary
 * folders and local ports, so the later tests depend on it. init wipes the request log and the
 * file server's script before a test, but not DataCenter's image cache. For that reason the tests
 * that count requests use different picture paths. Labels fill from the event loop when a picture
 * has to be fetched, so those checks poll or wait.
 */
#include "chat/CircleImageLabel.h"
#include "chat/NetworkImageLabel.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/ChatRowBuilder.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "FakeFileServer/FakeFileServer.h"
#include "FakePlatform/FakePlatform.h"

#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// PNG loses nothing, so tests can compare a pixel with the exact fill colour. The thumbnails named
// .jpg hold these bytes too.
QByteArray pngOf(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// QFile does not create folders, hence the mkpath first. A failed QVERIFY returns from this helper
// alone: the test is marked failed, yet its body goes on. The bytes are on disk at return, because
// the QFile closes as it leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A label without a picture gives a null image, which the tests read as nothing shown. pixelColor
// on it gives an invalid colour, so a polling comparison can start before the picture arrives.
QImage shown(const QLabel &label)
{
    return label.pixmap(Qt::ReturnByValue).toImage();
}

// Counts GET requests for whatever path, so a result is meaningful only because init() cleared the
// log before the test.
int pictureRequests(const FakePlatform &platform)
{
    int count = 0;
    for (const FakeRequest &request : platform.requests())
        count += request.method == QLatin1String("GET") ? 1 : 0;
    return count;
}

} // namespace

// Pictures of the upload server and of the file server in the chat's labels: caches
// first, one fetch for what is missing, nothing shown for what fails.
class tst_NetworkImageLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cachedFileMakesNoRequest();
    void fetchedPictureIsSavedAndCached();
    void failedFetchLeavesLabel();
    void circleClipsStretchedPicture();
    void pictureOfLabelSizeIsShownAsItIs();
    void chatThumbnailFromCacheOrFileServer_data();
    void chatThumbnailFromCacheOrFileServer();
    void hostileMessagesTouchNothingOutsideChats_data();
    void hostileMessagesTouchNothingOutsideChats();

private:
    // Members are destroyed in reverse order, so the file server goes before the folder it serves
    // is removed.
    QTemporaryDir m_data;
    QTemporaryDir m_store;
    FakePlatform m_platform;
    std::unique_ptr<FakeFileServer> m_files;
};

void tst_NetworkImageLabel::initTestCase()
{
    // The trailing slash matters: paths are made by plain concatenation, as in g_strAppDataPath +
    // "images/...".
    g_strAppDataPath = m_data.path() + "/";
    g_nUserId = 7;
    QVERIFY(m_platform.listen());
    g_strUdsServerIp = m_platform.hostAndPort();
    m_files = std::make_unique<FakeFileServer>(m_store.path());
    QVERIFY(m_files->listen());
    g_strFileServerHost = "127.0.0.1";
    // The port is read after listen() has succeeded, since the server has to be bound before its
    // port means anything.
    g_nFileServerPort = m_files->port();
}

// Qt Test calls this before each test function and again before each data row, so no row inherits
// requests or an answer delay from the row before.
void tst_NetworkImageLabel::init()
{
    m_platform.clearRequests();
    m_files->setScript({});
}

void tst_NetworkImageLabel::cachedFileMakesNoRequest()
{
    // The picture's path on the server is appended to "images", so "/image/default.png" is looked
    // up as images/image/default.png.
    writeFile(g_strAppDataPath + "images/image/default.png", pngOf({36, 36}, Qt::red));
    NetworkImageLabel label;
    label.resize(36, 36);
    label.setImageUrl("/image/default.png");
    // There is no wait here: a picture found on disk has to be in the label by the time
    // setImageUrl returns.
    QCOMPARE(shown(label).pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(DataCenter::instance()->hasImage("/image/default.png"));
    // The second label of the run is served from memory even when the file has gone.
    QVERIFY(QFile::remove(g_strAppDataPath + "images/image/default.png"));
    CircleImageLabel second;
    second.resize(36, 36);
    second.setImageUrl("/image/default.png");
    QCOMPARE(shown(second).pixelColor(18, 18), QColor(Qt::red));
    // A request would leave only once the event loop runs, so the count of zero is taken after
    // giving it 100 ms.
    QTest::qWait(100);
    QCOMPARE(pictureRequests(m_platform), 0);
}

void tst_NetworkImageLabel::fetchedPictureIsSavedAndCached()
{
    m_platform.storeFile("/gift/deep/rose.png", pngOf({28, 28}, Qt::green));
    NetworkImageLabel label;
    label.resize(28, 28);
    label.setImageUrl("/gift/deep/rose.png");
    QTRY_COMPARE(shown(label).pixelColor(3, 3), QColor(Qt::green));
    QCOMPARE(pictureRequests(m_platform), 1);
    // The folders under "images" were made for it.
    QVERIFY(QFile::exists(g_strAppDataPath + "images/gift/deep/rose.png"));
    NetworkImageLabel again;
    again.resize(28, 28);
    again.setImageUrl("/gift/deep/rose.png");
    QCOMPARE(shown(again).pixelColor(3, 3), QColor(Qt::green));
    QTest::qWait(100);
    // The count stays at 1: the first label's fetch also served the second label, which had its
    // picture without waiting.
    QCOMPARE(pictureRequests(m_platform), 1);
}

void tst_NetworkImageLabel::failedFetchLeavesLabel()
{
    NetworkImageLabel label;
    label.resize(28, 28);
    label.setImageUrl("/gift/missing.png");
    // Seeing the request is not enough, as the failure answer comes later. The further 200 ms lets
    // it be handled, or the checks below would pass before anything had gone wrong.
    QTRY_COMPARE(pictureRequests(m_platform), 1);
    QTest::qWait(200);
    QVERIFY(shown(label).isNull());
    QVERIFY(!DataCenter::instance()->hasImage("/gift/missing.png"));
    QVERIFY(!QFile::exists(g_strAppDataPath + "images/gift/missing.png"));
}

void tst_NetworkImageLabel::circleClipsStretchedPicture()
{
    // The 2:1 picture tells stretching from fitting. Fitted into 36 x 36 with its proportions kept
    // it would be 18 high, covering rows 9 to 26, and the pixel at (18, 2) would be empty.
    QPixmap wide(100, 50);
    wide.fill(Qt::blue);
    CircleImageLabel label;
    label.resize(36, 36);
    label.setImage(wide);
    const QImage image = shown(label);
    QCOMPARE(image.size(), QSize(36, 36));
    QCOMPARE(image.pixelColor(18, 2), QColor(Qt::blue));    // the picture fills the height
    QCOMPARE(image.pixelColor(18, 18), QColor(Qt::blue));
    // The disc has radius 18, while the centre of a corner pixel lies 17.5 * 1.414, about 24.7,
    // from the middle.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);            // outside the disc
    QCOMPARE(image.pixelColor(35, 35).alpha(), 0);
}

void tst_NetworkImageLabel::pictureOfLabelSizeIsShownAsItIs()
{
    // Neighbouring pixels differ, so a shift or a smoothing pass would show, which a plain fill
    // would hide. Pixel (10, 20), for example, is (30, 100, 30).
    QImage pattern(88, 48, QImage::Format_RGB32);
    for (int x = 0; x < 88; ++x)
        for (int y = 0; y < 48; ++y)
            pattern.setPixelColor(x, y, QColor((x * 3) % 256, (y * 5) % 256, (x + y) % 256));
    NetworkImageLabel label;
    label.resize(88, 48);
    label.setImage(QPixmap::fromImage(pattern));
    // A pixmap may hand back another pixel format, and images of different formats can compare
    // unequal, so the format is aligned first.
    QCOMPARE(shown(label).convertToFormat(QImage::Format_RGB32), pattern);
    // At half size just the dimensions are compared, because the scaled pixels depend on the
    // filter used.
    label.resize(44, 24);
    label.setImage(QPixmap::fromImage(pattern));
    QCOMPARE(shown(label).size(), QSize(44, 24));
}

void tst_NetworkImageLabel::chatThumbnailFromCacheOrFileServer_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<bool>("isShown");
    QTest::newRow("cached") << true << false << 0 << true;
    QTest::newRow("downloaded") << false << true << 0 << true;
    QTest::newRow("missing everywhere") << false << false << 0 << false;
    // The file server answers after the download's time-out (5 s): the late file shows.
    QTest::newRow("downloaded after the time-out") << false << true << 6000 << true;
}

void tst_NetworkImageLabel::chatThumbnailFromCacheOrFileServer()
{
    QFETCH(bool, cached);
    QFETCH(bool, onServer);
    QFETCH(int, answerDelayMs);
    QFETCH(bool, isShown);
    // The row's tag goes into the name, so a file downloaded for one row cannot be a cache hit for
    // another. Row "cached" gives photocached.jpg, and its thumbnail is photocached_lite.jpg.
    const QString name = QString("photo%1.jpg").arg(QTest::currentDataTag()).remove(' ');
    const QString thumb = QString(name).replace(".jpg", "_lite.jpg");
    const QByteArray picture = pngOf({88, 48}, Qt::magenta);
    if (cached)
        writeFile(g_strAppDataPath + "chats/1001/42/" + thumb, picture);
    if (onServer)
        writeFile(m_files->storedPath(1001, 42, thumb), picture);
    m_files->setScript({answerDelayMs, 0, 0});
    const QJsonObject message{{"uuid", "p"}, {"roomId", "1001"}, {"sendUserId", "42"}, {"content", name}};
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({true, false, nullptr}, QDateTime::currentDateTime(), 42, 10, message, true));
    auto *label = row->findChild<NetworkImageLabel *>("labelImage");
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(88, 48));
    if (isShown) {
        // The limit of 20 s has to exceed the 6 s answer delay of the last row; the usual 5 s of
        // QTRY_COMPARE would give up too early.
        QTRY_COMPARE_WITH_TIMEOUT(shown(*label).pixelColor(40, 20), QColor(Qt::magenta), 20000);
        QVERIFY(QFile::exists(g_strAppDataPath + "chats/1001/42/" + thumb));
    } else {
        QTest::qWait(500);
        QVERIFY(shown(*label).isNull());
    }
}

void tst_NetworkImageLabel::hostileMessagesTouchNothingOutsideChats_data()
{
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("sendUserId");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("type");
    // Room, sender and content become parts of a path below "chats". With chats/1001/42 in front,
    // "../../x.png" would resolve to chats/x.png.
    QTest::newRow("climbing picture") << "1001" << "42" << "../../x.png" << 10;
    QTest::newRow("absolute voice") << "1001" << "42" << "/etc/x" << 20;
    QTest::newRow("backslash picture") << "1001" << "42" << "a\\b" << 10;
    QTest::newRow("climbing room") << "../.." << "42" << "x.png" << 10;
    QTest::newRow("climbing sender voice") << "1001" << "../../.." << "x.wq" << 20;
}

void tst_NetworkImageLabel::hostileMessagesTouchNothingOutsideChats()
{
    QFETCH(QString, roomId);
    QFETCH(QString, sendUserId);
    QFETCH(QString, content);
    QFETCH(int, type);
    // Emptying the folder means that whatever is found later was made by this row. Test functions
    // run in declaration order and this is the last, so no other test misses its files.
    QDir(g_strAppDataPath).removeRecursively();
    QDir().mkpath(g_strAppDataPath);
    const QJsonObject message{{"uuid", "h"}, {"roomId", roomId}, {"sendUserId", sendUserId},
                              {"content", content}, {"voiceSeconds", "3"}};
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({true, false, nullptr}, QDateTime::currentDateTime(), 42, type, message, false));
    // The row must still be built with a content widget, even though its path is not used.
    QVERIFY(row->contentWidget());
    QTest::qWait(300);
    // Folders are listed as well as files, so even an empty folder made on the way fails the test.
    // Comparing lists makes the failure name the first differing entry.
    QDirIterator entries(g_strAppDataPath, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList made;
    while (entries.hasNext())
        made << entries.next().mid(g_strAppDataPath.size());
    QCOMPARE(made, QStringList());
}

KUVO_TEST_MAIN(tst_NetworkImageLabel)
#include "tst_NetworkImageLabel.moc"
