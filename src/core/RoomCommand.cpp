/*
 * Reads, filters and builds the JSON chat messages of a classroom without keeping any state.
 */
#include "core/RoomCommand.h"

#include "core/ChatMessageType.h"
#include "core/RoomMessage.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

int RoomCommand::courseOf(const QJsonObject &message)
{
    const QJsonValue value = message.value("roomId");
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Checked before the cast, because converting a double outside the range of int is undefined.
    // 12.0 gives 12, while 12.5 and 3e9 both give 0.
    const bool isWhole = std::isfinite(number) && number == std::floor(number)
                         && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return isWhole ? int(number) : 0;
}

bool RoomCommand::isPassedOn(const QJsonObject &message, int courseId, int ownCourseId)
{
    // The first test matters when both ids are 0: a message that names no course must not match a
    // classroom without one.
    if (courseId <= 0 || courseId != ownCourseId)
        return false;
    // A list of refusals: a type not named here is passed on, so a new code that acts on members
    // has to be added.
    switch (RoomMessage::number(message, "typeId")) {
    case ChatMemberRemoved:
    case ChatMembersChanged:
    case ChatRoomFrozen:
    case ChatAssistantsChanged:
    case ChatTeacherChanged:
    case ChatAnswerCard203:
    case ChatAnswerCard205:
    case ChatAnswerCard206:
        return false;
    default:
        return true;
    }
}

QJsonObject RoomCommand::memberCommand(int code, const QString &receiver, const QString &content, int roomId,
                                       int sendUserId, const QString &sendUsername)
{
    // roomId goes out as text, which courseOf() reads as 0, so this message does not name a course
    // the way a platform command does.
    return {{"typeId", QString::number(code)},
            {"reviceUserId", receiver},
            {"content", content},
            {"roomId", QString::number(roomId)},
            {"sendUserId", QString::number(sendUserId)},
            {"sendUsername", sendUsername}};
}
