#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QCheckBox;
class QLabel;
class QPushButton;

// A translucent sheet over the screen on which the user drags a rectangle, with a bar
// under it to share or save the shot, cancel or confirm. On confirm it closes and then
// emits signal_Screenshot; the receiver takes shot() of the rectangle. The user places
// the window over the screen (the rectangle is in window coordinates) and freezes the
// screen before running it: the picture of the screen then, which the sheet shows under
// itself, so the user selects on what will be saved, and which shots are cut from, so
// neither the grey sheet nor its frame can get into them.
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
    // Takes the picture of the screen under the window's geometry as the screen picture.
    // Call it before the sheet shows, once everything that must not be in the shot has
    // left the screen.
    void freezeScreen();
    // Drops the picture: the next run takes the screen anew.
    void thawScreen() { setScreenPicture(QPixmap()); }
    // The rectangle of the screen picture; without one, of the screen now.
    QPixmap shot(const QRect &rt) const;

    // The primary screen's picture of `rect`; null without a screen or for an empty
    // rectangle.
    static QPixmap grabScreen(const QRect &rect);
    // The window system takes a hidden or minimised window off the screen in its own
    // time: waits until the window is no longer exposed, at most a second.
    static void waitUntilOffScreen(const QWidget *window);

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
