#pragma once

#include <mutex>

// A plain mutex; lock and unlock on the same thread.
class vz8mutex
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Holds a vz8mutex for the scope it lives in.
class vz8mutex_lock
{
public:
    explicit vz8mutex_lock(vz8mutex &mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~vz8mutex_lock() { m_mutex.unlock(); }
    vz8mutex_lock(const vz8mutex_lock &) = delete;
    vz8mutex_lock &operator=(const vz8mutex_lock &) = delete;

private:
    vz8mutex &m_mutex;
};
