/*
 * Takes pictures through the classroom window's slots and follows them to where they end up: a
 * file in the board's temporary folder, signals to the board and the chat, and requests to the
 * simulated cloud. Storing a picture takes two requests, an upload and then a registration that
 * carries the stored path. The window learns its cloud folders while it opens, so replies to the
 * listing must be scripted beforehand, and tests that save must wait for the folder id. Init
 * empties the temporary folder, which lets tests count files from zero.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "blackboard/BoardFiles.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "SelectionDrag.h"
#include "TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
// After this many calls of slot_THeartbeat_timeout the monitoring test expects exactly one upload.
// It must change together with the window's own interval.
constexpr int kHeartbeatsPerMonitoring = 24;

// A rectangle of the screen inside the shown classroom window.
QRect insideWindow(const QWidget *window)
{
    // For a top-level window, geometry() is in screen coordinates, which the screenshot slot works
    // with. A window at (100,50) gives a rectangle of 40 by 30 starting at (120,70). It lies
    // inside as long as the window is at least 60 wide and 50 high.
    return QRect(window->geometry().topLeft() + QPoint(20, 20), QSize(40, 30));
}

} // namespace

// The classroom's pictures: its cloud folders "截图" and "录像", screenshots for the board,
// the cloud disk and the classroom chat, and the monitoring pictures of a running class,
// against the simulator's cloud disk and file server.
class tst_ClassroomPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cloudFoldersAtStart_data();
    void cloudFoldersAtStart();
    void screenshotGoesWhereAsked_data();
    void screenshotGoesWhereAsked();
    void failedGrabKeepsTheChatWaiting();
    void shotIsTheScreenBeforeTheSelectionShowed();
    void screenshotsOfOneMomentKeepTheirFiles();
    void failedFilingIsShown_data();
    void failedFilingIsShown();
    void monitoringPictureIsRegistered_data();
    void monitoringPictureIsRegistered();

private:
    QList<FakeRequest> requests(const QString &service, const QString &method) const;
    // Runs the chat's screenshot, choosing `rect` and the two options in the selection.
    void cutForChat(DialogClassroom *window, const QRect &rect, bool isShared, bool isSaved);

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomPictures::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomPictures::init()
{
    m_world.platform.clearRequests();
    m_world.platform.clearScripts();
    g_pSettings->clear();
    // Several tests expect exactly one picture here, or none, so files left by an earlier test
    // would break their counts. The folder itself is removed too.
    QDir(BoardFiles::tempFolder()).removeRecursively();
}

void tst_ClassroomPictures::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    // A test may have installed a clock that lives on its own stack; the pointer to it must not
    // reach the next test.
    Clock::install(nullptr);
}

// The method name alone is ambiguous: saveOrUpdate is called on fileResource for folders and
// pictures and on peroidPic for monitoring pictures. Matches keep the order in which they were
// recorded.
QList<FakeRequest> tst_ClassroomPictures::requests(const QString &service, const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_world.requestsOf(method)) {
        if (request.service == service)
            matching << request;
    }
    return matching;
}

void tst_ClassroomPictures::cutForChat(DialogClassroom *window, const QRect &rect, bool isShared, bool isSaved)
{
    // slot_ClassCutPic runs a modal selection and returns only when it closes. The timer is
    // therefore queued first and fires inside the selection's event loop, where the dialog is the
    // active modal widget. It emits the choice the user would make and then rejects the dialog,
    // which lets the slot return.
    QTimer::singleShot(0, [=] {
        auto *cut = qobject_cast<ClassOutScreenshot *>(QApplication::activeModalWidget());
        QVERIFY(cut);
        emit cut->signal_Screenshot(rect, isShared, isSaved);
        cut->reject();
    });
    window->slot_ClassCutPic();
}

void tst_ClassroomPictures::cloudFoldersAtStart_data()
{
    QTest::addColumn<QByteArray>("listing");  // the root folders' rows; empty: the simulator's
    QTest::addColumn<unsigned>("user");
    QTest::addColumn<QStringList>("created");
    // Two negative values are in use: -2 belongs to this table and says that the folder is newly
    // made, so its id cannot be foretold; -1 is what the window reports until it knows a folder.
    QTest::addColumn<int>("screenshots");  // -2: the folder made
    QTest::addColumn<int>("recordings");
    QTest::newRow("teacher has both") << QByteArray() << kTeacher << QStringList() << 4003 << 4002;
    QTest::newRow("student has neither") << QByteArray() << kStudent << QStringList{"截图", "录像"} << -2 << -2;
    QTest::newRow("only recordings") << QByteArray(R"([{"nfrName":"录像","nfrId":31}])") << kStudent
                                     << QStringList{"截图"} << -2 << 31;
    // With duplicate names the last row counts: 截图 appears with 31 and 33, and 33 is expected.
    // Nothing is created, since both names are present.
    QTest::newRow("later row wins")
        << QByteArray(R"([{"nfrName":"截图","nfrId":31},{"nfrName":"录像","nfrId":32},{"nfrName":"截图","nfrId":33}])")
        << kStudent << QStringList() << 33 << 32;
}

// The folders the window files into are known once the listing and the missing folders
// have answered.
void tst_ClassroomPictures::cloudFoldersAtStart()
{
    QFETCH(QByteArray, listing);
    QFETCH(unsigned, user);
    QFETCH(QStringList, created);
    QFETCH(int, screenshots);
    QFETCH(int, recordings);
    // The window asks for the listing as it opens, so the scripted answer has to be in place
    // before openAs.
    if (!listing.isEmpty()) {
        const QJsonObject body{{"rows", QJsonDocument::fromJson(listing).array()}, {"totalPages", 1}};
        m_world.platform.script("fms", "fileResource", "queryCloudList", FakeReply::json(FakePlatform::okReply(body)));
    }
    NoticeRecorder notices;
    DialogClassroom *window = m_driver.openAs(user);
    QVERIFY(window);
    QTRY_VERIFY(window->screenshotFolderId() != -1 && window->recordFolderId() != -1);
    // Known ids do not prove that no further request is on its way. The pause lets a surplus
    // folder creation arrive and spoil the comparison of names.
    QTest::qWait(100);
    QStringList names;
    for (const FakeRequest &request : requests("fileResource", "saveOrUpdate")) {
        // Folders are made at the root, parent 0, with type 1. A screenshot is filed with type 5
        // and the folder's id as parent.
        QCOMPARE(request.params.value("nrfParentId").toString(), QString("0"));
        QCOMPARE(request.params.value("nfrType").toString(), QString("1"));
        QCOMPARE(request.params.value("uiId").toString(), QString::number(user));
        names << request.params.value("nfrName").toString();
    }
    // Both go out at once on connections of their own, so they may arrive in any order.
    names.sort();
    created.sort();
    QCOMPARE(names, created);
    // For a newly made folder the exact id is left open. It still has to differ from -1, which the
    // wait above ensures, and from the other folder's id, which is checked below.
    if (screenshots != -2)
        QCOMPARE(window->screenshotFolderId(), screenshots);
    if (recordings != -2)
        QCOMPARE(window->recordFolderId(), recordings);
    QVERIFY(window->screenshotFolderId() != window->recordFolderId());
    QCOMPARE(notices.texts(), QStringList());
}

void tst_ClassroomPictures::screenshotGoesWhereAsked_data()
{
    QTest::addColumn<bool>("isShared");
    QTest::addColumn<bool>("isSaved");
    QTest::addColumn<bool>("isForChat");
    // When false, the listing is scripted to fail and the window never learns the folder. The last
    // row shows that this stops the filing alone: the picture is still kept and still shared with
    // the board.
    QTest::addColumn<bool>("isFolderKnown");
    QTest::addColumn<QString>("notice");
    QTest::newRow("neither option") << false << false << false << true << "";
    QTest::newRow("neither option, for the chat") << false << false << true << true << "";
    QTest::newRow("shared") << true << false << false << true << "";
    QTest::newRow("saved") << false << true << false << true << "";
    QTest::newRow("shared, saved, for the chat") << true << true << true << true << "";
    QTest::newRow("saved before the folder is known")
        << true << true << false << false << "云盘下未找到截图目录，不支持该操作！";
}

// The picture is always kept in the board's folder; the board, the cloud disk and the
// chat get it as asked.
void tst_ClassroomPictures::screenshotGoesWhereAsked()
{
    QFETCH(bool, isShared);
    QFETCH(bool, isSaved);
    QFETCH(bool, isForChat);
    QFETCH(bool, isFolderKnown);
    QFETCH(QString, notice);
    if (!isFolderKnown)
        m_world.platform.script("fms", "fileResource", "queryCloudList", FakeReply::status(502));
    NoticeRecorder notices;
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    if (isFolderKnown)
        QTRY_COMPARE(window->screenshotFolderId(), 4003);
    else
        QTRY_COMPARE(notices.texts(), QStringList{"网络异常，获取云盘文件夹列表失败！"});
    // Removes the notice of the failed listing, which was awaited above, so that the final
    // comparison sees just what the screenshot caused.
    notices.clear();
    QSignalSpy board(window, &DialogClassroom::signal_Screenshot);
    QSignalSpy chat(window, &DialogClassroom::Signal_PicToChat);
    const QRect rect = insideWindow(window);

    if (isForChat)
        cutForChat(window, rect, isShared, isSaved);
    else
        window->slot_Screenshot(rect, isShared, isSaved);

    // Read without waiting: the file must be written and the signals sent by the time the slot
    // returns. Only the cloud part goes on afterwards.
    const QStringList files = QDir(BoardFiles::tempFolder()).entryList({"*.png"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    // Joined without a separator, so tempFolder() has to end with one.
    const QString path = BoardFiles::tempFolder() + files.first();
    QCOMPARE(QImage(path).size(), rect.size());
    QCOMPARE(board.count(), isShared ? 1 : 0);
    if (isShared)
        QCOMPARE(board.first().first().toString(), path);
    QCOMPARE(chat.count(), isForChat ? 1 : 0);
    if (isForChat)
        QCOMPARE(chat.first(), (QVariantList{path, 2001}));
    // Saving needs both the wish and a known folder. In the last row isSaved is true but the
    // folder is missing, so a notice is expected in place of an upload.
    const bool isFiled = isSaved && isFolderKnown;
    if (isFiled) {
        QTRY_COMPARE(requests("fileResource", "saveOrUpdate").size(), 1);
        const QJsonObject params = requests("fileResource", "saveOrUpdate").first().params;
        QCOMPARE(params.value("nfrName").toString(), files.first());
        QCOMPARE(params.value("nfrType").toString(), QString("5"));
        QCOMPARE(params.value("nrfParentId").toString(), QString("4003"));
        // The size is given in whole units of 1024 bytes, rounded down by integer division: 1500
        // bytes become 1 and 900 bytes become 0.
        QCOMPARE(params.value("nfrSize").toString(), QString::number(QFileInfo(path).size() / 1024));
        // The path the upload stored ties the two requests together: the registration must repeat
        // it in nfrTempPath, and the bytes stored under it must equal the local file.
        const QString stored = requests("upload", "POST").first().params.value("storedPath").toString();
        QCOMPARE(params.value("nfrTempPath").toString(), stored);
        QCOMPARE(m_world.platform.storedFile(stored), [&] { QFile file(path); file.open(QIODevice::ReadOnly); return file.readAll(); }());
    } else {
        // No filing is expected here, so there is nothing to poll for; the wait gives a mistaken
        // upload time to show.
        QTest::qWait(200);
        QCOMPARE(requests("upload", "POST").size(), 0);
    }
    QCOMPARE(notices.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    // The chat's request was used up.
    window->slot_Screenshot(rect, false, false);
    QCOMPARE(chat.count(), isForChat ? 1 : 0);
}

// No picture, no file: the chat still waits for the next screenshot.
void tst_ClassroomPictures::failedGrabKeepsTheChatWaiting()
{
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    QSignalSpy board(window, &DialogClassroom::signal_Screenshot);
    QSignalSpy chat(window, &DialogClassroom::Signal_PicToChat);
    NoticeRecorder notices;
    // An empty rectangle yields no picture. Both options are set, so a missing board signal comes
    // from the failed grab and not from the choice.
    cutForChat(window, QRect(insideWindow(window).topLeft(), QSize(0, 0)), true, true);
    QCOMPARE(notices.texts(), QStringList{"截图失败！"});
    QCOMPARE(board.count(), 0);
    QCOMPARE(chat.count(), 0);
    QVERIFY(QDir(BoardFiles::tempFolder()).entryList({"*.png"}, QDir::Files).isEmpty());

    // An ordinary screenshot with neither option would not reach the chat by itself. It does so
    // here because the request made before the failure is still pending.
    window->slot_Screenshot(insideWindow(window), false, false);
    QCOMPARE(chat.count(), 1);
}

// The screen changes while the user selects (here the window turns blue; on a desktop
// the selection's own grey sheet and frame come up): the shot keeps the screen the user
// saw when the selection opened.
void tst_ClassroomPictures::shotIsTheScreenBeforeTheSelectionShowed()
{
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    // With the window at the origin of the screen, window and screen coordinates coincide, so
    // `probe` means the same point in window->grab() and in the selection.
    window->setGeometry(QRect(QPoint(0, 0), window->size()));
    window->repaint();
    const QPoint probe(120, 90);
    const QRgb before = window->grab().toImage().pixel(probe);
    const QRgb blue = qRgb(0, 0, 255);
    // If the window were blue already, the old and the new screen could not be told apart and the
    // last check would prove nothing.
    QVERIFY(before != blue);
    // Registered before the slot runs, because the slot does not return until the selection has
    // closed. The window is repainted blue before the drag, so a grab made on confirmation would
    // pick up blue.
    ModalCloser::whenShown([&](QWidget *selection) {
        window->setStyleSheet("QWidget{background:rgb(0,0,255);}");
        window->repaint();
        dragAndConfirm(selection, {100, 80}, {160, 120});
    });
    window->slot_PButtonCutNormal_clicked();

    // Makes sure that the window really did turn blue meanwhile; otherwise an unchanged pixel in
    // the shot would be no evidence.
    QCOMPARE(window->grab().toImage().pixel(probe), blue);
    const QStringList files = QDir(BoardFiles::tempFolder()).entryList({"*.png"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage shot(BoardFiles::tempFolder() + files.first());
    QCOMPARE(shot.size(), QSize(60, 40));
    // The drag from (100,80) to (160,120) gives a shot of 60 by 40 whose origin is (100,80). The
    // probe at (120,90) is therefore pixel (20,10) of the shot.
    QCOMPARE(shot.pixel(probe - QPoint(100, 80)), before);
}

// Two screenshots taken within one millisecond are two files.
void tst_ClassroomPictures::screenshotsOfOneMomentKeepTheirFiles()
{
    // The clock stands still, so both screenshots get the same time down to the millisecond and a
    // name built from the time alone would be used twice.
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15, 250)));
    Clock::install(&clock);
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    QSignalSpy board(window, &DialogClassroom::signal_Screenshot);
    const QRect first = insideWindow(window);
    window->slot_Screenshot(first, true, false);
    // A different size, 50 by 40 against 40 by 30, lets the checks below detect a second picture
    // that overwrote the first.
    window->slot_Screenshot(first.adjusted(0, 0, 10, 10), true, false);
    QCOMPARE(board.count(), 2);
    const QString firstPath = board.at(0).first().toString();
    const QString secondPath = board.at(1).first().toString();
    QVERIFY(firstPath != secondPath);
    QCOMPARE(QImage(firstPath).size(), first.size());
    QCOMPARE(QImage(secondPath).size(), first.size() + QSize(10, 10));
}

void tst_ClassroomPictures::failedFilingIsShown_data()
{
    QTest::addColumn<QString>("failingService");  // "upload" or "fileResource"
    QTest::addColumn<bool>("isRefused");
    // For the refused rows this text is scripted as the platform's reason and must be shown
    // unchanged. For the others it is the window's own message, which differs between the upload
    // and the filing.
    QTest::addColumn<QString>("notice");
    QTest::newRow("upload, no answer") << "upload" << false << "网络异常，云盘截图目录下上传截图失败！";
    QTest::newRow("upload refused") << "upload" << true << "上传文件过大";
    QTest::newRow("filing, no answer") << "fileResource" << false << "网络异常，传递截图相关信息失败！";
    QTest::newRow("filing refused") << "fileResource" << true << "云盘空间不足";
}

void tst_ClassroomPictures::failedFilingIsShown()
{
    QFETCH(QString, failingService);
    QFETCH(bool, isRefused);
    QFETCH(QString, notice);
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    // The folder has to be known first; otherwise the save would end with the notice about the
    // missing folder and never reach the failing service.
    QTRY_COMPARE(window->screenshotFolderId(), 4003);
    const FakeReply failure = isRefused ? FakeReply::json(FakePlatform::errorReply(notice)) : FakeReply::status(502);
    if (failingService == "upload")
        m_world.platform.script("uds", "upload", "POST", failure);
    else
        m_world.platform.script("fms", "fileResource", "saveOrUpdate", failure);
    NoticeRecorder notices;
    window->slot_Screenshot(insideWindow(window), false, true);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QTest::qWait(200);
    // A failed upload leaves no stored path to register, so no registration may follow. A failed
    // registration must have been tried exactly once, without a retry. The notice is compared
    // again after the wait to catch a second one.
    QCOMPARE(requests("fileResource", "saveOrUpdate").size(), failingService == "upload" ? 0 : 1);
    QCOMPARE(notices.texts(), QStringList{notice});
}

void tst_ClassroomPictures::monitoringPictureIsRegistered_data()
{
    QTest::addColumn<int>("uploadStatus");  // 0: the upload is refused with a reason
    QTest::addColumn<bool>("isRegistered");
    QTest::newRow("stored") << 200 << true;
    QTest::newRow("no answer") << 502 << false;
    QTest::newRow("refused") << 0 << false;
}

// The running class's picture of every two minutes reaches the lesson; its failures
// trouble nobody.
void tst_ClassroomPictures::monitoringPictureIsRegistered()
{
    QFETCH(int, uploadStatus);
    QFETCH(bool, isRegistered);
    QVERIFY(m_driver.openTeacherInClass({{kStudent, 3}}));
    if (uploadStatus != 200)
        m_world.platform.script("uds", "upload", "POST",
                                uploadStatus ? FakeReply::status(uploadStatus)
                                             : FakeReply::json(QJsonObject{{"msg", "文件类型不支持"}}));
    NoticeRecorder notices;
    m_world.platform.clearRequests();
    // Calling the slot directly replaces the waiting for the real timer. The requests were cleared
    // just before, so the single upload expected below stems from these beats.
    for (int beat = 0; beat < kHeartbeatsPerMonitoring; ++beat)
        m_world.window()->slot_THeartbeat_timeout();
    QTRY_COMPARE(requests("upload", "POST").size(), 1);
    if (!isRegistered) {
        // In contrast to a screenshot the user asked for, a failed monitoring upload must stay
        // silent, so the wait covers a late registration and a late notice.
        QTest::qWait(300);
        QCOMPARE(requests("peroidPic", "saveOrUpdate").size(), 0);
        QCOMPARE(notices.texts(), QStringList());
        return;
    }
    QTRY_COMPARE(requests("peroidPic", "saveOrUpdate").size(), 1);
    // The registration links the picture to course 2001 and lesson entry 3001. The name is a time,
    // checked for its format alone, and the path must be the one the upload stored.
    const QJsonObject params = requests("peroidPic", "saveOrUpdate").first().params;
    QCOMPARE(params.value("ciId").toString(), QString("2001"));
    QCOMPARE(params.value("cpiId").toString(), QString("3001"));
    QCOMPARE(params.value("flag").toString(), QString("1"));
    QVERIFY(QDateTime::fromString(params.value("picName").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    QCOMPARE(params.value("picPath").toString(), requests("upload", "POST").first().params.value("storedPath").toString());
    QCOMPARE(notices.texts(), QStringList());
}

KUVO_TEST_MAIN(tst_ClassroomPictures)
#include "tst_ClassroomPictures.moc"
