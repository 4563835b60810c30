/*
 * Drives the operator's board with mouse events and button slots in this process, and checks that
 * boards in other processes end up with identical pixels. The messages travel through a real link
 * and a fake MCU, the pictures through fake servers. Each comparison counts the messages that
 * should have reached a member, has the member save its board once that many arrived, and compares
 * the two images. The steps form one long lesson: each starts from the board the last one left, so
 * reordering or removing one changes what the later ones test.
 */
#include "BoardLink.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"

#include "FakeFileServer/FakeFileServer.h"
#include "FakeMcu/FakeMcu.h"
#include "FakePlatform/FakePlatform.h"

#include "BoardTestKit.h"
#include "MemberProgram.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace BoardTestKit;

// Stops the test at the first board that differs.
#define COMPARE_BOARD(...)                  \
    do {                                    \
        compareWith(__VA_ARGS__);           \
        if (QTest::currentTestFailed())     \
            return;                         \
    } while (false)

namespace {

constexpr int kOperator = 1001;
constexpr int kRoom = 2001;
constexpr int kStepMs = 20000; // a step through real links and the file server on a busy machine

// Has to match the size board_member gives its own board, or no comparison could succeed. A
// desktop of 1920 x 1080 gives 1920 x 840.
QSize announcedBoardSize()
{
    const QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    return QSize(desktop.width(), desktop.height() - 240);
}

// One board_member program and what it printed.
class Member
{
public:
    // The arguments go in the order board_member reads them; the operator's id comes last.
    Member(int userId, quint16 mcuPort, quint16 filePort)
        : m_program("board_member", {QString::number(userId), QString::number(kRoom), QString::number(mcuPort),
                                     QString::number(filePort), QString::number(kOperator)})
    {
    }

    void send(const QByteArray &command) { m_program.send(command); }
    bool hasSaid(const QString &line) const { return m_program.hasSaid(line); }
    QStringList notices() const { return m_program.notices(); }

    // The board's pixels once `count` messages arrived and it is idle; null on time-out.
    QImage grab(int count, const QString &path)
    {
        // An old file at this path must not pass for the new grab. The member splits the command
        // at spaces and accepts exactly three words, so a path with a space would be ignored and
        // the wait would time out.
        QFile::remove(path);
        send(QString("grab %1 %2").arg(count).arg(path).toUtf8());
        if (!QTest::qWaitFor([&] { return hasSaid("grabbed " + path); }, kStepMs))
            return QImage();
        // Forgotten so that another grab to the same path would wait for its own answer.
        m_program.forget("grabbed " + path);
        // Images of different formats never compare equal, so both sides are converted to this
        // one.
        return QImage(path).convertToFormat(QImage::Format_ARGB32);
    }

private:
    MemberProgram m_program;
};


} // namespace

// Boards in separate processes, each behind its own link in one room of the fake MCU with
// its own data folder: the operator's board here, the others fed only by their links.
// After every step of the operator the others show exactly its pixels.
class tst_BoardEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void boardsShowTheOperatorsPixels();

private:
    // Messages the operator sent that reach `userId`, from the `from`-th on.
    int sentTo(int userId, int from = 0) const;
    // `from` is the length of the sent list when the member joined; 0 suits a member that was
    // there before the first message.
    void compareWith(Member &member, int userId, const QString &step, int from = 0);
    void stroke(QWidget *surface, QPoint from, QPoint to);
    void typeWords(QWidget *surface, QPoint at, const QString &words);
    void showPage(int page);
    void waitForPicture(QSignalSpy &shown);

    QTemporaryDir m_work;
    FakeMcu m_mcu;
    std::unique_ptr<QTemporaryDir> m_store;
    std::unique_ptr<FakeFileServer> m_files;
    FakePlatform m_platform;
    std::unique_ptr<WidgetBlackboard> m_board;
    std::unique_ptr<BoardLink> m_link;
    // Numbers the grabs, so that each one gets a file of its own.
    int m_grabs = 0;
};

void tst_BoardEndToEnd::initTestCase()
{
    QVERIFY(QDir::setCurrent(qEnvironmentVariable("KUVO_BIN_DIR"))); // the link's "videoparam.conf"
    QVERIFY(m_mcu.start());
    m_store = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<FakeFileServer>(m_store->path());
    QVERIFY(m_files->listen());
    QVERIFY(m_platform.listen());
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = m_files->port();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_nUserId = g_nOperatorUserId = g_nClassingUserId = kOperator;
    g_nRoomId = kRoom;
    // A document's pages, converted and stored by the operator.
    for (int page = 1; page <= 2; ++page)
        QVERIFY(writePicture(m_files->storedPath(kRoom, kOperator, QString("doc-%1.png").arg(page)),
                             {1200 + 100 * page, 900}, QColor(230, 230, 210 - 60 * page)));
    // The picture is encoded in memory because the fake platform stores plain bytes.
    QByteArray cloud;
    QBuffer buffer(&cloud);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(250, 200, 40));
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    m_platform.storeFile("/cloud/sky.png", cloud);
}

void tst_BoardEndToEnd::cleanupTestCase()
{
    // The link goes first, as it holds a plain pointer to the board and feeds its queue. The file
    // server outlasts the board that uses it.
    m_link.reset();
    m_board.reset();
    m_files.reset();
    m_mcu.stop();
}

int tst_BoardEndToEnd::sentTo(int userId, int from) const
{
    int count = 0;
    const auto &sent = m_link->sentMessages();
    // Each match adds one. With receivers "*", "1003", "*", user 1002 is due 2 messages and user
    // 1003 is due 3; from index 1 on it is 1 and 2.
    for (int i = from; i < sent.size(); ++i)
        count += sent.at(i).second == "*" || sent.at(i).second == QString::number(userId);
    return count;
}

void tst_BoardEndToEnd::compareWith(Member &member, int userId, const QString &step, int from)
{
    // The own board has to settle before the messages are counted and its pixels taken; otherwise
    // the member would be held to an unfinished step.
    QVERIFY2(QTest::qWaitFor([&] { return isIdle(*m_board); }, kStepMs), qPrintable(step));
    const QString path = m_work.filePath(QString("grab%1-%2.png").arg(++m_grabs).arg(userId));
    const QImage theirs = member.grab(sentTo(userId, from), path);
    QVERIFY2(!theirs.isNull(), qPrintable(step + ": no grab"));
    const QImage ours = m_board->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The operator's image is saved beside the member's, so that a failure can be looked at.
    if (ours != theirs) {
        ours.save(path + ".operator.png");
        QFAIL(qPrintable(QString("%1: member %2 differs, see %3").arg(step).arg(userId).arg(path)));
    }
}

void tst_BoardEndToEnd::stroke(QWidget *surface, QPoint from, QPoint to)
{
    mouse(surface, QEvent::MouseButtonPress, from);
    // The offset of 0, 7 or 14 pixels bends the line, so a lost point shows. From (60, 50) to
    // (420, 230) the first move goes to (90, 72), and the twelfth, with offset 0, ends exactly at
    // `to`.
    for (int i = 1; i <= 12; ++i) {
        const QPoint point = from + (to - from) * i / 12 + QPoint(0, (i % 3) * 7);
        mouse(surface, QEvent::MouseMove, point);
    }
    mouse(surface, QEvent::MouseButtonRelease, to);
}

void tst_BoardEndToEnd::typeWords(QWidget *surface, QPoint at, const QString &words)
{
    mouse(surface, QEvent::MouseButtonPress, at);
    mouse(surface, QEvent::MouseButtonRelease, at);
    surface->findChild<QTextEdit *>("TEditWords")->setPlainText(words);
    // A second click, 250 right of the first and 120 below it, finishes the words; nothing else
    // here ends the typing.
    mouse(surface, QEvent::MouseButtonPress, at + QPoint(250, 120));
    mouse(surface, QEvent::MouseButtonRelease, at + QPoint(250, 120));
}

// As the classroom's page buttons do: into the own queue, and to everybody.
void tst_BoardEndToEnd::showPage(int page)
{
    const QJsonObject message = BoardTestKit::pageShown(kOperator, page);
    m_board->slot_McuGraffiti(message);
    // Sent through BoardLink so that it is also recorded: sentTo counts from that record, and a
    // message missing there would let a member grab too early.
    m_link->send(message, "*");
}

void tst_BoardEndToEnd::waitForPicture(QSignalSpy &shown)
{
    // Counts from the moment of the call, so call it right after the step that starts the picture.
    // A time-out returns only from this helper; the next COMPARE_BOARD notices the failure and
    // ends the test.
    const int before = shown.size();
    QVERIFY(QTest::qWaitFor([&] { return shown.size() > before; }, kStepMs));
}

void tst_BoardEndToEnd::boardsShowTheOperatorsPixels()
{
    m_board = std::make_unique<WidgetBlackboard>();
    m_board->resize(announcedBoardSize());
    m_board->show();
    m_link = std::make_unique<BoardLink>(m_board.get(), kOperator, kRoom, m_mcu.port());
    QTRY_VERIFY_WITH_TIMEOUT(m_link->isJoined(), kStepMs);
    Member b(1002, m_mcu.port(), m_files->port());
    // Both sides must know of the member before anything is drawn. Its messages are counted from
    // index 0, so one sent before it was in the room would be waited for in vain.
    QTRY_VERIFY_WITH_TIMEOUT(b.hasSaid("joined") && m_link->others().contains(1002), kStepMs);
    NoticeRecorder confirmations;
    confirmations.acceptConfirmations(true);
    WidgetBlackboard &board = *m_board;
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    WidgetGraffitiOriginal *wgo = board.originalSurface();
    QSignalSpy pictureShown(&board, &WidgetBlackboard::signal_PictureIfCanNotOriginal);

    board.slot_BGPenColor_buttonReleased(9);
    board.slot_BGPenWidth_buttonReleased(2);
    board.slot_PButtonPen_clicked(true);
    stroke(wga, {60, 50}, {420, 230});
    COMPARE_BOARD(b, 1002, "pen stroke");

    board.slot_BGWordsColor_buttonReleased(6);
    board.slot_BGWordsFont_buttonReleased(3);
    board.slot_PButtonWords_clicked(true);
    typeWords(wga, {200, 120}, QStringLiteral("板书 words"));
    COMPARE_BOARD(b, 1002, "words");

    board.slot_CloudPicture(QString("http://%1/uds/upload/cloud/sky.png").arg(m_platform.hostAndPort()));
    waitForPicture(pictureShown);
    COMPARE_BOARD(b, 1002, "cloud picture");

    // A file name with a space, in another format than the other pictures, and far larger than the
    // cloud picture.
    const QString large = m_work.filePath("large photo.jpg");
    QVERIFY(writePicture(large, {3000, 2000}, QColor(90, 120, 200), "JPEG"));
    board.slot_PButtonSharePicture_clicked(large);
    waitForPicture(pictureShown);
    board.slot_PButtonPen_clicked(true);
    // Drawn before the turn, so the comparison also covers what rotation does to existing lines;
    // the next stroke is drawn on the picture already turned twice.
    stroke(wga, {30, 300}, {700, 40});
    board.slot_PButtonRotate_clicked();
    COMPARE_BOARD(b, 1002, "local picture turned once");
    board.slot_PButtonRotate_clicked();
    stroke(wga, {100, 100}, {300, 300});
    COMPARE_BOARD(b, 1002, "local picture turned twice");

    board.slot_PButtonScale_clicked(true);
    board.slot_PButtonDrag_clicked(true);
    // Taken once, before the drag. The surface moves under the mouse, so mapping the point again
    // for each event would add the movement twice.
    const QPoint grip = wgo->mapToGlobal(QPoint(400, 200));
    mouseAtScreen(wgo, QEvent::MouseButtonPress, grip);
    mouseAtScreen(wgo, QEvent::MouseMove, grip + QPoint(-300, -150));
    mouseAtScreen(wgo, QEvent::MouseButtonRelease, grip + QPoint(-300, -150));
    board.slot_PButtonDrag_clicked(false);
    // The surface started at (0, 0), so its position equals the distance dragged.
    QCOMPARE(wgo->pos(), QPoint(-300, -150));
    COMPARE_BOARD(b, 1002, "original size, dragged");

    showPage(1);
    COMPARE_BOARD(b, 1002, "page 1");
    showPage(2);
    COMPARE_BOARD(b, 1002, "page 2");

    // The state a late joiner catches up with: a turned, dragged original-size page with
    // lines and a words picture in a changed pen, and the laser showing.
    board.slot_PButtonScale_clicked(true);
    board.slot_PButtonRotate_clicked();
    board.slot_PButtonDrag_clicked(true);
    const QPoint pageGrip = wgo->mapToGlobal(QPoint(300, 300));
    mouseAtScreen(wgo, QEvent::MouseButtonPress, pageGrip);
    mouseAtScreen(wgo, QEvent::MouseMove, pageGrip + QPoint(-100, -200));
    mouseAtScreen(wgo, QEvent::MouseButtonRelease, pageGrip + QPoint(-100, -200));
    board.slot_PButtonDrag_clicked(false);
    board.slot_BGPenColor_buttonReleased(4);
    board.slot_BGPenWidth_buttonReleased(3);
    board.slot_PButtonPen_clicked(true);
    // Two strokes and one words picture make three shapes on this page, which the undo check below
    // relies on.
    stroke(wgo, {200, 250}, {600, 400});
    stroke(wgo, {250, 500}, {500, 280});
    board.slot_PButtonWords_clicked(true);
    typeWords(wgo, {300, 320}, QStringLiteral("第二页"));
    board.slot_PButtonLaser_clicked(true);
    mouse(wgo, QEvent::MouseMove, {450, 350});
    COMPARE_BOARD(b, 1002, "page turned and dragged, with lines and words");

    Member c(1003, m_mcu.port(), m_files->port());
    QTRY_VERIFY_WITH_TIMEOUT(c.hasSaid("joined") && m_link->others().contains(1003), kStepMs);
    // Taken once the newcomer is in the room and before it asks. Earlier messages never reached
    // it: if 200 were sent by now, its count starts at index 200.
    const int joinedAt = m_link->sentMessages().size();
    c.send("ask");
    // Waits for the answers to start going out; without it the comparison could find nothing due
    // and grab an empty board.
    QTRY_VERIFY_WITH_TIMEOUT(sentTo(1003, joinedAt) > 3, kStepMs);
    COMPARE_BOARD(c, 1003, "late joiner caught up", joinedAt);
    // Answers addressed to 1003 do not count for 1002, whose board must look the same as before.
    COMPARE_BOARD(b, 1002, "answers to the late joiner");

    board.slot_PButtonRevoke_clicked();
    // The words were added last and go first, which leaves the two strokes.
    QCOMPARE(wgo->m_Shapes.size(), 2);
    COMPARE_BOARD(b, 1002, "undo");
    COMPARE_BOARD(c, 1003, "undo on the late joiner", joinedAt);

    board.slot_PButtonToolClear_clicked();
    QVERIFY(wgo->m_Shapes.isEmpty());
    COMPARE_BOARD(b, 1002, "clear");
    board.slot_PButtonBlackWhite_clicked();
    COMPARE_BOARD(b, 1002, "black and white");
    COMPARE_BOARD(c, 1003, "black and white on the late joiner", joinedAt);
    // A notice on a member's side would mean that something went wrong there even though the
    // pixels agree.
    QVERIFY(b.notices().isEmpty());
    QVERIFY(c.notices().isEmpty());
}

KUVO_TEST_MAIN(tst_BoardEndToEnd)
#include "tst_BoardEndToEnd.moc"
