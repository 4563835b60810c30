/*
 * Drives the two drawing surfaces as plain widgets and checks both directions of the classroom
 * traffic. One group of tests sends mouse events or tool calls and compares the JSON that m_sent
 * records; the other feeds message objects to the McuJson methods and looks at the shapes,
 * pictures and pixels that result. Positions travel as proportions of the canvas, so the expected
 * numbers follow from the sizes chosen in each test. The user, operator and room ids are globals:
 * init() makes the local user the operator, and tests of the receiving side switch g_nUserId to
 * the student before they create a surface.
 */
#include "blackboard/BoardFiles.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"

#include "BoardTestKit.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace BoardTestKit;
Q_DECLARE_METATYPE(QJsonObject)

namespace {
constexpr int kOperator = 1001;
constexpr int kStudent = 1002;
constexpr int kRoom = 2001;
}

// The drawing surfaces alone, without a board around them: what the operator's input
// sends, and what received messages draw.
class tst_GraffitiSurface : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void operatorStrokeIsKeptAndSent();
    void clickWithoutMoveSendsNothing();
    void onlyTheOperatorDraws_data();
    void onlyTheOperatorDraws();
    void laserPointsOnlyInsideTheCanvas();
    void receivedStrokes_data();
    void receivedStrokes();
    void undoClosesTheWordsEditorFirst();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void fitsAPictureFromAMessage_data();
    void fitsAPictureFromAMessage();
    void resizeKeepsThePictureAndStretchesLines();
    void showsOriginalSizeForThisBoard_data();
    void showsOriginalSizeForThisBoard();
    void originalSurfaceDrawsNothingWhileDragged_data();
    void originalSurfaceDrawsNothingWhileDragged();
    void describesShapesForLateJoiners();
    void rebuildsDescribedShapes();

private:
    WidgetGraffitiAdapt *makeAdapt(QSize size);
    QStringList sent() const;

    // Holds the files below g_strAppDataPath; they are deleted together with this object.
    std::unique_ptr<QTemporaryDir> m_data;
    // Parent and owner of the surfaces, which the tests hold as raw pointers and must not delete.
    std::unique_ptr<QWidget> m_holder;
    // Null until makeAdapt() or the test itself sets it, so sent() must not be called earlier.
    std::unique_ptr<QSignalSpy> m_sent;
};

// Qt Test calls this before each test function and again for each data row, so no row sees shapes,
// files or ids left by another.
void tst_GraffitiSurface::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    g_strAppDataPath = m_data->path() + "/";
    g_nUserId = kOperator;
    g_nOperatorUserId = kOperator;
    g_nRoomId = kRoom;
    m_holder = std::make_unique<QWidget>();
    m_holder->resize(1200, 800);
}

// The spy goes first, then the holder with its surfaces, then the folder, so that no surface
// outlives the folder its pictures came from. The ids return to -1 to keep them out of the next
// test.
void tst_GraffitiSurface::cleanup()
{
    m_sent.reset();
    m_holder.reset();
    m_data.reset();
    g_nUserId = g_nOperatorUserId = g_nRoomId = -1;
}

// Creates a surface owned by m_holder and points m_sent at it. The size matters to the caller: it
// is the canvas by which mouse pixels are divided. A second call in one test would discard the
// messages recorded so far.
WidgetGraffitiAdapt *tst_GraffitiSurface::makeAdapt(QSize size)
{
    auto *surface = new WidgetGraffitiAdapt(m_holder.get());
    surface->setGeometry(QRect(QPoint(0, 0), size));
    m_holder->show();
    // Attached last, so the record starts empty, whatever creating and showing the surface may
    // emit.
    m_sent = std::make_unique<QSignalSpy>(surface, &GraffitiSurface::signal_send_graffiti);
    return surface;
}

// Each entry is the JSON text, then " to " and the receiver: "*" for strokes, laser, undo and
// clear, a user id for the answer to a late joiner.
QStringList tst_GraffitiSurface::sent() const
{
    return sentTexts(*m_sent);
}

// On a canvas of 1000 x 500 the press at (250, 125) becomes 0.25 and 0.25, and the move to (500,
// 250) becomes 0.5 and 0.5. Both the messages and the kept shape must hold proportions, not
// pixels.
void tst_GraffitiSurface::operatorStrokeIsKeptAndSent()
{
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    surface->m_Tool = 1;
    surface->m_PenWidth = 3;
    surface->m_PenColor = QColor(0, 151, 240);
    mouse(surface, QEvent::MouseButtonPress, {250, 125});
    mouse(surface, QEvent::MouseMove, {500, 250});
    // Past the canvas edge the line is pinned to the edge.
    mouse(surface, QEvent::MouseMove, {1300, 250});
    mouse(surface, QEvent::MouseButtonRelease, {1300, 250});

    // Content 1 starts a line, 2 adds a point and 3 ends it without a position. Numbers are sent
    // as strings, positions with six decimals; the x of 1300 goes out as 1.000000.
    QCOMPARE(sent(), (QStringList{
                         R"({"content":"1","sendUserId":"1001","typeId":"100","x":"0.250000","y":"0.250000"} to *)",
                         R"({"content":"2","sendUserId":"1001","typeId":"100","x":"0.500000","y":"0.500000"} to *)",
                         R"({"content":"2","sendUserId":"1001","typeId":"100","x":"1.000000","y":"0.500000"} to *)",
                         R"({"content":"3","sendUserId":"1001","typeId":"100"} to *)"}));
    QCOMPARE(surface->m_Shapes.size(), 1);
    const GraffitiShape &line = surface->m_Shapes.first();
    QCOMPARE(line.points, (QVector<QPointF>{{0.25, 0.25}, {0.5, 0.5}, {1.0, 0.5}}));
    QCOMPARE(line.pen.width(), 3);
    QCOMPARE(line.pen.color(), QColor(0, 151, 240));
    // The finished line now lives in m_Shapes; the shape in progress must be empty again for the
    // next stroke.
    QVERIFY(surface->m_CurShape.points.isEmpty());
}

// The start of a line is held back until the mouse moves, so a press and release on one spot
// leaves neither a message nor a shape.
void tst_GraffitiSurface::clickWithoutMoveSendsNothing()
{
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    surface->m_Tool = 1;
    mouse(surface, QEvent::MouseButtonPress, {250, 125});
    mouse(surface, QEvent::MouseButtonRelease, {250, 125});
    // Hovering afterwards (mouse tracking is on) must not grow a line from the click.
    mouse(surface, QEvent::MouseMove, {400, 125});
    QVERIFY(sent().isEmpty());
    QVERIFY(surface->m_Shapes.isEmpty());
    QVERIFY(surface->m_CurShape.points.isEmpty());
}

void tst_GraffitiSurface::onlyTheOperatorDraws_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("isLaserOn");
    QTest::newRow("pen") << 1 << false;
    QTest::newRow("words") << 2 << false;
    // The laser has a switch of its own, so this row selects no drawing tool: -1 is neither the
    // pen (1) nor the words (2).
    QTest::newRow("laser") << -1 << true;
}

void tst_GraffitiSurface::onlyTheOperatorDraws()
{
    QFETCH(int, tool);
    QFETCH(bool, isLaserOn);
    // Now differs from g_nOperatorUserId, which init() set to 1001. The gestures that draw for the
    // operator must leave no trace here, neither sent nor on the local surface.
    g_nUserId = kStudent;
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    surface->m_Tool = tool;
    surface->m_LaserOn = isLaserOn;
    mouse(surface, QEvent::MouseButtonPress, {100, 100});
    mouse(surface, QEvent::MouseMove, {300, 200});
    mouse(surface, QEvent::MouseButtonRelease, {300, 200});
    QVERIFY(sent().isEmpty());
    QVERIFY(surface->m_Shapes.isEmpty());
    QVERIFY(!surface->isWordsEditorShown());
    QVERIFY(GraffitiSurface::isNoLaser(surface->m_LaserPoint));
}

// The pen is selected too, and the laser must win over it. Of the four events only the move to
// (500, 125) sends: 500 / 1000 is 0.5 and 125 / 500 is 0.25. The move to x = 1001 lies past the
// edge and is dropped, not pinned as for a line, so m_LaserPoint keeps the last position inside.
void tst_GraffitiSurface::laserPointsOnlyInsideTheCanvas()
{
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    surface->m_Tool = 1;
    surface->m_LaserOn = true;
    mouse(surface, QEvent::MouseButtonPress, {100, 100});
    mouse(surface, QEvent::MouseMove, {500, 125});
    mouse(surface, QEvent::MouseMove, {1001, 125});
    mouse(surface, QEvent::MouseButtonRelease, {500, 125});
    // The laser never extends a line.
    QCOMPARE(sent(), QStringList{R"({"content":"1","sendUserId":"1001","typeId":"305","x":"0.500000","y":"0.250000"} to *)"});
    QCOMPARE(surface->m_LaserPoint, QPointF(0.5, 0.25));
    QVERIFY(surface->m_Shapes.isEmpty());
}

void tst_GraffitiSurface::receivedStrokes_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("lastPoints");
    // The start brings the first point, each 2 adds one and the end adds none: 1 + 2 makes 3.
    QTest::newRow("a line") << QStringList{"1", "2", "2", "3"} << 1 << 3;
    QTest::newRow("points without a start") << QStringList{"2", "2", "3"} << 1 << 2;
    // An end adds a shape even when it has no points, so undo counts may include empty lines.
    QTest::newRow("end without points") << QStringList{"3"} << 1 << 0;
    // The second start throws away the two points gathered before it; its own point and the next
    // one remain.
    QTest::newRow("a second start discards") << QStringList{"1", "2", "1", "2", "3"} << 1 << 2;
    // The 7 is skipped and does not break the line, which still gets the points of 1 and 2.
    QTest::newRow("unknown content") << QStringList{"1", "2", "7", "3"} << 1 << 2;
    // A line enters m_Shapes at its end message. The point count is not compared in this row,
    // since there is no shape to look at.
    QTest::newRow("no end yet") << QStringList{"1", "2"} << 0 << 0;
}

void tst_GraffitiSurface::receivedStrokes()
{
    QFETCH(QStringList, contents);
    QFETCH(int, shapes);
    QFETCH(int, lastPoints);
    g_nUserId = kStudent;
    WidgetGraffitiAdapt *surface = makeAdapt({800, 400});
    surface->m_PenWidth = 2;
    for (const QString &content : contents)
        surface->McuJson_100({{"typeId", "100"}, {"content", content}, {"x", "0.25"}, {"y", "0.5"}});
    QCOMPARE(surface->m_Shapes.size(), shapes);
    if (shapes > 0) {
        QCOMPARE(surface->m_Shapes.last().points.size(), lastPoints);
        // The start message gives the line the surface's pen, here of width 2. A line that began
        // without one keeps the width 1 of a default QPen.
        QCOMPARE(surface->m_Shapes.last().pen.width(), contents.first() == "1" ? 2 : 1);
    }
    // A receiver must not send on what it was sent, or messages would go round the classroom.
    QVERIFY(sent().isEmpty());
}

// The line comes in as messages, so nothing counts as sent before the undo. The first Revoke()
// closes the editor and leaves the line, the second removes the line and announces it, and the
// third finds nothing to undo and stays silent.
void tst_GraffitiSurface::undoClosesTheWordsEditorFirst()
{
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    surface->McuJson_100({{"content", "1"}, {"x", "0.1"}, {"y", "0.1"}});
    surface->McuJson_100({{"content", "2"}, {"x", "0.2"}, {"y", "0.2"}});
    surface->McuJson_100({{"content", "3"}});
    surface->m_Tool = 2;
    // With the words tool, a click without a move is enough to open the editor.
    mouse(surface, QEvent::MouseButtonPress, {300, 200});
    mouse(surface, QEvent::MouseButtonRelease, {300, 200});
    QVERIFY(surface->isWordsEditorShown());

    surface->Revoke();
    QVERIFY(!surface->isWordsEditorShown());
    QCOMPARE(surface->m_Shapes.size(), 1);
    QVERIFY(sent().isEmpty());
    surface->Revoke();
    QVERIFY(surface->m_Shapes.isEmpty());
    QCOMPARE(sent(), QStringList{R"({"content":"8","sendUserId":"1001","typeId":"103"} to *)"});
    surface->Revoke();
    QCOMPARE(sent().size(), 1);
}

void tst_GraffitiSurface::clearAsksFirst_data()
{
    QTest::addColumn<int>("shapes");
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("left");
    QTest::newRow("accepted") << 2 << true << QStringList{"清空后无法恢复！"} << 0;
    QTest::newRow("refused") << 2 << false << QStringList{"清空后无法恢复！"} << 2;
    // Accepting is set here so that a needless question would still be answered; the empty list
    // proves that none was asked.
    QTest::newRow("nothing to clear") << 0 << true << QStringList() << 0;
}

void tst_GraffitiSurface::clearAsksFirst()
{
    QFETCH(int, shapes);
    QFETCH(bool, accepts);
    QFETCH(QStringList, questions);
    QFETCH(int, left);
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    for (int i = 0; i < shapes; ++i) {
        // A start and an end are enough for one shape, here with a single point.
        surface->McuJson_100({{"content", "1"}, {"x", "0.1"}, {"y", "0.1"}});
        surface->McuJson_100({{"content", "3"}});
    }
    NoticeRecorder boxes;
    // The answer has to be set beforehand, because ToolClear() asks and acts on the answer before
    // it returns.
    boxes.acceptConfirmations(accepts);
    surface->ToolClear();
    QCOMPARE(boxes.texts(), questions);
    QCOMPARE(surface->m_Shapes.size(), left);
    // The message goes out only after a real clearing: a refusal must leave the other boards
    // untouched too.
    const bool hasCleared = shapes > 0 && accepts;
    QCOMPARE(sent(), hasCleared ? QStringList{R"({"content":"10","sendUserId":"1001","typeId":"103"} to *)"}
                                : QStringList());
}

// The canvas is 1000 x 600 and pictures are shrunk to fit but not enlarged. At 2000 x 1000 the
// width decides: a factor of 0.5 gives 1000 x 500. Turned by 90 degrees the same picture is 1000 x
// 2000, so the height decides: 600 / 2000 is 0.3 and gives 300 x 600.
void tst_GraffitiSurface::fitsAPictureFromAMessage_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("isOwnSize");
    QTest::newRow("large") << QSize(2000, 1000) << 0 << QSize(1000, 500) << false;
    QTest::newRow("small") << QSize(400, 300) << 0 << QSize(400, 300) << true;
    // Nothing is shrunk here, yet the flag is false: 300 x 400 as shown differs from the picture's
    // 400 x 300.
    QTest::newRow("small turned") << QSize(400, 300) << 90 << QSize(300, 400) << false;
    QTest::newRow("large turned") << QSize(2000, 1000) << 90 << QSize(300, 600) << false;
}

// A 72 whose file is already in the room's folder of its uploader: shown at once, the
// lines gone, and the classroom told whether it could be shown larger.
void tst_GraffitiSurface::fitsAPictureFromAMessage()
{
    QFETCH(QSize, picture);
    QFETCH(int, angle);
    QFETCH(QSize, shown);
    QFETCH(bool, isOwnSize);
    g_nUserId = kStudent;
    QVERIFY(writePicture(BoardFiles::roomFolder(kOperator) + "pic.png", picture));
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 600});
    // One finished line, so that the check for empty m_Shapes below has something to lose.
    surface->McuJson_100({{"content", "1"}});
    surface->McuJson_100({{"content", "3"}});
    QSignalSpy showSelf(surface, &WidgetGraffitiAdapt::signal_WGA_show);
    QSignalSpy larger(surface, &GraffitiSurface::signal_PictureIfCanNotOriginal);
    // The message carries no angle; the surface applies the one it already has.
    surface->m_RotateAngle = angle;
    surface->McuJson_72_2({{"typeId", "72"}, {"fileType", "2"}, {"fileName", "pic.png"},
                           {"fileUploaderUserId", QString::number(kOperator)}});
    QCOMPARE(surface->m_ShowPicture.size(), shown);
    // m_Picture keeps the full, unturned size, while the fitting and turning show in
    // m_ShowPicture.
    QCOMPARE(surface->m_Picture.size(), picture);
    QCOMPARE(surface->m_FileName, QString("pic.png"));
    QVERIFY(surface->m_Shapes.isEmpty());
    QCOMPARE(showSelf.size(), 1);
    QCOMPARE(larger.size(), 1);
    QCOMPARE(larger.first().at(0).toBool(), isOwnSize);
}

// The canvas shrinks from 1000 x 600 to 800 x 600. The picture still fits and keeps its 400 x 300
// pixels, centred anew, while the line is stored in proportions and shrinks with the width.
void tst_GraffitiSurface::resizeKeepsThePictureAndStretchesLines()
{
    g_nUserId = kStudent;
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 600});
    QPixmap picture(400, 300);
    picture.fill(Qt::yellow);
    surface->McuJson_76(picture, "pic.png", kOperator, 0);
    surface->m_PenWidth = 3;
    surface->McuJson_100({{"content", "1"}, {"x", "0.05"}, {"y", "0.9"}});
    surface->McuJson_100({{"content", "2"}, {"x", "0.95"}, {"y", "0.9"}});
    surface->McuJson_100({{"content", "3"}});
    surface->resize(800, 600);
    const QImage shot = surface->grab().toImage();
    QCOMPARE(surface->m_ShowPicture.size(), QSize(400, 300));
    // Centred on 800 x 600, the picture starts at (200, 150): this pixel is just inside it, and
    // the next one checked is just left of it.
    QCOMPARE(shot.pixelColor(205, 155), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(195, 155), QColor(Qt::black));
    // The line now runs from 0.05 * 800 = 40 to 0.95 * 800 = 760 at y = 0.9 * 600 = 540. So x =
    // 700 is on it and x = 780 is not, though the old canvas had the line there, up to 950. Red is
    // the colour used when none was set.
    QCOMPARE(shot.pixelColor(700, 540), QColor(255, 0, 0));
    QCOMPARE(shot.pixelColor(780, 540), QColor(Qt::black));
}

void tst_GraffitiSurface::showsOriginalSizeForThisBoard_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QRect>("surface");
    // The factor is 800 / 1600 = 0.5, so the picture of 1600 x 1200 is shown at 800 x 600, and the
    // surface takes that size.
    QTest::newRow("upright") << 0 << QSize(800, 600) << QRect(0, 0, 800, 600);
    // The turned picture is 600 wide, less than the board's 800; the surface stays as wide as the
    // board and grows to the picture's height.
    QTest::newRow("turned") << 90 << QSize(600, 800) << QRect(0, 0, 800, 800);
}

// An operator's board of 1600 x 900 shows a 1600 x 1200 picture at its own size; this
// board of 800 x 450 shows it at half.
void tst_GraffitiSurface::showsOriginalSizeForThisBoard()
{
    QFETCH(int, angle);
    QFETCH(QSize, shown);
    QFETCH(QRect, surface);
    auto *original = new WidgetGraffitiOriginal(m_holder.get());
    // Both board sizes must be known before the picture arrives, since the scale comes from their
    // ratio.
    original->m_BoardSize = QSize(800, 450);
    original->m_SenderBoardSize = QSize(1600, 900);
    // Stands for an earlier drag; the expected geometry at (0, 0) shows that a new picture undoes
    // it.
    original->move(-40, -30);
    QSignalSpy showSelf(original, &WidgetGraffitiOriginal::signal_WGO_show);
    QPixmap picture(1600, 1200);
    picture.fill(Qt::green);
    original->McuJson_76(picture, "pic.png", kOperator, angle);
    QCOMPARE(original->m_ShowPicture.size(), shown);
    QCOMPARE(original->geometry(), surface);
    QCOMPARE(showSelf.size(), 1);
}

// Dragging silences the pen and the words tool but not the laser. With the surface at (-100, -50),
// its point (500, 275) is (400, 225) on the board of 800 x 450, hence 0.5 and 0.5.
void tst_GraffitiSurface::originalSurfaceDrawsNothingWhileDragged_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("isLaserOn");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("pen") << 1 << false << QPoint(300, 200) << QStringList();
    QTest::newRow("words") << 2 << false << QPoint(300, 200) << QStringList();
    // The laser is a proportion of the board, which the surface, dragged by (-100, -50),
    // no longer covers from its own (100, 50).
    QTest::newRow("laser on the board")
        << -1 << true << QPoint(500, 275)
        << QStringList{R"({"content":"1","sendUserId":"1001","typeId":"305","x":"0.500000","y":"0.500000"} to *)"};
    // 950 - 100 is 850, past the board's width of 800, so nothing is sent although the point is
    // within the surface's own 1000.
    QTest::newRow("laser off the board") << -1 << true << QPoint(950, 200) << QStringList();
}

void tst_GraffitiSurface::originalSurfaceDrawsNothingWhileDragged()
{
    QFETCH(int, tool);
    QFETCH(bool, isLaserOn);
    QFETCH(QPoint, move);
    QFETCH(QStringList, messages);
    auto *original = new WidgetGraffitiOriginal(m_holder.get());
    // This surface does not come from makeAdapt(), so the spy has to be set here for sent() to
    // work.
    m_sent = std::make_unique<QSignalSpy>(original, &GraffitiSurface::signal_send_graffiti);
    original->m_BoardSize = original->m_SenderBoardSize = QSize(800, 450);
    original->setGeometry(-100, -50, 1000, 700);
    original->show();
    original->m_DragOn = true;
    original->m_Tool = tool;
    original->m_LaserOn = isLaserOn;
    mouse(original, QEvent::MouseButtonPress, {100, 100});
    mouse(original, QEvent::MouseMove, move);
    mouse(original, QEvent::MouseButtonRelease, move);
    QCOMPARE(sent(), messages);
    QVERIFY(original->m_Shapes.isEmpty());
    QVERIFY(!original->isWordsEditorShown());
}

// A 108 asks for the current state, and the answer goes to its sender 1003 alone. First comes a
// 111 with the current pen, then one 109 per shape in the order of m_Shapes, which the receiver
// needs to stack them alike.
void tst_GraffitiSurface::describesShapesForLateJoiners()
{
    WidgetGraffitiAdapt *surface = makeAdapt({1000, 500});
    GraffitiShape line;
    line.points = {{0.1, 0.2}, {0.3, 0.4}};
    // The alpha of 100 is not passed on: the expected message says 255.
    line.pen = QPen(QColor(255, 0, 0, 100), 3);
    GraffitiShape words;
    words.shapeType = GraffitiShape::Words;
    words.points = {{0.5, 0.25}};
    // The size is sent as a share of the canvas, 200 / 1000 and 100 / 500, both 0.2, so that a
    // board of another size can scale it.
    words.pixmap = QPixmap(200, 100);
    words.fileName = "w.png";
    words.fileUploaderUserId = kOperator;
    surface->m_Shapes = {line, words};
    surface->McuJson_108({{"typeId", "108"}, {"sendUserId", "1003"}});
    QCOMPARE(sent(), (QStringList{
        R"({"penColor":{"a":"255","b":"0","g":"0","r":"255"},"penWidth":"1","sendUserId":"1001","typeId":"111"} to 1003)",
        R"({"content":{"lineWidth":"3","points":[{"x":"0.100000","y":"0.200000"},{"x":"0.300000","y":"0.400000"}],)"
        R"("shapeColor":{"a":"255","b":"0","g":"0","r":"255"},"shapeType":"1"},"sendUserId":"1001","typeId":"109"} to 1003)",
        R"({"content":{"fileName":"w.png","fileUploaderUserId":"1001","lineWidth":"1",)"
        R"("shapeColor":{"a":"255","b":"0","g":"0","r":"255"},"shapeType":"11","x":"0.500000",)"
        R"("xProportion":"0.200000","y":"0.250000","yProportion":"0.200000"},"sendUserId":"1001","typeId":"109"} to 1003)"}));
}

// A late joiner with a smaller board draws the same shapes at its own scale, in order.
void tst_GraffitiSurface::rebuildsDescribedShapes()
{
    g_nUserId = kStudent;
    // The words are a picture file in the uploader's folder; it must be there before the 109 that
    // names it.
    QVERIFY(writePicture(BoardFiles::roomFolder(kOperator) + "w.png", {200, 100}));
    WidgetGraffitiAdapt *surface = makeAdapt({800, 400});
    // The alpha of 10 must be ignored: the rebuilt pen is expected to be opaque.
    const QJsonObject red{{"r", "255"}, {"g", "0"}, {"b", "0"}, {"a", "10"}};
    surface->McuJson_109({{"content", QJsonObject{{"shapeType", "1"}, {"shapeColor", red}, {"lineWidth", "3"},
                                                  {"points", QJsonArray{QJsonObject{{"x", "0.1"}, {"y", "0.2"}},
                                                                        QJsonObject{{"x", "0.3"}, {"y", "0.4"}}}}}}});
    surface->McuJson_109({{"content", QJsonObject{{"shapeType", "11"}, {"fileName", "w.png"}, {"x", "0.5"},
                                                  {"y", "0.25"}, {"xProportion", "0.2"}, {"yProportion", "0.2"},
                                                  {"fileUploaderUserId", QString::number(kOperator)}}}});
    // A shape type that is not handled adds nothing, so two shapes remain.
    surface->McuJson_109({{"content", QJsonObject{{"shapeType", "5"}}}});
    QCOMPARE(surface->m_Shapes.size(), 2);
    QCOMPARE(surface->m_Shapes.at(0).pen.color(), QColor(255, 0, 0, 255));
    QCOMPARE(surface->m_Shapes.at(0).pen.width(), 3);
    QCOMPARE(surface->m_Shapes.at(0).points.size(), 2);
    // The file has 200 x 100 pixels, but the size comes from the proportions: 0.2 * 800 is 160 and
    // 0.2 * 400 is 80.
    QCOMPARE(surface->m_Shapes.at(1).pixmap.size(), QSize(160, 80));
    QCOMPARE(surface->m_Shapes.at(1).fileUploaderUserId, kOperator);
    // Points left in the shape in progress by a rebuilt line could end up in the next received
    // stroke.
    QVERIFY(surface->m_CurShape.points.isEmpty());
}

KUVO_TEST_MAIN(tst_GraffitiSurface)
#include "tst_GraffitiSurface.moc"
