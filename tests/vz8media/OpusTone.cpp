/*
 * Turns an encoder's output back into something a test can measure. collectPacket() gathers
 * packets as they arrive, decodeOpus() runs them in order through one FFmpeg decoder, and
 * frequencyOf() estimates the pitch of the result.
 */
#include "OpusTone.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

void collectPacket(const unsigned char *data, unsigned length, unsigned timestamp, void *user)
{
    auto *packets = static_cast<OpusPackets *>(user);
    // One lock covers both vectors, so packet i and timestamp i belong together and count() can be
    // called from another thread meanwhile.
    std::lock_guard<std::mutex> lock(packets->mutex);
    packets->packets.emplace_back(data, data + length);
    packets->timestamps.push_back(timestamp);
}

std::vector<float> decodeOpus(const std::vector<std::vector<unsigned char>> &packets)
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_OPUS);
    AVCodecContext *context = avcodec_alloc_context3(codec);
    context->sample_rate = 48000;
    av_channel_layout_default(&context->ch_layout, 2);
    avcodec_open2(context, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    std::vector<float> samples;
    for (const auto &bytes : packets) {
        av_new_packet(packet, static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), packet->data);
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        // A packet need not give exactly one frame, so everything ready is taken before the next
        // packet is sent.
        while (avcodec_receive_frame(context, frame) == 0) {
            // FFmpeg's native Opus decoder gives planar float, so plane 0 holds the first channel
            // alone.
            const auto *first = reinterpret_cast<const float *>(frame->data[0]);
            samples.insert(samples.end(), first, first + frame->nb_samples);
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return samples;
}

double frequencyOf(const std::vector<float> &samples)
{
    int crossings = 0;
    // The first 4800 samples, 0.1 s at 48 kHz, are left out.
    std::size_t first = 4800;
    for (std::size_t i = first + 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    // 52800 samples leave 48000 to count in, so 440 crossings give 440 Hz. With 4800 samples or
    // fewer nothing is counted, and the check keeps the unsigned subtraction from wrapping.
    return samples.size() > first ? crossings * 48000.0 / static_cast<double>(samples.size() - first) : 0;
}

