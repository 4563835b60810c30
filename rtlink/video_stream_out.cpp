/*
 * Passes pictures through the encoder to the network sender and keeps a bandwidth estimator beside
 * them. encode() calls into the encoder, which calls back on_encoded_frame(), and that forwards
 * the bytes to the sender if there is one. The three parts come and go independently, so their
 * pointers are tested under their mutexes before use and an absent part turns the call into a
 * no-op or a false or zero result.
 */
#include "video_stream_out.h"

#include "video_rtp_send.h"
#include "vz8bandwidth_ctrl.h"
#include "vz8video_enc.h"

namespace {

unsigned to_bps(int kbps)
{
    // A negative rate becomes 0 instead of wrapping to a huge unsigned value; 300 kbit/s becomes
    // 300000.
    return kbps > 0 ? static_cast<unsigned>(kbps) * 1000u : 0u;
}

} // namespace

video_stream_out::video_stream_out(int media_type) : m_mediaType(media_type) {}

video_stream_out::~video_stream_out()
{
    // The estimator goes first so that its observer gets no report during the rest of the
    // teardown; the encoder goes before the sender it feeds.
    close_estimator();
    drop_encoder();
    close_sender();
}

int video_stream_out::make_encoder(int width, int height, int fps, int kbps)
{
    vz8mutex_lock lock(m_encoderMutex);
    vz8video_enc::destory(m_encoder);
    // Cleared before the early return, so that encode() and request_key_frame() find no encoder
    // instead of a destroyed one.
    m_encoder = nullptr;
    if (width == 0 || height == 0)
        return 0;
    m_encoder = vz8video_enc::create(width, height, fps, kbps, VIDEO_TYPE_H264, on_encoded_frame, this);
    return m_encoder ? 0 : -1;
}

void video_stream_out::drop_encoder()
{
    make_encoder(0, 0, 0, 0);
}

bool video_stream_out::encode(const unsigned char *const planes[3], const int strides[3],
                              unsigned capture_ms)
{
    vz8mutex_lock lock(m_encoderMutex);
    if (!m_encoder)
        return false;
    m_encoder->encode(planes, strides, capture_ms);
    return true;
}

void video_stream_out::request_key_frame()
{
    vz8mutex_lock lock(m_encoderMutex);
    if (m_encoder)
        m_encoder->request();
}

// Runs inside encode(), under the encoder mutex.
void video_stream_out::on_encoded_frame(const unsigned char *bytes, unsigned length,
                                        unsigned timestamp, int frame_type, void *user)
{
    auto *self = static_cast<video_stream_out *>(user);
    // The encoder mutex is already held here, so code on this path must not call make_encoder() or
    // request_key_frame(), which take it too.
    vz8mutex_lock lock(self->m_senderMutex);
    if (self->m_sender)
        self->m_sender->send_frame(bytes, length, timestamp, frame_type);
}

bool video_stream_out::open_sender(const char *mcu_address, unsigned short port, unsigned ssrc)
{
    vz8mutex_lock lock(m_senderMutex);
    // A sender that is already there stays untouched, so false does not by itself mean that
    // connecting failed.
    if (m_sender)
        return false;
    m_sender = std::make_unique<video_rtp_send>(mcu_address, port, ssrc, m_mediaType);
    if (!m_sender->connected())
        m_sender.reset();
    return m_sender != nullptr;
}

void video_stream_out::close_sender()
{
    vz8mutex_lock lock(m_senderMutex);
    m_sender.reset();
}

void video_stream_out::resend(const unsigned short *sequence_numbers, int count)
{
    vz8mutex_lock lock(m_senderMutex);
    if (m_sender)
        m_sender->resend(sequence_numbers, count);
}

void video_stream_out::set_fec_level(int percent)
{
    vz8mutex_lock lock(m_senderMutex);
    if (m_sender)
        m_sender->set_fec_level(percent);
}

void video_stream_out::open_estimator(bitrate_observer &observer, int start_kbps, int min_kbps,
                                      int max_kbps)
{
    // Called before the lock because it takes the same mutex itself.
    close_estimator();
    vz8mutex_lock lock(m_estimatorMutex);
    m_estimator = vz8bandwidth_ctrl::create(&observer);
    if (m_estimator)
        m_estimator->set_rates(to_bps(start_kbps), to_bps(min_kbps), to_bps(max_kbps));
}

void video_stream_out::close_estimator()
{
    vz8mutex_lock lock(m_estimatorMutex);
    vz8bandwidth_ctrl::destory(m_estimator);
    m_estimator = nullptr;
}

void video_stream_out::reset_rates(int start_kbps, int min_kbps, int max_kbps)
{
    vz8mutex_lock lock(m_estimatorMutex);
    if (m_estimator)
        m_estimator->reset_rates(to_bps(start_kbps), to_bps(min_kbps), to_bps(max_kbps));
}

unsigned video_stream_out::estimate_kbps()
{
    vz8mutex_lock lock(m_estimatorMutex);
    // Stays 0 without an estimator; the division below drops the remainder, so 1999 bit/s reads as
    // 1.
    unsigned bits_per_second = 0;
    if (m_estimator)
        m_estimator->estimate(&bits_per_second);
    return bits_per_second / 1000;
}

void video_stream_out::set_loss_value(int value)
{
    vz8mutex_lock lock(m_estimatorMutex);
    if (m_estimator)
        m_estimator->set_value(value);
}
