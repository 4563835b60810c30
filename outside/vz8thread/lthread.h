#pragma once

#include <thread>

// Base of every worker thread: the derived class overrides run() with its loop.
// Not copyable. start() and quit() are called by the owner's thread.
class lthread
{
public:
    lthread() = default;
    virtual ~lthread();
    lthread(const lthread &) = delete;
    lthread &operator=(const lthread &) = delete;

    // Runs run() on a new thread and returns at once: 0 on success, -1 when the
    // thread already runs or could not be created.
    int start();

    // Returns once run() has returned; a thread never started returns at once.
    // It does not end the loop by itself: clear the running flag and wake it first.
    // Called on the thread itself (from run(), or by a destructor that run() reached)
    // it cannot wait: it lets the thread go and returns at once; whatever run() does
    // after that must not touch a destroyed object.
    void quit();

protected:
    virtual void run() = 0;

private:
    std::thread m_thread;
};
