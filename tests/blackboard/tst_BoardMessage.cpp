/*
 * Checks how board messages are written and how fields from other peers are read back. One group
 * of tests compares the exact bytes a message becomes; another feeds missing, malformed or extreme
 * values to the readers and expects a harmless default or a refusal. Round trips send a value
 * through a builder and its reader, to show that pixels, offsets and names survive the text form.
 * The last tests cover the layout that follows from received values: board area, laser position
 * and the size of words pictures. Everything is computed from values in the tables, without a
 * board widget.
 */
#include "blackboard/BoardMessage.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include "TestMain.h"

using Shown = BoardMessage::Shown;
Q_DECLARE_METATYPE(QJsonObject)

class tst_BoardMessage : public QObject
{
    Q_OBJECT
private slots:
    void writesWireForms_data();
    void writesWireForms();
    void readsProportionsDefensively_data();
    void readsProportionsDefensively();
    void roundsPixelsOfAProportion_data();
    void roundsPixelsOfAProportion();
    void readsColoursWithFullAlpha_data();
    void readsColoursWithFullAlpha();
    void readsOnlyRightAngles_data();
    void readsOnlyRightAngles();
    void takesOnlyBareFileNames_data();
    void takesOnlyBareFileNames();
    void cutsPageNamesAtTheLastDash_data();
    void cutsPageNamesAtTheLastDash();
    void showPictureRoundTrips_data();
    void showPictureRoundTrips();
    void dragOffsetRoundTrips_data();
    void dragOffsetRoundTrips();
    void acceptsBoardSizesInRange_data();
    void acceptsBoardSizesInRange();
    void fitsTheBoardArea_data();
    void fitsTheBoardArea();
    void keepsTheLaserInsideTheArea_data();
    void keepsTheLaserInsideTheArea();
    void placesOnlyReasonableWords_data();
    void placesOnlyReasonableWords();
};

void tst_BoardMessage::writesWireForms_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QByteArray>("wire");
    // The id is a number here and text on the wire. QJsonObject keeps its keys sorted, capitals
    // before small letters, so the bytes expected below do not depend on the order in which a
    // builder inserts its fields.
    const int me = 1001;
    QTest::newRow("state request") << BoardMessage::request(RoomBoardStateRequest, me)
                                   << QByteArray(R"({"sendUserId":"1001","typeId":"71"})");
    // Coordinates are written with six decimals, so a third goes out as 0.333333.
    QTest::newRow("stroke start")
        << BoardMessage::strokePoint(me, BoardMessage::StrokeStart, {0.25, 1.0 / 3})
        << QByteArray(R"({"content":"1","sendUserId":"1001","typeId":"100","x":"0.250000","y":"0.333333"})");
    // A stroke may leave the canvas, so the negative value is sent as it is and not pinned to 0.
    QTest::newRow("stroke point left of the canvas")
        << BoardMessage::strokePoint(me, BoardMessage::StrokeNext, {-0.1, 0})
        << QByteArray(R"({"content":"2","sendUserId":"1001","typeId":"100","x":"-0.100000","y":"0.000000"})");
    // The end of a stroke has no coordinates; the points came with the messages before it.
    QTest::newRow("stroke end") << BoardMessage::strokeEnd(me)
                                << QByteArray(R"({"content":"3","sendUserId":"1001","typeId":"100"})");
    // The braces give file name, top left corner, size and uploader. The corner is sent as x and
    // y, the size as xProportion and yProportion, all as shares of the canvas.
    QTest::newRow("words picture")
        << BoardMessage::wordsPicture(me, {"w1.png", {0.5, 0.25}, {0.125, 0.0625}, me})
        << QByteArray(R"({"content":"4","fileName":"w1.png","fileUploaderUserId":"1001","sendUserId":"1001",)"
                      R"("typeId":"100","x":"0.500000","xProportion":"0.125000","y":"0.250000","yProportion":"0.062500"})");
    QTest::newRow("undo") << BoardMessage::operation(me, BoardMessage::OperationUndo)
                          << QByteArray(R"({"content":"8","sendUserId":"1001","typeId":"103"})");
    // 104 carries alpha as a JSON number, 111 as text: peers read them so.
    QTest::newRow("pen colour") << BoardMessage::penColourMessage(me, QColor(1, 2, 3))
                                << QByteArray(R"({"content":{"a":255,"b":"3","g":"2","r":"1"},"sendUserId":"1001","typeId":"104"})");
    QTest::newRow("pen width") << BoardMessage::penWidth(me, 3)
                               << QByteArray(R"({"content":"3","sendUserId":"1001","typeId":"105"})");
    QTest::newRow("pen state")
        << BoardMessage::penState(me, QColor(255, 0, 16), 2)
        << QByteArray(R"({"penColor":{"a":"255","b":"16","g":"0","r":"255"},"penWidth":"2","sendUserId":"1001","typeId":"111"})");
    QTest::newRow("rotate") << BoardMessage::rotate(me, 270)
                            << QByteArray(R"({"curRotateAngle":"270","sendUserId":"1001","typeId":"73"})");
    QTest::newRow("original size") << BoardMessage::displayMode(me, true)
                                   << QByteArray(R"({"picDispMode":"1","sendUserId":"1001","typeId":"76"})");
    QTest::newRow("laser on") << BoardMessage::laserOn(me, {0.5, 0.75})
                              << QByteArray(R"({"content":"1","sendUserId":"1001","typeId":"305","x":"0.500000","y":"0.750000"})");
    QTest::newRow("laser off") << BoardMessage::laserOff(me)
                               << QByteArray(R"({"content":"0","sendUserId":"1001","typeId":"305"})");
    QTest::newRow("board size") << BoardMessage::boardSize(me, {1920, 840})
                                << QByteArray(R"({"BoardHeight":"840","BoardWidth":"1920","sendUserId":"1001","typeId":"1111"})");
    QTest::newRow("stored shape") << BoardMessage::storedShape(me, {{"shapeType", "1"}})
                                  << QByteArray(R"({"content":{"shapeType":"1"},"sendUserId":"1001","typeId":"109"})");
    // A default Shown writes nothing but its file type: no name, angle or uploader is sent for an
    // empty board.
    QTest::newRow("nothing shown") << BoardMessage::showPicture(me, Shown{})
                                   << QByteArray(R"({"fileType":"1","sendUserId":"1001","typeId":"72"})");
    // A page is sent as its base name and page number in separate fields; the receiver joins them
    // into a file name. The uploader, 1005, need not be the sender, 1001, and has a field of its
    // own.
    QTest::newRow("page") << BoardMessage::showPicture(me, {BoardMessage::ShowsPage, "a-b", 3, 9, 90, 1005, false})
                          << QByteArray(R"({"curPage":"3","curRotateAngle":"90","fileName":"a-b","fileType":"3",)"
                                        R"("fileUploaderUserId":"1005","picDispMode":"0","sendUserId":"1001",)"
                                        R"("totalPageCount":"9","typeId":"72"})");
}

void tst_BoardMessage::writesWireForms()
{
    QFETCH(QJsonObject, message);
    QFETCH(QByteArray, wire);
    QCOMPARE(RoomMessage::write(message), wire);
    // Each code written in the table must also be known as a board code, so a new message needs
    // its code added there as well.
    QVERIFY(RoomMessage::isBoardCode(RoomMessage::code(message)));
}

void tst_BoardMessage::readsProportionsDefensively_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<float>("read");
    QTest::newRow("six decimals") << QJsonValue("0.250000") << 0.25f;
    QTest::newRow("negative") << QJsonValue("-0.100000") << -0.1f;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0f;
    // Proportions are text on the wire; a plain JSON number is not converted but read as 0.
    QTest::newRow("JSON number, not text") << QJsonValue(0.5) << 0.0f;
    QTest::newRow("words") << QJsonValue("half") << 0.0f;
    // Not a number would poison every later multiplication with a board size.
    QTest::newRow("nan") << QJsonValue("nan") << 0.0f;
    QTest::newRow("infinity") << QJsonValue("inf") << 0.0f;
    // 1e60 is a valid double but far above the largest float, about 3.4e38, and would become
    // infinite when narrowed.
    QTest::newRow("overflows a float") << QJsonValue("1e60") << 0.0f;
}

void tst_BoardMessage::readsProportionsDefensively()
{
    QFETCH(QJsonValue, value);
    QFETCH(float, read);
    QJsonObject message;
    // The undefined row leaves the key out, so it tests an absent field and not one with an odd
    // value.
    if (!value.isUndefined())
        message.insert("x", value);
    QCOMPARE(BoardMessage::readProportion(message, "x"), read);
}

void tst_BoardMessage::roundsPixelsOfAProportion_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("received");
    // Truncating 0.168776 × 1185 = 199.9996 would give 199: the words picture would come
    // back one pixel narrower than it was sent.
    QTest::newRow("words picture width") << 200 << 1185 << 1185;
    QTest::newRow("same board") << 437 << 1000 << 1000;
    // 300 / 1000 is sent as 0.300000, and on a board of 500 that is 150 pixels.
    QTest::newRow("half the size") << 300 << 1000 << 500;
    // Offsets can be negative: -150 / 600 = -0.25 has to round back to -150.
    QTest::newRow("negative offset") << -150 << 600 << 600;
}

void tst_BoardMessage::roundsPixelsOfAProportion()
{
    QFETCH(int, pixels);
    QFETCH(int, length);
    QFETCH(int, received);
    const QJsonObject message{{"x", BoardMessage::proportion(float(pixels) / float(length))}};
    // The expected value is worked out in double without the text form. Six decimals are off by at
    // most 0.0000005, which on 1185 pixels is about 0.0006 of a pixel, so rounding to the nearest
    // pixel recovers the number sent.
    QCOMPARE(BoardMessage::pixels(BoardMessage::readProportion(message, "x"), received),
             qRound(double(pixels) * received / length));
}

void tst_BoardMessage::readsColoursWithFullAlpha_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("pen colour form") << QJsonValue(QJsonObject{{"r", "10"}, {"g", "20"}, {"b", "30"}, {"a", 255}})
                                     << QColor(10, 20, 30);
    QTest::newRow("transparent asked, opaque taken")
        << QJsonValue(QJsonObject{{"r", "10"}, {"g", "20"}, {"b", "30"}, {"a", "0"}}) << QColor(10, 20, 30);
    // Channels are limited one by one: 300 becomes 255, -5 becomes 0, and text that is no number
    // reads as 0. The missing alpha does no harm.
    QTest::newRow("out of range") << QJsonValue(QJsonObject{{"r", "300"}, {"g", "-5"}, {"b", "x"}})
                                  << QColor(255, 0, 0);
    // A value that is no object has no channels to read and gives opaque black.
    QTest::newRow("not an object") << QJsonValue("red") << QColor(0, 0, 0);
}

void tst_BoardMessage::readsColoursWithFullAlpha()
{
    QFETCH(QJsonValue, value);
    QFETCH(QColor, colour);
    const QColor read = BoardMessage::readColour(value);
    QCOMPARE(read, colour);
    QCOMPARE(read.alpha(), 255);
}

void tst_BoardMessage::readsOnlyRightAngles_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << QJsonValue("90") << 90;
    QTest::newRow("180") << QJsonValue("180") << 180;
    QTest::newRow("270") << QJsonValue("270") << 270;
    QTest::newRow("45") << QJsonValue("45") << 0;
    // Angles are not reduced to a full turn: 360 and -90 are refused like 45, although they would
    // equal 0 and 270.
    QTest::newRow("360") << QJsonValue("360") << 0;
    QTest::newRow("-90") << QJsonValue("-90") << 0;
    // As with proportions, the angle must arrive as text; the number 90 counts as no angle.
    QTest::newRow("number") << QJsonValue(90) << 0;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
}

void tst_BoardMessage::readsOnlyRightAngles()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, angle);
    QJsonObject message{{"typeId", "73"}};
    if (!value.isUndefined())
        message.insert("curRotateAngle", value);
    QCOMPARE(BoardMessage::readAngle(message), angle);
}

void tst_BoardMessage::takesOnlyBareFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isTaken");
    QTest::newRow("plain") << "p1781234567890123.png" << true;
    // The rule is about separators and control characters, not about ASCII: Chinese names and
    // dashes pass.
    QTest::newRow("chinese") << "课件-2.png" << true;
    QTest::newRow("folder") << "chats/5/a.png" << false;
    QTest::newRow("backslash") << "..\\a.png" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("drive") << "C:\\a.png" << false;
    // The hex escape ends at the dot, which is no hex digit, so the name holds the single
    // character 1 between the a and the suffix.
    QTest::newRow("control character") << "a\x01.png" << false;
    // Built from parts because a NUL inside a plain literal would end the string when it is
    // converted to a QString.
    QTest::newRow("NUL") << QString("a") + QChar(0) + ".png" << false;
}

void tst_BoardMessage::takesOnlyBareFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, isTaken);
    // A refused name is read as an empty string, not cut down to its last part: chats/5/a.png does
    // not become a.png.
    QCOMPARE(BoardMessage::readFileName({{"fileName", name}}, "fileName"), isTaken ? name : QString());
    // The words picture and the shown picture are read through the same rule.
    QCOMPARE(BoardMessage::readWords({{"fileName", name}}).fileName, isTaken ? name : QString());
    QCOMPARE(BoardMessage::readShown({{"fileType", "2"}, {"fileName", name}}).fileName, isTaken ? name : QString());
}

void tst_BoardMessage::cutsPageNamesAtTheLastDash_data()
{
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("page");
    QTest::newRow("plain") << "doc-1.png" << "doc" << 1;
    // The page number follows the last dash, so a base may contain dashes of its own: a-b-3.png is
    // page 3 of a-b.
    QTest::newRow("dash in base") << "a-b-3.png" << "a-b" << 3;
    QTest::newRow("two digits") << "课件-12.png" << "课件" << 12;
}

void tst_BoardMessage::cutsPageNamesAtTheLastDash()
{
    QFETCH(QString, pageFile);
    QFETCH(QString, base);
    QFETCH(int, page);
    QCOMPARE(BoardMessage::pageBaseName(pageFile), base);
    // Building the name from base and number must give back the file that was cut, or a board
    // would ask for a page under a name nobody stored.
    QCOMPARE(BoardMessage::pageFileName(base, page), pageFile);
}

void tst_BoardMessage::showPictureRoundTrips_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pictureFile");
    QTest::newRow("picture") << int(BoardMessage::ShowsPicture) << "p1.png" << "p1.png";
    QTest::newRow("page") << int(BoardMessage::ShowsPage) << "a-b" << "a-b-3.png";
    // A base that names a folder is refused before a page name is built from it.
    QTest::newRow("page base with folder") << int(BoardMessage::ShowsPage) << "../x" << "-3.png";
    // A refused base is read as empty, and joining it with page 3 leaves -3.png, a name that stays
    // in its folder.
    QTest::newRow("page base with control") << int(BoardMessage::ShowsPage) << "x\n" << "-3.png";
}

void tst_BoardMessage::showPictureRoundTrips()
{
    QFETCH(int, fileType);
    QFETCH(QString, fileName);
    QFETCH(QString, pictureFile);
    // Both kinds are sent with page 3 of 9, so the checks at the end can show that the numbers are
    // used for a page and dropped for a picture.
    const Shown sent{fileType, fileName, 3, 9, 180, 1005, true};
    const Shown read = BoardMessage::readShown(BoardMessage::showPicture(1001, sent));
    QCOMPARE(read.fileType, fileType);
    QCOMPARE(read.pictureFileName(), pictureFile);
    QCOMPARE(read.rotateAngle, 180);
    QCOMPARE(read.uploaderUserId, 1005);
    QVERIFY(read.originalSize);
    // A plain picture has no pages: both counts are read back as 0, whatever the sender had in
    // them.
    QCOMPARE(read.curPage, fileType == BoardMessage::ShowsPage ? 3 : 0);
    QCOMPARE(read.totalPageCount, fileType == BoardMessage::ShowsPage ? 9 : 0);
}

void tst_BoardMessage::dragOffsetRoundTrips_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("receiverPicture");
    QTest::addColumn<QPoint>("received");
    // An offset left or up is negative. Where sender and receiver show the picture at the same
    // size, the position must come back to the pixel.
    QTest::newRow("dragged left and up") << QPoint(-150, -40) << QSize(600, 400) << QSize(600, 400) << QPoint(-150, -40);
    QTest::newRow("dragged right") << QPoint(90, 0) << QSize(600, 400) << QSize(600, 400) << QPoint(90, 0);
    // Neither 333 / 1183 nor 77 / 791 is a finite decimal, so whatever is lost on the way has to
    // be rounded off on arrival.
    QTest::newRow("odd sizes") << QPoint(-333, -77) << QSize(1183, 791) << QSize(1183, 791) << QPoint(-333, -77);
    // An offset cannot be a share of a picture of no size, so it is sent as none, and the receiver
    // stays at the origin although its own picture has a size.
    QTest::newRow("picture without size") << QPoint(-150, -40) << QSize(0, 0) << QSize(600, 400) << QPoint(0, 0);
}

void tst_BoardMessage::dragOffsetRoundTrips()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, picture);
    QFETCH(QSize, receiverPicture);
    QFETCH(QPoint, received);
    const QJsonObject message = BoardMessage::dragOffset(1001, position, picture);
    QCOMPARE(BoardMessage::readDragPosition(message, receiverPicture), received);
}

void tst_BoardMessage::acceptsBoardSizesInRange_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("isAccepted");
    QTest::newRow("desktop") << "1920" << "840" << true;
    QTest::newRow("smallest") << "1" << "1" << true;
    // Both limits are included: 1 and 16384 are accepted, 0 and 16385 are not. One bad side
    // refuses the whole size.
    QTest::newRow("largest") << "16384" << "16384" << true;
    QTest::newRow("zero height") << "1920" << "0" << false;
    QTest::newRow("one too wide") << "16385" << "840" << false;
    QTest::newRow("negative") << "-1920" << "840" << false;
    QTest::newRow("words") << "wide" << "840" << false;
}

void tst_BoardMessage::acceptsBoardSizesInRange()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, isAccepted);
    // Starts with a size no row sends, so a refused message can be seen to leave the caller's
    // value alone.
    QSize size(7, 7);
    QCOMPARE(BoardMessage::readBoardSize({{"BoardWidth", width}, {"BoardHeight", height}}, size), isAccepted);
    QCOMPARE(size, isAccepted ? QSize(width.toInt(), height.toInt()) : QSize(7, 7));
}

void tst_BoardMessage::fitsTheBoardArea_data()
{
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QSize>("sender");
    QTest::addColumn<QRect>("area");
    // A sender that fits is not enlarged. The margins are halved: (1000 - 800) / 2 = 100 and (700
    // - 600) / 2 = 50.
    QTest::newRow("smaller sender: its own size, centred") << QSize(1000, 700) << QSize(800, 600) << QRect(100, 50, 800, 600);
    QTest::newRow("same size") << QSize(1000, 700) << QSize(1000, 700) << QRect(0, 0, 1000, 700);
    // 1920 / 840 in single precision; 1000 / that ratio truncates to 437.
    QTest::newRow("wider sender fills the width") << QSize(1000, 700) << QSize(1920, 840) << QRect(0, 131, 1000, 437);
    // The sender is square and the board 700 high, so the area is 700 x 700, with (1200 - 700) / 2
    // = 250 left on each side.
    QTest::newRow("taller sender fills the height") << QSize(1200, 700) << QSize(1000, 1000) << QRect(250, 0, 700, 700);
    // One side too large is enough to scale: 900 would fit the width but not the height, so the
    // square shrinks to 700 and is centred at x = 150.
    QTest::newRow("only higher") << QSize(1000, 700) << QSize(900, 900) << QRect(150, 0, 700, 700);
}

void tst_BoardMessage::fitsTheBoardArea()
{
    QFETCH(QSize, board);
    QFETCH(QSize, sender);
    QFETCH(QRect, area);
    QCOMPARE(BoardMessage::boardArea(board, sender), area);
}

void tst_BoardMessage::keepsTheLaserInsideTheArea_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("position");
    // The point is a share of the area, not of the board: 100 + 0.5 × 800 = 500 and 50 + 0.5 × 600
    // = 350.
    QTest::newRow("centre") << QPointF(0.5, 0.5) << QPoint(500, 350);
    QTest::newRow("origin") << QPointF(0, 0) << QPoint(100, 50);
    // The area starts at 100 and is 800 wide, so its last pixel is 899; a share of 1 has to land
    // there and not on 900.
    QTest::newRow("far corner") << QPointF(1, 1) << QPoint(899, 649);
    QTest::newRow("outside") << QPointF(7, -3) << QPoint(899, 50);
    // The product is far beyond the range of an int, and converting it first would be undefined,
    // so the limit has to be applied while the value is still floating point.
    QTest::newRow("absurd") << QPointF(1e30, -1e30) << QPoint(899, 50);
}

void tst_BoardMessage::keepsTheLaserInsideTheArea()
{
    QFETCH(QPointF, point);
    QFETCH(QPoint, position);
    QCOMPARE(BoardMessage::laserPosition(point, QRect(100, 50, 800, 600)), position);
}

void tst_BoardMessage::placesOnlyReasonableWords_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("isPlaced");
    QTest::newRow("small") << QSizeF(0.125, 0.0625) << true;
    // Sizes are shares of the canvas. Four canvases on a side is the largest size placed; anything
    // above it is refused, on either axis.
    QTest::newRow("four canvases") << QSizeF(4, 4) << true;
    QTest::newRow("more than four wide") << QSizeF(4.01, 1) << false;
    QTest::newRow("more than four high") << QSizeF(1, 5) << false;
    // A size needs both sides above zero; one that is zero or negative refuses the words even if
    // the other is fine.
    QTest::newRow("no width") << QSizeF(0, 0.1) << false;
    QTest::newRow("negative") << QSizeF(0.1, -0.1) << false;
}

void tst_BoardMessage::placesOnlyReasonableWords()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, isPlaced);
    QCOMPARE(BoardMessage::isPlaceableWordsSize(size), isPlaced);
}

KUVO_TEST_GUILESS_MAIN(tst_BoardMessage)
#include "tst_BoardMessage.moc"
