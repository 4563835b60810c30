#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// A picture in a fixed frame: the owner's zoom buttons or the wheel scale it, a drag
// moves it, and a cut takes exactly what the frame shows. It writes no files; its one
// output is signal_PosterSend.
class WidgetPosterCut : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPosterCut(QWidget *parent = nullptr);

    // Loads a picture at least minWidth by minHeight pixels; false (and the cutter
    // emptied) for a smaller, unreadable or missing one. With fit the picture is shown
    // scaled into the minimum size, centred across the frame.
    bool loadImage(int minWidth, int minHeight, const QString &path, bool fit);

    // One step of the owner's zoom buttons: the picture goes back to the top-left corner
    // and, when loaded, its scale moves one percentage point within 10..150.
    void zoomStep(bool isZoomIn);

    // Emits what the frame shows now; nothing while the cutter is empty.
    void sendCut();
    // Emits the loaded picture as read, unscaled; a null picture while empty.
    void sendOriginal();

    int zoomPercent() const { return m_zoomPercent; }

signals:
    void signal_PosterSend(QPixmap pp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    bool stepZoom(bool isZoomIn);
    void showZoomed();
    void showFitted(int minWidth, int minHeight);

    QWidget *m_frame = nullptr;     // "WidgetMain"
    QLabel *m_poster = nullptr;     // "LabelPoster", child of the frame
    QPixmap m_loaded;               // the file as read; null while empty
    int m_zoomPercent = 100;
};
