#pragma once

#include <QList>
#include <QString>

struct NoticeRecord;

// What a notice row offers in its context menu, and its status text: pure rules of the
// notice, its state and the current user.
namespace NoticeMenu {

enum class Entry {
    FriendAnswer,     // "进入好友答疑"
    UserInfo,         // "用户信息"
    CourseAnswer,     // "进入课程答疑"
    RechargeCentre,   // "进入充值中心"
    FriendAgree,      // "同意" a friend application
    FriendRefuse,     // "拒绝"
    CourseAgree,      // "同意" an application to join a course
    CourseRefuse,     // "拒绝"
    EnterClassroom,   // "进入教室"
    Delete            // "删除", always last
};

// The entries of the notice's menu for `userId`, in menu order.
QList<Entry> entriesOf(const NoticeRecord &notice, int userId);
QString textOf(Entry entry);
// "等待同意", "已同意", "已拒绝"; empty for any other code.
QString statusText(int status);
// The look of the notice rows' menus.
QString styleSheet();
// What a notice row says when its deletion got no answer.
QString deleteFailureText();

} // namespace NoticeMenu
