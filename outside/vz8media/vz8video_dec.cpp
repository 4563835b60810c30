/*
 * Decodes H.264 with libavcodec and hands the pictures out as I420. create() returns a decoder
 * only once open() has succeeded; each decode() then copies the bytes into a packet, sends it and
 * passes the pictures that come back through deliver() to the callback. Packet, frame and codec
 * context are reused between calls.
 */
#include "vz8video_dec.h"

#include "av_handles.h"
#include "padded_scaler.h"

#include <algorithm>
#include <climits>

namespace {

class h264_decoder : public vz8video_dec
{
public:
    h264_decoder(vz8video_dec_callback callback, void *user) : m_callback(callback), m_user(user) {}

    bool open();
    int decode(const unsigned char *data, unsigned length) override;

private:
    void deliver(const AVFrame &frame);

    vz8video_dec_callback m_callback;
    void *m_user;
    codec_session m_codec;
    padded_scaler m_scaler{SWS_BILINEAR};  // for streams that are not plain 4:2:0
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
    // The upper limit keeps the cast to int below in range, with room left for the padding.
    if (!data || length == 0 || length > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return -1;
    // The parser-less decoder reads a little past the end: give it padded bytes.
    if (av_new_packet(m_codec.packet.get(), static_cast<int>(length)) < 0)
        return -1;
    std::copy(data, data + length, m_codec.packet->data);
    int sent = avcodec_send_packet(m_codec.context.get(), m_codec.packet.get());
    // The codec holds its own reference to what it still needs, so the packet is emptied after
    // success and failure alike, ready for the next av_new_packet().
    av_packet_unref(m_codec.packet.get());
    if (sent < 0)
        return -1;
    // One packet may release no picture or several, so the codec is read until it gives nothing
    // more.
    while (avcodec_receive_frame(m_codec.context.get(), m_codec.frame.get()) == 0) {
        deliver(*m_codec.frame);
        av_frame_unref(m_codec.frame.get());
    }
    return 0;
}

void h264_decoder::deliver(const AVFrame &frame)
{
    const AVFrame *picture = &frame;
    // YUVJ420P has the same plane layout with full-range samples, so both formats pass without a
    // copy.
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P) {
        // Other chroma forms leave as I420 too, in the scaler's padded picture.
        const scale_source source{frame.data, frame.linesize, static_cast<AVPixelFormat>(frame.format),
                                  frame.width, frame.height, true};
        picture = m_scaler.scale(source, {AV_PIX_FMT_YUV420P, frame.width, frame.height});
        // A picture that cannot be converted is dropped without a callback.
        if (!picture)
            return;
    }
    const unsigned char *planes[3] = {picture->data[0], picture->data[1], picture->data[2]};
    m_callback(planes, picture->linesize, picture->width, picture->height, m_user);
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
