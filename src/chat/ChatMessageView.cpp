/*
 * Fills and updates the list widget of a chat view. Single messages and whole histories all pass
 * through placeMessage, which either builds a row or hands a recall or removal to applyWithdrawal.
 * Withdrawals are checked against the sender, then replace the row and mark the message in the
 * client's history. The results depend on m_chat, so setChat must come before the messages of a
 * newly opened chat, and clearRows is a separate call.
 */
#include "ChatMessageView.h"

#include "chat/ChatRowBuilder.h"
#include "chat/ChatVoiceTable.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include <QEvent>
#include <QJsonDocument>
#include <QListWidget>

namespace {

// historySender returns this when no entry matches, and mayWithdraw reads it as an unknown target,
// so it must stay outside the range of user ids.
constexpr int kNoSender = -1;

} // namespace

ChatMessageView::ChatMessageView(QListWidget *list, bool out, QList<int> shownKinds, QObject *parent)
    : QObject(parent), m_list(list), m_out(out), m_shownKinds(std::move(shownKinds)),
      m_voices(new ChatVoiceTable(this))
{
    // Only the classroom dialog's rows follow the list's width. The viewport is watched rather
    // than the list, because it also resizes when the scroll bar appears.
    if (!m_out)
        m_list->viewport()->installEventFilter(this);
}

// The classroom dialog's rows count their spacers at the width they have in the form,
// wider than the dialog, and the list makes every item as wide as the widest hint: they
// take the list's width instead, so the own messages' head pictures stay in view. The
// rows are made before the dialog shows, and the scroll bar takes its share later, so
// they follow the list's width.
QSize ChatMessageView::itemSize(const QWidget *row) const
{
    if (m_out)
        return row->minimumSizeHint();
    return QSize(m_list->viewport()->width(), row->sizeHint().height());
}

bool ChatMessageView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_list->viewport())
        fitRowsToWidth();
    // The event is passed on, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void ChatMessageView::fitRowsToWidth()
{
    const int width = m_list->viewport()->width();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        // A new hint makes the list lay out again, so rows that already fit are left alone. The
        // height stays as it was when the row was added.
        if (item->sizeHint().width() != width)
            item->setSizeHint(QSize(width, item->sizeHint().height()));
    }
}

void ChatMessageView::clearRows()
{
    m_voices->clear();
    m_list->clear();   // deletes the items and, with them, their row widgets
}

void ChatMessageView::placeMessage(const QDateTime &time, int senderId, int type, const QJsonObject &message,
                                   bool append, bool read)
{
    // Handled before the check of shown kinds, so a withdrawal takes effect even in a view that
    // does not list its kind.
    if (type == ChatRecall || type == ChatRemovedByTeacher) {
        applyWithdrawal(senderId, type, message);
        return;
    }
    if (!m_shownKinds.contains(type))
        return;
    const ChatRowBuilder::Place place{m_out, m_chat.courseChat, m_voices};
    WidgetChatMsgListItem *row = ChatRowBuilder::build(place, time, senderId, type, message, read);
    if (!row)
        return;
    addRow(row, append);
    // Comes after addRow, so a receiver of the signal finds the row in the list. Notices that were
    // already read stay silent.
    if (type == ChatNoticeCard && !read)
        emit signal_unread_notice(row->uuid(), message.value(QStringLiteral("content")).toString());
}

void ChatMessageView::addRow(WidgetChatMsgListItem *row, bool append)
{
    auto *item = new QListWidgetItem;
    item->setSizeHint(itemSize(row));
    if (append)
        m_list->addItem(item);
    else
        m_list->insertItem(0, item);
    // The item must be in the list before it can carry a widget. From here on the list owns the
    // row.
    m_list->setItemWidget(item, row);
}

void ChatMessageView::appendHistory(const QList<ChatMsg> &history, bool allRead)
{
    // Walking from the oldest entry, each row lands under the one before, and a recall comes after
    // the message it names, whose row can then be found.
    for (int i = history.size() - 1; i >= 0; --i) {
        const ChatMsg &entry = history.at(i);
        placeMessage(entry.time, entry.sendUserId, entry.typeId, entry.message, true, allRead || entry.read);
    }
}

void ChatMessageView::insertOlder(const QList<ChatMsg> &history, int index)
{
    // Each entry goes in at position 0, so the order turns round: for m5, m4, m3, m2 and index 2,
    // m3 is put on top and then m2 above it. A negative index starts at 0. All count as read, so
    // old notices raise no signal.
    for (int i = qMax(index, 0); i < history.size(); ++i) {
        const ChatMsg &entry = history.at(i);
        placeMessage(entry.time, entry.sendUserId, entry.typeId, entry.message, false, true);
    }
}

void ChatMessageView::scrollToLast()
{
    // Making the last row current also selects it and scrolls it into view.
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_list->count() - 1);
}

int ChatMessageView::rowCount() const
{
    return m_list->count();
}

WidgetChatMsgListItem *ChatMessageView::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return qobject_cast<WidgetChatMsgListItem *>(m_list->itemWidget(selected.first()));
}

WidgetChatMsgListItem *ChatMessageView::rowAt(int index) const
{
    QListWidgetItem *item = m_list->item(index);
    return item ? qobject_cast<WidgetChatMsgListItem *>(m_list->itemWidget(item)) : nullptr;
}

void ChatMessageView::stopVoice()
{
    // The table acts only when the playing voice is one of its own bubbles; a voice from another
    // view's table plays on.
    m_voices->slot_voice_stop();
}

void ChatMessageView::applyWithdrawal(int senderId, int type, const QJsonObject &message)
{
    QJsonParseError error;
    // The content is itself a JSON text inside a string, so it is parsed a second time to reach
    // the uuid of the target. A notice that does not parse changes nothing.
    const QJsonDocument inner =
        QJsonDocument::fromJson(message.value(QStringLiteral("content")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QString target = inner.object().value(QStringLiteral("uuid")).toString();
    QListWidgetItem *targetItem = nullptr;
    WidgetChatMsgListItem *targetRow = nullptr;
    for (int i = 0; i < m_list->count() && !targetItem; ++i) {
        auto *row = qobject_cast<WidgetChatMsgListItem *>(m_list->itemWidget(m_list->item(i)));
        // Information lines are passed over, so a repeated withdrawal does not replace the line
        // that the first one left. An empty target matches no row.
        if (row && !target.isEmpty() && row->uuid() == target && !qobject_cast<WidgetChatMsgInfo *>(row)) {
            targetItem = m_list->item(i);
            targetRow = row;
        }
    }
    // Nothing has changed up to here, so a refused withdrawal leaves rows, voices and history as
    // they were.
    if (!mayWithdraw(senderId, type, target, targetRow))
        return;
    ChatClient *client = ChatClient::instance();
    if (targetItem) {
        // The stop must come before the bubble leaves the table, since the table finds the playing
        // voice by uuid, and before the row is deleted below. It stops whichever voice of this
        // view is playing, not just the target's.
        stopVoice();
        m_voices->remove(target);
        client->markMessageWithdrawn(m_chat.historyRoom, m_chat.historyId, target);
        auto *info = new WidgetChatMsgInfo;
        info->setMessage(QDateTime::currentDateTime(), senderId, message);
        targetItem->setSizeHint(itemSize(info));
        // The information line can no longer be picked by a click, so the menus' selection stays
        // on real messages.
        targetItem->setFlags(targetItem->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        m_list->setItemWidget(targetItem, info);   // the list deletes the message row
    } else {
        client->markMessageWithdrawn(m_chat.historyRoom, m_chat.historyId, target);
    }
    // The notice itself is marked too, under its own uuid, whether or not its target had a row.
    client->markMessageWithdrawn(m_chat.historyRoom, m_chat.historyId,
                                 message.value(QStringLiteral("uuid")).toString());
}

bool ChatMessageView::mayWithdraw(int senderId, int type, const QString &target,
                                  const WidgetChatMsgListItem *row) const
{
    if (type == ChatRemovedByTeacher) {
        if (!m_chat.courseChat)
            return false;
        // In a course chat historyRoom is the course's own number, so it serves as the key for the
        // role lookup.
        const CourseRole role = DataCenter::instance()->memberRole(static_cast<int>(m_chat.historyRoom), senderId);
        return role == CourseRole::Teacher || role == CourseRole::Assistant;
    }
    // The shown row is asked first; the history covers targets without a row, such as messages on
    // pages not loaded yet.
    const int targetSender = row ? row->senderId() : historySender(target);
    // A target we have never seen takes nothing away that anyone could see.
    return targetSender == kNoSender || targetSender == senderId;
}

int ChatMessageView::historySender(const QString &uuid) const
{
    if (uuid.isEmpty())
        return kNoSender;
    for (const ChatMsg &entry : ChatClient::instance()->chatHistory(m_chat.historyRoom, m_chat.historyId)) {
        if (entry.message.value(QStringLiteral("uuid")).toString() == uuid)
            return entry.sendUserId;
    }
    return kNoSender;
}
