#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class WidgetChatMsgVoice;

// The voice bubbles of one owner of chat rows (the chat page, the classroom chat
// dialog) by message uuid. Only one voice plays in the whole program, and the playing
// one may sit in the other owner's rows: a stop asked for by any bubble looks through
// every table alive.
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
    // Stops the voice named by g_strPlayingVoiceUuid, wherever it is, and clears the name.
    void slot_voice_stop();

private:
    QHash<QString, QPointer<WidgetChatMsgVoice>> m_voices;
};
