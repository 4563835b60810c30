#include "blackboard/WidgetBlackboard.h"

#include "blackboard/BoardMessage.h"
#include "classroom/RoomMessage.h"
#include "core/LoginState.h"

#include <QDebug>

WidgetBlackboard::WidgetBlackboard(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetBlackboard::slot_McuGraffiti(QJsonObject obj)
{
    // Only the operator draws, yet every member's link can carry board messages: a board
    // that applied anyone's would let a member scribble on the whole class's boards.
    if (!BoardMessage::isFromAllowedSender(obj, g_nUserId, g_nOperatorUserId, g_nClassingUserId)) {
        qDebug() << "WidgetBlackboard::slot_McuGraffiti:refused:typeId=" << RoomMessage::code(obj)
                 << "sendUserId=" << obj.value("sendUserId").toString();
        return;
    }
    m_Pending.append(obj);
}

void WidgetBlackboard::slot_GraffitiInitAgain()
{
    qDebug() << "WidgetBlackboard::slot_GraffitiInitAgain";
    m_Pending.clear();
}
