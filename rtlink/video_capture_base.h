#pragma once

#include "lthread.h"
#include "rate_ladder.h"
#include "video_ctrl.h"
#include "video_stream_out.h"
#include "vz8bandwidth_ctrl.h"

#include <atomic>

// What the camera and the screen capture share: their sending end, the base rate that
// the estimator moves and the current rate that the network level steps, and the
// operations that only pass through to the sending end. A derived capture stops the
// estimator in its own destructor, before this part goes.
class video_capture_base : public lthread, public bitrate_observer, public video_ctrl
{
public:
    // On the estimator's thread: a real change of the estimate becomes the base rate
    // and re-makes the encoder; the current rate stays.
    void on_bitrate(unsigned bits_per_second, unsigned, unsigned, unsigned) override;

    void resend(const unsigned short *sequence_numbers, int count) override;
    void set_fec_value(int value) override;
    void on_request() override;

    int current_rate() const { return m_currentRate; }
    int base_rate() const { return m_baseRate; }
    // How often an encoder was (re-)made, for tests of the rate steps.
    int encoders_made() const { return m_encodersMade; }

protected:
    video_capture_base(int media_type, int start_kbps);

    // Re-makes the encoder at this rate for the capture's picture size: 0, or -1.
    virtual int make_encoder(int kbps) = 0;
    // Moves the current rate as the level's step on the ladder says and re-makes the
    // encoder; the step taken, with rate 0 when the rate stays.
    rate_ladder::step step_rate(const rate_ladder &ladder, int level);

    video_stream_out m_out;
    std::atomic<int> m_baseRate;
    std::atomic<int> m_currentRate;
    std::atomic<int> m_encodersMade{0};
};
