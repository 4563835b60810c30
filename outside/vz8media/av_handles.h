#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <mutex>

// Owning handles of the FFmpeg objects the coders hold.
struct codec_context_free
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct frame_free
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct packet_free
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct sws_free
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct swr_context_free
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};

using codec_context_ptr = std::unique_ptr<AVCodecContext, codec_context_free>;
using frame_ptr = std::unique_ptr<AVFrame, frame_free>;
using packet_ptr = std::unique_ptr<AVPacket, packet_free>;
using sws_ptr = std::unique_ptr<SwsContext, sws_free>;
using swr_ptr = std::unique_ptr<SwrContext, swr_context_free>;

// What every coder holds: its codec context, one frame and one packet to reuse.
struct codec_session
{
    codec_context_ptr context;
    frame_ptr frame;
    packet_ptr packet;

    // Allocates all three for `codec`; false when the codec is missing or memory is short.
    bool allocate(const AVCodec *codec)
    {
        if (!codec)
            return false;
        context.reset(avcodec_alloc_context3(codec));
        frame.reset(av_frame_alloc());
        packet.reset(av_packet_alloc());
        return context && frame && packet;
    }
};

// The codecs report only errors: a recording must not fill the caller's console.
inline void quiet_codec_logs()
{
    static std::once_flag quieted;
    std::call_once(quieted, [] { av_log_set_level(AV_LOG_ERROR); });
}
