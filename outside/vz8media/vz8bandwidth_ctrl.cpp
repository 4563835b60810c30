/*
 * Adjusts a target bit rate from loss reports and tells an observer when it moves. set_value()
 * stores just the newest report; a worker thread takes it at the end of a period, computes the
 * next rate and calls the observer outside the lock. Rates, the pending report and the running
 * flag share m_stateMutex. Without a fresh report, or while the maximum is zero, the worker leaves
 * the rate alone.
 */
#include "vz8bandwidth_ctrl.h"

#include <algorithm>
#include <chrono>

namespace {

// Loss above which the rate drops, and below which it may grow, percent.
const unsigned heavy_loss_percent = 10;
const unsigned clean_loss_percent = 2;
// Growth per clean period, percent of the rate.
const unsigned growth_percent = 8;

} // namespace

vz8bandwidth_ctrl *vz8bandwidth_ctrl::create(bitrate_observer *observer, unsigned period_ms)
{
    if (!observer || period_ms == 0)
        return nullptr;
    return new vz8bandwidth_ctrl(observer, period_ms);
}

void vz8bandwidth_ctrl::destory(vz8bandwidth_ctrl *estimator)
{
    delete estimator;
}

vz8bandwidth_ctrl::vz8bandwidth_ctrl(bitrate_observer *observer, unsigned period_ms)
    : m_observer(observer), m_periodMs(period_ms)
{
    // Started in the body, after the members are initialised, because loop() uses them at once.
    m_thread = std::thread(&vz8bandwidth_ctrl::loop, this);
}

vz8bandwidth_ctrl::~vz8bandwidth_ctrl()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Changed under the lock, so the worker cannot miss the wake-up between testing the flag
        // and going to sleep.
        m_isRunning = false;
    }
    m_wake.notify_all();
    m_thread.join();
}

void vz8bandwidth_ctrl::set_rates(unsigned start_bps, unsigned min_bps, unsigned max_bps)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_minRate = std::min(min_bps, max_bps);
    m_maxRate = std::max(min_bps, max_bps);
    m_rate = start_bps;
}

void vz8bandwidth_ctrl::reset_rates(unsigned start_bps, unsigned min_bps, unsigned max_bps)
{
    set_rates(start_bps, min_bps, max_bps);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // -1 means no report is waiting, so loss reported before the reset does not move the new rate.
    m_pendingLoss = -1;
}

void vz8bandwidth_ctrl::estimate(unsigned *bits_per_second)
{
    if (!bits_per_second)
        return;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    *bits_per_second = m_rate;
}

void vz8bandwidth_ctrl::set_value(int loss_percent)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_pendingLoss = std::clamp(loss_percent, 0, 100);
}

unsigned vz8bandwidth_ctrl::next_rate(unsigned rate_bps, unsigned loss_percent, unsigned min_bps,
                                      unsigned max_bps)
{
    // The wider type keeps the products from overflowing. At 1,000,000 bps, 20 % loss gives
    // 900,000 and 1 % gives 1,080,000; from 2 to 10 % the rate holds, and total loss halves it.
    unsigned long long next = rate_bps;
    if (loss_percent > heavy_loss_percent)
        next = next * (200 - loss_percent) / 200;
    else if (loss_percent < clean_loss_percent)
        next = next * (100 + growth_percent) / 100;
    return static_cast<unsigned>(std::clamp<unsigned long long>(next, min_bps, max_bps));
}

// Under the state lock: applies the pending report; true when the rate moved.
bool vz8bandwidth_ctrl::take_change(unsigned &rate, unsigned &loss, unsigned &min, unsigned &max)
{
    if (m_pendingLoss < 0 || m_maxRate == 0)
        return false;
    loss = static_cast<unsigned>(m_pendingLoss);
    m_pendingLoss = -1;
    const unsigned next = next_rate(m_rate, loss, m_minRate, m_maxRate);
    // At a limit the clamped result equals the old rate, so the observer is not called.
    if (next == m_rate)
        return false;
    m_rate = rate = next;
    min = m_minRate;
    max = m_maxRate;
    return true;
}

void vz8bandwidth_ctrl::loop()
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    while (m_isRunning) {
        // The predicate ends the wait early only for shutdown; a new report waits for the period
        // to end.
        m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return !m_isRunning; });
        unsigned rate = 0, loss = 0, min = 0, max = 0;
        if (!m_isRunning || !take_change(rate, loss, min, max))
            continue;
        lock.unlock(); // the observer may call back into us
        m_observer->on_bitrate(rate, loss, min, max);
        lock.lock();
    }
}
