#pragma once

#include <QJsonObject>
#include <QtGlobal>

// Who may speak in a chat room. The message server names, with every delivery, the user
// whose connection sent it; it let that connection join only with the user's login
// ticket. A message's own `sendUserId` is just text, so it counts only where it is that
// user. Pure functions; any thread.
class ChatSender
{
public:
    // The sender the server names for its own messages: those of the platform.
    static constexpr quint32 platform = 0;

    // Whether a delivery in `roomId` sent by `sender` is taken. The platform's messages
    // are taken as they are. A user's message is taken when its `sendUserId` names that
    // user, or names nobody (it then carries the user from here on), and only when it is
    // no kind that only the platform sends: anything in the spirit room, the system
    // events of the personal room, the answers of another classroom, and a course
    // room's frozen and staff-changed notices.
    static bool admit(quint32 roomId, quint32 sender, QJsonObject &message);

    static bool isPlatformOnly(quint32 roomId, int typeId);
};
