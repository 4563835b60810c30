#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QCheckBox;
class QLabel;
class QPushButton;

// A translucent sheet over the screen on which the user drags a rectangle, with a bar
// under it to share or save the shot, cancel or confirm. It takes no picture: on confirm
// it closes and then emits signal_Screenshot, and the receiver cuts the rectangle from
// the picture of the screen it took before the sheet showed (the sheet shows that
// picture under itself, so the user selects on what will be saved). The rectangle is in
// window coordinates; the users place the window over the whole screen.
// DialogScreenshot and ClassOutScreenshot differ only in their forms, flags and styles.
// GUI thread only.
class ScreenshotSelection : public QDialog
{
    Q_OBJECT
public:
    // Hides the share box unless `mode` is 1; a later call never shows it again.
    void setMode(int mode);
    // The screen as it was before the sheet showed, drawn under the sheet at its top left;
    // a null picture shows the screen itself through the sheet.
    void setScreenPicture(const QPixmap &picture);

signals:
    void signal_Screenshot(QRect rt, bool IfShare, bool IfSave);

public slots:
    void slot_PButtonCancel_clicked();
    void slot_PButtonOk_clicked();

protected:
    // The objects of the form that the selection drives.
    struct Widgets
    {
        QWidget *main;          // WidgetMain, the sheet
        QLabel *cut;            // LabelCut, the selected rectangle
        QWidget *operate;       // WidgetOperate, the bar
        QCheckBox *share;       // CBoxShare
        QCheckBox *save;        // CBoxSave
        QPushButton *cancel;    // PButtonCancel
        QPushButton *ok;        // PButtonOk
        QLabel *resolution;     // labelResolution, the size
    };

    explicit ScreenshotSelection(QWidget *parent);

    // Called by the subclass once its form is built: flags, styles, start state, wiring.
    void attachForm(const Widgets &widgets, Qt::WindowFlags flags, const QString &dialogStyle);
    // Both ways out end here; `isConfirmed` tells which.
    virtual void closing(bool isConfirmed) { Q_UNUSED(isConfirmed) }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool isFinished() const;
    void resizeCut(const QPoint &pointer);
    void showBar();
    void hideSelection();
    void applyStyle();

    Widgets m_widgets{};
    bool m_IsSelecting = false;
    QPixmap m_ScreenPicture;
};
