// FormChat: the message menu, the member panel with its search and menu, and the
// temporary classroom.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/ChatMenuRules.h"
#include "chat/ChatMessageView.h"
#include "chat/WidgetCourseChatMemberItem.h"
#include "core/ClassroomDoor.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "social/DialogFriend.h"
#include "social/DialogMoveInOut.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kMemberMenuStyle = QStringLiteral(
    "QMenu{background:white;border-radius:4px;border:none;}"
    "QMenu::item{height:32px;background:#EAEAEA;padding:0px 30px;font-size:14px;font-family:\"黑体\";color:#666666;}"
    "QMenu::item:selected{color:white;background:#00CCFF;}");

} // namespace

// The point is not used, because the four actions work on the selected message and not on a
// position.
void FormChat::slot_show_msg_control_menu(QPoint)
{
    m_actions->runMessageMenu(*m_view, false,
                              {m_actDeleteMessage, m_actRecallMessage, m_actShowImage, m_actSaveImage, nullptr});
}

void FormChat::slot_msg_control_recall()
{
    m_actions->recallSelected(*m_view);
}

void FormChat::slot_msg_control_remove()
{
    m_actions->removeSelected(*m_view);
}

void FormChat::slot_show_big_image()
{
    m_actions->showSelectedImage(*m_view);
}

void FormChat::slot_save_image()
{
    m_actions->saveSelectedImage(*m_view, QStringLiteral("图片 "));
}

void FormChat::clearMemberRows()
{
    // Clearing the list also destroys the row widgets set on its items, so no pointer to a row may
    // be kept across this call.
    m_listViewMemberList->clear();
    m_labelNumber->setText(QStringLiteral("(0)"));
}

// Redraws the panel from the given list, which is either all members or the search results. A
// member whose user data is not cached gets no row, while the number is the size of the list: five
// members with one uncached show four rows under "(5)".
void FormChat::showMembers(const QList<CourseMember> &members)
{
    clearMemberRows();
    DataCenter *data = DataCenter::instance();
    for (const CourseMember &member : members) {
        const UserInfo *info = data->userInfo(member.uiId);
        if (!info)
            continue;
        auto *row = new WidgetCourseChatMemberItem(this);
        row->setUser(member.uiId, info->headImg, info->nickName, info->phone);
        auto *item = new QListWidgetItem(m_listViewMemberList);
        // An item does not take its height from the widget placed on it. Without this hint the row
        // would be squeezed to the height of an empty text line.
        item->setSizeHint(row->size());
        m_listViewMemberList->setItemWidget(item, row);
    }
    m_labelNumber->setText(QStringLiteral("(%1)").arg(members.size()));
}

// The id lives in the row widget, not in the list item. The result is -1 when nothing is selected
// or the item has no such widget, and callers must check for that before using it.
int FormChat::selectedMemberId() const
{
    const QList<QListWidgetItem *> selected = m_listViewMemberList->selectedItems();
    if (selected.isEmpty())
        return -1;
    const auto *row = qobject_cast<WidgetCourseChatMemberItem *>(m_listViewMemberList->itemWidget(selected.first()));
    return row ? row->userId() : -1;
}

void FormChat::on_lineEditCondition_returnPressed()
{
    // Going through the button gives Enter the same path as a click, and no effect while the
    // button is disabled.
    m_pushButtonSearch->click();
}

void FormChat::on_pushButtonSearch_clicked()
{
    const QString condition = m_lineEditCondition->text().trimmed();
    if (condition.isEmpty()) {
        const ModalRun run(this);
        ReplyNotice::show(QStringLiteral("请输入搜索条件！"));
        if (run.isOwnerGone())
            return;
    }
    QList<CourseMember> found;
    DataCenter *data = DataCenter::instance();
    // Searches the full member list and not the rows on display, so a second search is not limited
    // to the results of the first.
    for (const CourseMember &member : m_listMembers) {
        const UserInfo *info = data->userInfo(member.uiId);
        // Matches any part of the nickname, with case: "li" finds "Oli" but not "Li". Members
        // without cached user data cannot match.
        if (info && info->nickName.contains(condition, Qt::CaseSensitive))
            found << member;
    }
    showMembers(found);
    m_labelTitle->setText(QStringLiteral("搜索结果"));
    m_pushButtonClose->show();
}

// Ends the search by undoing each thing it changed: the condition, the rows, the title and this
// button.
void FormChat::on_pushButtonClose_clicked()
{
    m_lineEditCondition->clear();
    showMembers(m_listMembers);
    m_labelTitle->setText(QStringLiteral("成员"));
    m_pushButtonClose->hide();
}

// Offers entries by comparing the selected member with the logged-in user and the roles both hold
// in this course. The menu opens at the cursor, so the point passed in is not needed.
void FormChat::slot_show_member_control_menu(QPoint)
{
    const int id = selectedMemberId();
    DataCenter *data = DataCenter::instance();
    QMenu menu;
    const auto entries = ChatMenuRules::memberEntries(id, g_nUserId, data->memberRole(m_nTargetId, id),
                                                      data->memberRole(m_nTargetId, g_nUserId));
    for (ChatMenuRules::MemberEntry entry : entries) {
        switch (entry) {
        case ChatMenuRules::MemberEntry::ShowProfile: menu.addAction(m_actShowProfile); break;
        case ChatMenuRules::MemberEntry::ManageMembers: menu.addAction(m_actManageMembers); break;
        case ChatMenuRules::MemberEntry::RemoveMember: menu.addAction(m_actRemoveMember); break;
        case ChatMenuRules::MemberEntry::LeaveCourse: menu.addAction(m_actLeaveCourse); break;
        }
    }
    // Without this check an empty menu would be run for a member who has no entries.
    if (menu.actions().isEmpty())
        return;
    menu.setStyleSheet(kMemberMenuStyle);
    menu.exec(QCursor::pos());
}

void FormChat::slot_show_profile()
{
    // Read before the dialog runs, since the selection can change while it is open; the redirect
    // below must go to the person whose card was shown.
    const int id = selectedMemberId();
    if (id <= 0)
        return;
    DialogFriend card;
    emit Signal_ShowMask(true);
    card.setUserInfo(id, m_nTargetId);
    const ModalRun run(this);
    const bool isAccepted = run.exec(card) == QDialog::Accepted;
    if (run.isOwnerGone())
        return;
    // Accepting alone is not enough: the chat opens only when the card also reports "answer". Any
    // other way of closing it just lifts the mask.
    if (isAccepted && card.result() == QStringLiteral("answer"))
        emit signal_redirect_friend_chat(id);
    emit Signal_ShowMask(false);
}

void FormChat::slot_add_2_course()
{
    if (m_nTargetId <= 0)
        return;
    DialogMoveInOut moving;
    emit Signal_ShowMask(true);
    moving.setCourse(m_nTargetId);
    const ModalRun run(this);
    run.exec(moving);
    // The mask is lifted by the page's own signal, which can be emitted only while the page
    // exists.
    if (!run.isOwnerGone())
        emit Signal_ShowMask(false);
}

void FormChat::slot_remove_friend()
{
    removeSelectedMember();
}

void FormChat::slot_remove_from_course()
{
    // Leaving the course and removing someone else are the same request for the selected row.
    // Which of the two is offered is settled earlier, by the member menu.
    removeSelectedMember();
}

// Type "2" and flag "1": taking the member out of the course.
void FormChat::removeSelectedMember()
{
    const int id = selectedMemberId();
    // Covers the -1 that selectedMemberId() gives without a selection, so no removal is requested
    // for it.
    if (id < 1)
        return;
    DataCenter::instance()->batchRemoveUser(m_nTargetId, QString::number(id), g_nUserId, QStringLiteral("2"),
                                            QStringLiteral("1"));
}

void FormChat::on_PButtonTempClass_clicked()
{
    // Stays disabled until entering has finished or the request has failed, so a second click
    // cannot ask for another classroom meanwhile. Each path that ends early has to enable it
    // again.
    m_PButtonTempClass->setEnabled(false);
    // The flag is the ChatType value, and the id's key depends on it: a friend chat with user 57
    // sends flag "1" and friendUiId "57", a course chat with course 57 sends flag "2" and ciId
    // "57".
    QJsonObject params{{"flag", QString::number(m_nChatType)}, {"uiId", QString::number(g_nUserId)}};
    if (m_nChatType == FriendChat) {
        params.insert(QStringLiteral("friendUiId"), QString::number(m_nTargetId));
    } else if (m_nChatType == CourseChat) {
        params.insert(QStringLiteral("ciId"), QString::number(m_nTargetId));
    } else {
        m_PButtonTempClass->setEnabled(true);
        return;
    }
    PlatformRequest(QStringLiteral("rms"), QStringLiteral("course"), QStringLiteral("openTempClass"), params)
        .send(this, &FormChat::slot_openTempClass_reply);
}

void FormChat::slot_openTempClass_reply(QJsonObject reply, void *)
{
    const ModalRun run(this);
    if (ReplyNotice::showSharedFailure(reply, QStringLiteral("网络异常，进入教室失败！"))) {
        // The failure notice may outlast the page, so the button is touched only after this check.
        if (!run.isOwnerGone())
            m_PButtonTempClass->setEnabled(true);
        return;
    }
    const QJsonValue ciId = reply.value(QStringLiteral("body")).toObject().value(QStringLiteral("ciId"));
    auto *entrance = ClassroomDoor::forCaller(this);
    connect(entrance, &ClassroomDoor::signal_clssrm_enter_finished, this, &FormChat::slot_clssrm_enter_finished);
    entrance->setCourseId(m_nChatType);
    // The id is accepted as a JSON string or number, so "42" and 42 both give 42; a missing or
    // non-numeric value gives 0.
    entrance->enterByCourse(ciId.isString() ? ciId.toString().toInt() : ciId.toInt(), -1, true, m_nTargetId);
}

void FormChat::slot_clssrm_enter_finished()
{
    m_PButtonTempClass->setEnabled(true);
}
