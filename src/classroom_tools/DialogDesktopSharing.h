#pragma once

#include "classroom_tools/DesktopSharingPlacement.h"
#include "classroom_tools/DesktopStroke.h"

#include <QColor>
#include <QDialog>
#include <QVector>

#include <memory>

class QButtonGroup;
class QPushButton;
namespace Ui { class DialogDesktopSharing; }

// The tool bar that stays on top while the user shares the desktop. With its pen off it
// is a small dark bar at the top centre of the screen; with the pen on it spreads over
// the whole available desktop as a faint layer that takes the mouse and paints freehand
// strokes. The strokes go nowhere by themselves: the other members see them in the
// shared screen picture. The classroom window keeps one hidden instance and runs it
// with exec() for each sharing; "退出" hides it, which ends the run. GUI thread only.
class DialogDesktopSharing : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDesktopSharing(QWidget *parent = nullptr);
    ~DialogDesktopSharing() override;

    // Back to the bar alone, without strokes; called before each sharing.
    void resetToolbar();
    const QVector<DesktopStroke> &strokes() const { return m_Strokes; }

public slots:
    void slot_background_button_clicked(int nIndex);
    void slot_pensize_button_clicked(int nIndex);

private slots:
    void on_pushButton_PenEnable_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPushButton *> penButtons() const;
    void buildButtonGroups();
    void applyStyle();
    void place(const DesktopSharingPlacement::Layout &layout);
    void startStroke(const QPoint &at);
    bool isDrawingHere() const;

    std::unique_ptr<Ui::DialogDesktopSharing> ui;
    QButtonGroup *m_Colours;  // child
    QButtonGroup *m_Widths;   // child
    int m_PenWidth = 1;
    QColor m_PenColour{255, 0, 0};
    bool m_IsDrawing = false;
    QVector<DesktopStroke> m_Strokes;
};
