// The board: its surfaces, what the classroom asks of it, dragging the original-size
// surface, and the signals it passes on.
#include "blackboard/WidgetBlackboard.h"

#include "ui_WidgetBlackboard.h"

#include "blackboard/BoardFiles.h"
#include "blackboard/BoardGeometry.h"
#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/Global.h"
#include "core/LoginState.h"

#include <QDebug>
#include <QDir>
#include <QMouseEvent>
#include <QtMath>

// The form has to be set up first, as everything after it reaches the surfaces through ui. Hiding
// the original-size surface at the end makes the fitted one the shown surface from the start.
WidgetBlackboard::WidgetBlackboard(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetBlackboard>())
{
    ui->setupUi(this);
    connectSurfaces();
    // The filter lets the board see the original-size surface's mouse events before that surface
    // does, which is how it is dragged.
    ui->WGO->installEventFilter(this);
    connect(this, &WidgetBlackboard::signal_Drag_MouseButtonRelease, this,
            &WidgetBlackboard::slot_Drag_MouseButtonRelease);
    QDir().mkpath(BoardFiles::tempFolder());
    connect(&m_TimerMcuJson, &QTimer::timeout, this, &WidgetBlackboard::slot_TimerMcuJson_timeout);
    // The pump runs from here on; a surface stops it while it downloads a picture and starts it
    // again afterwards, so later messages wait for that picture.
    m_TimerMcuJson.start(kPumpIntervalMs);
    m_LaserCursor = QCursor(QPixmap(QStringLiteral(":/res/widget_graffiti/激光笔.png")));
    ui->WGO->hide();
}

// The folder holds the rendered words pictures, which are needed no longer than the board lives.
WidgetBlackboard::~WidgetBlackboard()
{
    Global::DeleteDir(BoardFiles::tempFolder());
}

// Pictures shared, taken from the cloud or captured go to the fitted surface only. The transfer
// signals have different names on the two surfaces and are connected one by one; what both inherit
// from GraffitiSurface is connected in the loop.
void WidgetBlackboard::connectSurfaces()
{
    WidgetGraffitiAdapt *wga = ui->WGA;
    WidgetGraffitiOriginal *wgo = ui->WGO;
    connect(this, &WidgetBlackboard::signal_PButtonSharePicture_clicked, wga,
            &WidgetGraffitiAdapt::slot_PButtonSharePicture_clicked);
    connect(this, &WidgetBlackboard::signal_CloudPicture, wga, &WidgetGraffitiAdapt::slot_CloudPicture);
    connect(this, &WidgetBlackboard::signal_Screenshot, wga, &WidgetGraffitiAdapt::slot_Screenshot);

    connect(wga, &WidgetGraffitiAdapt::signal_WGA_sp_GraffitiOperateIfEnable, this,
            &WidgetBlackboard::slot_WGA_sp_GraffitiOperateIfEnable);
    connect(wga, &WidgetGraffitiAdapt::signal_WGA_wo_GraffitiOperateIfEnable, this,
            &WidgetBlackboard::slot_WGA_wo_GraffitiOperateIfEnable);
    connect(wga, &WidgetGraffitiAdapt::signal_WGA_72_GraffitiOperateIfEnable, this,
            &WidgetBlackboard::slot_WGA_72_GraffitiOperateIfEnable);
    connect(wga, &WidgetGraffitiAdapt::signal_WGA_show, this, &WidgetBlackboard::slot_WGA_show);
    connect(wgo, &WidgetGraffitiOriginal::signal_WGO_wo_GraffitiOperateIfEnable, this,
            &WidgetBlackboard::slot_WGO_wo_GraffitiOperateIfEnable);
    connect(wgo, &WidgetGraffitiOriginal::signal_WGO_72_GraffitiOperateIfEnable, this,
            &WidgetBlackboard::slot_WGO_72_GraffitiOperateIfEnable);
    connect(wgo, &WidgetGraffitiOriginal::signal_WGO_show, this, &WidgetBlackboard::slot_WGO_show);
    for (GraffitiSurface *surface : {static_cast<GraffitiSurface *>(wga), static_cast<GraffitiSurface *>(wgo)}) {
        connect(surface, &GraffitiSurface::signal_send_graffiti, this, &WidgetBlackboard::slot_send_graffiti);
        connect(surface, &GraffitiSurface::signal_PictureIfCanNotOriginal, this,
                &WidgetBlackboard::slot_PictureIfCanNotOriginal);
        connect(surface, &GraffitiSurface::signal_TimerMcuJson_StartStop, this,
                &WidgetBlackboard::slot_TimerMcuJson_StartStop);
        connect(surface, &GraffitiSurface::signal_TeachingPlanComplete, this,
                &WidgetBlackboard::slot_TeachingPlanComplete);
    }
}

WidgetGraffitiAdapt *WidgetBlackboard::adaptSurface() const
{
    return ui->WGA;
}

WidgetGraffitiOriginal *WidgetBlackboard::originalSurface() const
{
    return ui->WGO;
}

QWidget *WidgetBlackboard::boardArea() const
{
    return ui->WB;
}

// isHidden() tells whether the surface itself was hidden, not whether it can be seen, so the
// answer also holds while the board or its window is not on screen. Callers must expect null.
GraffitiSurface *WidgetBlackboard::shownSurface() const
{
    if (!ui->WGA->isHidden())
        return ui->WGA;
    if (!ui->WGO->isHidden())
        return ui->WGO;
    return nullptr;
}

void WidgetBlackboard::send(const QJsonObject &message, const QString &receiver)
{
    emit signal_send_graffiti(message, receiver);
}

QString WidgetBlackboard::currentFileName() const
{
    const GraffitiSurface *shown = shownSurface();
    return shown ? shown->m_FileName : QString();
}

// Returns 1 without a placed picture, 2 when the fitted surface shows it at its own size, 3 when
// it shows it at another size and 4 on the original-size surface. An 800x600 picture placed as
// 400x300 gives 3.
int WidgetBlackboard::pictureDisplayState() const
{
    const WidgetGraffitiAdapt *wga = ui->WGA;
    if (!wga->isHidden() && !wga->m_ShowPicture.isNull())
        return wga->m_ShowPicture.size() == wga->m_Picture.size() ? 2 : 3;
    if (!ui->WGO->isHidden() && !ui->WGO->m_ShowPicture.isNull())
        return 4;
    return 1;
}

// 0 means that no surface is shown; a shown surface that never had a picture gives its initial -1.
int WidgetBlackboard::fileUploaderId() const
{
    const GraffitiSurface *shown = shownSurface();
    return shown ? shown->m_FileUploaderUserId : 0;
}

int WidgetBlackboard::currentRotateAngle() const
{
    const GraffitiSurface *shown = shownSurface();
    return shown ? shown->m_RotateAngle : 0;
}

// Looks at both surfaces whichever is shown, the fitted one first.
QPointF WidgetBlackboard::currentLaserPoint() const
{
    if (!GraffitiSurface::isNoLaser(ui->WGA->m_LaserPoint))
        return ui->WGA->m_LaserPoint;
    if (!GraffitiSurface::isNoLaser(ui->WGO->m_LaserPoint))
        return ui->WGO->m_LaserPoint;
    return GraffitiSurface::kNoLaser;
}

// Asks the fitted surface only. A line in progress or an open words editor already counts as
// content.
bool WidgetBlackboard::isEmpty() const
{
    const WidgetGraffitiAdapt *wga = ui->WGA;
    return wga->m_Shapes.isEmpty() && wga->m_CurShape.points.isEmpty() && wga->m_ShowPicture.isNull()
           && !wga->isWordsEditorShown();
}

bool WidgetBlackboard::isOperable() const
{
    return !ui->WGA->isHidden();
}

// The board area is sized first because the other sizes are taken from it. This ends on the fitted
// surface, so a resize also leaves the original-size display.
void WidgetBlackboard::fillBoard()
{
    ui->WB->setGeometry(rect());
    ui->WGA->setGeometry(ui->WB->rect());
    ui->WGO->m_BoardSize = ui->WB->size();
    ui->WGO->m_SenderBoardSize = ui->WB->size();
    slot_WGA_show();
}

void WidgetBlackboard::resizeEvent(QResizeEvent *event)
{
    fillBoard();
    QWidget::resizeEvent(event);
}

// The result of dragEvent is not passed on: the surface still receives the mouse events it is
// dragged with, which keeps the laser working on it.
bool WidgetBlackboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->WGO && ui->WGO->m_DragOn)
        dragEvent(event);
    return QWidget::eventFilter(watched, event);
}

// m_DragOffset is the cursor's global position minus the surface's position, and stays the same
// during a drag. Pressing at (500,400) with the surface at (-100,-50) gives (600,450); moving to
// (520,410) then puts the surface at (-80,-40). Global positions are needed because local ones
// shift with the surface as it moves. Returns whether the event belonged to dragging.
bool WidgetBlackboard::dragEvent(QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    WidgetGraffitiOriginal *wgo = ui->WGO;
    if (type == QEvent::MouseButtonRelease) {
        if (m_Dragging) {
            const QPoint released = mouse->globalPos() - m_DragOffset;
            // Unlike the moves before it, the release goes through snapDrag, which gets the
            // current and the released position and both sizes to settle where the surface rests.
            wgo->move(BoardGeometry::snapDrag(wgo->pos(), released, wgo->size(), ui->WB->size()));
            // Emitted after the move, since the slot reads the surface's final position.
            emit signal_Drag_MouseButtonRelease();
        }
        // Releasing any button ends the drag; without a drag nothing is moved or sent.
        m_Dragging = false;
        return true;
    }
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_Dragging = true;
    } else if (!m_Dragging) {
        // A move without a left press before it is only hovering.
        return false;
    } else {
        wgo->move(mouse->globalPos() - m_DragOffset);
    }
    m_DragOffset = mouse->globalPos() - wgo->pos();
    return true;
}

// The offset is sent once for each drag, on release, and not for the moves in between. The
// surface's size goes with the position.
void WidgetBlackboard::slot_Drag_MouseButtonRelease()
{
    send(BoardMessage::dragOffset(g_nUserId, ui->WGO->pos(), ui->WGO->size()));
}

// The new surface is shown before the other is hidden, so shownSurface() finds one at every moment
// of the switch.
void WidgetBlackboard::slot_WGA_show()
{
    ui->WGA->show();
    ui->WGO->hide();
}

void WidgetBlackboard::slot_WGO_show()
{
    ui->WGO->show();
    ui->WGA->hide();
}

// Messages of both surfaces leave through the same signal as the board's own, with their receiver
// unchanged.
void WidgetBlackboard::slot_send_graffiti(QJsonObject obj, QString RecvUId)
{
    emit signal_send_graffiti(obj, RecvUId);
}

// Called from outside the board; the signal carries the name on to the fitted surface, as
// connectSurfaces set up. The next two slots work the same way.
void WidgetBlackboard::slot_PButtonSharePicture_clicked(QString PictureName)
{
    emit signal_PButtonSharePicture_clicked(PictureName);
}

void WidgetBlackboard::slot_CloudPicture(QString fn)
{
    emit signal_CloudPicture(fn);
}

void WidgetBlackboard::slot_Screenshot(QString PPath)
{
    emit signal_Screenshot(PPath);
}

void WidgetBlackboard::slot_PictureIfCanNotOriginal(bool bl)
{
    emit signal_PictureIfCanNotOriginal(bl);
}

void WidgetBlackboard::slot_TeachingPlanComplete(bool bl, bool IsNew)
{
    emit signal_TeachingPlanComplete(bl, IsNew);
}

// This slot and the four after it end in one signal, so listeners need not know which surface or
// kind of transfer reported. The value is passed on as it came, and no count of running transfers
// is kept here.
void WidgetBlackboard::slot_WGA_sp_GraffitiOperateIfEnable(bool IfEnable)
{
    emit signal_GraffitiOperateIfEnable(IfEnable);
}

void WidgetBlackboard::slot_WGA_wo_GraffitiOperateIfEnable(bool IfEnable)
{
    emit signal_GraffitiOperateIfEnable(IfEnable);
}

void WidgetBlackboard::slot_WGA_72_GraffitiOperateIfEnable(bool IfEnable)
{
    emit signal_GraffitiOperateIfEnable(IfEnable);
}

void WidgetBlackboard::slot_WGO_wo_GraffitiOperateIfEnable(bool IfEnable)
{
    emit signal_GraffitiOperateIfEnable(IfEnable);
}

void WidgetBlackboard::slot_WGO_72_GraffitiOperateIfEnable(bool IfEnable)
{
    emit signal_GraffitiOperateIfEnable(IfEnable);
}
