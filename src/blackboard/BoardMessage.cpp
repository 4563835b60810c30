/*
 * Translates between board values and the JSON members of room messages. Builders turn values into
 * members, mostly text, and pass them with a code and sender to RoomMessage::fromUser; readers
 * take the members apart again, replacing or refusing values out of range. A length is divided by
 * the sender's size on the way out and multiplied by the receiver's size on the way in, so both
 * sides must use the same reference surface. No state is kept between calls.
 */
#include "blackboard/BoardMessage.h"

#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"
#include "os/filenames.h"

#include <QtMath>

#include <cmath>

namespace {

// Products beyond this many pixels mean a hostile or broken proportion; they are cut here
// so that rounding stays defined and no widget is moved to the far end of int.
constexpr float kMaxPixels = 1.0e7f;

QString text(int number)
{
    return QString::number(number);
}

QJsonObject colourMembers(const QColor &colour)
{
    return {{"r", text(colour.red())}, {"g", text(colour.green())}, {"b", text(colour.blue())}};
}

// Clamping comes before QColor sees the part, because QColor turns invalid when a component is out
// of range. A received 300 becomes 255 and -5 becomes 0.
int colourPart(const QJsonObject &colour, const char *key)
{
    return qBound(0, RoomMessage::number(colour, QString::fromLatin1(key)), 255);
}

// Both limits are accepted. The lower one keeps zero out of the sizes that boardArea divides by.
bool isBoardSide(int side)
{
    return side >= BoardMessage::kMinBoardSide && side <= BoardMessage::kMaxBoardSide;
}

} // namespace

QString BoardMessage::Shown::pictureFileName() const
{
    // Page 3 of the base "lesson" gives "lesson-3.png"; every other file type returns the stored
    // name unchanged.
    return fileType == ShowsPage ? pageFileName(fileName, curPage) : fileName;
}

QString BoardMessage::proportion(float value)
{
    // The fixed format never produces an exponent. Six decimals are fine enough for pixels: on a
    // surface 1920 wide, the last digit is worth about 0.002 pixel.
    return QString::number(double(value), 'f', 6);
}

float BoardMessage::readProportion(const QJsonObject &message, const QString &key)
{
    // Only a JSON string is read: toString() gives an empty string for a JSON number, which then
    // reads 0. The text "nan" or "inf" does parse as a float, hence the finite test that follows.
    const float value = message.value(key).toString().toFloat();
    return std::isfinite(value) ? value : 0.0f;
}

int BoardMessage::pixels(float proportion, int length)
{
    // The bound is applied while the product is still a float, since rounding a value beyond int
    // is undefined. Rounding also makes up for digits lost in the text: 0.333333 of 300 is 99.9999
    // and gives 100, where cutting would give 99.
    return qRound(qBound(-kMaxPixels, proportion * float(length), kMaxPixels));
}

// The alpha of the given colour is ignored, so a half-transparent colour is announced as opaque.
QJsonObject BoardMessage::colour(const QColor &colour)
{
    QJsonObject members = colourMembers(colour);
    members.insert("a", 255);
    return members;
}

QJsonObject BoardMessage::penColour(const QColor &colour)
{
    QJsonObject members = colourMembers(colour);
    members.insert("a", text(255));
    return members;
}

QColor BoardMessage::readColour(const QJsonValue &value)
{
    // A value that is not an object becomes an empty object here, so its parts are handled like
    // missing members.
    const QJsonObject colour = value.toObject();
    return QColor(colourPart(colour, "r"), colourPart(colour, "g"), colourPart(colour, "b"), 255);
}

int BoardMessage::readPenWidth(const QJsonObject &message, const QString &key)
{
    // A width of 0 becomes 1 and 500 becomes 32, so the result can go straight to a pen.
    return qBound(1, RoomMessage::number(message, key), kMaxPenWidth);
}

int BoardMessage::readAngle(const QJsonObject &message)
{
    const int angle = RoomMessage::number(message, "curRotateAngle");
    // Angles are matched exactly and not normalised: 450 and -90 both read 0, not 90 and 270.
    return angle == 90 || angle == 180 || angle == 270 ? angle : 0;
}

QString BoardMessage::readFileName(const QJsonObject &message, const QString &key)
{
    const QString name = message.value(key).toString();
    // A name that would have to be changed to become bare is refused whole. Using the shortened
    // name would point at a different file from the one the sender named.
    return QString::fromStdString(os::bareFileName(name.toStdString())) == name ? name : QString();
}

QString BoardMessage::pageFileName(const QString &baseName, int page)
{
    return QStringLiteral("%1-%2.png").arg(baseName).arg(page);
}

QString BoardMessage::pageBaseName(const QString &pageFileName)
{
    // The last dash is the one that counts because a base name may contain dashes itself:
    // "unit-2-5.png" gives "unit-2". A name without a dash comes back whole, suffix included.
    const int dash = pageFileName.lastIndexOf('-');
    return dash < 0 ? pageFileName : pageFileName.left(dash);
}

QJsonObject BoardMessage::request(int code, int sendUserId)
{
    return RoomMessage::fromUser(code, sendUserId);
}

QJsonObject BoardMessage::showPicture(int sendUserId, const Shown &shown)
{
    QJsonObject members{{"fileType", text(shown.fileType)}};
    // An empty board announces its type alone; file members are written only for types that have a
    // file, and page numbers only for pages.
    if (shown.fileType == ShowsPicture || shown.fileType == ShowsPage) {
        members.insert("fileName", shown.fileName);
        members.insert("curRotateAngle", text(shown.rotateAngle));
        members.insert("fileUploaderUserId", text(shown.uploaderUserId));
        members.insert("picDispMode", shown.originalSize ? "1" : "0");
    }
    if (shown.fileType == ShowsPage) {
        members.insert("curPage", text(shown.curPage));
        members.insert("totalPageCount", text(shown.totalPageCount));
    }
    return RoomMessage::fromUser(RoomBoardShowPicture, sendUserId, members);
}

QJsonObject BoardMessage::rotate(int sendUserId, int angle)
{
    return RoomMessage::fromUser(RoomBoardRotate, sendUserId, {{"curRotateAngle", text(angle)}});
}

// A surface dragged left or up has a negative position, so the sign is turned to send a positive
// offset. Position -200 on a picture 1000 wide is sent as 0.200000.
QJsonObject BoardMessage::dragOffset(int sendUserId, QPoint position, QSize pictureSize)
{
    // A picture without size cannot be dragged; it stands at its origin.
    const float x = pictureSize.width() > 0 ? float(-position.x()) / float(pictureSize.width()) : 0.0f;
    const float y = pictureSize.height() > 0 ? float(-position.y()) / float(pictureSize.height()) : 0.0f;
    return RoomMessage::fromUser(RoomBoardDragOffset, sendUserId, {{"x", proportion(x)}, {"y", proportion(y)}});
}

QJsonObject BoardMessage::displayMode(int sendUserId, bool originalSize)
{
    return RoomMessage::fromUser(RoomBoardDisplayMode, sendUserId, {{"picDispMode", originalSize ? "1" : "0"}});
}

QJsonObject BoardMessage::strokePoint(int sendUserId, StrokeStep step, QPointF point)
{
    // The point must already be a proportion, as nothing is divided here. The end and words steps
    // have builders of their own because their members differ.
    return RoomMessage::fromUser(RoomBoardStroke, sendUserId,
                                 {{"content", text(step)},
                                  {"x", proportion(float(point.x()))},
                                  {"y", proportion(float(point.y()))}});
}

QJsonObject BoardMessage::strokeEnd(int sendUserId)
{
    // No position is sent: the end only closes the line from the points already received.
    return RoomMessage::fromUser(RoomBoardStroke, sendUserId, {{"content", text(StrokeEnd)}});
}

QJsonObject BoardMessage::wordsPicture(int sendUserId, const Words &words)
{
    // Words share their message code with strokes, so `content` is what tells a receiver to expect
    // a file and a size instead of a line point.
    return RoomMessage::fromUser(RoomBoardStroke, sendUserId,
                                 {{"content", text(StrokeWords)},
                                  {"x", proportion(float(words.topLeft.x()))},
                                  {"y", proportion(float(words.topLeft.y()))},
                                  {"fileName", words.fileName},
                                  {"xProportion", proportion(float(words.size.width()))},
                                  {"yProportion", proportion(float(words.size.height()))},
                                  {"fileUploaderUserId", text(words.uploaderUserId)}});
}

QJsonObject BoardMessage::operation(int sendUserId, Operation operation)
{
    return RoomMessage::fromUser(RoomBoardOperation, sendUserId, {{"content", text(operation)}});
}

QJsonObject BoardMessage::penColourMessage(int sendUserId, const QColor &colour)
{
    // The class name is needed because the parameter `colour` hides the function of the same name.
    return RoomMessage::fromUser(RoomBoardPenColor, sendUserId, {{"content", BoardMessage::colour(colour)}});
}

QJsonObject BoardMessage::penWidth(int sendUserId, int width)
{
    return RoomMessage::fromUser(RoomBoardPenWidth, sendUserId, {{"content", text(width)}});
}

QJsonObject BoardMessage::storedShape(int sendUserId, const QJsonObject &shape)
{
    return RoomMessage::fromUser(RoomBoardStoredShape, sendUserId, {{"content", shape}});
}

QJsonObject BoardMessage::penState(int sendUserId, const QColor &colour, int width)
{
    // This message uses the text form of alpha, unlike penColourMessage. Swapping the two helpers
    // would change the JSON type that receivers get.
    return RoomMessage::fromUser(RoomBoardPenState, sendUserId,
                                 {{"penColor", penColour(colour)}, {"penWidth", text(width)}});
}

QJsonObject BoardMessage::laserOn(int sendUserId, QPointF point)
{
    return RoomMessage::fromUser(RoomBoardLaser, sendUserId,
                                 {{"content", "1"},
                                  {"x", proportion(float(point.x()))},
                                  {"y", proportion(float(point.y()))}});
}

QJsonObject BoardMessage::laserOff(int sendUserId)
{
    return RoomMessage::fromUser(RoomBoardLaser, sendUserId, {{"content", "0"}});
}

QJsonObject BoardMessage::boardSize(int sendUserId, QSize size)
{
    return RoomMessage::fromUser(RoomBoardSize, sendUserId,
                                 {{"BoardWidth", text(size.width())}, {"BoardHeight", text(size.height())}});
}

BoardMessage::Shown BoardMessage::readShown(const QJsonObject &message)
{
    Shown shown;
    shown.fileType = RoomMessage::number(message, "fileType");
    // A refused name leaves only this field empty; the type, pages and angle are still read, so an
    // empty name has to be expected along with a picture type.
    shown.fileName = readFileName(message, "fileName");
    shown.curPage = RoomMessage::number(message, "curPage");
    shown.totalPageCount = RoomMessage::number(message, "totalPageCount");
    shown.rotateAngle = readAngle(message);
    shown.uploaderUserId = RoomMessage::number(message, "fileUploaderUserId");
    // Only the text "1" selects the original size. A JSON number 1 converts to an empty string and
    // reads as false.
    shown.originalSize = message.value("picDispMode").toString() == QLatin1String("1");
    // A page's file is rebuilt from its base: that whole name must be bare as well.
    if (shown.fileType == ShowsPage && !shown.fileName.isEmpty()
        && readFileName({{"f", shown.pictureFileName()}}, "f").isEmpty())
        shown.fileName.clear();
    return shown;
}

BoardMessage::Words BoardMessage::readWords(const QJsonObject &message)
{
    Words words;
    words.fileName = readFileName(message, "fileName");
    words.topLeft = readPoint(message);
    // The size is taken as sent, possibly zero, negative or large; isPlaceableWordsSize is the
    // separate test for it.
    words.size = QSizeF(readProportion(message, "xProportion"), readProportion(message, "yProportion"));
    words.uploaderUserId = RoomMessage::number(message, "fileUploaderUserId");
    return words;
}

QPointF BoardMessage::readPoint(const QJsonObject &message)
{
    return QPointF(readProportion(message, "x"), readProportion(message, "y"));
}

QPoint BoardMessage::readDragPosition(const QJsonObject &message, QSize pictureSize)
{
    // Undoes the sign change of dragOffset and applies this board's own picture size: 0.200000 on
    // a picture 800 wide gives -160.
    return QPoint(pixels(-readProportion(message, "x"), pictureSize.width()),
                  pixels(-readProportion(message, "y"), pictureSize.height()));
}

bool BoardMessage::readBoardSize(const QJsonObject &message, QSize &size)
{
    const QSize announced(RoomMessage::number(message, "BoardWidth"), RoomMessage::number(message, "BoardHeight"));
    // Both sides must pass before `size` is written, so a refused message leaves the caller's
    // previous value intact.
    if (!isBoardSide(announced.width()) || !isBoardSide(announced.height()))
        return false;
    size = announced;
    return true;
}

bool BoardMessage::isLaserOn(const QJsonObject &message)
{
    return RoomMessage::number(message, "content") != 0;
}

bool BoardMessage::isPlaceableWordsSize(QSizeF size)
{
    // A missing or malformed side reads as 0 and fails here. Exactly four times the canvas is
    // still accepted.
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxWordsToCanvas
           && size.height() <= kMaxWordsToCanvas;
}

QPoint BoardMessage::laserPosition(QPointF point, const QRect &area)
{
    // In a QRect, right() is the last pixel inside. With left 100 and width 800, proportion 1
    // gives 900 and is pulled back to 899. The area must not be empty, or the lower bound would
    // exceed the upper one.
    const QPoint offset(pixels(float(point.x()), area.width()), pixels(float(point.y()), area.height()));
    return QPoint(qBound(area.left(), area.left() + offset.x(), area.right()),
                  qBound(area.top(), area.top() + offset.y(), area.bottom()));
}

QRect BoardMessage::boardArea(QSize board, QSize senderBoard)
{
    QSize area = senderBoard;
    // A sender's board that fits is used at its own size; otherwise the tighter side decides. For
    // a board of 1000 x 800 and a sender of 1600 x 900, the area is 1000 x 562 and starts at y =
    // 119. The sender's sides must be positive, which readBoardSize ensures.
    if (board.width() < senderBoard.width() || board.height() < senderBoard.height()) {
        const float ratio = float(senderBoard.width()) / float(senderBoard.height());
        if (float(board.height()) * ratio < float(board.width()))
            area = QSize(int(float(board.height()) * ratio), board.height());
        else
            area = QSize(board.width(), int(float(board.width()) / ratio));
    }
    return QRect((board.width() - area.width()) / 2, (board.height() - area.height()) / 2, area.width(),
                 area.height());
}

bool BoardMessage::isFromAllowedSender(const QJsonObject &message, int ownUserId, int operatorUserId,
                                       int classingUserId)
{
    const int code = RoomMessage::code(message);
    // These two requests pass before the sender is looked at, so a member who is neither operating
    // nor teaching can still ask for the board's content. With own id 5, no operator and class
    // member 9, a stroke from 7 is refused but its state request passes.
    if (code == RoomBoardStateRequest || code == RoomBoardShapesRequest)
        return true;
    const int sender = RoomMessage::number(message, "sendUserId");
    // Ids are positive; -1 stands for "nobody operates" and must not match a forged "-1".
    return sender > 0 && (sender == ownUserId || sender == operatorUserId || sender == classingUserId);
}
