/*
 * Works out row order and row controls from plain values, without touching a widget. A class
 * counts as running while classingUserId is not -1; that gates the live controls and the bulk
 * actions alike.
 */
#include "classroom_tools/MemberListRules.h"

namespace {

constexpr int kRoleOrder[] = {MemberListRules::Teacher, MemberListRules::Assistant, MemberListRules::Student,
                              MemberListRules::Unknown, MemberListRules::OtherStudent};

bool isClassRunning(const MemberListRules::Viewer &viewer)
{
    return viewer.classingUserId != -1;
}

} // namespace

// Passes over online members role by role, then offline ones, so equal members keep their given
// order. An offline student, an offline teacher and an online student, in that order, give 2, 1,
// 0.
QVector<int> MemberListRules::displayOrder(const QVector<Member> &members)
{
    QVector<int> order;
    QVector<bool> isPlaced(members.size(), false);
    for (bool isOnline : {true, false}) {
        for (int role : kRoleOrder) {
            for (int i = 0; i < members.size(); ++i) {
                if (members.at(i).isOnline == isOnline && members.at(i).identity == role) {
                    order.append(i);
                    isPlaced[i] = true;
                }
            }
        }
    }
    // Roles missing from kRoleOrder matched no pass; appending them here keeps every position in
    // the result exactly once.
    for (int i = 0; i < members.size(); ++i) {
        if (!isPlaced.at(i))
            order.append(i);
    }
    return order;
}

MemberListRules::Controls MemberListRules::controls(const Viewer &viewer, const Member &member)
{
    const bool isLive = member.isOnline && isClassRunning(viewer);
    // Scenes other than 2 and 3 count as coaching. In scene 2, an online member on terminal type 3
    // gets no camera or microphone, but handUp still applies.
    const bool isCoaching = viewer.scene != 2 && viewer.scene != 3;
    // Outside coaching only a computer terminal carries the member's media.
    const bool hasMedia = isLive && (isCoaching || member.terminalType == 1);
    Controls controls;
    controls.promote = viewer.ownIdentity == Teacher && (member.identity == Student || member.identity == Assistant);
    controls.authorize = isCoaching && isLive;
    controls.camera = hasMedia;
    controls.microphone = hasMedia;
    controls.reward = member.identity != Teacher;
    controls.handUp = isLive && member.userId != viewer.classingUserId;
    controls.forbid = member.identity != Teacher;
    controls.remove = member.identity != Teacher && isStaff(viewer.ownIdentity);
    return controls;
}

bool MemberListRules::showsBulkActions(const Viewer &viewer)
{
    return isStaff(viewer.ownIdentity) && isClassRunning(viewer);
}
