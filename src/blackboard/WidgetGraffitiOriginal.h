#pragma once

#include "blackboard/GraffitiSurface.h"

#include <QSize>

#include <memory>

namespace Ui { class WidgetGraffitiOriginal; }

// The board's original-size surface: the picture at its own pixel size, corrected only for
// the difference between the operator's board and this one, growing beyond the board when
// the picture is larger; the operator drags it and every board follows. Its laser points
// are proportions of the board, not of this surface. GUI thread only.
class WidgetGraffitiOriginal : public GraffitiSurface
{
    Q_OBJECT
public:
    explicit WidgetGraffitiOriginal(QWidget *parent = nullptr);
    ~WidgetGraffitiOriginal() override;

    // Also leaves drag mode; the surface keeps its geometry.
    void GraffitiInit() override;
    // m_ScaledPicture from m_Picture for this board.
    void ScaleToBoard();
    // The surface takes the size of the (rotated) picture, at least the board's, at (0, 0).
    void FitToPicture(const QPixmap &picture);

    QSize m_BoardSize = QSize(-1, -1);       // this board's area
    bool m_DragOn = false;                   // drag mode: draws nothing
    QSize m_SenderBoardSize = QSize(-1, -1); // the operator's board, from 1111
    QPixmap m_ScaledPicture;                 // m_Picture scaled to this board, not rotated

signals:
    void signal_WGO_wo_GraffitiOperateIfEnable(bool IfEnable);
    void signal_WGO_72_GraffitiOperateIfEnable(bool IfEnable);
    void signal_WGO_show();

protected:
    void showPicture(PictureCause cause) override;
    bool laserPointAt(QPoint position, QPointF &point) const override;
    bool isDrawingBlocked() const override { return m_DragOn; }
    void reportWordsTransfer(bool hasEnded) override { emit signal_WGO_wo_GraffitiOperateIfEnable(hasEnded); }
    void reportPictureTransfer(bool hasEnded) override { emit signal_WGO_72_GraffitiOperateIfEnable(hasEnded); }

private:
    std::unique_ptr<Ui::WidgetGraffitiOriginal> ui;
};
