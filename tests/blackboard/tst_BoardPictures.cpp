/*
 * Runs a real board widget against a file server on this machine and checks how pictures, pages
 * and words pictures are fetched, shared and placed. The init slot starts the server and points
 * the program's globals at it; makeBoard then creates a board as operator or as receiver and
 * records what it sends. Receiver tests queue messages and watch the pump pause for a download and
 * go on after it. Operator tests click or share and look at the stored upload, the message sent
 * and the shapes. Transfers finish in the event loop, so results are awaited with QTRY macros.
 */
#include "blackboard/BoardFiles.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"
#include "os/filenames.h"

#include "FakeFileServer/FakeFileServer.h"
#include "FakePlatform/FakePlatform.h"

#include "BoardTestKit.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QBuffer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace BoardTestKit;

namespace {
// The board under test runs as kSelf when it receives and as kOperator when it draws or shares.
constexpr int kSelf = 1002;
constexpr int kOperator = 1001;
constexpr int kRoom = 2001;
// An upper limit for waiting, not a delay: the QTRY macros return as soon as their condition
// holds.
constexpr int kTransferMs = 10000;
}

// Pictures, pages and words pictures between boards through the fake file server: what is
// fetched, where it lands, and how the pump waits for it.
class tst_BoardPictures : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pumpWaitsForAPictureDownload();
    void downloadedPictureIsNamedAfterItsContent();
    void pageIsFetchedByItsPageName();
    void failedWordsDownloadResumesAndAddsNothing();
    void refusesNamesThatLeaveTheFolder_data();
    void refusesNamesThatLeaveTheFolder();
    void ownWordsPictureIsPlacedAsReceiversPlaceIt();
    void strokeGoesOnWhileOwnWordsArrive_data();
    void strokeGoesOnWhileOwnWordsArrive();
    void sharesALocalPictureUnderANewName_data();
    void sharesALocalPictureUnderANewName();
    void sharesTheSameFileTwiceUnderTwoNames();
    void refusesTooLargeFiles_data();
    void refusesTooLargeFiles();
    void sharesACloudPicture();
    void failedTransfersAreShownAndChangeNothing_data();
    void failedTransfersAreShownAndChangeNothing();

private:
    WidgetBlackboard &makeBoard(int userId, int operatorId);
    QString storeOnServer(int ownerId, const QString &name, QSize size);
    QStringList filesUnderData() const;
    QStringList sent() const;
    // The operator writes "板书" at (300, 200) and clicks elsewhere: its picture uploads.
    static void writeWords(WidgetBlackboard &board);

    // The fixture owns everything a test uses. The server keeps its files in m_store, the board
    // writes below m_data, and m_sent listens to m_board, so later members depend on earlier ones.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_store;
    std::unique_ptr<FakeFileServer> m_server;
    std::unique_ptr<WidgetBlackboard> m_board;
    std::unique_ptr<QSignalSpy> m_sent;
};

void tst_BoardPictures::init()
{
    // New folders for each test row: names and files left by one row cannot satisfy the checks of
    // the next.
    m_data = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<FakeFileServer>(m_store->path());
    // Must come before the port is read below, since the server is asked for the port it listens
    // on.
    QVERIFY(m_server->listen());
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = m_server->port();
    g_strAppDataPath = m_data->path() + "/";
    g_nRoomId = kRoom;
    g_nClassingUserId = kOperator;
}

void tst_BoardPictures::cleanup()
{
    // Taken down against the order of dependence: the spy before its board, the board before the
    // server it may still be talking to, and the folders last.
    m_sent.reset();
    m_board.reset();
    m_server.reset();
    m_store.reset();
    m_data.reset();
    // These globals outlive the fixture, so they go back to -1 and the next test does not inherit
    // this user or room.
    g_nUserId = g_nOperatorUserId = g_nClassingUserId = g_nRoomId = -1;
}

// Creates the board in the role given by the two ids: equal ids make it the operator, different
// ones a receiver. The fixture keeps ownership, and the reference is good until cleanup or the
// next call.
WidgetBlackboard &tst_BoardPictures::makeBoard(int userId, int operatorId)
{
    // Set before the board is constructed, so that it already finds its role when it starts.
    g_nUserId = userId;
    g_nOperatorUserId = operatorId;
    m_board = std::make_unique<WidgetBlackboard>();
    // Tests that do not resize again rely on this size, for example for the fitted page of 321 x
    // 450.
    m_board->resize(800, 450);
    m_board->show();
    // Attached last, so messages sent while the board was built and shown are not recorded.
    m_sent = std::make_unique<QSignalSpy>(m_board.get(), &WidgetBlackboard::signal_send_graffiti);
    return *m_board;
}

QString tst_BoardPictures::storeOnServer(int ownerId, const QString &name, QSize size)
{
    // Writes straight into the server's store without an upload, as if the owner had shared the
    // file earlier. An empty result means the file could not be written, which callers check.
    const QString path = m_server->storedPath(kRoom, ownerId, name);
    return writePicture(path, size) ? path : QString();
}

QStringList tst_BoardPictures::filesUnderData() const
{
    // Hidden files are listed too, so a leftover of a transfer would show up in the comparison.
    // Paths are cut to start below the data folder, and sorted because the iterator promises no
    // order.
    QStringList files;
    QDirIterator it(m_data->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(m_data->path().size() + 1);
    files.sort();
    return files;
}

void tst_BoardPictures::writeWords(WidgetBlackboard &board)
{
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    // With the words tool chosen, the first click opens the editor at that spot.
    board.slot_PButtonWords_clicked(true);
    mouse(wga, QEvent::MouseButtonPress, {300, 200});
    mouse(wga, QEvent::MouseButtonRelease, {300, 200});
    // The text is set on the editor directly, found by its object name, so no key events are
    // needed. Renaming that widget breaks this helper.
    wga->findChild<QTextEdit *>("TEditWords")->setPlainText(QStringLiteral("板书"));
    mouse(wga, QEvent::MouseButtonPress, {600, 400});
    mouse(wga, QEvent::MouseButtonRelease, {600, 400});
}

QStringList tst_BoardPictures::sent() const
{
    return sentTexts(*m_sent);
}

// The stroke after a picture message is applied after the picture arrived: had it come
// first, the picture would have removed it.
void tst_BoardPictures::pumpWaitsForAPictureDownload()
{
    QVERIFY(!storeOnServer(kOperator, "pic.png", {640, 480}).isEmpty());
    m_server->setScript({200, 0, 0});
    WidgetBlackboard &board = makeBoard(kSelf, kOperator);
    // A tick long enough for all four: only the pause may hold the strokes back.
    board.setPumpBudgetMs(60000);
    QSignalSpy operable(&board, &WidgetBlackboard::signal_GraffitiOperateIfEnable);
    const QString op = QString::number(kOperator);
    board.slot_McuGraffiti({{"typeId", "72"}, {"sendUserId", op}, {"fileType", "2"}, {"fileName", "pic.png"},
                            {"fileUploaderUserId", op}});
    for (const char *content : {"1", "2", "3"})
        board.slot_McuGraffiti({{"typeId", "100"}, {"sendUserId", op}, {"content", content}, {"x", "0.5"}, {"y", "0.5"}});
    // The picture message stops the pump, and the three stroke messages behind it stay in the
    // queue.
    QTRY_VERIFY(!board.isPumpRunning());
    QCOMPARE(board.pendingMessages().size(), 3);
    // One signal so far, with false: input is switched off for the time of the download. The last
    // one, after it, must carry true.
    QCOMPARE(operable.size(), 1);
    QCOMPARE(operable.first().at(0).toBool(), false);

    QTRY_VERIFY_WITH_TIMEOUT(board.pendingMessages().isEmpty(), kTransferMs);
    QVERIFY(board.isPumpRunning());
    QCOMPARE(operable.last().at(0).toBool(), true);
    QCOMPARE(board.adaptSurface()->m_Picture.size(), QSize(640, 480));
    // Contents 1, 2 and 3 are start, next point and end, so the three messages make a single
    // shape.
    QCOMPARE(board.adaptSurface()->m_Shapes.size(), 1);
    // Downloads are kept by room and uploader: room 2001, user 1001, then the file name.
    QCOMPARE(filesUnderData(), QStringList{"chats/2001/1001/pic.png"});
}

void tst_BoardPictures::downloadedPictureIsNamedAfterItsContent()
{
    // Stored without a suffix, so the name says nothing about the format.
    QVERIFY(!storeOnServer(kOperator, "photo", {300, 200}).isEmpty());
    WidgetBlackboard &board = makeBoard(kSelf, kOperator);
    const QString op = QString::number(kOperator);
    const QJsonObject show{{"typeId", "72"}, {"sendUserId", op}, {"fileType", "2"}, {"fileName", "photo"},
                           {"fileUploaderUserId", op}};
    board.slot_McuGraffiti(show);
    QTRY_COMPARE_WITH_TIMEOUT(board.adaptSurface()->m_Picture.size(), QSize(300, 200), kTransferMs);
    // The file is named after its content, PNG; the board keeps the name it was asked
    // by, so the next message naming it fetches the picture again.
    QCOMPARE(filesUnderData(), QStringList{"chats/2001/1001/photo.png"});
    QCOMPARE(board.adaptSurface()->m_FileName, QString("photo"));
    // With the timer stopped, the messages queued below are worked by the two direct calls. No
    // event loop runs between those calls and the count, so the new transfer is still there to be
    // counted.
    board.slot_TimerMcuJson_StartStop(false);
    board.slot_McuGraffiti({{"typeId", "200"}, {"sendUserId", op}});
    board.slot_McuGraffiti(show);
    board.slot_TimerMcuJson_timeout();
    board.slot_TimerMcuJson_timeout();
    QCOMPARE(board.adaptSurface()->runningTransfers(), 1);
    // The second fetch has to end as well, and bring the same picture back.
    QTRY_COMPARE_WITH_TIMEOUT(board.adaptSurface()->runningTransfers(), 0, kTransferMs);
    QCOMPARE(board.adaptSurface()->m_Picture.size(), QSize(300, 200));
}

void tst_BoardPictures::pageIsFetchedByItsPageName()
{
    // The server holds the page under its full name, while the message names the base lesson and
    // page 3. The board has to join the two to find the file.
    QVERIFY(!storeOnServer(kOperator, "lesson-3.png", {500, 700}).isEmpty());
    WidgetBlackboard &board = makeBoard(kSelf, kOperator);
    QSignalSpy page(&board, &WidgetBlackboard::signal_TeachingPlanComplete);
    const QString op = QString::number(kOperator);
    board.slot_McuGraffiti({{"typeId", "72"}, {"sendUserId", op}, {"fileType", "3"}, {"fileName", "lesson"},
                            {"curPage", "3"}, {"totalPageCount", "9"}, {"fileUploaderUserId", op}});
    QTRY_VERIFY_WITH_TIMEOUT(page.size() == 1, kTransferMs);
    QCOMPARE(page.first().at(1).toBool(), true);
    QCOMPARE(board.m_CurPage, 3);
    QCOMPARE(board.m_TotalPageCount, 9);
    QCOMPARE(board.currentFileName(), QString("lesson-3.png"));
    // The page is 500 x 700 on a board of 800 x 450: 500 × 450 / 700 = 321.4, cut to 321.
    QCOMPARE(board.adaptSurface()->m_ShowPicture.size(), QSize(321, 450));
}

void tst_BoardPictures::failedWordsDownloadResumesAndAddsNothing()
{
    WidgetBlackboard &board = makeBoard(kSelf, kOperator);
    NoticeRecorder notices;
    const QString op = QString::number(kOperator);
    // No file of this name was stored, so the download fails. The stroke messages queued behind it
    // must still be applied.
    board.slot_McuGraffiti({{"typeId", "100"}, {"sendUserId", op}, {"content", "4"}, {"fileName", "gone.png"},
                            {"x", "0.1"}, {"y", "0.1"}, {"xProportion", "0.2"}, {"yProportion", "0.1"},
                            {"fileUploaderUserId", op}});
    // These have no coordinates, which are then read as 0; the test needs the shape, not its
    // place.
    for (const char *content : {"1", "2", "3"})
        board.slot_McuGraffiti({{"typeId", "100"}, {"sendUserId", op}, {"content", content}});
    QTRY_VERIFY_WITH_TIMEOUT(board.pendingMessages().isEmpty(), kTransferMs);
    QCOMPARE(notices.texts(), QStringList{"文字图下载失败！"});
    QVERIFY(board.isPumpRunning());
    // One shape, and it is the line: the failed words leave no empty entry behind.
    QCOMPARE(board.adaptSurface()->m_Shapes.size(), 1);
    QCOMPARE(board.adaptSurface()->m_Shapes.first().shapeType, int(GraffitiShape::Line));
}

void tst_BoardPictures::refusesNamesThatLeaveTheFolder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");
    const QStringList names{"../../evil.png", "sub/pic.png", "sub\\pic.png", "/tmp/pic.png", "..", ".",
                            QString("bad\npic.png"), QString("nul") + QChar(0) + ".png", "C:\\pic.png"};
    for (const QString &name : names) {
        // The name is written as JSON for the row label: a line break or NUL appears as an escape
        // and cannot break or cut the label, which is passed on as a C string.
        const QByteArray row = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        // Every name is tried on three routes, as a picture, as the base of a page and as a words
        // picture, so nine names give 27 rows.
        QTest::newRow(("picture " + row).constData()) << "72" << "2" << name << "图片加载失败！";
        QTest::newRow(("page " + row).constData()) << "72" << "3" << name << "图片加载失败！";
        // Words messages have no file type; the empty string tells the test to leave the field
        // out.
        QTest::newRow(("words " + row).constData()) << "100" << "" << name << "文字图展示失败！";
    }
}

// A name from a peer that is not already bare names no picture: nothing is fetched,
// written or renamed outside the uploader's folder of the room.
void tst_BoardPictures::refusesNamesThatLeaveTheFolder()
{
    QFETCH(QString, code);
    QFETCH(QString, fileType);
    QFETCH(QString, name);
    QFETCH(QString, notice);
    WidgetBlackboard &board = makeBoard(kSelf, kOperator);
    // The timer is stopped so that the message is handled in the one tick called below, and the
    // state right after it can be checked.
    board.slot_TimerMcuJson_StartStop(false);
    NoticeRecorder notices;
    QSignalSpy uploads(m_server.get(), &FakeFileServer::uploadStored);
    const QString op = QString::number(kOperator);
    // One message carries the fields of all three routes; which of them count depends on typeId
    // and fileType.
    QJsonObject message{{"typeId", code}, {"sendUserId", op}, {"fileName", name}, {"fileUploaderUserId", op},
                        {"curPage", "1"}, {"content", "4"}, {"xProportion", "0.1"}, {"yProportion", "0.1"}};
    if (!fileType.isEmpty())
        message.insert("fileType", fileType);
    board.slot_McuGraffiti(message);
    board.slot_TimerMcuJson_timeout();
    // Told after the tick, not from within it.
    QVERIFY(notices.texts().isEmpty());
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    // The name is refused before a transfer is started, so none is running and no file or folder
    // entry was made.
    QCOMPARE(board.adaptSurface()->runningTransfers(), 0);
    QVERIFY(board.adaptSurface()->m_Shapes.isEmpty());
    QVERIFY(filesUnderData().isEmpty());
    QVERIFY(!QFile::exists(m_data->path() + "/evil.png"));
}

// The operator's words picture is placed from its uploaded file with the values it sends,
// so a receiver of another size scaled back to this one draws the same pixels.
void tst_BoardPictures::ownWordsPictureIsPlacedAsReceiversPlaceIt()
{
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    // Sizes that do not divide evenly: 200 / 1185 is sent as 0.168776, which gives 199.9996 pixels
    // again. The words must still measure 200 x 100 below, so a truncated product would show.
    board.resize(1185, 661);
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    QSignalSpy stored(m_server.get(), &FakeFileServer::uploadStored);
    writeWords(board);
    QVERIFY(!wga->isWordsEditorShown());
    // The editor closes at once, but the words join the shapes only when the upload has finished.
    QVERIFY(wga->m_Shapes.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(wga->m_Shapes.size(), 1, kTransferMs);

    const GraffitiShape &words = wga->m_Shapes.first();
    QCOMPARE(words.pixmap.size(), QSize(200, 100));
    QCOMPARE(words.fileUploaderUserId, kOperator);
    QCOMPARE(stored.size(), 1);
    // The third argument of the signal is the name under which the server stored the file.
    const QString name = stored.first().at(2).toString();
    QCOMPARE(words.fileName, name);
    // The last dash of a file name marks a page number, so the name the board makes up must not
    // contain one.
    QVERIFY(!name.contains('-'));
    // The name must be bare already: receivers refuse one that cleaning would change.
    QCOMPARE(QString::fromStdString(os::bareFileName(name.toStdString())), name);
    const QJsonObject message = m_sent->last().at(0).toJsonObject();
    QCOMPARE(message.value("content").toString(), QString("4"));
    QCOMPARE(message.value("fileName").toString(), name);
    // The board keeps the corner as it reads back from the message, not the unrounded value it
    // started from. Otherwise its words could sit a pixel away from everybody else's.
    QCOMPARE(BoardMessage::readWords(message).topLeft, words.points.first());
}

void tst_BoardPictures::strokeGoesOnWhileOwnWordsArrive_data()
{
    QTest::addColumn<bool>("isFileReadable");
    QTest::newRow("uploaded file reads back") << true;
    QTest::newRow("uploaded file unreadable") << false;
}

// The words picture's upload ends while the operator draws: the words land on the board
// and go to the room, and the stroke in progress goes on and is sent whole. A file that
// no longer reads back is placed from the picture the words were rendered into.
void tst_BoardPictures::strokeGoesOnWhileOwnWordsArrive()
{
    QFETCH(bool, isFileReadable);
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    if (!isFileReadable) {
        // Runs as the server stores the file, before the client can hear of it.
        connect(m_server.get(), &FakeFileServer::uploadStored, this, [] {
            for (const QFileInfo &file : QDir(BoardFiles::tempFolder()).entryInfoList({"*.png"}, QDir::Files)) {
                QFile broken(file.filePath());
                QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
                broken.write("not a picture");
            }
        });
    }
    writeWords(board);

    // Chosen right after the words were closed, while their upload is still running.
    board.slot_PButtonPen_clicked(true);
    mouse(wga, QEvent::MouseButtonPress, {100, 100});
    mouse(wga, QEvent::MouseMove, {150, 120});
    // Waiting here lets the event loop deliver the end of the upload in the middle of the stroke.
    // The unfinished stroke is not among the shapes yet, so the one shape is the words.
    QTRY_COMPARE_WITH_TIMEOUT(wga->m_Shapes.size(), 1, kTransferMs);
    QCOMPARE(wga->m_Shapes.first().shapeType, int(GraffitiShape::Words));
    QVERIFY(!wga->m_Shapes.first().pixmap.isNull());
    mouse(wga, QEvent::MouseMove, {200, 140});
    mouse(wga, QEvent::MouseButtonRelease, {200, 140});

    QCOMPARE(wga->m_Shapes.size(), 2);
    const GraffitiShape &stroke = wga->m_Shapes.last();
    QCOMPARE(stroke.shapeType, int(GraffitiShape::Line));
    // The press and the two moves give three points; the release, at the place of the last move,
    // adds none.
    QCOMPARE(stroke.points.size(), 3);
    QStringList contents;
    for (const QList<QVariant> &call : qAsConst(*m_sent)) {
        const QJsonObject message = call.at(0).toJsonObject();
        // Other messages, such as a pen setting, are left out so that the list shows the drawing
        // alone.
        if (message.value("typeId").toString() == "100")
            contents << message.value("content").toString();
    }
    // The words (4) come first, then the stroke complete and unbroken: its start (1), one 2 for
    // each of the two moves, and its end (3).
    QCOMPARE(contents, (QStringList{"4", "1", "2", "2", "3"}));
}

void tst_BoardPictures::failedTransfersAreShownAndChangeNothing_data()
{
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QString>("notice");
    QTest::newRow("picture from the room (72)") << "download" << "图片下载失败！";
    QTest::newRow("own picture shared") << "share" << "图片上传失败！";
    QTest::newRow("own words") << "words" << "文字图片上传失败！";
}

// The file server refuses every transfer: the failure is told, the board shows what it
// showed, nothing goes to the room, and the board takes messages and input again.
void tst_BoardPictures::failedTransfersAreShownAndChangeNothing()
{
    QFETCH(QString, transfer);
    QFETCH(QString, notice);
    // The file exists on the server, so the failure in the download row comes from the refusal and
    // not from a missing picture.
    QVERIFY(!storeOnServer(kOperator, "pic.png", {640, 480}).isEmpty());
    m_server->setScript({0, 0, 5});
    // Downloads are the receiver's case; sharing a picture and writing words need the operator.
    const bool isOperator = transfer != "download";
    WidgetBlackboard &board = makeBoard(isOperator ? kOperator : kSelf, kOperator);
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    QSignalSpy operable(&board, &WidgetBlackboard::signal_GraffitiOperateIfEnable);
    NoticeRecorder notices;
    QTemporaryDir userFolder;
    const QString op = QString::number(kOperator);
    if (transfer == "download") {
        board.slot_McuGraffiti({{"typeId", "72"}, {"sendUserId", op}, {"fileType", "2"}, {"fileName", "pic.png"},
                                {"fileUploaderUserId", op}});
    } else if (transfer == "share") {
        const QString own = userFolder.path() + "/own.png";
        QVERIFY(writePicture(own, {320, 240}));
        board.slot_PButtonSharePicture_clicked(own);
    } else {
        writeWords(board);
    }
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kTransferMs);
    QVERIFY(wga->m_Picture.isNull());
    QVERIFY(wga->m_Shapes.isEmpty());
    // The raw string uses the delimiter re because the pattern itself contains a bracket followed
    // by a quote, which would end a plain raw string. No picture (72) and no drawing (100) may
    // have been sent.
    QVERIFY(sent().filter(QRegularExpression(R"re("typeId":"(72|100)")re")).isEmpty());
    QVERIFY(board.isPumpRunning());
    QVERIFY(!operable.isEmpty());
    // Whatever was switched off for the transfer has to be on again: the last signal must allow
    // input.
    QCOMPARE(operable.last().at(0).toBool(), true);
}

void tst_BoardPictures::sharesALocalPictureUnderANewName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("uploaded");
    QTest::newRow("large") << "big.png" << QSize(3000, 2000) << QSize(1920, 1280);
    QTest::newRow("full HD") << "hd.png" << QSize(1920, 1080) << QSize(1920, 1080);
    // The format is taken from the content: the file has no suffix, yet its upload must be named
    // .png like the others.
    QTest::newRow("png without suffix") << "shot" << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("dashed name") << "my-photo-1.png" << QSize(640, 480) << QSize(640, 480);
}

// The user's file is never renamed; the board uploads a copy under a name of its own and
// tells everybody that name.
void tst_BoardPictures::sharesALocalPictureUnderANewName()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, picture);
    QFETCH(QSize, uploaded);
    QTemporaryDir userFolder;
    const QString own = userFolder.path() + "/" + fileName;
    QVERIFY(writePicture(own, picture));
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    QSignalSpy stored(m_server.get(), &FakeFileServer::uploadStored);
    QSignalSpy larger(&board, &WidgetBlackboard::signal_PictureIfCanNotOriginal);
    board.slot_PButtonSharePicture_clicked(own);
    // Awaited as the sign that the share is complete, so the upload and the message can be
    // examined after it.
    QTRY_VERIFY_WITH_TIMEOUT(larger.size() == 1, kTransferMs);
    QVERIFY(QFile::exists(own));
    // The folder holds the user's file and nothing else: the reduced copy is made somewhere else.
    QCOMPARE(QDir(userFolder.path()).entryList(QDir::Files), QStringList{fileName});
    const QString name = stored.first().at(2).toString();
    QVERIFY(!name.contains('-'));
    QVERIFY(name.endsWith(".png"));
    // The size is read from the file the server stored, so it shows what receivers will get and
    // not what the board displays.
    QCOMPARE(QImage(m_server->storedPath(kRoom, kOperator, name)).size(), uploaded);
    QCOMPARE(board.currentFileName(), name);
    // The same name must appear in the upload, on the board and in this message; a difference
    // would send receivers after a file that does not exist.
    QCOMPARE(sent().last(), QString(R"({"curRotateAngle":"0","fileName":"%1","fileType":"2","fileUploaderUserId":"1001",)"
                                    R"("picDispMode":"0","sendUserId":"1001","typeId":"72"} to *)")
                                .arg(name));
}

// Shared again after a change, a picture must not be shown from the copy the others
// fetched the first time.
void tst_BoardPictures::sharesTheSameFileTwiceUnderTwoNames()
{
    QTemporaryDir userFolder;
    const QString own = userFolder.path() + "/photo.png";
    QVERIFY(writePicture(own, {640, 480}, Qt::red));
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    QSignalSpy stored(m_server.get(), &FakeFileServer::uploadStored);
    board.slot_PButtonSharePicture_clicked(own);
    // Overwritten while the first upload has not been waited for. The red copy can reach the
    // server only if the picture was taken during the first call and not read later.
    QVERIFY(writePicture(own, {640, 480}, Qt::blue));
    board.slot_PButtonSharePicture_clicked(own);
    // Both shares must be carried out: the second neither replaces nor cancels the first. They are
    // expected in the order in which they were made.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 2, kTransferMs);
    const QString first = stored.at(0).at(2).toString();
    const QString second = stored.at(1).at(2).toString();
    QVERIFY(first != second);
    QCOMPARE(QImage(m_server->storedPath(kRoom, kOperator, first)).pixelColor(600, 20), QColor(Qt::red));
    QCOMPARE(QImage(m_server->storedPath(kRoom, kOperator, second)).pixelColor(600, 20), QColor(Qt::blue));
}

void tst_BoardPictures::refusesTooLargeFiles_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("notice");
    // 11264 × 1024 = 11534336 bytes. A file of exactly this size is already refused; one byte less
    // goes on to be loaded.
    QTest::newRow("exactly the limit") << qint64(11264) * 1024 << "图片过大！";
    // Past the size check, these bytes are no picture.
    QTest::newRow("one byte less") << qint64(11264) * 1024 - 1 << "图片加载失败！";
}

void tst_BoardPictures::refusesTooLargeFiles()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, notice);
    QTemporaryDir userFolder;
    QFile file(userFolder.path() + "/huge.png");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Gives the file its length without writing a picture into it, so it can fail by size or by
    // content, depending on the row.
    QVERIFY(file.resize(bytes));
    file.close();
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    NoticeRecorder notices;
    board.slot_PButtonSharePicture_clicked(file.fileName());
    // Compared without waiting: both refusals are told within the call, before any transfer.
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(sent().isEmpty());
}

void tst_BoardPictures::sharesACloudPicture()
{
    // A second server plays the platform that holds cloud files; the room's file server is the one
    // from the fixture.
    FakePlatform platform;
    QVERIFY(platform.listen());
    QByteArray png;
    QBuffer buffer(&png);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    // Stored by its path alone; the address given to the board has /uds/upload in front of it.
    platform.storeFile("/cloud/p.png", png);
    WidgetBlackboard &board = makeBoard(kOperator, kOperator);
    QSignalSpy stored(m_server.get(), &FakeFileServer::uploadStored);
    board.slot_CloudPicture(QString("http://%1/uds/upload/cloud/p.png").arg(platform.hostAndPort()));
    QTRY_VERIFY_WITH_TIMEOUT(board.adaptSurface()->m_Picture.size() == QSize(300, 200), kTransferMs);
    // A cloud picture is not linked to but copied: the board downloads it and uploads it once to
    // the room's file server, and then shows it under that upload's name.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(board.currentFileName(), stored.first().at(2).toString());
}

KUVO_TEST_MAIN(tst_BoardPictures)
#include "tst_BoardPictures.moc"
