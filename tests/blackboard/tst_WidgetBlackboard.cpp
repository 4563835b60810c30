/*
 * These tests drive a WidgetBlackboard through its tool slots, mouse events and JSON messages, and
 * check what it queues, shows and sends. A test usually builds its board with makeBoard(), which
 * stops the message pump and attaches a signal spy; apply() then queues one message and runs one
 * tick by hand, and sent() turns the recorded signals into text to compare. The user, operator,
 * class runner and room ids are globals that init() sets before a board exists and cleanup() puts
 * back to -1. Two surfaces are looked at throughout: the fitted one from adaptSurface() and the
 * original-size one from originalSurface().
 */
#include "blackboard/BoardFiles.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"

#include "BoardTestKit.h"
#include "TestMain.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace BoardTestKit;
using BoardAction = std::function<void(WidgetBlackboard &)>;
// The tool table keeps lambdas in a column, and QTest can only store and fetch a type that is
// declared as a metatype.
Q_DECLARE_METATYPE(BoardAction)
Q_DECLARE_METATYPE(QJsonObject)

namespace {
// These ids also stand as literals in the expected texts (1002 as sender, 1003 as uploader, 1009
// as receiver), so changing a number here means changing those texts too.
constexpr int kSelf = 1002;
constexpr int kOperator = 1003;
constexpr int kClassing = 1001;
// Matches none of the ids that init() puts into the globals, so a message from it comes from
// somebody without any role.
constexpr int kStranger = 1009;
constexpr int kRoom = 2001;
}

// QTest runs the private slots as tests, filling the table of a test from the slot of the same
// name with _data. init() and cleanup() wrap each row, not just each function, so no board or file
// passes from one row to the next.
class tst_WidgetBlackboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queuesOnlyFromAllowedSenders_data();
    void queuesOnlyFromAllowedSenders();
    void tickAppliesWhatWaitsWithinItsBudget_data();
    void tickAppliesWhatWaitsWithinItsBudget();
    void burstReachesTheOperatorsPictureSoon();
    void pumpStartsAndStopsOnce();
    void toolsSendTheirMessages_data();
    void toolsSendTheirMessages();
    void penFinishesWordsButWordsToolDoesNot();
    void rotatesRoundAndClearsLines();
    void dragSnapsAndAnnouncesTheOffset();
    void fitsTheBoardAreaToTheSender_data();
    void fitsTheBoardAreaToTheSender();
    void resizeReturnsToTheFittedSurface();
    void blackWhiteEmptiesBothSurfaces();
    void answersTheStateRequest_data();
    void answersTheStateRequest();
    void answersTheShapesRequest_data();
    void answersTheShapesRequest();
    void messagesWithoutAPictureChangeLittle_data();
    void messagesWithoutAPictureChangeLittle();
    void laserMovesThePointerInsideTheBoard_data();
    void laserMovesThePointerInsideTheBoard();

private:
    // The reference stays valid only until the next makeBoard() or cleanup(), because m_board owns
    // the widget and a second call replaces it.
    WidgetBlackboard &makeBoard(QSize size = {800, 450});
    QStringList sent() const;
    void apply(const QJsonObject &message);
    void showOwnPicture(QSize size, const QString &name = "pic.png");

    // Declared in the order of dependence: the spy watches the board, and the board may use files
    // in the folder. Destruction runs the other way round, as in cleanup().
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<WidgetBlackboard> m_board;
    std::unique_ptr<QSignalSpy> m_sent;
};

void tst_WidgetBlackboard::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    g_strAppDataPath = m_data->path() + "/";
    g_nUserId = kSelf;
    g_nOperatorUserId = kOperator;
    g_nClassingUserId = kClassing;
    g_nRoomId = kRoom;
}

void tst_WidgetBlackboard::cleanup()
{
    // The spy goes before the board it watches, and the board before the folder whose files it may
    // have loaded.
    m_sent.reset();
    m_board.reset();
    m_data.reset();
    // -1 is the value that stands for nobody, as in the rows of the sender test that have no
    // operator.
    g_nUserId = g_nOperatorUserId = g_nClassingUserId = g_nRoomId = -1;
}

WidgetBlackboard &tst_WidgetBlackboard::makeBoard(QSize size)
{
    // Qt holds back the resize event of a hidden widget until it is shown, so sizing first lets
    // the board come up with its final size.
    m_board = std::make_unique<WidgetBlackboard>();
    m_board->resize(size);
    m_board->show();
    // The tests hand messages over themselves, one by one.
    m_board->slot_TimerMcuJson_StartStop(false);
    // Attached last, so that nothing sent while the board is built and shown gets into the record.
    m_sent = std::make_unique<QSignalSpy>(m_board.get(), &WidgetBlackboard::signal_send_graffiti);
    return *m_board;
}

QStringList tst_WidgetBlackboard::sent() const
{
    // Each signal becomes its JSON followed by "to" and the receiver, where * is everybody.
    // QJsonObject keeps its keys sorted, capitals first, so the expected texts must list their
    // keys in that order.
    return sentTexts(*m_sent);
}

// Sends one message down the same way as a received one: through the sender check into the queue,
// then out again by a tick. A tick takes at least one message whatever its budget, so an accepted
// message has taken effect on return, provided the queue was empty before.
void tst_WidgetBlackboard::apply(const QJsonObject &message)
{
    m_board->slot_McuGraffiti(message);
    m_board->slot_TimerMcuJson_timeout();
}

// The operator's own picture on the fitted surface, as after its upload.
void tst_WidgetBlackboard::showOwnPicture(QSize size, const QString &name)
{
    // The pixmap goes straight to the surface, with neither queue nor file involved. A new QPixmap
    // has undefined content until it is filled.
    QPixmap picture(size);
    picture.fill(Qt::darkGreen);
    m_board->adaptSurface()->McuJson_76(picture, name, kOperator, 0);
}

void tst_WidgetBlackboard::queuesOnlyFromAllowedSenders_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("operatorUserId");
    QTest::addColumn<bool>("isQueued");
    // The sender may be the user, the operator or the class runner. For anybody else the type
    // decides: requests 71 and 108 pass, while 100 and 200, which change the board, do not.
    QTest::newRow("own page command") << "72" << QString::number(kSelf) << kOperator << true;
    QTest::newRow("operator's stroke") << "100" << QString::number(kOperator) << kOperator << true;
    QTest::newRow("class runner's board size") << "1111" << QString::number(kClassing) << kOperator << true;
    QTest::newRow("class runner's shapes") << "109" << QString::number(kClassing) << kOperator << true;
    QTest::newRow("stranger's stroke") << "100" << QString::number(kStranger) << kOperator << false;
    QTest::newRow("stranger's reset") << "200" << QString::number(kStranger) << kOperator << false;
    QTest::newRow("stranger's state request") << "71" << QString::number(kStranger) << kOperator << true;
    QTest::newRow("stranger's shapes request") << "108" << QString::number(kStranger) << kOperator << true;
    // The test leaves the sendUserId key out for this row, so it covers a message that lacks the
    // field.
    QTest::newRow("no sender") << "100" << QString() << kOperator << false;
    // Nobody operates: "-1" is the absence of an operator, not a member who may draw.
    QTest::newRow("forged nobody") << "100" << "-1" << -1 << false;
    // The right is tied to the present operator: once that is -1, the id 1003 is refused although
    // it was good a moment ago.
    QTest::newRow("former operator") << "100" << QString::number(kOperator) << -1 << false;
}

// A member who does not hold the operating right cannot change anybody's board, yet
// anybody joining a running class gets its answers.
void tst_WidgetBlackboard::queuesOnlyFromAllowedSenders()
{
    QFETCH(QString, typeId);
    QFETCH(QString, sender);
    QFETCH(int, operatorUserId);
    QFETCH(bool, isQueued);
    g_nOperatorUserId = operatorUserId;
    // The pump of this board is running, but it needs the event loop, which does not turn before
    // the queue is counted. The message therefore cannot have been taken already.
    WidgetBlackboard board;
    QJsonObject message{{"typeId", typeId}};
    if (!sender.isEmpty())
        message.insert("sendUserId", sender);
    board.slot_McuGraffiti(message);
    QCOMPARE(board.pendingMessages().size(), isQueued ? 1 : 0);
}

void tst_WidgetBlackboard::tickAppliesWhatWaitsWithinItsBudget_data()
{
    QTest::addColumn<int>("budgetMs");
    QTest::addColumn<int>("pendingAfterOneTick");
    // QTest wants a cell to have exactly the type of its column, hence the cast to int.
    QTest::newRow("all that waits") << int(WidgetBlackboard::kPumpBudgetMs) << 0;
    // A budget spent by the first message ends the tick: the window gets its turn.
    QTest::newRow("budget spent at once") << 0 << 2;
}

// Three points of one line, from left to right: whatever the budget, they are applied in
// arrival order and the line ends the same.
void tst_WidgetBlackboard::tickAppliesWhatWaitsWithinItsBudget()
{
    QFETCH(int, budgetMs);
    QFETCH(int, pendingAfterOneTick);
    WidgetBlackboard &board = makeBoard();
    board.setPumpBudgetMs(budgetMs);
    const QString op = QString::number(kOperator);
    // Content 1 opens a line, 2 continues it and 3 closes it. The points lie at x 0.2, 0.4 and
    // 0.6, so a message taken out of turn would show in the shape.
    const char *contents[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i)
        board.slot_McuGraffiti({{"typeId", "100"}, {"sendUserId", op}, {"content", contents[i]},
                                {"x", QString::number(0.2 * (i + 1))}, {"y", "0.5"}});
    // With a budget of 0 this tick applies the first message only and leaves 2; with the normal
    // budget it leaves 0.
    board.slot_TimerMcuJson_timeout();
    QCOMPARE(board.pendingMessages().size(), pendingAfterOneTick);
    // With the budget of 0 two of these ticks empty the queue and the third finds nothing to do;
    // with the normal budget all three run on an empty queue, which must do no harm.
    for (int tick = 0; tick < 3; ++tick)
        board.slot_TimerMcuJson_timeout();
    QVERIFY(board.pendingMessages().isEmpty());
    QCOMPARE(board.adaptSurface()->m_Shapes.size(), 1);
    // Only the two ends are compared, so the test does not depend on how many of the three
    // messages add a point.
    const QVector<QPointF> points = board.adaptSurface()->m_Shapes.first().points;
    QVERIFY(points.size() >= 2);
    QVERIFY(points.first().x() < points.last().x());
}

// What a busy lesson sends in a few seconds, arriving at once (a late link, a stalled
// window): the receiving board shows the operator's very picture in less than half the
// time a board taking one message per tick needs at the least. Forty strokes of colours
// that change and undos between them, so that a message applied out of order or twice,
// or one lost, changes pixels.
void tst_WidgetBlackboard::burstReachesTheOperatorsPictureSoon()
{
    // The strokes are made on this user's own board, so this user has to hold the operating right.
    // The operator stays the same below when the user changes, which is why the receiver accepts
    // the messages from 1002.
    g_nOperatorUserId = kSelf;
    WidgetBlackboard &drawn = makeBoard();
    for (int n = 1; n <= 40; ++n) {
        drawStroke(drawn, n);
        // Undoes strokes 7, 14, 21, 28 and 35, each right after it was drawn.
        if (n % 7 == 0)
            drawn.slot_PButtonRevoke_clicked();
    }
    // The spy keeps the signals in the order they were sent, and their first argument is the
    // message itself.
    QList<QJsonObject> burst;
    for (const QList<QVariant> &call : *m_sent)
        burst << call.at(0).toJsonObject();
    // Guards the test itself: with a short burst the time limit below would say little.
    QVERIFY(burst.size() > 500);
    const QImage expected = drawn.grab().toImage();

    g_nUserId = kStranger; // a student's board, taking the operator's messages
    // Not built with makeBoard(), for two reasons: that would destroy the board in drawn, whose
    // size is needed next, and it would stop the pump, which has to do the work here.
    WidgetBlackboard receiver;
    receiver.resize(drawn.size());
    receiver.show();
    QElapsedTimer took;
    took.start();
    // The event loop does not turn inside this loop, so the whole burst is waiting before the
    // first tick comes.
    for (const QJsonObject &message : burst)
        receiver.slot_McuGraffiti(message);
    // The least time for one message per tick: the number of messages times the interval of the
    // pump.
    const int oneByOneMs = burst.size() * WidgetBlackboard::kPumpIntervalMs;
    // Waiting turns the event loop, and that lets the pump run. The test fails if the receiver is
    // not idle after half the time.
    QTRY_VERIFY_WITH_TIMEOUT(isIdle(receiver), oneByOneMs / 2);
    qInfo("%d messages applied in %lld ms; one per tick takes %d ms at the least", int(burst.size()),
          took.elapsed(), oneByOneMs);
    // An exact comparison of pixels, which is possible only because both boards have the same
    // size.
    QCOMPARE(receiver.grab().toImage(), expected);
}

// A new board starts its pump by itself. Starting it again or stopping it twice must make no
// difference.
void tst_WidgetBlackboard::pumpStartsAndStopsOnce()
{
    WidgetBlackboard board;
    QVERIFY(board.isPumpRunning());
    board.slot_TimerMcuJson_StartStop(true);
    QVERIFY(board.isPumpRunning());
    board.slot_TimerMcuJson_StartStop(false);
    board.slot_TimerMcuJson_StartStop(false);
    QVERIFY(!board.isPumpRunning());
    // Stopped, messages keep queuing.
    board.slot_McuGraffiti({{"typeId", "200"}, {"sendUserId", QString::number(kOperator)}});
    // Three intervals with the event loop turning would give a pump that still ran ample time to
    // take the message.
    QTest::qWait(3 * WidgetBlackboard::kPumpIntervalMs);
    QCOMPARE(board.pendingMessages().size(), 1);
}

void tst_WidgetBlackboard::toolsSendTheirMessages_data()
{
    QTest::addColumn<BoardAction>("action");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QColor>("penColour");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("tool");
    // Red, width 1 and tool -1 are what both surfaces have on a fresh board, so rows that should
    // change nothing expect these values.
    const QColor red(255, 0, 0);
    // Sent when the pen, the words tool or the scale is switched on, as well as when the laser is
    // switched off.
    const QString laserOff = R"({"content":"0","sendUserId":"1002","typeId":"305"} to *)";
    // The texts are compared letter by letter, so the kinds of JSON values count: here alpha is a
    // number and the other parts are strings, whereas the answer to a shapes request has alpha as
    // a string too.
    QTest::newRow("pen colour")
        << BoardAction([](WidgetBlackboard &b) { b.slot_BGPenColor_buttonReleased(4); })
        << QStringList{R"({"content":{"a":255,"b":"10","g":"44","r":"253"},"sendUserId":"1002","typeId":"104"} to *)"}
        << QColor(253, 44, 10) << 1 << -1;
    // An index without a colour falls back to red, and the fallback is sent like a real choice.
    QTest::newRow("pen colour past the table")
        << BoardAction([](WidgetBlackboard &b) { b.slot_BGPenColor_buttonReleased(12); })
        << QStringList{R"({"content":{"a":255,"b":"0","g":"0","r":"255"},"sendUserId":"1002","typeId":"104"} to *)"}
        << red << 1 << -1;
    // Button 2 gives a width of 3, while the unknown button 7 in the next row falls back to 1.
    QTest::newRow("pen width")
        << BoardAction([](WidgetBlackboard &b) { b.slot_BGPenWidth_buttonReleased(2); })
        << QStringList{R"({"content":"3","sendUserId":"1002","typeId":"105"} to *)"} << red << 3 << -1;
    QTest::newRow("pen width past the buttons")
        << BoardAction([](WidgetBlackboard &b) { b.slot_BGPenWidth_buttonReleased(7); })
        << QStringList{R"({"content":"1","sendUserId":"1002","typeId":"105"} to *)"} << red << 1 << -1;
    // These settings must leave the colour and width of the pen alone as well.
    QTest::newRow("words colour and size are not sent")
        << BoardAction([](WidgetBlackboard &b) {
               b.slot_BGWordsColor_buttonReleased(3);
               b.slot_BGWordsFont_buttonReleased(3);
           })
        << QStringList() << red << 1 << -1;
    QTest::newRow("pen on") << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonPen_clicked(true); })
                            << QStringList{laserOff} << red << 1 << 1;
    QTest::newRow("pen off") << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonPen_clicked(false); })
                             << QStringList() << red << 1 << -1;
    QTest::newRow("words on") << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonWords_clicked(true); })
                              << QStringList{laserOff} << red << 1 << 2;
    // Turning the laser on sends nothing; its first move over the board does.
    QTest::newRow("laser on") << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonLaser_clicked(true); })
                              << QStringList() << red << 1 << -1;
    QTest::newRow("laser off") << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonLaser_clicked(false); })
                               << QStringList{laserOff} << red << 1 << -1;
    // Without a picture there is nothing to scale, but the laser is still switched off for the
    // others.
    QTest::newRow("scale without a picture")
        << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonScale_clicked(true); }) << QStringList{laserOff}
        << red << 1 << -1;
    QTest::newRow("black and white")
        << BoardAction([](WidgetBlackboard &b) { b.slot_PButtonBlackWhite_clicked(); })
        << QStringList{R"({"sendUserId":"1002","typeId":"200"} to *)"} << red << 1 << -1;
}

void tst_WidgetBlackboard::toolsSendTheirMessages()
{
    QFETCH(BoardAction, action);
    QFETCH(QStringList, messages);
    QFETCH(QColor, penColour);
    QFETCH(int, penWidth);
    QFETCH(int, tool);
    WidgetBlackboard &board = makeBoard();
    action(board);
    QCOMPARE(sent(), messages);
    // Tool settings have to reach both surfaces, also the one not in view, or the pen would change
    // when the user switches between them. The casts give the list one common element type.
    for (GraffitiSurface *surface : {static_cast<GraffitiSurface *>(board.adaptSurface()),
                                     static_cast<GraffitiSurface *>(board.originalSurface())}) {
        QCOMPARE(surface->m_PenColor, penColour);
        QCOMPARE(surface->m_PenWidth, penWidth);
        QCOMPARE(surface->m_Tool, tool);
    }
}

void tst_WidgetBlackboard::penFinishesWordsButWordsToolDoesNot()
{
    // The mouse events below are this user's own input, so the user is made the operator.
    g_nOperatorUserId = kSelf;
    WidgetBlackboard &board = makeBoard();
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    board.slot_PButtonWords_clicked(true);
    mouse(wga, QEvent::MouseButtonPress, {100, 100});
    mouse(wga, QEvent::MouseButtonRelease, {100, 100});
    QVERIFY(wga->isWordsEditorShown());
    // Choosing the words tool again must leave an open editor alone; only the change to the pen
    // closes it.
    board.slot_PButtonWords_clicked(true);
    QVERIFY(wga->isWordsEditorShown());
    board.slot_PButtonPen_clicked(true);
    QVERIFY(!wga->isWordsEditorShown());
}

void tst_WidgetBlackboard::rotatesRoundAndClearsLines()
{
    WidgetBlackboard &board = makeBoard();
    showOwnPicture({400, 300});
    WidgetGraffitiAdapt *wga = board.adaptSurface();
    QStringList angles;
    // Each turn draws a new line first, so the clearing is tested four times and not just once.
    // Turns 0 and 2 leave the picture at 300 x 400, turns 1 and 3 at 400 x 300, and the last one
    // takes the angle from 270 back to 0.
    for (int turn = 0; turn < 4; ++turn) {
        wga->McuJson_100({{"content", "1"}});
        wga->McuJson_100({{"content", "3"}});
        board.slot_PButtonRotate_clicked();
        QVERIFY(wga->m_Shapes.isEmpty());
        QCOMPARE(wga->m_ShowPicture.size(), turn % 2 ? QSize(400, 300) : QSize(300, 400));
        angles << QString::number(wga->m_RotateAngle);
    }
    QCOMPARE(angles, (QStringList{"90", "180", "270", "0"}));
    // One message for each rotation: setting the picture and drawing the lines directly on the
    // surface sends nothing.
    QCOMPARE(sent().size(), 4);
    QCOMPARE(sent().last(), QString(R"({"curRotateAngle":"0","sendUserId":"1002","typeId":"73"} to *)"));
}

// A picture of 800 x 600 at original size on a board of 800 x 450 can go up by 150.
void tst_WidgetBlackboard::dragSnapsAndAnnouncesTheOffset()
{
    WidgetBlackboard &board = makeBoard({800, 450});
    showOwnPicture({800, 600});
    board.slot_PButtonScale_clicked(true);
    WidgetGraffitiOriginal *wgo = board.originalSurface();
    QVERIFY(!wgo->isHidden());
    QVERIFY(board.adaptSurface()->isHidden());
    QCOMPARE(wgo->size(), QSize(800, 600));
    // Drops what the switch to original size sent, so that only the drag is left to compare.
    m_sent->clear();

    board.slot_PButtonDrag_clicked(true);
    // Screen coordinates, because the surface moves under the pointer during the drag and a local
    // position would move along with it.
    const QPoint start = wgo->mapToGlobal(QPoint(100, 100));
    mouseAtScreen(wgo, QEvent::MouseButtonPress, start);
    mouseAtScreen(wgo, QEvent::MouseMove, start + QPoint(50, -120));
    // While the button is down the surface follows the pointer freely, even to x 50, where a gap
    // opens on the left.
    QCOMPARE(wgo->pos(), QPoint(50, -120));
    mouseAtScreen(wgo, QEvent::MouseMove, start + QPoint(50, -200));
    mouseAtScreen(wgo, QEvent::MouseButtonRelease, start + QPoint(50, -200));
    // The release brings it back within bounds. The picture is as wide as the board, so x 50
    // becomes 0; in height 600 - 450 = 150 are hidden, so y -200 becomes -150.
    QCOMPARE(wgo->pos(), QPoint(0, -150));
    // The offset is sent once, on release, as a share of the surface with upward counted positive:
    // 150 / 600 = 0.25.
    QCOMPARE(sent(), QStringList{R"({"sendUserId":"1002","typeId":"75","x":"0.000000","y":"0.250000"} to *)"});

    // Without drag mode the surface stays where it is.
    board.slot_PButtonDrag_clicked(false);
    mouseAtScreen(wgo, QEvent::MouseButtonPress, start);
    mouseAtScreen(wgo, QEvent::MouseMove, start + QPoint(0, 100));
    mouseAtScreen(wgo, QEvent::MouseButtonRelease, start + QPoint(0, 100));
    QCOMPARE(wgo->pos(), QPoint(0, -150));
}

void tst_WidgetBlackboard::fitsTheBoardAreaToTheSender_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("senderBoard");
    // This board is 1000 x 700.
    QTest::newRow("smaller sender, centred") << "800" << "500" << QRect(100, 100, 800, 500) << QSize(800, 500);
    // The tighter side sets the scale: 1000 / 2000 = 0.5 gives 1000 x 350, and (700 - 350) / 2 =
    // 175 centres it. The next row does the same by height.
    QTest::newRow("wider sender") << "2000" << "700" << QRect(0, 175, 1000, 350) << QSize(2000, 700);
    QTest::newRow("taller sender") << "1000" << "1400" << QRect(250, 0, 500, 700) << QSize(1000, 1400);
    QTest::newRow("same size") << "1000" << "700" << QRect(0, 0, 1000, 700) << QSize(1000, 700);
    // A refused size changes nothing at all: the area and the sender's size both stay at this
    // board's own 1000 x 700. One bad side is enough, even if the other is good.
    QTest::newRow("zero width ignored") << "0" << "700" << QRect(0, 0, 1000, 700) << QSize(1000, 700);
    QTest::newRow("huge ignored") << "16385" << "700" << QRect(0, 0, 1000, 700) << QSize(1000, 700);
    QTest::newRow("malformed ignored") << "abc" << "700" << QRect(0, 0, 1000, 700) << QSize(1000, 700);
}

void tst_WidgetBlackboard::fitsTheBoardAreaToTheSender()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QRect, area);
    QFETCH(QSize, senderBoard);
    WidgetBlackboard &board = makeBoard({1000, 700});
    apply({{"typeId", "1111"}, {"sendUserId", QString::number(kClassing)}, {"BoardWidth", width},
           {"BoardHeight", height}});
    QCOMPARE(board.boardArea()->geometry(), area);
    // The surface is a child of the area and fills it, so its position is the area's own origin
    // and not the margin.
    QCOMPARE(board.adaptSurface()->geometry(), QRect(QPoint(0, 0), area.size()));
    // The original-size surface holds both sizes, the area as fitted here and the sender's board
    // before fitting.
    QCOMPARE(board.originalSurface()->m_BoardSize, area.size());
    QCOMPARE(board.originalSurface()->m_SenderBoardSize, senderBoard);
}

void tst_WidgetBlackboard::resizeReturnsToTheFittedSurface()
{
    WidgetBlackboard &board = makeBoard();
    showOwnPicture({400, 300});
    board.slot_PButtonScale_clicked(true);
    QVERIFY(board.adaptSurface()->isHidden());
    // Switching to original size sends messages of its own; the check at the end is about the
    // resize alone.
    m_sent->clear();
    board.resize(900, 500);
    QVERIFY(!board.adaptSurface()->isHidden());
    QVERIFY(board.originalSurface()->isHidden());
    QCOMPARE(board.adaptSurface()->size(), QSize(900, 500));
    QVERIFY(sent().isEmpty());
}

void tst_WidgetBlackboard::blackWhiteEmptiesBothSurfaces()
{
    WidgetBlackboard &board = makeBoard();
    showOwnPicture({400, 300});
    board.slot_PButtonScale_clicked(true);
    // Makes sure there is something to empty, as the checks after the reset would also hold on a
    // fresh board. State 4 is a picture at original size, state 1 an empty board.
    QCOMPARE(board.pictureDisplayState(), 4);
    QVERIFY(!board.isEmpty());
    board.slot_PButtonBlackWhite_clicked();
    QVERIFY(board.isEmpty());
    QCOMPARE(board.pictureDisplayState(), 1);
    QVERIFY(board.originalSurface()->m_ShowPicture.isNull());
    QVERIFY(!board.adaptSurface()->isHidden());
}

void tst_WidgetBlackboard::answersTheStateRequest_data()
{
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QStringList>("answers");
    // The test fills in the numbers. Height comes first because the keys are sorted, and this
    // message goes to everybody while the state goes to the asker only.
    const QString size = QStringLiteral(R"({"BoardHeight":"%1","BoardWidth":"%2","sendUserId":"1002","typeId":"1111"} to *)");
    QTest::newRow("nothing") << "nothing"
                             << QStringList{size, R"({"fileType":"1","sendUserId":"1002","typeId":"72"} to 1009)"};
    QTest::newRow("picture")
        << "picture"
        << QStringList{size, R"({"curRotateAngle":"0","fileName":"a-b-3.png","fileType":"2","fileUploaderUserId":"1003",)"
                             R"("picDispMode":"0","sendUserId":"1002","typeId":"72"} to 1009)"};
    // A page is told by what the board shows, its base kept whole up to the last dash.
    QTest::newRow("page")
        << "page"
        << QStringList{size, R"({"curPage":"3","curRotateAngle":"90","fileName":"a-b","fileType":"3","fileUploaderUserId":"1003",)"
                             R"("picDispMode":"0","sendUserId":"1002","totalPageCount":"5","typeId":"72"} to 1009)"};
    // At the origin there is no offset to tell, so no message 75 follows. The dragged row gets
    // one, addressed to everybody.
    QTest::newRow("original size at the origin")
        << "original"
        << QStringList{size, R"({"curRotateAngle":"0","fileName":"a-b-3.png","fileType":"2","fileUploaderUserId":"1003",)"
                             R"("picDispMode":"1","sendUserId":"1002","typeId":"72"} to 1009)"};
    QTest::newRow("original size dragged")
        << "dragged"
        << QStringList{size, R"({"curRotateAngle":"0","fileName":"a-b-3.png","fileType":"2","fileUploaderUserId":"1003",)"
                             R"("picDispMode":"1","sendUserId":"1002","typeId":"72"} to 1009)",
                       R"({"sendUserId":"1002","typeId":"75","x":"0.000000","y":"0.250000"} to *)"};
}

void tst_WidgetBlackboard::answersTheStateRequest()
{
    QFETCH(QString, shows);
    QFETCH(QStringList, answers);
    makeBoard({800, 450});
    const QString op = QString::number(kOperator);
    // The file has to exist before a message names it. The picture rows ask for a-b-3.png
    // directly, and the page row reaches the same file through the base a-b and page 3.
    QVERIFY(writePicture(BoardFiles::roomFolder(kOperator) + "a-b-3.png", {800, 600}));
    if (shows == "page")
        apply({{"typeId", "72"}, {"sendUserId", op}, {"fileType", "3"}, {"fileName", "a-b"}, {"curPage", "3"},
               {"totalPageCount", "5"}, {"curRotateAngle", "90"}, {"fileUploaderUserId", op}});
    else if (shows != "nothing")
        apply({{"typeId", "72"}, {"sendUserId", op}, {"fileType", "2"}, {"fileName", "a-b-3.png"},
               {"fileUploaderUserId", op}, {"picDispMode", shows == "picture" ? "0" : "1"}});
    // Comes after the picture is shown at original size, since the offset is a share of it: 0.25
    // of 600 is 150, just what a board 450 high leaves hidden.
    if (shows == "dragged")
        apply({{"typeId", "75"}, {"sendUserId", op}, {"x", "0"}, {"y", "0.25"}});
    m_sent->clear();
    apply({{"typeId", "71"}, {"sendUserId", QString::number(kStranger)}});
    // The answer tells the size of the desktop less 240 in height, not that of this 800 x 450
    // board. A screen of 1920 x 1080 gives a width of 1920 and a height of 840.
    const QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    answers[0] = answers[0].arg(desktop.height() - 240).arg(desktop.width());
    QCOMPARE(sent(), answers);
}

void tst_WidgetBlackboard::answersTheShapesRequest_data()
{
    QTest::addColumn<bool>("isLaserOn");
    QTest::addColumn<bool>("isSurfaceShown");
    QTest::addColumn<QStringList>("answers");
    const QString laser = R"({"content":"1","sendUserId":"1002","typeId":"305","x":"0.500000","y":"0.250000"} to 1009)";
    const QString pen = R"({"penColor":{"a":"255","b":"0","g":"0","r":"255"},"penWidth":"1","sendUserId":"1002","typeId":"111"} to 1009)";
    // Only the opening message carried a position, so the closed line has a single point.
    const QString line = R"({"content":{"lineWidth":"1","points":[{"x":"0.100000","y":"0.100000"}],)"
                         R"("shapeColor":{"a":"255","b":"0","g":"0","r":"255"},"shapeType":"1"},"sendUserId":"1002","typeId":"109"} to 1009)";
    QTest::newRow("laser, pen and lines") << true << true << QStringList{laser, pen, line};
    QTest::newRow("pen and lines") << false << true << QStringList{pen, line};
    // The pen and the lines are told for a surface in view, the laser regardless of that.
    QTest::newRow("both surfaces hidden") << true << false << QStringList{laser};
}

void tst_WidgetBlackboard::answersTheShapesRequest()
{
    QFETCH(bool, isLaserOn);
    QFETCH(bool, isSurfaceShown);
    QFETCH(QStringList, answers);
    WidgetBlackboard &board = makeBoard();
    board.adaptSurface()->McuJson_100({{"content", "1"}, {"x", "0.1"}, {"y", "0.1"}});
    board.adaptSurface()->McuJson_100({{"content", "3"}});
    // A laser point being set is what makes the board report the laser as on; no message 305 is
    // needed for it.
    if (isLaserOn)
        board.originalSurface()->m_LaserPoint = QPointF(0.5, 0.25);
    // The original-size surface is not in view on a board without a picture, so hiding this one
    // leaves none shown.
    if (!isSurfaceShown)
        board.adaptSurface()->hide();
    apply({{"typeId", "108"}, {"sendUserId", QString::number(kStranger)}});
    QCOMPARE(sent(), answers);
}

void tst_WidgetBlackboard::messagesWithoutAPictureChangeLittle_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("isAdaptShown");
    QTest::newRow("original size without a picture") << QJsonObject{{"typeId", "76"}, {"picDispMode", "1"}} << 1 << 0
                                                     << true;
    QTest::newRow("fitted without a picture") << QJsonObject{{"typeId", "76"}, {"picDispMode", "0"}} << 1 << 0 << true;
    QTest::newRow("unknown file type: rotation only")
        << QJsonObject{{"typeId", "72"}, {"fileType", "7"}, {"curRotateAngle", "180"}} << 1 << 180 << true;
    // The reset comes after the rotation is taken, and a reset turns back to 0.
    QTest::newRow("nothing shown: as a reset")
        << QJsonObject{{"typeId", "72"}, {"fileType", "1"}, {"curRotateAngle", "90"}} << 0 << 0 << true;
    QTest::newRow("reset") << QJsonObject{{"typeId", "200"}} << 0 << 0 << true;
    // The angle is refused but the message still counts as a rotation, so the line is cleared. The
    // unknown file type above takes its angle and keeps the line.
    QTest::newRow("a rotation of no right angle reads 0")
        << QJsonObject{{"typeId", "73"}, {"curRotateAngle", "45"}} << 0 << 0 << true;
    QTest::newRow("undo on a line") << QJsonObject{{"typeId", "103"}, {"content", "8"}} << 0 << 0 << true;
    QTest::newRow("unknown board operation") << QJsonObject{{"typeId", "103"}, {"content", "9"}} << 1 << 0 << true;
}

// A line on the fitted surface, no picture anywhere, then one message.
void tst_WidgetBlackboard::messagesWithoutAPictureChangeLittle()
{
    QFETCH(QJsonObject, message);
    QFETCH(int, shapes);
    QFETCH(int, angle);
    QFETCH(bool, isAdaptShown);
    WidgetBlackboard &board = makeBoard();
    board.adaptSurface()->McuJson_100({{"content", "1"}, {"x", "0.1"}, {"y", "0.1"}});
    board.adaptSurface()->McuJson_100({{"content", "3"}});
    // Without an allowed sender the message would not get into the queue, and the rows expecting
    // no change would pass for the wrong reason.
    message.insert("sendUserId", QString::number(kOperator));
    apply(message);
    QCOMPARE(board.adaptSurface()->m_Shapes.size(), shapes);
    QCOMPARE(board.adaptSurface()->m_RotateAngle, angle);
    QCOMPARE(board.originalSurface()->m_RotateAngle, angle);
    QCOMPARE(!board.adaptSurface()->isHidden(), isAdaptShown);
    // A message that was received and applied must not be sent on again.
    QVERIFY(sent().isEmpty());
}

void tst_WidgetBlackboard::laserMovesThePointerInsideTheBoard_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPoint>("onBoard");
    // Positions are shares of the board: 0.5 of 800 and 0.5 of 450.
    QTest::newRow("middle") << "0.5" << "0.5" << QPoint(400, 225);
    // 1.0 of 800 would be 800, one pixel past the board, so it is held at 799.
    QTest::newRow("right edge") << "1.0" << "0" << QPoint(799, 0);
    // A peer must not park the pointer anywhere on the screen.
    QTest::newRow("far outside") << "1000" << "-50" << QPoint(799, 0);
}

void tst_WidgetBlackboard::laserMovesThePointerInsideTheBoard()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QPoint, onBoard);
    WidgetBlackboard &board = makeBoard({800, 450});
    apply({{"typeId", "305"}, {"sendUserId", QString::number(kOperator)}, {"content", "1"}, {"x", x}, {"y", y}});
    // This moves the real pointer of the system, which is why it is compared in screen
    // coordinates.
    QCOMPARE(QCursor::pos(), board.mapToGlobal(onBoard));
    QCOMPARE(board.boardArea()->cursor().shape(), Qt::BitmapCursor);
    apply({{"typeId", "305"}, {"sendUserId", QString::number(kOperator)}, {"content", "0"}});
    QCOMPARE(board.boardArea()->cursor().shape(), Qt::ArrowCursor);
    // Switching the laser off restores the arrow but leaves the pointer where it was.
    QCOMPARE(QCursor::pos(), board.mapToGlobal(onBoard));
}

// The test class has Q_OBJECT in a .cpp file, so the generated moc code must be included after it
// for the program to link.
KUVO_TEST_MAIN(tst_WidgetBlackboard)
#include "tst_WidgetBlackboard.moc"
