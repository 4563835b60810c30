#include "classroom/ClassroomCard.h"
#include "core/RoomCommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>

// The bytes are a card's content as a chat message carries it (any text), and, read as a
// JSON object, a room command or spirit message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QString problem;
    const ClassroomCard card = ClassroomCard::read(QString::fromUtf8(bytes), &problem);
    card.isOrdinaryStart();
    const QJsonObject message = QJsonDocument::fromJson(bytes).object();
    const int course = RoomCommand::courseOf(message);
    RoomCommand::isPassedOn(message, course, 2001);
    return 0;
}
