#include "vz8video_dec.h"

#include "av_handles.h"
#include "vz8color.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <climits>
#include <vector>

namespace {

class h264_decoder : public vz8video_dec
{
public:
    h264_decoder(vz8video_dec_callback callback, void *user) : m_callback(callback), m_user(user) {}

    bool open();
    int decode(const unsigned char *data, unsigned length) override;

private:
    void deliver(const AVFrame &frame);
    bool convertToI420(const AVFrame &frame, const vz8i420_layout &layout);

    vz8video_dec_callback m_callback;
    void *m_user;
    codec_session m_codec;
    sws_ptr m_scaler;                   // for streams that are not plain 4:2:0
    std::vector<unsigned char> m_i420;  // the converted picture of m_scaler
};

bool h264_decoder::open()
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!m_codec.allocate(codec))
        return false;
    // One thread and low delay: a picture leaves with the frame that completes it.
    m_codec.context->thread_count = 1;
    m_codec.context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    return avcodec_open2(m_codec.context.get(), codec, nullptr) == 0;
}

int h264_decoder::decode(const unsigned char *data, unsigned length)
{
    if (!data || length == 0 || length > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return -1;
    // The parser-less decoder reads a little past the end: give it padded bytes.
    if (av_new_packet(m_codec.packet.get(), static_cast<int>(length)) < 0)
        return -1;
    std::copy(data, data + length, m_codec.packet->data);
    int sent = avcodec_send_packet(m_codec.context.get(), m_codec.packet.get());
    av_packet_unref(m_codec.packet.get());
    if (sent < 0)
        return -1;
    while (avcodec_receive_frame(m_codec.context.get(), m_codec.frame.get()) == 0) {
        deliver(*m_codec.frame);
        av_frame_unref(m_codec.frame.get());
    }
    return 0;
}

void h264_decoder::deliver(const AVFrame &frame)
{
    bool isI420 = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
    if (isI420) {
        const unsigned char *planes[3] = {frame.data[0], frame.data[1], frame.data[2]};
        m_callback(planes, frame.linesize, frame.width, frame.height, m_user);
        return;
    }
    vz8i420_layout layout = vz8i420_layout_of(frame.width, frame.height);
    if (!convertToI420(frame, layout))
        return;
    const unsigned char *planes[3] = {m_i420.data() + layout.offsets[0], m_i420.data() + layout.offsets[1],
                                      m_i420.data() + layout.offsets[2]};
    m_callback(planes, layout.strides, frame.width, frame.height, m_user);
}

bool h264_decoder::convertToI420(const AVFrame &frame, const vz8i420_layout &layout)
{
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return false;
    m_i420.resize(layout.size);
    unsigned char *planes[3] = {m_i420.data() + layout.offsets[0], m_i420.data() + layout.offsets[1],
                                m_i420.data() + layout.offsets[2]};
    return sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, layout.strides) > 0;
}

} // namespace

vz8video_dec *vz8video_dec::create(vz8video_dec_callback callback, void *user, VIDEO_TYPE_t type)
{
    if (type != VIDEO_TYPE_H264 || !callback)
        return nullptr;
    quiet_codec_logs();
    auto *decoder = new h264_decoder(callback, user);
    if (!decoder->open()) {
        delete decoder;
        return nullptr;
    }
    return decoder;
}

void vz8video_dec::destory(vz8video_dec *decoder)
{
    delete decoder;
}
