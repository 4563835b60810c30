// The member list's bulk actions and the operations of its rows.
#include "classroom/DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include <QDebug>

// Every camera in the strip, then every teaching window but the classing teacher's.
void DialogClassroom::slot_PButtonAllDown_clicked()
{
    const int own = ownIdentity();
    if (own != 3 && own != 4) {
        qDebug() << "DialogClassroom::slot_PButtonAllDown_clicked:1";
        return;
    }
    QList<QPair<int, int>> streams;
    for (const WidgetMedia *tile : qAsConst(m_TopMedia)) {
        if (!tile->isVacant())
            streams.append({tile->m_UserId, tile->m_MediaType});
    }
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows)) {
        if (!window->isVacant() && window->m_UserId != g_nClassingUserId)
            streams.append({window->m_UserId, window->m_MediaType});
    }
    for (const auto &stream : qAsConst(streams))
        slot_VideoClose(stream.first, stream.second, false);
}

// The member operations below wait for the classroom's member management: until then
// a row's control changes nothing, and the row keeps the state it put back itself.
void DialogClassroom::slot_wu_RevokePromote(int cjuId, bool bl)
{
    qDebug() << "DialogClassroom::slot_wu_RevokePromote:cjuId=" << cjuId << ",bl=" << bl;
}

void DialogClassroom::slot_wu_Reward(WidgetUser *wu)
{
    qDebug() << "DialogClassroom::slot_wu_Reward:UserId=" << wu->m_UserId;
}

void DialogClassroom::slot_wu_Delete(WidgetUser *wu)
{
    qDebug() << "DialogClassroom::slot_wu_Delete:UserId=" << wu->m_UserId;
}

void DialogClassroom::slot_wu_Forbid(WidgetUser *wu, bool bl)
{
    qDebug() << "DialogClassroom::slot_wu_Forbid:UserId=" << wu->m_UserId << ",bl=" << bl;
}
