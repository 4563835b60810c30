#pragma once

#include <QWidget>

// The chat page of the home window: one friend or course chat at a time. This is the
// page's frame as the home window drives it; the message view grows here.
class FormChat : public QWidget
{
    Q_OBJECT
public:
    enum ChatType { NoChat = 0, FriendChat = 1, CourseChat = 2 };

    explicit FormChat(QWidget *parent = nullptr);

    // Opens the chat of that kind and id unless it is open already; NoChat closes it.
    void switchChat(int chatType, int targetId);
    bool isCurrentChat(int chatType, int targetId) const;
    // Empties the page when the open chat has that id, whatever its kind.
    void closeChatIfCurrent(int targetId);
    void StopVoicePlay();

    int chatType() const { return m_nChatType; }
    int targetId() const { return m_nTargetId; }

signals:
    void Signal_ShowMask(bool bState);
    void signal_redirect_friend_chat(int uiId);
    void signal_remove_from_course(int ciId);
    void signal_SelfLogin();

public slots:
    void slot_SelfLogin();

private:
    int m_nChatType = NoChat;
    int m_nTargetId = -1;
};
