#pragma once

// Who may carry out the member rows' four operations from the classroom window: removing
// a member, forbidding or allowing his chat, making him an assistant or a student again,
// and giving him a trophy. The platform checks again; these rules keep the window from
// asking for what the own role may not do. Pure.
class MemberOperationRules
{
public:
    enum class Operation { Remove, Forbid, Allow, MakeAssistant, MakeStudent, Reward };
    enum class Verdict { Allowed, Refused, AssistantsFull };

    // A room has at most this many assistants.
    static constexpr int kMaxAssistants = 2;

    // The classroom as the own user sees it.
    struct Classroom
    {
        int ownIdentity = 1;          // the own row's cjuType; a student without the own row
        bool isTemporary = false;
        bool isCourseClass = true;    // with isTemporary: started from a course chat
        bool isClassRunning = false;  // somebody's class runs
        int assistants = 0;           // rows with the assistant role now
    };

    // The member the operation is for. The role changes name only a course membership,
    // so they never look at it.
    struct Member
    {
        bool isSelf = false;
        int identity = 1;
    };

    static Verdict check(Operation operation, const Classroom &classroom, const Member &member);
};
