/*
 * Fits each incoming frame to one fixed size, stores it in a rotating set of slots and passes it
 * on with its generation number.
 */
#include "clouddisk/MediaFrameScaler.h"

MediaFrameScaler::MediaFrameScaler(const QSize &displaySize)
    : m_displaySize(displaySize), m_ring(kRingSize)
{
}

void MediaFrameScaler::scale(const QImage &frame, quint64 generation)
{
    if (!frame.isNull()) {
        // The index starts at 0, so frames fill slots 1, 2, 3 and then 0.
        m_ringIndex = (m_ringIndex + 1) % kRingSize;
        m_ring[m_ringIndex] = frame.scaled(m_displaySize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        emit signal_scaled(m_ring[m_ringIndex], generation);
    }
    emit signal_done();
}
