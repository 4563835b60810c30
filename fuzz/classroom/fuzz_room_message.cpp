/*
 * Takes a message that the reader accepted through its code, number fields, start time and sender,
 * then writes it out again. The results go unchecked, so just a crash, hang or sanitizer report
 * can fail an input.
 */
#include "RoomMessageInput.h"
#include "core/RoomMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QJsonObject message;
    if (!readRoomMessageInput(data, size, message))
        return 0;
    const int code = RoomMessage::code(message);
    RoomMessage::isBoardCode(code);
    for (const char *key : {"sendUserId", "acceptUserId", "mediaType", "scene", "temporary"})
        RoomMessage::number(message, key);
    QDateTime::fromString(message.value("ClassStart").toString(), RoomMessage::timeFormat());
    RoomMessage::takeSender(message, 1002);
    RoomMessage::write(message);
    return 0;
}
