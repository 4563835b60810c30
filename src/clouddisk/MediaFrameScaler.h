#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QVector>

// The media player's frame worker: scales each copied frame to the display size on its
// own thread, so neither the player's threads nor the GUI thread spend time on pixels.
// The last four frames stay in a ring while their receivers paint them. Images only:
// pixmaps are made in the GUI thread.
class MediaFrameScaler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRingSize = 4;

    explicit MediaFrameScaler(const QSize &displaySize);

public slots:
    // Scales `frame` into the next ring slot and hands the slot on; a null frame is
    // dropped. Either way signal_done follows, so the player may copy the next frame.
    void scale(const QImage &frame, quint64 generation);

signals:
    void signal_scaled(const QImage &image, quint64 generation);
    void signal_done();

private:
    QSize m_displaySize;
    QVector<QImage> m_ring;
    int m_ringIndex = 0;
};
