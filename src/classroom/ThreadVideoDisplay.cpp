/*
 * Frames enter through addFrame on the caller's thread, wait in a queue behind m_Mutex and are
 * taken out one at a time by run on the worker thread, which scales each one and emits it as a
 * QImage. The lock covers just the queue and the target size, so a caller adding a frame does not
 * wait for a conversion. Raising the stop flag ends the loop, and frames still queued then are
 * freed by the destructor.
 */
#include "classroom/ThreadVideoDisplay.h"

#include <QDebug>
#include <QMutexLocker>

#include <memory>

namespace {

constexpr int kPauseMs = 10;

} // namespace

ThreadVideoDisplay::ThreadVideoDisplay() = default;

ThreadVideoDisplay::~ThreadVideoDisplay()
{
    qDebug() << "ThreadVideoDisplay::~ThreadVideoDisplay";
    // A running thread must not outlive its object.
    stop();
    wait();
    QMutexLocker locker(&m_Mutex);
    qDeleteAll(m_Frames);
    m_Frames.clear();
}

void ThreadVideoDisplay::setFrameSize(int width, int height)
{
    QMutexLocker locker(&m_Mutex);
    m_Size = QSize(width, height);
}

bool ThreadVideoDisplay::addFrame(const unsigned char *rgb, int width, int height)
{
    if (!rgb || width <= 0 || height <= 0)
        return false;
    QMutexLocker locker(&m_Mutex);
    if (m_Frames.size() >= kMaxWaitingFrames)
        return false;
    auto *frame = new DisplayFrame;
    // This QByteArray constructor copies the bytes, so the caller may release its buffer on
    // return; a 250 × 150 frame takes 112500 bytes.
    frame->pixels = QByteArray(reinterpret_cast<const char *>(rgb), width * height * 3);
    frame->width = width;
    frame->height = height;
    m_Frames.enqueue(frame);
    return true;
}

int ThreadVideoDisplay::waitingFrames() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Frames.size();
}

void ThreadVideoDisplay::run()
{
    while (m_Stop != 1) {
        showOldest();
        msleep(kPauseMs);
    }
    qDebug() << "ThreadVideoDisplay::run";
}

void ThreadVideoDisplay::showOldest()
{
    // Owning the frame here frees it on every return path, after the lock is gone.
    std::unique_ptr<DisplayFrame> frame;
    QSize size;
    {
        QMutexLocker locker(&m_Mutex);
        if (m_Frames.isEmpty())
            return;
        frame.reset(m_Frames.dequeue());
        size = m_Size;
    }
    // The row length is passed because QImage otherwise expects rows padded to four bytes: 250
    // pixels are 750 bytes here, not 752.
    const QImage wrapped(reinterpret_cast<const uchar *>(frame->pixels.constData()), frame->width, frame->height,
                         frame->width * 3, QImage::Format_RGB888);
    if (wrapped.isNull() || size.isEmpty())
        return;
    // The picture leaves with its own pixels: the frame's bytes go with the frame.
    const QImage picture = wrapped.size() == size
                               ? wrapped.copy()
                               : wrapped.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!picture.isNull())
        emit signal_SendPixmap(picture);
}
