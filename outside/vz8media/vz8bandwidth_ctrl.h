#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Receives a new send rate from vz8bandwidth_ctrl, on the estimator's own thread:
// the rate in bit/s, the loss value it was made from (percent), and the floor and
// ceiling in bit/s.
class bitrate_observer
{
public:
    virtual void on_bitrate(unsigned bits_per_second, unsigned loss_percent, unsigned min_bps,
                            unsigned max_bps) = 0;

protected:
    ~bitrate_observer() = default;
};

// A loss-driven send-rate estimator. The MCU reports the loss it sees on a stream
// (set_value, percent); once per period the estimator lowers the rate under heavy loss,
// raises it slowly while the path is clean, and keeps it in between. Without a report
// in a period the rate holds. The observer hears of the rate only when it changed,
// on the estimator's thread, never under one of its locks. All calls: any thread,
// except that destory() must not come from inside on_bitrate().
class vz8bandwidth_ctrl
{
public:
    // Time between two looks at the loss reports, milliseconds.
    static const unsigned default_period_ms = 1000;

    static vz8bandwidth_ctrl *create(bitrate_observer *observer,
                                     unsigned period_ms = default_period_ms);
    static void destory(vz8bandwidth_ctrl *estimator);
    virtual ~vz8bandwidth_ctrl();

    // Start rate, floor and ceiling in bit/s; the start rate becomes the estimate.
    void set_rates(unsigned start_bps, unsigned min_bps, unsigned max_bps);
    // The same, after the stream restarted at new rates; pending loss is forgotten.
    void reset_rates(unsigned start_bps, unsigned min_bps, unsigned max_bps);
    // The current estimate in bit/s; 0 before set_rates.
    void estimate(unsigned *bits_per_second);
    // The loss the MCU reports, percent; values outside 0..100 are clamped.
    void set_value(int loss_percent);

    // One period's decision: the rate that `loss_percent` moves `rate_bps` to, kept
    // within min..max. Above 10 % the rate drops by half the loss; below 2 % it grows
    // by 8 %; in between it holds.
    static unsigned next_rate(unsigned rate_bps, unsigned loss_percent, unsigned min_bps,
                              unsigned max_bps);

private:
    vz8bandwidth_ctrl(bitrate_observer *observer, unsigned period_ms);
    void loop();
    bool take_change(unsigned &rate, unsigned &loss, unsigned &min, unsigned &max);

    bitrate_observer *const m_observer;
    const unsigned m_periodMs;
    std::mutex m_stateMutex; // guards everything below
    std::condition_variable m_wake;
    bool m_isRunning = true;
    unsigned m_rate = 0;
    unsigned m_minRate = 0;
    unsigned m_maxRate = 0;
    int m_pendingLoss = -1; // -1: no report since the last period
    std::thread m_thread;
};
