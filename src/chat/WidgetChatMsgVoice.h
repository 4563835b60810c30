#pragma once

#include "chat/WidgetChatMsgContent.h"

#include <QSize>

class WidgetVoiceControlBar;

// A voice message: one play bar at its side of the row.
class WidgetChatMsgVoice : public WidgetChatMsgContent
{
    Q_OBJECT
public:
    void setContent(int type, QJsonObject message, bool read, bool courseChat) override;
    void StopVoiceControl() override;

    WidgetVoiceControlBar *bar() const { return m_bar; }

signals:
    // The voice playing elsewhere must stop; the owner of the rows acts on it.
    void signal_voice_stop();

public slots:
    void slot_playe_stop();

protected:
    struct Look
    {
        QSize formSize;
        bool ownSide;
        int spacerWidth;
    };

    WidgetChatMsgVoice(const Look &look, WidgetVoiceControlBar *bar, QWidget *parent);

private:
    WidgetVoiceControlBar *m_bar;   // child
};
