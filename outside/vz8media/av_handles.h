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

// The codecs report only errors: a recording must not fill the caller's console.
inline void quiet_codec_logs()
{
    static std::once_flag quieted;
    std::call_once(quieted, [] { av_log_set_level(AV_LOG_ERROR); });
}
