#pragma once

#include "chat/WidgetVoiceControlBar.h"

// The play bar of the classroom chat: the same bar in white on the dark list.
class WidgetVoiceControlBarIn : public WidgetVoiceControlBar
{
    Q_OBJECT
public:
    explicit WidgetVoiceControlBarIn(QWidget *parent = nullptr)
        : WidgetVoiceControlBar({QSize(249, 50), 0, QWIDGETSIZE_MAX,
                                 QStringLiteral("border-image: url(:/res/classroom/chat/play.png);"),
                                 QStringLiteral("QPushButton{border-image: url(:/res/classroom/chat/play.png);};"),
                                 QStringLiteral("#fff"), QStringLiteral("rgb(255, 255, 255)"), false},
                                parent)
    {
    }
};
