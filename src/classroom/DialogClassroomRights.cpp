// The operating right: who may draw on the board. The media server keeps it; the window
// grants and takes it, follows its answers and announcements, marks the holder and shows
// the holder's tools.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>

namespace {

constexpr int kNobody = -1;

bool isStaffRole(int identity)
{
    return identity == 3 || identity == 4;
}

} // namespace

void DialogClassroom::connectRightSignals()
{
    connect(this, &DialogClassroom::signal_ss_start_tag, this, &DialogClassroom::slot_ss_start_tag);
    connect(this, &DialogClassroom::signal_start_tag_ack, this, &DialogClassroom::slot_start_tag_ack);
    connect(this, &DialogClassroom::signal_ss_stop_tag, this, &DialogClassroom::slot_ss_stop_tag);
    connect(this, &DialogClassroom::signal_stop_tag_ack, this, &DialogClassroom::slot_stop_tag_ack);
    connect(this, &DialogClassroom::signal_get_tag_users_ack, this, &DialogClassroom::slot_get_tag_users_ack);
    connect(ui->WidgetBoard, &WidgetBlackboard::signal_GraffitiOperateIfEnable, this,
            &DialogClassroom::slot_GraffitiOperateIfEnable);
}

// Every step asks the media server; the marks change only with its answers, except that a
// refused stop puts the clicked mark back at once.
void DialogClassroom::slot_AuthorizeOperate(int UserId, bool IfAllow)
{
    qDebug() << "DialogClassroom::slot_AuthorizeOperate:UserId=" << UserId << ",IfAllow=" << IfAllow;
    Rtlink *link = m_pRtlink;
    if (!link || !isStaffRole(ownIdentity()) || !m_pUserList->findUserWidget(UserId))
        return;
    if (!IfAllow) {
        // The member who takes the right away holds it next.
        if (link->stop_tag(unsigned(UserId)) == 0)
            link->start_tag();
        else
            markHolder(UserId, true);
        return;
    }
    if (g_nOperatorUserId != kNobody && link->stop_tag(unsigned(g_nOperatorUserId)) != 0) {
        markHolder(UserId, false);
        return;
    }
    if (UserId == g_nUserId)
        link->start_tag();
    else
        slot_sendMcuMsg(RoomMessage::fromUser(RoomOperateGranted, g_nUserId), QString::number(UserId));
}

// The holder's member row and strip tiles; tiles first when unmarking, as the tiles
// follow the row whenever the strip is laid out again.
void DialogClassroom::markHolder(int userId, bool isHolder)
{
    if (userId == kNobody)
        return;
    WidgetUser *row = m_pUserList->findUserWidget(userId);
    if (isHolder) {
        if (row)
            row->setAuthorizeChecked(true);
        SetWMAuthorizeChecked(userId, true);
        return;
    }
    SetWMAuthorizeChecked(userId, false);
    if (row)
        row->setAuthorizeChecked(false);
}

void DialogClassroom::slot_start_tag_ack(int code)
{
    qDebug() << "DialogClassroom::slot_start_tag_ack:code=" << code;
    if (code != 0)
        return;
    markHolder(g_nOperatorUserId, false);
    g_nOperatorUserId = g_nUserId;
    markHolder(g_nUserId, true);
    showOperatorTools();
    ui->WidgetMediaAll->show();
}

void DialogClassroom::slot_ss_start_tag(int uid)
{
    qDebug() << "DialogClassroom::slot_ss_start_tag:uid=" << uid;
    markHolder(g_nOperatorUserId, false);
    g_nOperatorUserId = uid;
    markHolder(uid, true);
}

// The server announces releases in the order it made them, so after a release nobody
// holds the right, whoever it names.
void DialogClassroom::slot_ss_stop_tag(uint uid)
{
    qDebug() << "DialogClassroom::slot_ss_stop_tag:uid=" << uid;
    const int released = int(uid);
    if (released == g_nUserId) {
        hideOperatorTools();
        ui->PButtonAnswerMachine->hide();
        ui->WidgetPictureTool->hide();
    }
    markHolder(released, false);
    g_nOperatorUserId = kNobody;
}

void DialogClassroom::slot_stop_tag_ack(int code)
{
    qDebug() << "DialogClassroom::slot_stop_tag_ack:code=" << code;
    if (code != 0)
        return;
    if (g_nOperatorUserId == g_nUserId) {
        hideOperatorTools();
        ui->PButtonAnswerMachine->setVisible(isOwnClassRunning());
        releaseBoardDrag();
        ui->WidgetPictureTool->hide();
    }
    markHolder(g_nOperatorUserId, false);
    g_nOperatorUserId = kNobody;
}

void DialogClassroom::slot_get_tag_users_ack(int code, int cnt, QVector<quint32> uid)
{
    qDebug() << "DialogClassroom::slot_get_tag_users_ack:code=" << code << ":cnt=" << cnt;
    if (code != 0 || cnt <= 0 || uid.isEmpty())
        return;
    g_nOperatorUserId = int(uid.first());
    markHolder(g_nOperatorUserId, true);
}

void DialogClassroom::slot_GraffitiOperateIfEnable(bool IfEnable)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->PButtonBlackWhite, ui->PButtonCloud, ui->PButtonSharePicture, ui->PButtonToolCut, ui->PButtonPen,
             ui->PButtonWords, ui->PButtonLaser, ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonAnswer,
             ui->WidgetPictureTool, ui->SWBPageBoard})
        control->setEnabled(IfEnable);
}

QList<QWidget *> DialogClassroom::boardTools() const
{
    return {ui->PButtonBlackWhite, ui->PButtonSharePicture, ui->PButtonPen, ui->PButtonWords,
            ui->PButtonToolCut, ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonLaser};
}

// What a member without the right sees of the tool column. A media share it started ends
// with it: its close button goes, and nothing else could stop the player and the stream.
void DialogClassroom::hideOperatorTools()
{
    if (isMediaShared())
        slot_PButtonCloseShareVA_clicked();
    for (QWidget *tool : boardTools())
        tool->hide();
    for (QWidget *tool : {ui->PButtonShareDesktop, ui->PButtonCloudShareVA, ui->PButtonCloseShareVA, ui->PButtonCloud})
        tool->hide();
    ui->PButtonAnswer->show();
    ui->PButtonUserList->show();
}

// The holder's tools by the scene: the board and its tools in scene 1, the teaching page
// with the desktop and media sharing in scene 2, the teaching page alone in scene 3.
void DialogClassroom::showOperatorTools()
{
    const bool isBoardScene = m_Scene != 2 && m_Scene != 3;
    for (QWidget *tool : boardTools())
        tool->setVisible(isBoardScene);
    ui->PButtonShareDesktop->setVisible(m_Scene == 2);
    ui->PButtonCloudShareVA->setVisible(m_Scene == 2);
    if (m_Scene != 2)
        ui->PButtonCloseShareVA->hide();
    ui->PButtonAnswer->show();
    ui->PButtonCloud->setVisible(isBoardScene);
    ui->PButtonUserList->show();
    ui->PButtonAnswerMachine->setVisible(isOwnClassRunning());
    if (isBoardScene) {
        ui->SWidgetBoard->setCurrentWidget(ui->SWBPageBoard);
        showHolderPictureTools();
        return;
    }
    ui->SWidgetBoard->setCurrentWidget(ui->SWBPageTeaching);
    for (WidgetMedia *window : qAsConst(m_TeachingWindows))
        window->setVisible(window == m_TeachingWindows.first());
    SetMediaBottomDisplay();
}

void DialogClassroom::releaseBoardDrag()
{
    ui->PButtonDrag->setChecked(false);
    ui->WidgetBoard->slot_PButtonDrag_clicked(false);
}

// The picture tools follow what the board shows: rotation for a fitted picture, scale and
// drag for one that can be shown larger, page controls for a document of several pages.
void DialogClassroom::showHolderPictureTools()
{
    releaseBoardDrag();
    const QList<QWidget *> pictureTools{ui->PButtonScale, ui->PButtonDrag, ui->PButtonRotate, ui->PButtonPrev,
                                        ui->PButtonNext,  ui->SBoxPages,   ui->LabelPage,     ui->PButtonGo};
    for (QWidget *tool : pictureTools)
        tool->hide();
    const WidgetBlackboard *board = ui->WidgetBoard;
    const int shown = board->pictureDisplayState();
    if (shown < 2 || shown > 4) {
        ui->WidgetPictureTool->hide();
        return;
    }
    ui->PButtonRotate->show();
    if (shown >= 3) {
        ui->PButtonScale->setChecked(shown == 4);
        ui->PButtonScale->show();
        ui->PButtonDrag->show();
    }
    ui->WidgetPictureTool->show();
    const bool isDocumentPage = board->currentFileName().contains('-');
    if (!isDocumentPage || board->m_TotalPageCount <= 1)
        return;
    ui->PButtonGo->show();
    ui->LabelPage->show();
    ui->SBoxPages->setValue(board->m_CurPage);
    ui->SBoxPages->show();
    ui->PButtonNext->setVisible(board->m_CurPage < board->m_TotalPageCount);
    ui->PButtonPrev->setVisible(board->m_CurPage != 1);
}
