/*
 * Turns the fuzz bytes into one room message and passes it through the board's readers: a shown
 * file, words, a laser point, a drag position, a board size, colours and the sender test. Input
 * that the message reader refuses ends the run early. Some results are checked against fixed
 * bounds, and the others are dropped, so those calls just have to return.
 */
#include "blackboard/BoardMessage.h"
#include "core/RoomMessage.h"
#include "RoomMessageInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A board must never take a name that leaves its folder, nor a position outside its area.
void check(bool condition)
{
    // Unlike assert, this still stops the process in a build with NDEBUG, so a broken rule ends
    // the run.
    if (!condition)
        std::abort();
}

void checkBareName(const QString &name)
{
    // An empty name passes, and so does "a..b", because dots are refused just when they are the
    // whole name.
    check(!name.contains('/') && !name.contains('\\') && name != ".." && name != ".");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QJsonObject message;
    if (!readRoomMessageInput(data, size, message))
        return 0;

    const BoardMessage::Shown shown = BoardMessage::readShown(message);
    checkBareName(shown.fileName);
    checkBareName(shown.pictureFileName());
    // This leaves 0, 90, 180 and 270. The sign needs its own test, since -90 % 90 is also 0.
    check(shown.rotateAngle % 90 == 0 && shown.rotateAngle >= 0 && shown.rotateAngle < 360);
    const BoardMessage::Words words = BoardMessage::readWords(message);
    checkBareName(words.fileName);
    BoardMessage::isPlaceableWordsSize(words.size);

    // The area starts away from the origin, so a point left relative to its corner, such as (0,
    // 0), fails the check below; x may run from 10 to 809.
    const QRect area(10, 20, 800, 600);
    const QPoint laser = BoardMessage::laserPosition(BoardMessage::readPoint(message), area);
    check(area.contains(laser));
    BoardMessage::isLaserOn(message);
    BoardMessage::readDragPosition(message, QSize(1183, 791));

    QSize sender;
    if (BoardMessage::readBoardSize(message, sender)) {
        const QRect fitted = BoardMessage::boardArea(QSize(1000, 700), sender);
        check(fitted.width() >= 0 && fitted.height() >= 0 && fitted.width() <= 16384 && fitted.height() <= 16384);
    }
    BoardMessage::readColour(message.value("content"));
    BoardMessage::readColour(message.value("penColor"));
    BoardMessage::isFromAllowedSender(message, 1002, 1001, 1001);
    return 0;
}
