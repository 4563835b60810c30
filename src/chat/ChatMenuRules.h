#pragma once

#include "core/DataCenter.h"

#include <QList>

// Which entries the context menus of the chat views offer. Pure rules over what the
// caller read from the row, the data centre and the clock.
namespace ChatMenuRules {

enum class MessageEntry { Remove, Recall, ShowImage, SaveImage, Share };

struct MessageFacts
{
    bool courseChat = false;          // a course or classroom room; private and friend chats have no roles
    CourseRole ownRole = CourseRole::None;
    bool isOwnMessage = false;
    qint64 secondsSinceSent = 0;      // from the message time to now
    int contentType = -1;
    bool shareAllowed = false;        // the classroom dialog's share entry may show
};

// In this order: remove (teachers and assistants of a course), recall (own messages 1 to
// 119 seconds old), view and save (pictures), share (pictures, when allowed).
QList<MessageEntry> messageEntries(const MessageFacts &facts);

enum class MemberEntry { ShowProfile, ManageMembers, RemoveMember, LeaveCourse };

// The member panel's menu for the selected member (-1 when none is selected).
QList<MemberEntry> memberEntries(int selectedId, int ownId, CourseRole theirRole, CourseRole ownRole);

} // namespace ChatMenuRules
