/*
 * Draws the board's picture at its original size, scaled by the relation between the sender's
 * board and this one, on a surface that can be larger than the board and moved over it.
 * ScaleToBoard caches the unturned scaled picture, and showPicture turns that copy, resizes the
 * surface to it and reports by cause. The board sizes must be set beforehand.
 */
#include "blackboard/WidgetGraffitiOriginal.h"

#include "ui_WidgetGraffitiOriginal.h"

#include "blackboard/BoardGeometry.h"
#include "core/LoginState.h"

WidgetGraffitiOriginal::WidgetGraffitiOriginal(QWidget *parent)
    : GraffitiSurface(parent), ui(std::make_unique<Ui::WidgetGraffitiOriginal>())
{
    ui->setupUi(this);
    setWordsEditor(ui->TEditWords);
}

WidgetGraffitiOriginal::~WidgetGraffitiOriginal() = default;

void WidgetGraffitiOriginal::GraffitiInit()
{
    m_ScaledPicture = QPixmap();
    m_DragOn = false;
    GraffitiSurface::GraffitiInit();
}

void WidgetGraffitiOriginal::ScaleToBoard()
{
    if (m_Picture.isNull()) {
        m_ScaledPicture = QPixmap();
        return;
    }
    const QSize scaled = BoardGeometry::scaledToBoard(m_Picture.size(), m_BoardSize, m_SenderBoardSize);
    m_ScaledPicture = m_Picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void WidgetGraffitiOriginal::FitToPicture(const QPixmap &picture)
{
    setGeometry(BoardGeometry::originalSurfaceRect(picture.size(), m_BoardSize));
}

void WidgetGraffitiOriginal::showPicture(PictureCause cause)
{
    // A rotation reuses the cached scaled picture, so repeated turns neither rescale nor lose
    // quality.
    if (cause != PictureCause::Rotation)
        ScaleToBoard();
    const QPixmap turned = rotated(m_ScaledPicture, m_RotateAngle);
    // Uses the turned picture, because a quarter turn swaps width and height. It also repositions
    // the surface, replacing a dragged position.
    FitToPicture(turned);
    m_ShowPicture = turned;
    clearAfterPicture();
    switch (cause) {
    case PictureCause::Rotation:
        break;
    case PictureCause::TakeOver:
        emit signal_WGO_show();
        break;
    case PictureCause::ScaleSwitch:
        emit signal_WGO_show();
        send(BoardMessage::displayMode(g_nUserId, true));
        break;
    case PictureCause::Picture:
    case PictureCause::SharedPicture:
        emit signal_WGO_show();
        emit signal_PictureIfCanNotOriginal(false);
        break;
    case PictureCause::Page:
        emit signal_WGO_show();
        emit signal_TeachingPlanComplete(false, false);
        break;
    }
}

bool WidgetGraffitiOriginal::laserPointAt(QPoint position, QPointF &point) const
{
    // The surface may be dragged, so its own position is added to get board coordinates: (500,
    // 350) on a surface at (-100, -50) is (400, 300), which on an 800 by 600 board gives (0.5,
    // 0.5).
    const QPoint onBoard = position + pos();
    // Without a board size nothing lies on the board.
    if (m_BoardSize.width() <= 0 || m_BoardSize.height() <= 0
        || !BoardGeometry::isInsideCanvas(onBoard, m_BoardSize))
        return false;
    point = QPointF(float(onBoard.x()) / float(m_BoardSize.width()),
                    float(onBoard.y()) / float(m_BoardSize.height()));
    return true;
}
