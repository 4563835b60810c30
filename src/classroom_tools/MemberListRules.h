#pragma once

#include "core/CourseJoinType.h"

#include <QVector>

// The member list's rules, apart from its widgets: the display order of the rows and
// which controls a row shows to whom. Pure.
class MemberListRules
{
public:
    // CourseJoinType codes as the rows hold them; 2 until the platform's record arrives.
    static constexpr int Student = CourseJoinType::Student;
    static constexpr int Unknown = 2;
    static constexpr int Teacher = CourseJoinType::Teacher;
    static constexpr int Assistant = CourseJoinType::Assistant;
    static constexpr int OtherStudent = 5;

    struct Member
    {
        int userId = 0;
        int identity = Unknown;
        bool isOnline = false;
        int terminalType = -1;  // TerminalType; 1 is a computer
    };

    // Who looks at the list and in which state the classroom is.
    struct Viewer
    {
        int ownIdentity = Unknown;
        int scene = 1;               // ClassScene: 1 coaching, 2 teaching, 3 high definition
        int classingUserId = -1;     // -1 while no class runs
    };

    struct Controls
    {
        bool promote = false;
        bool authorize = false;
        bool camera = false;
        bool microphone = false;
        bool reward = false;
        bool handUp = false;
        bool forbid = false;
        bool remove = false;
    };

    static bool isStaff(int identity) { return identity == Teacher || identity == Assistant; }

    // Positions into `members` in display order: online before offline, and within each
    // teachers, assistants, students, unknown, the other students; the given order stays
    // inside a group. Roles outside 1 to 5 come last.
    static QVector<int> displayOrder(const QVector<Member> &members);
    static Controls controls(const Viewer &viewer, const Member &member);
    // Close all, mute all and forbid all.
    static bool showsBulkActions(const Viewer &viewer);
};
