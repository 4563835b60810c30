/*
 * Puts a voice control bar, chosen by the derived class, into a message widget. Messages go down
 * to the bar through setContent and stop requests through StopVoiceControl; the bar's own
 * signal_play_stop goes up to the owner as signal_voice_stop.
 */
#include "WidgetChatMsgVoice.h"

#include "chat/ChatBubble.h"
#include "chat/WidgetVoiceControlBar.h"

#include <QDebug>

WidgetChatMsgVoice::WidgetChatMsgVoice(const Look &look, WidgetVoiceControlBar *bar, QWidget *parent)
    : WidgetChatMsgContent(parent), m_bar(bar)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(look.formSize);
    m_bar->setParent(this);
    m_bar->setObjectName(QStringLiteral("widgetControlbar"));
    ChatBubble::placeAtSide(this, m_bar, look.ownSide, look.spacerWidth);
}

void WidgetChatMsgVoice::setContent(int type, QJsonObject message, bool read, bool courseChat)
{
    WidgetChatMsgContent::setContent(type, message, read, courseChat);
    // UniqueConnection keeps a repeated setContent from adding a second connection, which would
    // emit signal_voice_stop twice.
    connect(m_bar, &WidgetVoiceControlBar::signal_play_stop, this, &WidgetChatMsgVoice::slot_playe_stop,
            Qt::UniqueConnection);
    m_bar->setVoiceMessage(message, read, message.value(QStringLiteral("uuid")).toString());
}

void WidgetChatMsgVoice::StopVoiceControl()
{
    qDebug().noquote() << QString::fromLatin1(metaObject()->className()) + QStringLiteral("::StopVoiceControl()");
    m_bar->StopVoice();
}

void WidgetChatMsgVoice::slot_playe_stop()
{
    emit signal_voice_stop();
}
