/*
 * Encodes I420 pictures to H.264 through libx264. create() returns an encoder only once open() has
 * set up the codec; encode() then lends the caller's planes to a reused frame, sends it, and
 * drain() passes the finished packets to the callback. request() only sets a flag, which the next
 * encode() takes.
 */
#include "vz8video_enc.h"

#include "av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <atomic>
#include <cstring>

namespace {

// Longest time between two key frames, in seconds: a seek in a recording or a
// receiver that joins late waits at most this long for a picture.
constexpr int keyFrameIntervalSeconds = 2;

class x264_encoder : public vz8video_enc
{
public:
    x264_encoder(vz8video_enc_callback callback, void *user) : m_callback(callback), m_user(user) {}

    bool open(int width, int height, int fps, int kbps);
    int encode(const unsigned char *const planes[3], const int strides[3], unsigned timestamp) override;
    void request() override { m_keyRequested = true; }

private:
    int drain(unsigned timestamp);

    vz8video_enc_callback m_callback;
    void *m_user;
    codec_session m_codec;
    std::int64_t m_nextPts = 0;
    std::atomic<bool> m_keyRequested{false};
};

bool x264_encoder::open(int width, int height, int fps, int kbps)
{
    // 4:2:0 chroma has half the width and height, hence the even sizes.
    if (width < 2 || height < 2 || width % 2 || height % 2 || fps < 1 || fps > 255 || kbps < 1)
        return false;
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!m_codec.allocate(codec))
        return false;
    AVCodecContext *context = m_codec.context.get();
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so m_nextPts simply counts pictures; the caller's timestamp never
    // reaches the codec.
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    // Widened before the multiplication, which would overflow a 32-bit int above 2147483 kbps.
    context->bit_rate = static_cast<std::int64_t>(kbps) * 1000;
    // At 25 fps this is 50 pictures.
    context->gop_size = fps * keyFrameIntervalSeconds;
    context->max_b_frames = 0;
    context->thread_count = 1;
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set_int(context->priv_data, "forced-idr", 1, 0);
    if (avcodec_open2(context, codec, nullptr) < 0)
        return false;
    m_codec.frame->format = AV_PIX_FMT_YUV420P;
    m_codec.frame->width = width;
    m_codec.frame->height = height;
    return true;
}

int x264_encoder::encode(const unsigned char *const planes[3], const int strides[3], unsigned timestamp)
{
    for (int plane = 0; plane < 3; ++plane) {
        // The frame owns no buffer, so libavcodec copies the pixels if it keeps them, and the
        // planes need to stay valid only during this call.
        m_codec.frame->data[plane] = const_cast<unsigned char *>(planes[plane]);
        m_codec.frame->linesize[plane] = strides[plane];
    }
    m_codec.frame->pts = m_nextPts++;
    // Reading and clearing in one step means a request that arrives meanwhile is kept for the
    // following picture instead of being lost.
    m_codec.frame->pict_type = m_keyRequested.exchange(false) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(m_codec.context.get(), m_codec.frame.get()) < 0)
        return -1;
    return drain(timestamp);
}

int x264_encoder::drain(unsigned timestamp)
{
    for (;;) {
        int result = avcodec_receive_packet(m_codec.context.get(), m_codec.packet.get());
        // EAGAIN is the normal end: the codec wants another picture before it gives more.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return -1;
        int frameType = (m_codec.packet->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        m_callback(m_codec.packet->data, static_cast<unsigned>(m_codec.packet->size), timestamp, frameType, m_user);
        av_packet_unref(m_codec.packet.get());
    }
}

} // namespace

vz8video_enc *vz8video_enc::create(int width, int height, int fps, int kbps, VIDEO_TYPE_t type,
                                   vz8video_enc_callback callback, void *user)
{
    if (type != VIDEO_TYPE_H264 || !callback)
        return nullptr;
    quiet_codec_logs();
    auto *encoder = new x264_encoder(callback, user);
    if (!encoder->open(width, height, fps, kbps)) {
        delete encoder;
        return nullptr;
    }
    return encoder;
}

void vz8video_enc::destory(vz8video_enc *encoder)
{
    delete encoder;
}
