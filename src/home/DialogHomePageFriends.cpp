// The friend list of the answer area: rows, records, messages, adding and removing friends, the friend menu.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "core/ChatClient.h"
#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"
#include "core/ChatRecordRow.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "home/AnswerRowList.h"
#include "home/HomeRecords.h"
#include "home/WidgetMenu.h"
#include "social/DialogInviteFriends.h"
#include "social/WidgetFriend.h"

#include <QJsonArray>
#include <QPointer>

#include <memory>

// Works for a list of any kind: the caller passes the slot that opens a row, and that slot records
// the new current id itself. The id is reset here just for an empty list, where firstId() gives
// -1; the reference then also becomes -1 and both panes fall back to their placeholders.
void DialogHomePage::selectFirstRow(const AnswerRowList &list, int &currentId, void (DialogHomePage::*select)(int))
{
    const int first = list.firstId();
    if (first != -1) {
        (this->*select)(first);
        return;
    }
    currentId = -1;
    showPlaceHolders();
}

// Returns the row so that the caller can go on to update its last message, or null when the list
// has no row for the id. The counter grows just when that chat is not the open one, as an open
// chat is being read.
WidgetUnreadRow *DialogHomePage::countUnread(const AnswerRowList &list, int chatType, int id)
{
    WidgetUnreadRow *row = list.row(id);
    if (row && !ui->SWAPageChatting->isCurrentChat(chatType, id))
        row->addUnread();
    return row;
}

// Both ways of making a friend row end here, so a row from the list reply and one from an accepted
// request react to clicks alike.
void DialogHomePage::connectFriendRow(WidgetFriend *row)
{
    connect(row, &WidgetFriend::signal_checked, this, &DialogHomePage::slot_wf_checked);
    connect(row, &WidgetFriend::signal_contextmenu, this, &DialogHomePage::slot_wf_contextmenu);
    m_friendList->append(row);
}

// Registers the friend in DataCenter as well as building the row, because isFriend() is asked
// there and not of the list. The last message gets an empty time text here, while a live message
// passes its "hh:mm".
WidgetFriend *DialogHomePage::addFriendRow(const QJsonObject &record)
{
    const HomeRecords::FriendRow values = HomeRecords::friendRow(record);
    DataCenter::instance()->addFriend(values.friendId, values.name, values.headImg, values.phone);
    auto *row = new WidgetFriend(values.friendId, values.headImg, values.name, values.phone, values.unread,
                                 values.lastReadTime, this);
    row->setLastMessage(values.lastType, values.lastContent, QString(), values.option);
    connectFriendRow(row);
    return row;
}

// Appends without clearing, so a reload has to empty the list first or friends would appear twice.
// With queryRecords set, one further request goes out for each row.
void DialogHomePage::fillFriendList(const QJsonObject &reply, bool queryRecords)
{
    for (const QJsonValue &value : reply.value("body").toObject().value("rows").toArray()) {
        WidgetFriend *row = addFriendRow(value.toObject());
        if (queryRecords)
            queryFriendChatRecords(row->friendId(), &DialogHomePage::slot_QueryFriendChatRecord_reply);
    }
}

void DialogHomePage::slot_GetFriends_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    fillFriendList(obj, true);
}

// Asks for a single page of 10000 rows, so no paging follows. The reply is appended by
// fillFriendList, which is why the rows are cleared before this call.
void DialogHomePage::reloadFriendList()
{
    PlatformRequest("aas", "user", "queryFriendList",
                    {{"page", "1"}, {"rows", "10000"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_UpdateFriend_reply_finished);
}

// Chat records are not fetched again on a reload.
void DialogHomePage::slot_UpdateFriend_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    fillFriendList(obj, false);
    // Opening the first row replaces the chat that was closed for the reload. With no friends
    // left, the placeholders appear just while the friend tab is checked, since the course tab
    // uses the same two panes.
    if (m_friendList->firstId() != -1)
        slot_wf_checked(m_friendList->firstId());
    else if (ui->PButtonGoodFriend->isChecked())
        showPlaceHolders();
}

// Asks for the first page of ten records, naming the friend as uiId and the user as reviceUiId.
// The caller picks the reply slot: the plain one stores the records, the other also opens the new
// friend's chat.
void DialogHomePage::queryFriendChatRecords(int friendId, void (DialogHomePage::*slot)(QJsonObject, void *))
{
    PlatformRequest("cs", "friendChat", "queryList",
                    {{"uiId", QString::number(friendId)}, {"reviceUiId", QString::number(g_nUserId)},
                     {"page", "1"}, {"rows", "10"}})
        .send(this, slot);
}

void DialogHomePage::storeFriendChatRecords(const QJsonObject &reply)
{
    const QString error = PlatformRequest::failureText(reply);
    if (!error.isEmpty()) {
        ReplyNotice::show(error);
        return;
    }
    for (const QJsonValue &value : reply.value("body").toObject().value("rows").toArray())
        storeFriendChatRecord(value.toObject());
}

void DialogHomePage::slot_QueryFriendChatRecord_reply(QJsonObject obj, void *)
{
    storeFriendChatRecords(obj);
}

// Storing can show a notice, and the window may be destroyed while it is up; self is then null and
// no member may be touched. The chat opens even when the records failed to load, as the failure
// ends just the storing.
void DialogHomePage::slot_AddFriendChatRecord_reply(QJsonObject obj, void *)
{
    QPointer<DialogHomePage> self(this);
    storeFriendChatRecords(obj);
    if (self && m_nNewFriendId != -1)
        slot_wf_checked(m_nNewFriendId);
}

void DialogHomePage::storeFriendChatRecord(const QJsonObject &record)
{
    ChatClient::instance()->storeMessage(FriendRoomId, ChatRecordRow::friendOf(record, g_nUserId), HomeRecords::recordTime(record),
                                         record.value("uiId").toInt(), record.value("ucrType").toInt(),
                                         ChatRecordRow::friendMessage(record), false, true);
}

// Does not check that the friend has a row, so a search result can open a chat through it too. The
// id is recorded first, which lets slot_PButtonGoodFriend_clicked return to this chat later.
void DialogHomePage::slot_wf_checked(int FriendId)
{
    m_nCurFriendId = FriendId;
    m_friendList->select(FriendId);
    openChat(FormChat::FriendChat, FriendId, ui->PButtonGoodFriend, ui->SWFCPageFriend);
}

void DialogHomePage::slot_PButtonGoodFriend_clicked()
{
    showListTab(ui->SWFCPageFriend, QStringLiteral("输入用户名称/用户手机"));
    if (m_friendList->firstId() == -1)
        showPlaceHolders();
    else
        slot_wf_checked(m_nCurFriendId > 0 ? m_nCurFriendId : m_friendList->firstId());
}

// Updates the friend's row alone and stores no message. A sender without a row is ignored,
// including for the red flag.
void DialogHomePage::slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId,
                                                   uint msgType, QJsonObject obj)
{
    const QString content = obj.value("content").toString();
    const QString option = HomeRecords::cardOption(content);
    // The user's own message from another device belongs to the chat with its receiver.
    const bool isOwn = static_cast<int>(sendUserId) == g_nUserId;
    // For user 7, a message from 7 to 12 belongs to row 12 (the receiver), and one from 12 to 7
    // also belongs to row 12 (the sender).
    const int friendId = static_cast<int>(isOwn ? receiverId : sendUserId);
    // qobject_cast passes null through, so one test covers both a missing row and a row of another
    // type.
    auto *row = qobject_cast<WidgetFriend *>(countUnread(*m_friendList, FormChat::FriendChat, friendId));
    if (!row)
        return;
    row->setLastMessage(static_cast<int>(msgType), content, sendTime.toString("hh:mm"), option);
    if (msgType == ChatNoticeCard && !isOwn)
        ui->labelReadFlag->show();
}

// Once the row is gone, the first remaining one is opened; if none remains, the current id becomes
// -1.
void DialogHomePage::slot_friend_removed(int friendId)
{
    if (m_friendList->remove(friendId))
        ui->SWAPageChatting->closeChatIfCurrent(friendId);
    selectFirstRow(*m_friendList, m_nCurFriendId, &DialogHomePage::slot_wf_checked);
}

void DialogHomePage::slot_WidgetNews_deleteFriend(int nFriendId)
{
    if (m_pWidgetMenu->isVisible())
        m_pWidgetMenu->hide();
    if (!DataCenter::instance()->isFriend(nFriendId))
        return;
    // The chat is closed while its friend is still known. Rows and DataCenter entries are then
    // emptied together, because the reload fills both again through addFriendRow.
    ui->SWAPageChatting->closeChatIfCurrent(nFriendId);
    m_friendList->clear();
    DataCenter::clearFriends();
    reloadFriendList();
}

// The user's own id or a known friend needs no new row, so the chat just opens. Otherwise the
// user's details are requested and the row is built from the reply.
void DialogHomePage::slot_WidgetNews_FriendAdd(int FriendId)
{
    DataCenter *data = DataCenter::instance();
    if (FriendId == g_nUserId || data->isFriend(FriendId)) {
        slot_wf_checked(FriendId);
        return;
    }
    // Registered with blank details before the reply arrives, so a second notice for the same id
    // takes the branch above and sends no second request. The reply registers the friend again
    // with the real name, picture and phone.
    data->addFriend(FriendId, QString(), QString(), QString());
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", QString::number(FriendId)}})
        .send(this, &DialogHomePage::slot_WidgetNews_FriendAdd_reply);
}

void DialogHomePage::slot_WidgetNews_FriendAdd_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，同意好友申请失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    const int uiId = body.value("uiId").toInt();
    const QString name = body.value("nickName").toString();
    const QString head = body.value("headimg").toString();
    const QString phone = body.value("phone").toString();
    // A new friend starts with no unread messages and the present moment as the last read time.
    connectFriendRow(new WidgetFriend(uiId, head, name, phone, 0, QDateTime::currentDateTime(), this));
    DataCenter::instance()->addFriend(uiId, name, head, phone);
    queryFriendChatRecords(uiId, &DialogHomePage::slot_AddFriendChatRecord_reply);
    m_nNewFriendId = uiId;
}

void DialogHomePage::slot_news_chat_msg_received(QJsonObject obj)
{
    ui->labelReadFlag->show();
    // An accepted request is recognised by its wording alone, so this text must match what the
    // platform sends.
    if (obj.value("content").toString().contains(QStringLiteral("通过你的好友请求")))
        slot_WidgetNews_FriendAdd(ChatMessageParser::intField(obj, "targetId"));
}

void DialogHomePage::slot_redirect_friend_chat(int uiId)
{
    // Stored before the click, because slot_PButtonGoodFriend_clicked reads this id to decide
    // which chat to open.
    m_nCurFriendId = uiId;
    ui->PButtonGoodFriend->click();
}

void DialogHomePage::slot_update_friend_list(int)
{
    // setChecked() emits toggled() but not clicked(), so this marks the tab without running a
    // click slot.
    ui->PButtonGoodFriend->setChecked(true);
}

void DialogHomePage::slot_wf_contextmenu(int FriendId)
{
    m_pWidgetMenu->hide();
    m_pWidgetMenu->setFriendId(FriendId);
    if (!DataCenter::instance()->isFriend(FriendId))
        return;
    m_pWidgetMenu->show();
    m_pWidgetMenu->raise();
    // The cursor position is global and is made relative to the window. With the cursor at (900,
    // 700) and the window at (100, 50) the menu goes to (800, 650); if the window is 600 high and
    // the menu 80, y is held at 520 so that the bottom entries stay in view.
    const QPoint pointer = QCursor::pos() - pos();
    const int lowest = height() - m_pWidgetMenu->height();
    m_pWidgetMenu->move(pointer.x(), pointer.y() > lowest ? lowest : pointer.y());
}

void DialogHomePage::on_PButtonInvite_clicked()
{
    // The SMS price and the messages every account sends free of charge.
    constexpr int kFreeMessages = 10;
    constexpr double kYuanPerMessage = 0.1;
    const auto dialog = std::make_unique<DialogInviteFriends>();
    slot_ShowMarkDialog_clicked(true);
    // The cast drops the fraction of the balance: 12.9 is passed as 12.
    dialog->setAccountInfo(static_cast<int>(g_dBalance), kFreeMessages, kYuanPerMessage);
    const ModalRun run(this);
    run.exec(*dialog);
    // A login elsewhere may have closed this window meanwhile; the dialog is ours to delete.
    if (!run.isOwnerGone())
        slot_ShowMarkDialog_clicked(false);
}
