// FormChat: the editor and everything the page sends: text, pictures, voices, gifts and
// notices.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/ChatInput.h"
#include "chat/DialogCourseNotify.h"
#include "chat/DialogSendFriendCourseMsg.h"
#include "chat/VoiceChatDlg.h"
#include "core/ChatMessageType.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

// Only events of m_TEditWords are looked at; all others go straight to QWidget. Returning true
// consumes the event, so the editor itself never handles that key.
bool FormChat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_TEditWords)
        return QWidget::eventFilter(watched, event);
    switch (ChatInput::keyAction(event)) {
    case ChatInput::KeyAction::Send:
        // The editor is emptied inside this call; because the key is consumed afterwards, it can't
        // type anything into the emptied editor.
        on_PButtonChatSend_clicked();
        return true;
    case ChatInput::KeyAction::Swallow:
        return true;
    case ChatInput::KeyAction::None:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormChat::on_TEditWords_textChanged()
{
    // A cut sets the text again, and that change sets the counter.
    if (ChatInput::enforceLimit(m_TEditWords, kMaxInputLength))
        return;
    // length() counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // adds 2 to the counter.
    m_LabelChatSurplus->setText(
        QStringLiteral("(%1/%2)").arg(m_TEditWords->toPlainText().length()).arg(kMaxInputLength));
}

void FormChat::on_PButtonChatSend_clicked()
{
    const QString text = m_TEditWords->toPlainText();
    // Only a truly empty editor is refused; the text isn't trimmed, so spaces or line breaks alone
    // go on to be sent.
    if (text.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("请填写需要发送的内容！"));
        return;
    }
    // Leaving here keeps the typed text in the editor, since clear() runs only after sendText().
    if (!m_actions->hasChat())
        return;
    m_actions->sendText(text, ChatText);
    m_TEditWords->clear();
}

void FormChat::on_PButtonPicture_clicked()
{
    m_bScreenshotMode = false;
    if (m_actions->hasChat())
        m_actions->pickAndSendPicture(QStringLiteral("选择图片文件"));
}

void FormChat::on_PButtonVoice_clicked()
{
    if (!m_actions->hasChat())
        return;
    // Taken before the dialog opens: exec() runs a nested event loop, in which the open chat can
    // change.
    const ChatActions::Chat recordedFor = m_actions->chat();
    VoiceChatDlg recorder;
    emit Signal_ShowMask(true);
    const ModalRun run(this);
    const bool accepted = run.exec(recorder) == QDialog::Accepted;
    // The page may have been destroyed while the dialog ran, so from here on no member may be
    // touched and no signal emitted until this check has passed.
    if (run.isOwnerGone())
        return;
    // The mask comes off for a cancelled recording too, and before the voice is handed over.
    emit Signal_ShowMask(false);
    // A voice goes only to the chat it was recorded for, which may have gone meanwhile.
    if (accepted && m_actions->chat() == recordedFor)
        sendVoice(recorder.filePath(), recorder.duration());
}

void FormChat::sendVoice(const QString &path, int seconds)
{
    m_actions->sendVoice(path, seconds);
}

void FormChat::sendGift(int receiverId, int count, const QString &giftName, int giftId, const QString &giftImage)
{
    m_actions->sendGift(receiverId, count, giftName, giftId, giftImage);
}

void FormChat::on_PButtonNotice_clicked()
{
    // Course chats get a notice whose text is sent from here as a card; friend chats get a dialog
    // whose result isn't used. Other chat types open nothing.
    if (m_nChatType == CourseChat) {
        DialogCourseNotify notice;
        emit Signal_ShowMask(true);
        const ModalRun run(this);
        const bool accepted = run.exec(notice) == QDialog::Accepted;
        if (run.isOwnerGone())
            return;
        // Reached only while the page still exists, because m_actions belongs to it.
        if (accepted)
            m_actions->sendText(notice.noticeText(), ChatNoticeCard);
        emit Signal_ShowMask(false);
    } else if (m_nChatType == FriendChat) {
        DialogSendFriendCourseMsg notices;
        emit Signal_ShowMask(true);
        // Has to come before exec(), which doesn't return until the dialog is closed.
        notices.showFriends();
        const ModalRun run(this);
        run.exec(notices);
        if (!run.isOwnerGone())
            emit Signal_ShowMask(false);
    }
}
