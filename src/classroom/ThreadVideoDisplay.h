#pragma once

#include "classroom/DisplayFrame.h"

#include <QImage>
#include <QMutex>
#include <QQueue>
#include <QSize>
#include <QThread>

#include <atomic>

// Turns the shared-media player's frames into pictures of the board page's size off the
// GUI thread: one frame every 10 ms, each finished picture sent with signal_SendPixmap
// (a QImage, since only the GUI thread may make a QPixmap). The player's threads add
// frames; at most four wait, newer ones are dropped so a slow conversion never holds
// the player back.
class ThreadVideoDisplay : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxWaitingFrames = 4;

    ThreadVideoDisplay();
    ~ThreadVideoDisplay() override;

    // Ends the loop within one pause; the caller then waits for the thread.
    void stop() { m_Stop = 1; }
    // The size every picture is scaled to; set before a player starts.
    void setFrameSize(int width, int height);
    // Copies an RGB frame of width × height into the queue unless four already wait.
    // False when it was dropped or does not hold width × height pixels.
    bool addFrame(const unsigned char *rgb, int width, int height);
    int waitingFrames() const;

signals:
    void signal_SendPixmap(QImage pix);

protected:
    void run() override;

private:
    void showOldest();

    std::atomic<int> m_Stop{0};
    QQueue<DisplayFrame *> m_Frames;
    QSize m_Size{250, 150};
    mutable QMutex m_Mutex;  // guards m_Frames and m_Size
};
