/*
 * Builds the entry lists for the message and member menus from plain values, without reading or
 * changing shared state. Both functions append in display order, so the order of the checks is the
 * order of the menu.
 */
#include "ChatMenuRules.h"

#include "core/ChatMessageType.h"

namespace ChatMenuRules {

namespace {

constexpr qint64 kRecallFirstSecond = 1;
constexpr qint64 kRecallLastSecond = 119;

bool teachesOrAssists(CourseRole role)
{
    return role == CourseRole::Teacher || role == CourseRole::Assistant;
}

} // namespace

QList<MessageEntry> messageEntries(const MessageFacts &facts)
{
    QList<MessageEntry> entries;
    if (facts.courseChat && teachesOrAssists(facts.ownRole))
        entries << MessageEntry::Remove;
    // Both ends count: an age of 0 or 120 seconds gives no recall, nor does a negative age, when
    // the message time is ahead of the clock.
    if (facts.isOwnMessage && facts.secondsSinceSent >= kRecallFirstSecond
        && facts.secondsSinceSent <= kRecallLastSecond)
        entries << MessageEntry::Recall;
    if (facts.contentType == ChatPicture) {
        entries << MessageEntry::ShowImage << MessageEntry::SaveImage;
        if (facts.shareAllowed)
            entries << MessageEntry::Share;
    }
    return entries;
}

QList<MemberEntry> memberEntries(int selectedId, int ownId, CourseRole theirRole, CourseRole ownRole)
{
    QList<MemberEntry> entries;
    if (selectedId == ownId) {
        // Here the selected member is the user, so theirRole describes the user too. A user
        // without a role may leave; a teacher or assistant gets member management instead.
        if (theirRole == CourseRole::None)
            entries << MemberEntry::LeaveCourse;
        else if (teachesOrAssists(ownRole))
            entries << MemberEntry::ManageMembers;
        return entries;
    }
    entries << MemberEntry::ShowProfile;
    if (teachesOrAssists(ownRole)) {
        entries << MemberEntry::ManageMembers;
        if (theirRole == CourseRole::None)
            entries << MemberEntry::RemoveMember;
    }
    return entries;
}

} // namespace ChatMenuRules
