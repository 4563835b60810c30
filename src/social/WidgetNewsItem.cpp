/*
 * Shows one notice as a row and carries out what its context menu offers. setNotice fills the row
 * from a NoticeRecord, the menu is built from that record, and each entry leads to a slot that
 * either sends a platform request or emits a signal for the owner. Replies update the record and
 * the status label together. A user card or a classroom entry can outlast the row's place in the
 * list, so the owner gives the row up through deleteWhenIdle, and the row goes once neither is
 * running. Code after a modal run checks that the row still exists before it touches a member.
 */
#include "social/WidgetNewsItem.h"
#include "ui_WidgetNewsItem.h"

#include "classroom/ClassroomEntrance.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "social/DialogFriend.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QMenu>

WidgetNewsItem::WidgetNewsItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetNewsItem>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
}

WidgetNewsItem::~WidgetNewsItem()
{
    // The entrance dies with the row's children, after this part of the row is gone.
    if (m_entrance)
        disconnect(m_entrance, nullptr, this, nullptr);
}

// Compares the notice's date with that of the row before it, so that only the first row of a date
// shows it. The signal at the end is emitted during this call, so receivers have to be connected
// beforehand.
void WidgetNewsItem::setNotice(const QString &lastDate, const QJsonObject &notice)
{
    m_notice = NoticeRecord::fromJson(notice);
    if (m_notice.dateText == lastDate)
        ui->LabelTime->hide();
    else
        ui->LabelTime->setText(m_notice.dateText);
    ui->LabelContent->setText(m_notice.text);
    ui->LabelStatus->setText(NoticeMenu::statusText(m_notice.shownStatus()));
    if (m_notice.addsAnswerCourse)
        emit signal_course_answer_list_added(m_notice.courseId);
}

bool WidgetNewsItem::isDateHidden() const
{
    // isHidden reports the label's own hide state. isVisible would also be false while the centre
    // is closed, although the date is set to show.
    return ui->LabelTime->isHidden();
}

void WidgetNewsItem::showDate()
{
    // The text is set here because setNotice leaves it out when it hides the label.
    ui->LabelTime->setText(m_notice.dateText);
    // Has to agree with DialogNewsCenter::kDatedRowHeight, the height the centre gives a dated
    // row.
    setFixedHeight(86);
    ui->LabelTime->show();
}

bool WidgetNewsItem::isBusy() const
{
    // In both states a nested event loop or a child object still depends on the row, so deleting
    // it now would pull it away from running code.
    return m_isCardOpen || m_entrance;
}

// The owner's way to give the row up. An idle row is scheduled for deletion at once; a busy one
// keeps the mark until showUserCard or endClassEntry calls releaseIfIdle.
void WidgetNewsItem::deleteWhenIdle()
{
    m_isReleased = true;
    releaseIfIdle();
}

void WidgetNewsItem::releaseIfIdle()
{
    // deleteLater waits for the event loop, which matters because this is also reached from the
    // row's own slots.
    if (m_isReleased && !isBusy())
        deleteLater();
}

WidgetNewsItem::Slot WidgetNewsItem::slotOf(NoticeMenu::Entry entry)
{
    using NoticeMenu::Entry;
    switch (entry) {
    case Entry::FriendAnswer:
        return &WidgetNewsItem::slot_FriendAnswerEnter;
    case Entry::UserInfo:
        return &WidgetNewsItem::slot_UserInfoLook;
    case Entry::CourseAnswer:
        return &WidgetNewsItem::slot_CourseAnswerEnter;
    case Entry::RechargeCentre:
        return &WidgetNewsItem::slot_enter_recharge_centre;
    case Entry::FriendAgree:
        return &WidgetNewsItem::slot_FriendApplyAgree;
    case Entry::FriendRefuse:
        return &WidgetNewsItem::slot_FriendApplyRefuse;
    case Entry::CourseAgree:
        return &WidgetNewsItem::slot_CourseApplyAgree;
    case Entry::CourseRefuse:
        return &WidgetNewsItem::slot_CourseApplyRefuse;
    case Entry::EnterClassroom:
        return &WidgetNewsItem::slot_enter_classroom;
    case Entry::Delete:
        break;
    }
    // Reached by Delete and by any entry without a case above, so a new entry needs its own case
    // or choosing it would delete the notice.
    return &WidgetNewsItem::slot_NewDelete;
}

void WidgetNewsItem::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    // The menu is rebuilt at each opening from the current record, so an application answered a
    // moment ago no longer offers agree and refuse.
    for (NoticeMenu::Entry entry : NoticeMenu::entriesOf(m_notice, g_nUserId))
        connect(menu.addAction(NoticeMenu::textOf(entry)), &QAction::triggered, this, slotOf(entry));
    menu.setStyleSheet(NoticeMenu::styleSheet());
    menu.exec(event->globalPos());
}

// Answering applications.

void WidgetNewsItem::answerFriendApplication(const QString &status, void (WidgetNewsItem::*reply)(QJsonObject, void *))
{
    // The status goes out as text and uses the codes of NoticeRecord::Status: "2" for Agreed, "3"
    // for Refused.
    PlatformRequest("aas", "user", "saveOrUpdateApply",
                    {{"applyStatus", status}, {"flag", "2"}, {"safId", QString::number(m_notice.friendApplyId)}})
        .send(this, reply);
}

void WidgetNewsItem::answerCourseApplication(const QString &status, void (WidgetNewsItem::*reply)(QJsonObject, void *))
{
    PlatformRequest("rms", "courseApply", "saveOrUpdate",
                    {{"cajId", QString::number(m_notice.courseApplyId)}, {"cajStatus", status}, {"flag", "2"}})
        .send(this, reply);
}

// Returns true when the reply was a failure; callers then leave the record and the label as they
// were, so the application can be answered again.
bool WidgetNewsItem::answerFailed(const QJsonObject &reply, const QString &networkText)
{
    return ReplyNotice::showSharedFailure(reply, networkText);
}

// `status` refers to a field of m_notice, so the menu and the label change together. Going from 1
// to 2 on a friend application shows "已同意" and makes the next menu offer the chat in place of the
// answer.
void WidgetNewsItem::setStatus(int &status, int code)
{
    status = code;
    ui->LabelStatus->setText(NoticeMenu::statusText(code));
}

void WidgetNewsItem::slot_FriendApplyAgree()
{
    answerFriendApplication("2", &WidgetNewsItem::slot_FriendApplyAgree_reply);
}

void WidgetNewsItem::slot_FriendApplyRefuse()
{
    answerFriendApplication("3", &WidgetNewsItem::slot_FriendApplyRefuse_reply);
}

void WidgetNewsItem::slot_FriendApplyAgree_reply(QJsonObject obj, void *)
{
    if (answerFailed(obj, QStringLiteral("网络异常，同意好友申请失败！")))
        return;
    setStatus(m_notice.friendApplyStatus, NoticeRecord::Agreed);
    // The new friend's id comes from the reply, not from the record; it is 0 if the reply lacks
    // it.
    emit signal_FriendAdd(obj.value("body").toObject().value("applyUiId").toInt());
}

void WidgetNewsItem::slot_FriendApplyRefuse_reply(QJsonObject obj, void *)
{
    if (!answerFailed(obj, QStringLiteral("网络异常，拒绝好友申请失败！")))
        setStatus(m_notice.friendApplyStatus, NoticeRecord::Refused);
}

void WidgetNewsItem::slot_CourseApplyAgree()
{
    answerCourseApplication("2", &WidgetNewsItem::slot_CourseApplyAgree_reply);
}

void WidgetNewsItem::slot_CourseApplyRefuse()
{
    answerCourseApplication("3", &WidgetNewsItem::slot_CourseApplyRefuse_reply);
}

void WidgetNewsItem::slot_CourseApplyAgree_reply(QJsonObject obj, void *)
{
    if (!answerFailed(obj, QStringLiteral("网络异常，同意加入课程申请失败！")))
        setStatus(m_notice.courseApplyStatus, NoticeRecord::Agreed);
}

void WidgetNewsItem::slot_CourseApplyRefuse_reply(QJsonObject obj, void *)
{
    if (!answerFailed(obj, QStringLiteral("网络异常，拒绝加入课程申请失败！")))
        setStatus(m_notice.courseApplyStatus, NoticeRecord::Refused);
}

// Deleting.

void WidgetNewsItem::slot_NewDelete()
{
    PlatformRequest("cds", "notice", "delete", {{"sunId", QString::number(m_notice.noticeId)}})
        .send(this, &WidgetNewsItem::slot_reply_delete_msg);
}

void WidgetNewsItem::slot_reply_delete_msg(QJsonObject obj, void *)
{
    // The row does not remove itself: it reports the notice id and leaves taking the row out to
    // the receiver.
    if (!ReplyNotice::showSharedFailure(obj, NoticeMenu::deleteFailureText()))
        emit signal_delete_msg(m_notice.noticeId);
}

// The other party, chats and the recharge centre.

void WidgetNewsItem::slot_UserInfoLook()
{
    showUserCard();
}

void WidgetNewsItem::showUserCard()
{
    // The card runs its own event loop, in which this slot could be called again; the flag keeps
    // it to one card per row.
    if (m_isCardOpen)
        return;
    // Kept in a local variable, so the id used after the card closes is the one the card was
    // opened with.
    const int cardUser = m_notice.otherParty(g_nUserId);
    DialogFriend card;
    card.setUserInfo
(cardUser, m_notice.courseId);
    m_isCardOpen = true;
    const ModalRun run(this);
    const int result = run.exec(card);
    // A login elsewhere closes the home window, and its message centre with this row.
    if (run.isOwnerGone())
        return;
    m_isCardOpen = false;
    if (result == QDialog::Accepted && card.result() == QStringLiteral("answer"))
        emit signal_redirect_friend_chat(cardUser);
    // If the row was given up while the card was open, this is where it is finally scheduled for
    // deletion. It comes after the signal, so the row is intact while receivers run.
    releaseIfIdle();
}

void WidgetNewsItem::slot_FriendAnswerEnter()
{
    // A friend-made notice names the friend in its application id; an application's
    // notice chats with the other party, never with the user themself.
    const bool namesFriend = m_notice.type == NoticeRecord::FriendMade;
    emit signal_enter_friend_chat(namesFriend ? m_notice.friendApplyId : m_notice.otherParty(g_nUserId));
}

void WidgetNewsItem::slot_CourseAnswerEnter()
{
    emit signal_enter_course_answer_chat(m_notice.courseId);
}

void WidgetNewsItem::slot_enter_recharge_centre()
{
    emit signal_enter_recharge_centre();
}

// Entering the classroom.

void WidgetNewsItem::slot_enter_classroom()
{
    // The flag spans the whole entry, from this request until a failure, an empty lesson list or
    // the end of the entrance, so repeated clicks start only one.
    if (m_isEnteringClass)
        return;
    m_isEnteringClass = true;
    PlatformRequest("rms", "coursePeroid", "queryCpiListByCiId", {{"ciId", QString::number(m_notice.courseId)}})
        .send(this, &WidgetNewsItem::slot_queryCpiListByCiId_reply_finished);
}

void WidgetNewsItem::slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *)
{
    // Tells after a message whether the row outlived it; the flag is a member and may be reset
    // only then.
    const ModalRun run(this);
    if (ReplyNotice::showFailure(obj, PlatformRequest::networkFailure())) {
        if (!run.isOwnerGone())
            m_isEnteringClass = false;
        return;
    }
    m_lessons.clear();
    // A reply whose lessons name no course enters the row's own.
    int ciId = m_notice.courseId;
    for (const QJsonValue &value : obj.value("body").toArray()) {
        const QJsonObject lesson = value.toObject();
        // Read before the freeze test, so a frozen lesson can name the course too, and the last
        // lesson naming one wins: with own course 5 and lessons naming 8, course 8 is entered.
        if (lesson.contains("ciId"))
            ciId = lesson.value("ciId").toInt();
        const CoursePeriodInfo info = CoursePeriodInfo::fromJson(lesson);
        if (info.isFreeze != 1)
            m_lessons.append(info);
    }
    // Also true when there are lessons but all of them are frozen.
    if (m_lessons.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("该课程无课节信息，无法进入教室！"));
        if (!run.isOwnerGone())
            m_isEnteringClass = false;
        return;
    }
    enterClass(ciId);
}

// m_lessons must not be empty, since its first element is used; the caller has checked that.
void WidgetNewsItem::enterClass(int ciId)
{
    m_entrance = ClassroomEntrance::forCaller(this);
    // The entrance runs the classroom inside its reply slot and goes once the classroom
    // has closed; only then is the row free again.
    connect(m_entrance, &QObject::destroyed, this, &WidgetNewsItem::endClassEntry);
    m_entrance->joinClass(ciId, m_lessons.first(), false);
}

// Runs when the entrance is destroyed. It allows a new entry and deletes the row if it was given
// up while the classroom was open.
void WidgetNewsItem::endClassEntry()
{
    m_isEnteringClass = false;
    releaseIfIdle();
}

void WidgetNewsItem::applyStyle()
{
    ui->LabelTime->setStyleSheet(
        "font: 10pt \"微软雅黑\"; color:#666666; margin-left:5px; padding-top:6px;");
    // The id selector keeps the border on this widget alone; a bare QWidget rule would give one to
    // the widgets inside it as well.
    ui->WidgetAnalysis->setStyleSheet(
        "QWidget#WidgetAnalysis{border:1px solid #eaeaea; border-radius:5px;}");
    ui->LabelContent->setStyleSheet("color:#454545;");
    ui->LabelStatus->setStyleSheet("color:#454545;");
}
