/*
 * Decides whether the own user may carry out an operation on a member of the class. check() hands
 * removal, chat bans and rewards to one helper each and settles the change of roles itself. The
 * helpers share the tests for friend rooms and for an assistant's reach, so a change there affects
 * several operations.
 */
#include "classroom/MemberOperationRules.h"

#include "classroom_tools/MemberListRules.h"

namespace {

using Operation = MemberOperationRules::Operation;
using Verdict = MemberOperationRules::Verdict;

// A one-to-one class of a friend chat has no course to manage.
bool isFriendRoom(const MemberOperationRules::Classroom &classroom)
{
    return classroom.isTemporary && !classroom.isCourseClass;
}

// An assistant manages students only.
bool isBeyondReach(const MemberOperationRules::Classroom &classroom, const MemberOperationRules::Member &member)
{
    return classroom.ownIdentity == MemberListRules::Assistant && MemberListRules::isStaff(member.identity);
}

bool mayRemove(const MemberOperationRules::Classroom &classroom, const MemberOperationRules::Member &member)
{
    return !isFriendRoom(classroom) && !member.isSelf && MemberListRules::isStaff(classroom.ownIdentity)
           && !isBeyondReach(classroom, member);
}

// A teacher may lift his own chat ban, never set it; nobody else touches his own.
bool mayForbid(Operation operation, const MemberOperationRules::Classroom &classroom,
               const MemberOperationRules::Member &member)
{
    if (isFriendRoom(classroom) || !MemberListRules::isStaff(classroom.ownIdentity)
        || isBeyondReach(classroom, member))
        return false;
    // For another member both operations pass here. On the own row only a teacher's Allow does.
    return !member.isSelf || (classroom.ownIdentity == MemberListRules::Teacher && operation == Operation::Allow);
}

bool mayReward(const MemberOperationRules::Classroom &classroom, const MemberOperationRules::Member &member)
{
    // A teacher may reward an assistant, since only the teacher identity is excluded, but an
    // assistant may not. Unlike removal and bans, this needs a running class and does not ask
    // about friend rooms.
    return classroom.isClassRunning && !member.isSelf && member.identity != MemberListRules::Teacher
           && MemberListRules::isStaff(classroom.ownIdentity) && !isBeyondReach(classroom, member);
}

Verdict verdict(bool isAllowed)
{
    return isAllowed ? Verdict::Allowed : Verdict::Refused;
}

} // namespace

MemberOperationRules::Verdict MemberOperationRules::check(Operation operation, const Classroom &classroom,
                                                          const Member &member)
{
    switch (operation) {
    case Operation::Remove:
        return verdict(mayRemove(classroom, member));
    case Operation::Forbid:
    case Operation::Allow:
        return verdict(mayForbid(operation, classroom, member));
    case Operation::MakeAssistant:
    case Operation::MakeStudent:
        // A temporary class refuses role changes even when it belongs to a course, which is
        // stricter than isFriendRoom().
        if (classroom.ownIdentity != MemberListRules::Teacher || classroom.isTemporary)
            return Verdict::Refused;
        // The limit concerns promotion only, so an assistant can still be made a student when all
        // places are taken.
        if (operation == Operation::MakeAssistant && classroom.assistants >= kMaxAssistants)
            return Verdict::AssistantsFull;
        return Verdict::Allowed;
    case Operation::Reward:
        return verdict(mayReward(classroom, member));
    }
    // Reached only by a value outside the listed operations, which is refused.
    return Verdict::Refused;
}
