/*
 * Derives a notice row's menu from the notice record and the user's id. entriesOf picks a rule by
 * notice type, the rule looks at the application's status and at who is asking, and Delete is
 * appended to whatever comes back. Nothing is stored here, so a row that changes a status in its
 * record gets the matching menu the next time it asks. The remaining functions supply the fixed
 * texts and the style those rows show.
 */
#include "social/NoticeMenu.h"

#include "social/NoticeRecord.h"

namespace NoticeMenu {

namespace {

// The one text that makes a general notice lead to the recharge centre; a text that only
// contains it does not.
const QString kLowBalance = QStringLiteral("余额不足，请充值！");
// A lesson notice whose text says this leads into the classroom.
const QString kClassStarts = QStringLiteral("开课啦");

QList<Entry> generalEntries(const NoticeRecord &notice)
{
    // The -1 tests rely on NoticeRecord leaving an id at -1 when the notice has no such key. A
    // friend application wins over a course application, the same order in which the record was
    // filled.
    if (notice.friendApplyId != -1) {
        if (notice.friendApplyStatus == NoticeRecord::Agreed)
            return {Entry::FriendAnswer, Entry::UserInfo};
        return {Entry::UserInfo};
    }
    if (notice.courseApplyId != -1)
        return notice.courseApplyStatus == NoticeRecord::Agreed ? QList<Entry>{Entry::CourseAnswer} : QList<Entry>{};
    if (notice.text == kLowBalance)
        return {Entry::RechargeCentre};
    return {};
}

// Only the user the application went to can answer it, and only while it waits. If user 9 applied
// to user 7, user 7 gets agree, refuse and user info, while user 9 gets user info alone until the
// status is Agreed.
QList<Entry> friendApplicationEntries(const NoticeRecord &notice, int userId)
{
    if (notice.friendApplyStatus == NoticeRecord::Waiting && notice.targetUserId == userId)
        return {Entry::FriendAgree, Entry::FriendRefuse, Entry::UserInfo};
    if (notice.friendApplyStatus == NoticeRecord::Agreed)
        return {Entry::FriendAnswer, Entry::UserInfo};
    return {Entry::UserInfo};
}

QList<Entry> courseApplicationEntries(const NoticeRecord &notice, int userId)
{
    // The record does not name who decides on a course application, so everyone but the applicant
    // is offered the answer.
    if (notice.courseApplyStatus == NoticeRecord::Waiting && notice.applicantId != userId)
        return {Entry::CourseAgree, Entry::CourseRefuse};
    if (notice.courseApplyStatus == NoticeRecord::Agreed)
        return {Entry::CourseAnswer};
    return {};
}

QList<Entry> typeEntries(const NoticeRecord &notice, int userId)
{
    switch (notice.type) {
    case NoticeRecord::General:
        return generalEntries(notice);
    case NoticeRecord::FriendApplication:
        return friendApplicationEntries(notice, userId);
    case NoticeRecord::CourseApplication:
        return courseApplicationEntries(notice, userId);
    case NoticeRecord::CourseAnswer:
    case NoticeRecord::CourseJoined:
        return {Entry::CourseAnswer};
    case NoticeRecord::FriendMade:
        return {Entry::FriendAnswer};
    case NoticeRecord::Lesson:
        return notice.text.contains(kClassStarts) ? QList<Entry>{Entry::EnterClassroom} : QList<Entry>{};
    // Freeze notices and unknown types get no entries of their own, which leaves them with Delete
    // alone.
    default:
        return {};
    }
}

} // namespace

QList<Entry> entriesOf(const NoticeRecord &notice, int userId)
{
    return typeEntries(notice, userId) << Entry::Delete;
}

QString textOf(Entry entry)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points at an
    // entry added without a text.
    switch (entry) {
    case Entry::FriendAnswer:
        return QStringLiteral("进入好友答疑");
    case Entry::UserInfo:
        return QStringLiteral("用户信息");
    case Entry::CourseAnswer:
        return QStringLiteral("进入课程答疑");
    case Entry::RechargeCentre:
        return QStringLiteral("进入充值中心");
    case Entry::FriendAgree:
    case Entry::CourseAgree:
        return QStringLiteral("同意");
    case Entry::FriendRefuse:
    case Entry::CourseRefuse:
        return QStringLiteral("拒绝");
    case Entry::EnterClassroom:
        return QStringLiteral("进入教室");
    case Entry::Delete:
        return QStringLiteral("删除");
    }
    return QString();
}

QString statusText(int status)
{
    switch (status) {
    case NoticeRecord::Waiting:
        return QStringLiteral("等待同意");
    case NoticeRecord::Agreed:
        return QStringLiteral("已同意");
    case NoticeRecord::Refused:
        return QStringLiteral("已拒绝");
    default:
        return QString();
    }
}

QString styleSheet()
{
    return QStringLiteral(
        "QMenu{background-color: rgb(255,255,255); border-radius:4px;}"
        "QMenu::item {background-color: #EAEAEA;height:32px;padding-left:30px;padding-right:30px;"
        "font: 14px \"黑体\"; color:#454545;}"
        "QMenu::item:selected {background-color: #2D9DFF;color:#ffffff;}");
}

QString deleteFailureText()
{
    return QStringLiteral("网络异常，删除消息失败！");
}

} // namespace NoticeMenu
