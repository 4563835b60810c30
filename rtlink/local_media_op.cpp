/*
 * Runs stream operations one at a time on a worker thread, in the order pushed. Each push_op
 * queues an entry and posts the semaphore once; run takes one entry per wake and calls the owner
 * after the queue lock is released, so a slow operation does not block push_op.
 */
#include "local_media_op.h"

#include "rtlink_p.h"

local_media_op::local_media_op(rtlink &owner) : m_owner(owner)
{
    start();
}

local_media_op::~local_media_op()
{
    // Cleared before the post, so the woken worker sees it and goes on to drain the queue.
    m_isRunning = false;
    m_wake.post();
    quit();
}

void local_media_op::push_op(int operation, int media_type)
{
    {
        vz8mutex_lock lock(m_queueMutex);
        m_queue.push_back({media_type, operation});
    }
    m_wake.post();
}

bool local_media_op::take(queued_op &op)
{
    vz8mutex_lock lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    op = m_queue.front();
    m_queue.pop_front();
    return true;
}

void local_media_op::run()
{
    queued_op op{};
    while (m_isRunning) {
        m_wake.wait();
        if (!m_isRunning)
            break;
        if (take(op))
            m_owner.carry_out_local_op(op.operation, op.media_type);
    }
    // Stops queued at teardown still run, so the caller hears of every stream's end.
    while (take(op))
        m_owner.carry_out_local_op(op.operation, op.media_type);
}
