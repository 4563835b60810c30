/*
 * Remuxes a lesson recording into MP4 in two passes over the same reader. The first pass looks for
 * a key frame and parses the picture size from it, since the streams must be described before the
 * MP4 header is written. The second pass copies the payloads into packets, with times moved so
 * that the first key frame is at 0. The output context owns both streams, and the smart pointers
 * release the FFmpeg objects on each early return. Calls on the output must keep their order:
 * streams, file opening, header, packets, trailer.
 */
#include "SimLessonVideo.h"

#include "tape_format.h"
#include "tape_reader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace SimLessonVideo {

namespace {

// Record times are in milliseconds; this base is where packet times start before they are rescaled
// to the stream's own.
constexpr AVRational kMillisecond{1, 1000};
constexpr int kSoundPacketMs = 20;          // the recorder's Opus packets
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kOpusPreSkipSamples = 312;    // the Opus encoder's delay at 48 kHz

struct OutputDelete
{
    void operator()(AVFormatContext *output) const
    {
        // avformat_free_context leaves the file open, so it is closed first. `pb` is still null
        // when the writer is dropped before avio_open succeeded.
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputDelete>;

struct PacketDelete
{
    // av_packet_free wants the address of a pointer and nulls it; here that is the parameter, a
    // local copy.
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketDelete>;

struct ParserDelete
{
    void operator()(AVCodecParserContext *parser) const { av_parser_close(parser); }
};

struct CodecDelete
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};

// Returns false so that a caller can store the reason and leave in one statement; `error` may be
// null.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The Opus identification header an MP4 file carries for its sound (RFC 7845).
QByteArray opusHead()
{
    QByteArray head("OpusHead");
    head.append(char(1));                                 // version
    head.append(char(kChannels));
    // 312 is 0x0138, so the bytes are 38 01.
    head.append(char(kOpusPreSkipSamples & 0xFF));        // little-endian from here on
    head.append(char(kOpusPreSkipSamples >> 8));
    // Lowest byte first: 48000 is 0xBB80 and gives 80 BB 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        head.append(char((kSampleRate >> shift) & 0xFF));
    head.append(2, '\0');                                 // output gain
    head.append('\0');                                    // one stream, no mapping table
    return head;
}

// The size of the lesson's pictures, read from the parameter sets of its first key
// frame: the header holds the size asked for, the encoder may have used another.
bool pictureSize(courseware::tape_reader &reader, int &width, int &height)
{
    std::unique_ptr<AVCodecParserContext, ParserDelete> parser(av_parser_init(AV_CODEC_ID_H264));
    std::unique_ptr<AVCodecContext, CodecDelete> context(avcodec_alloc_context3(nullptr));
    if (!parser || !context || !reader.rewind_to_records())
        return false;
    // Each payload is taken as one whole frame; without this flag the parser would hold the data
    // back until it saw the start of the next frame.
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    courseware::record_header header;
    while (reader.next_header(header)) {
        // Video records with `sub` 1 are the key frames; the payload of any other record must be
        // skipped to reach the next header.
        if (header.type != courseware::record_video || header.sub != 1) {
            if (!reader.skip_payload(header))
                return false;
            continue;
        }
        const std::shared_ptr<std::uint8_t[]> payload = reader.read_payload(header);
        if (!payload)
            return false;
        std::uint8_t *frame = nullptr;
        int frameSize = 0;
        av_parser_parse2(parser.get(), context.get(), &frame, &frameSize, payload.get(), int(header.length),
                         AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        // The first key frame decides: if it yields no size, the result is false and later ones
        // are not tried.
        width = parser->width;
        height = parser->height;
        return width > 0 && height > 0;
    }
    return false;
}

AVStream *addVideo(AVFormatContext *output, int width, int height)
{
    AVStream *stream = avformat_new_stream(output, nullptr);
    if (!stream)
        return nullptr;
    stream->time_base = kMillisecond;
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_H264;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    return stream;
}

// Describes the Opus stream; on failure nothing is freed here, as the stream already belongs to
// `output`.
AVStream *addSound(AVFormatContext *output)
{
    AVStream *stream = avformat_new_stream(output, nullptr);
    const QByteArray head = opusHead();
    if (!stream)
        return nullptr;
    stream->time_base = AVRational{1, kSampleRate};
    AVCodecParameters *sound = stream->codecpar;
    sound->codec_type = AVMEDIA_TYPE_AUDIO;
    sound->codec_id = AV_CODEC_ID_OPUS;
    sound->sample_rate = kSampleRate;
    sound->initial_padding = kOpusPreSkipSamples;
    av_channel_layout_default(&sound->ch_layout, kChannels);
    // FFmpeg frees the extradata with the stream, so it must come from its own allocator, with
    // zeroed padding behind the header bytes.
    sound->extradata = static_cast<std::uint8_t *>(av_mallocz(size_t(head.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!sound->extradata)
        return nullptr;
    std::memcpy(sound->extradata, head.constData(), size_t(head.size()));
    sound->extradata_size = head.size();
    return stream;
}

// Writes every record from the first key frame on, times counted from it. A record cut
// short ends the lesson there, as it ends a replay.
bool writeRecords(courseware::tape_reader &reader, AVFormatContext *output, AVStream *video, AVStream *sound)
{
    // pictureSize left the reader behind the first key frame, so the records are read from the
    // start again.
    if (!reader.rewind_to_records())
        return false;
    Packet packet(av_packet_alloc());
    courseware::record_header header;
    bool hasKeyFrame = false;
    std::uint32_t firstMs = 0;
    std::int64_t lastMs[2] = {-1, -1};   // per stream: times must rise
    while (packet && reader.next_header(header)) {
        const bool isVideo = header.type == courseware::record_video;
        const bool isSound = header.type == courseware::record_audio && sound;
        // This key frame sets time zero; later ones leave it alone.
        if (isVideo && header.sub == 1 && !hasKeyFrame) {
            hasKeyFrame = true;
            firstMs = header.timestamp;
        }
        // Sound recorded just before the first picture has no place in the video.
        std::int64_t ms = std::int32_t(header.timestamp - firstMs);
        // The unsigned difference read as signed survives a wrap of the 32-bit clock: from
        // 4294967290 to 10 gives 16. Sound at 4980 against a first picture at 5000 gives -20 and
        // is dropped.
        if (!hasKeyFrame || !(isVideo || isSound) || ms < 0) {
            if (!reader.skip_payload(header))
                break;
            continue;
        }
        const std::shared_ptr<std::uint8_t[]> payload = reader.read_payload(header);
        // A payload that cannot be read ends the loop, not the export: what was written so far
        // still counts.
        if (!payload || av_new_packet(packet.get(), int(header.length)) < 0)
            break;
        std::int64_t &last = lastMs[isVideo ? 0 : 1];
        // Two records of one stream at 40 ms become 40 and 41, because the muxer refuses decoding
        // times that do not rise. Starting from -1 lets the first packet keep time 0.
        ms = std::max(ms, last + 1);
        last = ms;
        std::memcpy(packet->data, payload.get(), header.length);
        AVStream *stream = isVideo ? video : sound;
        packet->stream_index = stream->index;
        // Both times are the same, so the pictures must be stored in the order they are shown.
        packet->pts = packet->dts = ms;
        packet->duration = isVideo ? 0 : kSoundPacketMs;
        packet->flags = isVideo && header.sub == 1 ? AV_PKT_FLAG_KEY : 0;
        // The stream's base is read here and not assumed, since writing the header may change it.
        // At 1/48000 a 20 ms sound packet lasts 960 ticks.
        av_packet_rescale_ts(packet.get(), kMillisecond, stream->time_base);
        // The call takes over the packet's data and leaves the packet blank, so the same one
        // serves the next record.
        if (av_interleaved_write_frame(output, packet.get()) < 0)
            return false;
    }
    // False too when no packet could be allocated, as the loop then never runs.
    return hasKeyFrame;
}

} // namespace

bool write(const QString &lessonPath, const QString &videoPath, QString *error)
{
    courseware::tape_reader reader;
    int width = 0;
    int height = 0;
    if (!reader.open(QFile::encodeName(lessonPath).constData()))
        return fail(error, QStringLiteral("no lesson recording: %1").arg(lessonPath));
    if (!pictureSize(reader, width, height))
        return fail(error, QStringLiteral("the lesson holds no picture"));

    AVFormatContext *allocated = nullptr;
    const QByteArray target = QFile::encodeName(videoPath);
    if (avformat_alloc_output_context2(&allocated, nullptr, "mp4", target.constData()) < 0 || !allocated)
        return fail(error, QStringLiteral("no MP4 writer"));
    Output output(allocated);
    AVStream *video = addVideo(output.get(), width, height);
    // A recording without the audio flag gets no sound stream, and writeRecords then skips its
    // audio records.
    AVStream *sound = (reader.flags() & courseware::flag_audio) ? addSound(output.get()) : nullptr;
    if (!video || ((reader.flags() & courseware::flag_audio) && !sound)
        || avio_open(&output->pb, target.constData(), AVIO_FLAG_WRITE) < 0)
        return fail(error, QStringLiteral("cannot write %1").arg(videoPath));
    // The index goes to the front: players read the file as it arrives over HTTP.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int header = avformat_write_header(output.get(), &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // whether or not the header was written.
    av_dict_free(&options);
    // The order matters: each step runs only if the one before succeeded, and the trailer is where
    // the index is written and moved to the front.
    if (header < 0 || !writeRecords(reader, output.get(), video, sound) || av_write_trailer(output.get()) < 0)
        return fail(error, QStringLiteral("the video of %1 could not be written").arg(lessonPath));
    return true;
}

} // namespace SimLessonVideo
