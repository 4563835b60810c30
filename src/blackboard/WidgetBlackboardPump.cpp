// The board's queue of received messages and the pump that applies them in order.
#include "blackboard/WidgetBlackboard.h"

#include "ui_WidgetBlackboard.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The board a member announces: the desktop less the classroom's bars.
constexpr int kDesktopBarsHeight = 240;

} // namespace

// One rule for every 1111 of this board, and one that holds for the whole class: the board
// area itself grows and shrinks as the strip and the bars show, and a size told at the
// class start and another told to a late joiner would fit their boards differently.
QSize WidgetBlackboard::announcedSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->geometry().size() : QSize();
    return QSize(desktop.width(), desktop.height() - kDesktopBarsHeight);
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
    m_McuJsonList.append(obj);
}

void WidgetBlackboard::slot_TimerMcuJson_StartStop(bool IfStart)
{
    if (!IfStart)
        ++m_PumpPauses;
    if (IfStart && !m_TimerMcuJson.isActive())
        m_TimerMcuJson.start(kPumpIntervalMs);
    else if (!IfStart && m_TimerMcuJson.isActive())
        m_TimerMcuJson.stop();
}

void WidgetBlackboard::slot_TimerMcuJson_timeout()
{
    QElapsedTimer worked;
    worked.start();
    const int pausesBefore = m_PumpPauses;
    // Each message is applied completely before the next; one that pauses the pump for a
    // download holds back the rest until the picture is there.
    while (!m_McuJsonList.isEmpty() && m_PumpPauses == pausesBefore) {
        const QJsonObject obj = m_McuJsonList.takeFirst();
        qDebug() << "WidgetBlackboard::slot_TimerMcuJson_timeout:obj=" << obj;
        applyMessage(obj);
        if (worked.elapsed() >= m_PumpBudgetMs)
            break;
    }
}

void WidgetBlackboard::applyMessage(const QJsonObject &obj)
{
    GraffitiSurface *shown = shownSurface();
    switch (RoomMessage::code(obj)) {
    case RoomBoardStateRequest: answerStateRequest(obj); break;
    case RoomBoardShowPicture: showPictureOrPage(obj); break;
    case RoomBoardRotate:
        ui->WGA->m_RotateAngle = ui->WGO->m_RotateAngle = BoardMessage::readAngle(obj);
        if (shown)
            shown->McuJson_73(obj);
        break;
    case RoomBoardDragOffset:
        ui->WGO->move(BoardMessage::readDragPosition(obj, ui->WGO->size()));
        break;
    case RoomBoardDisplayMode: switchDisplayMode(obj); break;
    case RoomBoardStroke:
        if (shown)
            shown->McuJson_100(obj);
        break;
    case RoomBoardOperation:
        if (shown)
            shown->McuJson_103(obj);
        break;
    case RoomBoardStoredShape:
        if (shown)
            shown->McuJson_109(obj);
        break;
    case RoomBoardPenColor:
        ui->WGA->m_PenColor = ui->WGO->m_PenColor = BoardMessage::readColour(obj.value("content"));
        break;
    case RoomBoardPenWidth:
        ui->WGA->m_PenWidth = ui->WGO->m_PenWidth = BoardMessage::readPenWidth(obj, "content");
        break;
    case RoomBoardShapesRequest: answerShapesRequest(obj); break;
    case RoomBoardPenState:
        ui->WGA->m_PenColor = ui->WGO->m_PenColor = BoardMessage::readColour(obj.value("penColor"));
        ui->WGA->m_PenWidth = ui->WGO->m_PenWidth = BoardMessage::readPenWidth(obj, "penWidth");
        break;
    case RoomBoardReset: resetBoth(); break;
    case RoomBoardLaser: showLaser(obj); break;
    case RoomBoardSize: fitToSenderBoard(obj); break;
    default: break;
    }
}

bool WidgetBlackboard::isShowingPage() const
{
    return !m_PageBaseName.isEmpty()
           && currentFileName() == BoardMessage::pageFileName(m_PageBaseName, m_CurPage);
}

void WidgetBlackboard::answerStateRequest(const QJsonObject &obj)
{
    const QString requester = obj.value("sendUserId").toString();
    send(BoardMessage::boardSize(g_nUserId, announcedSize()));
    BoardMessage::Shown shown;
    const QString name = currentFileName();
    if (!name.isEmpty()) {
        shown.fileType = isShowingPage() ? BoardMessage::ShowsPage : BoardMessage::ShowsPicture;
        shown.fileName = shown.fileType == BoardMessage::ShowsPage ? m_PageBaseName : name;
        shown.curPage = m_CurPage;
        shown.totalPageCount = m_TotalPageCount;
        shown.rotateAngle = currentRotateAngle();
        shown.uploaderUserId = fileUploaderId();
        shown.originalSize = !isOperable();
    }
    send(BoardMessage::showPicture(g_nUserId, shown), requester);
    if (!ui->WGO->isHidden() && ui->WGO->pos() != QPoint(0, 0))
        slot_Drag_MouseButtonRelease();
}

void WidgetBlackboard::showPictureOrPage(const QJsonObject &obj)
{
    ui->WGA->m_RotateAngle = ui->WGO->m_RotateAngle = BoardMessage::readAngle(obj);
    const bool isOriginal = obj.value("picDispMode").toString() == QLatin1String("1");
    GraffitiSurface *target = isOriginal ? static_cast<GraffitiSurface *>(ui->WGO) : ui->WGA;
    switch (RoomMessage::number(obj, "fileType")) {
    case BoardMessage::ShowsNothing:
        resetBoth();
        break;
    case BoardMessage::ShowsPicture:
        m_PageBaseName.clear();
        target->McuJson_72_2(obj);
        break;
    case BoardMessage::ShowsPage:
        m_CurPage = RoomMessage::number(obj, "curPage");
        m_TotalPageCount = RoomMessage::number(obj, "totalPageCount");
        m_PageBaseName = BoardMessage::readShown(obj).fileName;
        target->McuJson_72_3(obj);
        break;
    default:
        break;
    }
}

void WidgetBlackboard::switchDisplayMode(const QJsonObject &obj)
{
    const bool toOriginal = obj.value("picDispMode").toString() == QLatin1String("1");
    GraffitiSurface *giver = toOriginal ? static_cast<GraffitiSurface *>(ui->WGA) : ui->WGO;
    GraffitiSurface *taker = toOriginal ? static_cast<GraffitiSurface *>(ui->WGO) : ui->WGA;
    if (giver->m_Picture.isNull() || giver->m_FileName.isEmpty() || giver->m_FileUploaderUserId == -1)
        return;
    taker->McuJson_76(giver->m_Picture, giver->m_FileName, giver->m_FileUploaderUserId, giver->m_RotateAngle);
}

void WidgetBlackboard::answerShapesRequest(const QJsonObject &obj)
{
    const QPointF laser = currentLaserPoint();
    if (!GraffitiSurface::isNoLaser(laser))
        send(BoardMessage::laserOn(g_nUserId, laser), obj.value("sendUserId").toString());
    if (GraffitiSurface *shown = shownSurface())
        shown->McuJson_108(obj);
}

void WidgetBlackboard::showLaser(const QJsonObject &obj)
{
    if (!BoardMessage::isLaserOn(obj)) {
        ui->WB->setCursor(Qt::ArrowCursor);
        return;
    }
    ui->WB->setCursor(m_LaserCursor);
    // Kept on the board area whatever the peer sent: a peer must not park our pointer
    // anywhere on the screen.
    const QPoint onBoard = BoardMessage::laserPosition(BoardMessage::readPoint(obj), ui->WB->geometry());
    QCursor::setPos(mapToGlobal(onBoard));
}

void WidgetBlackboard::fitToSenderBoard(const QJsonObject &obj)
{
    QSize sender;
    if (!BoardMessage::readBoardSize(obj, sender))
        return;
    ui->WB->setGeometry(BoardMessage::boardArea(size(), sender));
    ui->WGA->setGeometry(ui->WB->rect());
    ui->WGO->m_BoardSize = ui->WB->size();
    ui->WGO->m_SenderBoardSize = sender;
}
