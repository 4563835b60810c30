#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class WidgetChatMsgVoice;

// The voice bubbles of one owner of chat rows (the chat page, the classroom chat
// dialog) by message uuid. A stop asked for by one of its bubbles, or by its owner,
// stops the playing voice when it is one of this owner's: a voice playing in the other
// owner's rows keeps playing.
class ChatVoiceTable : public QObject
{
    Q_OBJECT
public:
    explicit ChatVoiceTable(QObject *parent = nullptr);
    ~ChatVoiceTable() override;

    // Records the bubble and listens to its stop requests.
    void add(const QString &uuid, WidgetChatMsgVoice *voice);
    void clear() { m_voices.clear(); }
    void remove(const QString &uuid) { m_voices.remove(uuid); }
    int count() const { return m_voices.size(); }
    WidgetChatMsgVoice *voice(const QString &uuid) const;

public slots:
    // Stops the voice named by g_strPlayingVoiceUuid and clears the name, when that
    // voice is in this table; otherwise changes nothing.
    void slot_voice_stop();

private:
    QHash<QString, QPointer<WidgetChatMsgVoice>> m_voices;
};
