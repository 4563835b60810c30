/*
 * Keeps voice bubbles by message uuid and stops the one that the program-wide playing uuid names.
 */
#include "ChatVoiceTable.h"

#include "chat/WidgetChatMsgVoice.h"
#include "core/LoginState.h"

ChatVoiceTable::ChatVoiceTable(QObject *parent)
    : QObject(parent)
{
}

ChatVoiceTable::~ChatVoiceTable() = default;

void ChatVoiceTable::add(const QString &uuid, WidgetChatMsgVoice *voice)
{
    if (!voice)
        return;
    // A second bubble with the same uuid replaces the first; the unique connection keeps a bubble
    // added twice from stopping twice.
    m_voices.insert(uuid, voice);
    connect(voice, &WidgetChatMsgVoice::signal_voice_stop, this, &ChatVoiceTable::slot_voice_stop,
            Qt::UniqueConnection);
}

WidgetChatMsgVoice *ChatVoiceTable::voice(const QString &uuid) const
{
    // Null for an unknown uuid and also for a bubble already deleted.
    return m_voices.value(uuid);
}

void ChatVoiceTable::slot_voice_stop()
{
    if (g_strPlayingVoiceUuid.isEmpty())
        return;
    WidgetChatMsgVoice *playing = voice(g_strPlayingVoiceUuid);
    if (!playing)
        return;
    playing->StopVoiceControl();
    g_strPlayingVoiceUuid.clear();
}
