/*
 * Turns bandwidth estimates and network levels into new encoder rates, and passes resend, loss and
 * key-frame requests to the sending end. Both rate paths end in the derived class's
 * make_encoder().
 */
#include "video_capture_base.h"

video_capture_base::video_capture_base(int media_type, int start_kbps)
    : m_out(media_type), m_baseRate(start_kbps), m_currentRate(start_kbps)
{
}

void video_capture_base::on_bitrate(unsigned bits_per_second, unsigned, unsigned, unsigned)
{
    const int kbps = rate_ladder::base_from_estimate(bits_per_second, m_baseRate);
    // Zero means no new base rate, so the running encoder is left alone.
    if (kbps == 0)
        return;
    m_baseRate = kbps;
    make_encoder(kbps);
}

rate_ladder::step video_capture_base::step_rate(const rate_ladder &ladder, int level)
{
    // The base rate is an input to the ladder here; just the current rate moves.
    const rate_ladder::step step = ladder.next(static_cast<unsigned>(level), m_baseRate, m_currentRate,
                                               m_out.estimate_kbps());
    if (step.rate != 0) {
        m_currentRate = step.rate;
        make_encoder(step.rate);
    }
    return step;
}

void video_capture_base::resend(const unsigned short *sequence_numbers, int count)
{
    m_out.resend(sequence_numbers, count);
}

void video_capture_base::set_fec_value(int value)
{
    m_out.set_loss_value(value);
}

void video_capture_base::on_request()
{
    m_out.request_key_frame();
}
