#include "ChatVoiceTable.h"

#include "chat/WidgetChatMsgVoice.h"
#include "core/LoginState.h"

#include <QList>

namespace {

QList<ChatVoiceTable *> &liveTables()
{
    static QList<ChatVoiceTable *> tables;   // GUI thread only
    return tables;
}

} // namespace

ChatVoiceTable::ChatVoiceTable(QObject *parent)
    : QObject(parent)
{
    liveTables().append(this);
}

ChatVoiceTable::~ChatVoiceTable()
{
    liveTables().removeOne(this);
}

void ChatVoiceTable::add(const QString &uuid, WidgetChatMsgVoice *voice)
{
    if (!voice)
        return;
    m_voices.insert(uuid, voice);
    connect(voice, &WidgetChatMsgVoice::signal_voice_stop, this, &ChatVoiceTable::slot_voice_stop,
            Qt::UniqueConnection);
}

WidgetChatMsgVoice *ChatVoiceTable::voice(const QString &uuid) const
{
    return m_voices.value(uuid);
}

void ChatVoiceTable::slot_voice_stop()
{
    const QString playing = g_strPlayingVoiceUuid;
    for (ChatVoiceTable *table : liveTables()) {
        if (WidgetChatMsgVoice *voice = table->voice(playing))
            voice->StopVoiceControl();
    }
    g_strPlayingVoiceUuid.clear();
}
