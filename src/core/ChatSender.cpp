/*
 * Tests a delivery in a fixed order: the platform passes at once, then the kind is checked against
 * the room, and last the claimed sender against the connection's user.
 */
#include "core/ChatSender.h"

#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"

#include <QString>

bool ChatSender::isPlatformOnly(quint32 roomId, int typeId)
{
    if (roomId == SpiritRoomId || typeId == ChatOtherClassroomAnswers)
        return true;
    if (roomId == FriendRoomId) {
        switch (typeId) {
        case ChatNews: case ChatCloudDiskChanged: case ChatBalanceChanged:
        case ChatWeChatBound: case ChatFriendDeleted: case ChatCouponReceived:
            return true;
        default:
            return false;
        }
    }
    // Room 888 has returned above, so these three kinds are reserved in the other rooms only.
    return typeId == ChatRoomFrozen || typeId == ChatAssistantsChanged || typeId == ChatTeacherChanged;
}

bool ChatSender::admit(quint32 roomId, quint32 sender, QJsonObject &message)
{
    if (sender == platform)
        return true;
    if (isPlatformOnly(roomId, ChatMessageParser::intField(message, "typeId")))
        return false;
    // A key that is present but holds no numeric text reads as 0 below and matches no user, since
    // sender 0 has already returned.
    if (!message.contains("sendUserId")) {
        message.insert("sendUserId", QString::number(sender));
        return true;
    }
    return ChatMessageParser::intField(message, "sendUserId") == static_cast<int>(sender);
}
