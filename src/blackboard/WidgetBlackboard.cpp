#include "blackboard/WidgetBlackboard.h"

#include <QDebug>

WidgetBlackboard::WidgetBlackboard(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetBlackboard::slot_McuGraffiti(QJsonObject obj)
{
    m_Pending.append(obj);
}

void WidgetBlackboard::slot_GraffitiInitAgain()
{
    qDebug() << "WidgetBlackboard::slot_GraffitiInitAgain";
    m_Pending.clear();
}
