#include "FormChat.h"

#include "core/LoginState.h"

FormChat::FormChat(QWidget *parent)
    : QWidget(parent)
{
}

void FormChat::switchChat(int chatType, int targetId)
{
    if (isCurrentChat(chatType, targetId))
        return;
    m_nChatType = chatType;
    m_nTargetId = chatType == NoChat ? -1 : targetId;
}

bool FormChat::isCurrentChat(int chatType, int targetId) const
{
    return m_nChatType != NoChat && m_nChatType == chatType && m_nTargetId == targetId;
}

void FormChat::closeChatIfCurrent(int targetId)
{
    if (m_nChatType != NoChat && m_nTargetId == targetId)
        StopVoicePlay();
}

void FormChat::StopVoicePlay()
{
    g_strPlayingVoiceUuid.clear();
}

void FormChat::slot_SelfLogin()
{
    emit signal_SelfLogin();
}
