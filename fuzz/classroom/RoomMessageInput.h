#pragma once

#include "core/RoomMessage.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads fuzz bytes as the classroom copies a message out of the link: the message followed
// by one NUL, with the message's length beside it. False when the reader drops them.
inline bool readRoomMessageInput(const std::uint8_t *data, std::size_t size, QJsonObject &message)
{
    std::vector<char> copy(data, data + size);
    copy.push_back('\0');
    QString problem;
    return RoomMessage::read(copy.data(), static_cast<unsigned>(size), message, problem);
}
