/*
 * Turns what the user does in the open chat into messages handed to the chat client, and acts on
 * the row selected in a message view. Text and gifts go out at once. Pictures and voice wait for
 * uploads: the transfer's pointer keys a hash entry holding the chat it started in, and the
 * completion slot takes that entry out, then starts the next step or sends. Recall and removal
 * both end in withdraw, while saving an image copies from the chat cache, after a download if
 * needed. setChat has to come first, because these paths read m_chat when they are called.
 */
#include "ChatActions.h"

#include "chat/ChatFilePath.h"
#include "chat/ChatMenuRules.h"
#include "chat/ChatMessageView.h"
#include "chat/ChatUploadFiles.h"
#include "chat/DialogShowRawImage.h"
#include "chat/WidgetChatMsgListItem.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/Clock.h"
#include "core/DataCenter.h"
#include "core/DownloadZt.h"
#include "core/HfileDialog.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/UploadZt.h"

#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

// Shared by both picture slots, so a failed reduced copy and a failed full picture read the same
// to the user.
const QString kPictureFailed = QStringLiteral("发送图片失败!");
const QString kVoiceFailed = QStringLiteral("发送语音失败!");
const QString kSaveFailed = QStringLiteral("图片另存为失败！");

} // namespace

// The owner is both the QObject parent of this object and, through m_owner, the parent given to
// the transfers, so its destruction ends them all together.
ChatActions::ChatActions(QObject *owner)
    : QObject(owner), m_owner(owner)
{
}

// Kind 0 also falls to "*", so callers need hasChat before they send.
QString ChatActions::receiverText(const Chat &chat)
{
    return chat.kind == FriendKind ? QStringLiteral("888") : QStringLiteral("*");
}

// The user's id, picture and nickname are read from the globals at the call. For an upload that is
// when the message is built, after the transfer, not when the user clicked.
QJsonObject ChatActions::makeMessage(const Chat &chat, int type, const QString &content)
{
    return ChatClient::makeCourseMessage(static_cast<int>(chat.room), chat.receiverId, type, content, g_nUserId,
                                         g_strHeadImg, g_strNickName);
}

// Works on the chat it is given and never on m_chat, which lets a finished upload send to the chat
// it was started in.
void ChatActions::sendChatMessage(const Chat &chat, const QJsonObject &message)
{
    ChatClient *client = ChatClient::instance();
    // Joining has to precede sendMessage. The temporary from toLatin1 lives until the joinRoom
    // call returns, so the raw pointer is valid only during that call.
    if (!client->hasRoom(chat.room))
        client->joinRoom(static_cast<unsigned int>(g_nUserId), chat.room, g_strChatServerHost.toLatin1().constData(),
                         static_cast<unsigned short>(g_nChatServerPort));
    client->sendMessage(chat.room, message, receiverText(chat));
}

// Only text typed by the user passes the keyword filter; file names and gift content do not.
void ChatActions::sendText(const QString &text, int type)
{
    sendChatMessage(m_chat, makeMessage(m_chat, type, DataCenter::instance()->filterKeywords(text)));
}

// The result tells whether a file was picked, not whether it was sent: an oversized picture gives
// true after the notice, and only a cancelled picker or a vanished owner gives false.
bool ChatActions::pickAndSendPicture(const QString &caption)
{
    HfileDialog picker(QStringLiteral("getOpenFileName"), caption, g_strHomePath,
                       QStringLiteral("图片(*.png *.jpg *.jpeg)"));
    // Set up before the picker runs its own event loop, in which this object may be destroyed.
    // Until isOwnerGone has been asked, only locals may be touched.
    const ModalRun run(this);
    run.exec(picker);
    const QString path = picker.m_Content;
    if (path.isEmpty() || run.isOwnerGone())
        return false;
    // The next pick starts in the same folder: "C:/pics/a.png" leaves "C:/pics". A picture refused
    // for its size moves the folder too.
    g_strHomePath = path.left(path.lastIndexOf(QLatin1Char('/')));
    if (QFileInfo(path).size() > kMaxPictureBytes) {
        ReplyNotice::showShared(QStringLiteral("不能上传超过10M的图片！"));
        return true;
    }
    sendPicture(path);
    return true;
}

// The caller has to enter the transfer in its hash and connect the completion signal straight
// away, as the slots find their data by this pointer alone.
UploadZt *ChatActions::upload(const Chat &chat, const QString &path)
{
    return new UploadZt(chat.room, path, m_owner, kUploadTimeoutMs);
}

// Both uploads work from the staged copy, and the given path is kept only to be reported in
// signal_picture_sent.
void ChatActions::sendPicture(const QString &path)
{
    const QString staged = ChatUploadFiles::stage(path);
    // An unreadable picture has no reduced copy; the empty upload then reports failure.
    UploadZt *thumbnail = upload(m_chat, staged.isEmpty() ? QString() : ChatUploadFiles::makeThumbnail(staged));
    m_pictures.insert(thumbnail, {path, staged, m_chat});
    connect(thumbnail, &UploadZt::signal_UploadComplete, this, &ChatActions::slot_UploadThumbnailCompleted);
}

void ChatActions::slot_UploadThumbnailCompleted(UploadZt *done, bool ok)
{
    // Taking the entry out rather than reading it leaves no key for an object about to be deleted,
    // so a later transfer at the same address cannot meet old data.
    const PendingPicture picture = m_pictures.take(done);
    done->deleteLater();
    if (!ok) {
        ReplyNotice::show(kPictureFailed);
        return;
    }
    // The entry moves on under the new transfer's pointer, with the chat and staged path
    // unchanged. A failed reduced copy never gets this far, so the full picture is not uploaded
    // without it.
    UploadZt *full = upload(picture.chat, picture.staged);
    m_pictures.insert(full, picture);
    connect(full, &UploadZt::signal_UploadComplete, this, &ChatActions::slot_UploadImgCompleted);
}

// The message is sent only here, after both uploads have succeeded, and its content is the bare
// file name: "C:/tmp/a.png" is sent as "a.png".
void ChatActions::slot_UploadImgCompleted(UploadZt *done, bool ok)
{
    const PendingPicture picture = m_pictures.take(done);
    const QString name = QFileInfo(done->m_UploadFileName).fileName();
    done->deleteLater();
    if (!ok) {
        ReplyNotice::show(kPictureFailed);
        return;
    }
    sendChatMessage(picture.chat, makeMessage(picture.chat, ChatPicture, name));
    emit signal_picture_sent(picture.source);
}

// Voice needs a single upload and is sent from the given path without staging, so that file has to
// stay in place until the transfer is over.
void ChatActions::sendVoice(const QString &path, int seconds)
{
    UploadZt *voice = upload(m_chat, path);
    m_voices.insert(voice, {seconds, m_chat});
    connect(voice, &UploadZt::signal_UploadComplete, this, &ChatActions::slot_UploadVoiceCompleted);
}

void ChatActions::slot_UploadVoiceCompleted(UploadZt *done, bool ok)
{
    const PendingVoice voice = m_voices.take(done);
    const QString name = QFileInfo(done->m_UploadFileName).fileName();
    done->deleteLater();
    if (!ok) {
        ReplyNotice::show(kVoiceFailed);
        return;
    }
    QJsonObject message = makeMessage(voice.chat, ChatVoice, name);
    // The length is added to the finished message as text, 7 seconds becoming "7", like its other
    // values.
    message.insert(QStringLiteral("voiceSeconds"), QString::number(voice.seconds));
    sendChatMessage(voice.chat, message);
}

// The receiver of the gift may differ from the chat's receiver, which is -1 in a course room, so
// the message is built directly instead of through makeMessage. Delivery still follows m_chat.
void ChatActions::sendGift(int receiverId, int count, const QString &giftName, int giftId, const QString &giftImage)
{
    const UserInfo *receiver = DataCenter::instance()->userInfo(receiverId);
    if (!receiver)
        return;
    const QString content =
        ChatClient::makeGiftContent(g_strNickName, receiver->nickName, giftName, count, giftId, giftImage);
    sendChatMessage(m_chat, ChatClient::makeCourseMessage(static_cast<int>(m_chat.room), receiverId, ChatGift, content,
                                                          g_nUserId, g_strHeadImg, g_strNickName));
}

void ChatActions::runMessageMenu(const ChatMessageView &view, bool shareAllowed, const MenuActions &actions) const
{
    const WidgetChatMsgListItem *row = view.selectedRow();
    if (!row)
        return;
    ChatMenuRules::MessageFacts facts;
    facts.courseChat = m_chat.kind == CourseKind;
    facts.ownRole = DataCenter::instance()->memberRole(static_cast<int>(m_chat.room), g_nUserId);
    facts.isOwnMessage = row->senderId() == g_nUserId;
    // Positive for a message in the past: sent at 12:00:00 and opened at 12:01:30 gives 90.
    facts.secondsSinceSent = row->messageTime().secsTo(Clock::now());
    facts.contentType = row->contentType();
    // A null share action counts as not allowed, whatever the caller passed in shareAllowed.
    facts.shareAllowed = shareAllowed && actions.share;
    // The menu only borrows the actions: addAction takes no ownership, so they outlive this local
    // menu.
    QMenu menu;
    for (ChatMenuRules::MessageEntry entry : ChatMenuRules::messageEntries(facts)) {
        switch (entry) {
        case ChatMenuRules::MessageEntry::Remove: menu.addAction(actions.remove); break;
        case ChatMenuRules::MessageEntry::Recall: menu.addAction(actions.recall); break;
        case ChatMenuRules::MessageEntry::ShowImage: menu.addAction(actions.showImage); break;
        case ChatMenuRules::MessageEntry::SaveImage: menu.addAction(actions.saveImage); break;
        case ChatMenuRules::MessageEntry::Share: menu.addAction(actions.share); break;
        }
    }
    if (!menu.actions().isEmpty())
        menu.exec(QCursor::pos());
}

void ChatActions::recallSelected(ChatMessageView &view)
{
    const WidgetChatMsgListItem *row = view.selectedRow();
    if (!row)
        return;
    view.stopVoice();
    withdraw(*row, QStringLiteral("%1撤回了一条消息").arg(g_strNickName), ChatRecall);
}

// The row is looked up after the question is answered, so no row pointer is held while the dialog
// is open.
void ChatActions::removeSelected(const ChatMessageView &view)
{
    if (!ReplyNotice::confirm(QStringLiteral("确定要删除此消息吗?")))
        return;
    if (const WidgetChatMsgListItem *row = view.selectedRow())
        withdraw(*row, QStringLiteral("老师删除了一条消息"), ChatRemovedByTeacher);
}

// The notice goes out whether the platform removed the record or not.
void ChatActions::withdraw(const WidgetChatMsgListItem &row, const QString &notice, int type)
{
    removeChatRecord(row.uuid());
    sendChatMessage(m_chat, ChatClient::makeRecallMessage(static_cast<int>(m_chat.room), row.uuid(), notice, type,
                                                          g_nUserId, g_strNickName, m_chat.receiverId));
}

// Any kind other than FriendKind addresses the course service.
void ChatActions::removeChatRecord(const QString &uuid)
{
    const QString service = m_chat.kind == FriendKind ? QStringLiteral("friendChat") : QStringLiteral("courseChat");
    PlatformRequest(QStringLiteral("cs"), service, QStringLiteral("saveOrUpdate"),
                    {{"flag", QStringLiteral("3")}, {"uuid", uuid}})
        .send(this, &ChatActions::slot_RemoveChatRecord_reply);
}

void ChatActions::slot_RemoveChatRecord_reply(QJsonObject reply, void *)
{
    ReplyNotice::showFailure(reply, QStringLiteral("请求失败！"));
}

// Everything needed from the row is read before the viewer runs, and the row is not used
// afterwards.
void ChatActions::showSelectedImage(const ChatMessageView &view)
{
    const WidgetChatMsgListItem *selected = view.selectedRow();
    if (!selected)
        return;
    const WidgetChatMsgListItem &row = *selected;
    DialogShowRawImage viewer;
    viewer.showChatImage(static_cast<int>(m_chat.room), row.senderId(), row.contentText());
    ModalRun::run(viewer);
}

// The picture is fetched into the chat cache when it is not there yet and then copied:
// the file server only fills the cache's own name, and the user learns when it failed.
void ChatActions::saveSelectedImage(const ChatMessageView &view, const QString &filterPrefix)
{
    const WidgetChatMsgListItem *selected = view.selectedRow();
    if (!selected)
        return;
    const WidgetChatMsgListItem &row = *selected;
    // Empty when the ids or the name are refused or the folder cannot be made. The user hears of
    // it only after choosing a target, so cancelling shows no error.
    const QString cached = ChatFilePath::prepare(static_cast<int>(m_chat.room), row.senderId(), row.contentText());
    const QFileInfo file(row.contentText());
    // For "a.b.png" the picker suggests "./a.b" and filters on "*.png".
    HfileDialog picker(QStringLiteral("getSaveFileName"), QStringLiteral("图片另存为"),
                       QStringLiteral("./%1").arg(file.completeBaseName()),
                       QStringLiteral("%1(*.%2)").arg(filterPrefix, file.suffix()));
    const ModalRun run(this);
    run.exec(picker);
    const QString chosen = picker.m_Content;
    if (chosen.isEmpty() || run.isOwnerGone())
        return;
    if (cached.isEmpty()) {
        ReplyNotice::show(kSaveFailed);
        return;
    }
    if (QFileInfo::exists(cached)) {
        if (!copyReplacing(cached, chosen))
            ReplyNotice::show(kSaveFailed);
        return;
    }
    auto *download = new DownloadZt(m_chat.room, static_cast<unsigned int>(row.senderId()), cached, m_owner);
    // The chosen target waits under the download's pointer until the file has arrived in the
    // cache.
    m_saveTargets.insert(download, chosen);
    connect(download, &DownloadZt::signal_DownloadComplete, this, &ChatActions::slot_dz_DownloadComplete);
}

void ChatActions::slot_dz_DownloadComplete(DownloadZt *download, bool ok)
{
    const QString chosen = m_saveTargets.take(download);
    const QString cached = download->m_DownloadFileName;
    download->deleteLater();
    // A failed download skips the copy, so a file already standing at the target is left as it
    // was.
    if (!ok || !copyReplacing(cached, chosen))
        ReplyNotice::show(kSaveFailed);
}

// The picker asked before it named an existing file, so that file goes.
bool ChatActions::copyReplacing(const QString &from, const QString &to)
{
    // Must come before the removal: when source and target are one file, removing the target would
    // destroy the picture.
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return true;
    // QFile::copy does not overwrite, so an existing target has to go first; if it cannot be
    // removed, nothing is copied.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}
