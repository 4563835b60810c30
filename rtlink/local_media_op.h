#pragma once

#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <deque>

class rtlink;

// The worker that starts, stops and re-configures the own streams in order, off the
// signalling and caller threads (opening a device or an encoder can take long).
class local_media_op : public lthread
{
public:
    enum operation { op_stop = 0, op_start = 1, op_update = 2 };

    // Starts the worker thread.
    explicit local_media_op(rtlink &owner);
    // Carries out every queued operation, then ends the thread.
    ~local_media_op() override;

    // Queues one operation for a media type. Any thread.
    void push_op(int operation, int media_type);

protected:
    void run() override;

private:
    struct queued_op
    {
        int media_type;
        int operation;
    };

    bool take(queued_op &op);

    rtlink &m_owner;
    std::atomic<bool> m_isRunning{true};
    vz8semaphore m_wake;
    vz8mutex m_queueMutex; // guards m_queue
    std::deque<queued_op> m_queue;
};
