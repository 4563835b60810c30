/*
 * Runs the demuxing thread. It opens the input, waits for the devices, publishes the length, opens
 * the best stream of each kind and then loops, moving packets into the FIFOs. Each turn of the
 * loop first applies a pause change and a pending seek, so both take effect between two packets
 * and on the thread that owns the input. buffers_full() holds the loop back, and wake() ends its
 * waits early. The owner must set the abort request before join(), and join before it closes the
 * streams and the input.
 */
#include "media_reader.h"

#include "context_events.h"
#include "play_context.h"
#include "seek_trace.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <SDL_thread.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// The reader pauses once the FIFOs hold this many bytes together (not for realtime input).
constexpr int kMaxQueuedBytes = 15 * 1024 * 1024;
// A stream holds enough with more packets than this and more than this much time.
constexpr int kEnoughPackets = 25;
constexpr double kEnoughSeconds = 1.0;
// Wait when full, at the end or after a read error; FIFOs running empty and seeks cut it short.
constexpr auto kReaderWait = std::chrono::milliseconds(10);
// Longest gap between two frames of a container with timestamp jumps, in seconds.
constexpr double kMaxFrameSecondsDiscontinuous = 10.0;
constexpr double kMaxFrameSeconds = 3600.0;
constexpr std::size_t kErrorTextBytes = 64;

bool starts_with(const std::string &text, const char *prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool is_realtime(const AVFormatContext &input, const std::string &path)
{
    const char *name = input.iformat->name;
    if (!std::strcmp(name, "rtp") || !std::strcmp(name, "rtsp") || !std::strcmp(name, "sdp"))
        return true;
    // Covers inputs whose demuxer has another name, such as an MPEG transport stream arriving over
    // udp.
    return input.pb && (starts_with(path, "rtp:") || starts_with(path, "udp:"));
}

} // namespace

media_reader::media_reader(play_context &context)
    : m_context(context)
{
}

media_reader::~media_reader()
{
    // The thread reads from the input, so it has to be gone before the input is closed. When the
    // owner has already done both, the thread is no longer joinable and the input pointer is null,
    // so nothing is done twice.
    join();
    close_input();
}

bool media_reader::start()
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void media_reader::join()
{
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void media_reader::close_input()
{
    avformat_close_input(&m_input);
}

void media_reader::wake()
{
    {
        // Setting the flag under the mutex keeps a wake that arrives just before wait_a_moment()
        // from being lost: the predicate sees it and the wait ends at once.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeup.notify_one();
}

void media_reader::wait_a_moment()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    m_wakeup.wait_for(lock, kReaderWait, [this] { return m_woken; });
    // Cleared while the lock is still held, so several wakes before a wait merge into one and cut
    // short a single wait.
    m_woken = false;
}

int media_reader::interrupt(void *self)
{
    // FFmpeg polls this during blocking input calls, and a nonzero result makes them give up.
    // Without it join() could hang on a stalled network read.
    return static_cast<media_reader *>(self)->m_context.abortRequest ? 1 : 0;
}

void media_reader::run()
{
    // Nothing is reported and no device is touched before the player thread has
    // started the devices.
    if (open_input() && m_context.devices.wait()) {
        // The length is known before any decoder reports a position against it.
        publish_input();
        open_streams();
        if (m_context.has_audio() || m_context.has_video())
            read_loop();
    }
    // The device open may have left an error text in SDL's storage for this thread,
    // which SDL frees only for threads of its own.
    SDL_TLSCleanup();
}

bool media_reader::open_input()
{
    m_input = avformat_alloc_context();
    if (!m_input)
        return false;
    // Set before the open call, so that an abort can interrupt the opening too.
    m_input->interrupt_callback.callback = &media_reader::interrupt;
    m_input->interrupt_callback.opaque = this;
    AVDictionary *options = nullptr;
    // An option of the MPEG-TS demuxer. Other demuxers leave it in the dictionary, which is freed
    // below whatever remains in it.
    av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    if (!m_context.protocols.empty())
        av_dict_set(&options, "protocol_whitelist", m_context.protocols.c_str(), 0);
    const int opened = avformat_open_input(&m_input, m_context.path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false; // the demuxer freed the input
    av_format_inject_global_side_data(m_input);
    // A failure here leaves the input allocated; close_input() frees it later.
    if (avformat_find_stream_info(m_input, nullptr) < 0)
        return false;
    // Probing may have run into the end of the file. A flag left set would make read_packet() take
    // the first read error for the end of the input.
    if (m_input->pb)
        m_input->pb->eof_reached = 0;
    const bool discontinuous = m_input->iformat->flags & AVFMT_TS_DISCONT;
    // Where timestamps may jump, a time does not name one place in the file, so seeks go by byte
    // position. Ogg carries the same flag but is still sought by time.
    m_context.seekByBytes = discontinuous && std::strcmp("ogg", m_input->iformat->name) != 0;
    m_context.maxFrameDuration = discontinuous ? kMaxFrameSecondsDiscontinuous : kMaxFrameSeconds;
    // In microseconds, the unit avformat_seek_file() expects when the stream index is -1. An
    // unknown start counts as 0.
    const std::int64_t start = m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time : 0;
    // Some demuxers start reading past their first packet; a failure here changes nothing.
    avformat_seek_file(m_input, -1, INT64_MIN, start, INT64_MAX, 0);
    m_context.realtime = is_realtime(*m_input, m_context.path);
    return true;
}

void media_reader::open_streams()
{
    // All streams start out discarded, and open_stream() turns the chosen ones back on, so the
    // demuxer need not deliver packets nobody decodes.
    for (unsigned i = 0; i < m_input->nb_streams; ++i)
        m_input->streams[i]->discard = AVDISCARD_ALL;
    const int video = av_find_best_stream(m_input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // The fourth argument prefers a stream of the same program: audio that belongs to the video,
    // then subtitles that belong to the audio, or to the video when no audio was found.
    const int audio = av_find_best_stream(m_input, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    const int subtitle = av_find_best_stream(m_input, AVMEDIA_TYPE_SUBTITLE, -1, audio >= 0 ? audio : video,
                                             nullptr, 0);
    for (const int index : {audio, video, subtitle}) {
        // The result is ignored on purpose of the loop: one stream that cannot be opened does not
        // stop the others, and run() goes on as long as there is audio or video.
        if (index >= 0)
            open_stream(index);
    }
    // A live source cannot be made to wait, so the reader keeps reading it however much the FIFOs
    // hold.
    m_infiniteBuffer = m_context.realtime;
}

// Opens the decoder of one stream and starts its thread; a negative error leaves it closed.
int media_reader::open_stream(int streamIndex)
{
    AVStream *stream = m_input->streams[streamIndex];
    AVCodecContext *codec = avcodec_alloc_context3(nullptr);
    if (!codec)
        return AVERROR(ENOMEM);
    int ret = avcodec_parameters_to_context(codec, stream->codecpar);
    const AVCodec *decoder = ret < 0 ? nullptr : avcodec_find_decoder(codec->codec_id);
    if (!decoder) {
        avcodec_free_context(&codec);
        return ret < 0 ? ret : AVERROR(EINVAL);
    }
    // Tells the decoder the unit of the packet timestamps, which the codec parameters do not
    // carry.
    codec->pkt_timebase = stream->time_base;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "threads", "auto", 0);
    ret = avcodec_open2(codec, decoder, &options);
    // avcodec_open2() removes the options it used. One that is left over was not recognised and is
    // treated as a failure below.
    const bool optionLeft = av_dict_count(options) > 0;
    av_dict_free(&options);
    if (ret < 0) {
        char text[kErrorTextBytes] = {};
        av_strerror(ret, text, sizeof text);
        // The library's diagnostics go to the FFmpeg log, where the caller's log level and
        // callback decide what becomes of them.
        av_log(nullptr, AV_LOG_ERROR, "avcodec_open2 \"%s\" error[code:%d text:\"%s\"]\n", decoder->name, ret, text);
    }
    if (ret < 0 || optionLeft) {
        avcodec_free_context(&codec);
        return ret < 0 ? ret : AVERROR_OPTION_NOT_FOUND;
    }
    m_endOfInput = false;
    stream->discard = AVDISCARD_DEFAULT;
    const auto wakeReader = [this] { wake(); };
    switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        return open_audio_stream(codec, stream);
    case AVMEDIA_TYPE_VIDEO:
        // The codec context is handed over here; from this point on the video case no longer frees
        // it, not even when the thread fails to start.
        m_context.videoDecoder = std::make_unique<stream_decoder>(codec, m_context.videoPackets, wakeReader);
        m_context.video.set_stream(stream->time_base, av_guess_frame_rate(m_input, stream, nullptr),
                                   stream->start_time);
        if (!m_context.videoDecoder->start([this] { m_context.video.decode_loop(); }))
            return AVERROR(ENOMEM);
        // Stored only once the decoder thread runs. Packet routing and the fill checks go by this
        // index, so a stream whose start failed gets no packets.
        m_context.videoStreamIndex = streamIndex;
        m_attachmentsRequest = true;
        return 0;
    case AVMEDIA_TYPE_SUBTITLE:
        m_context.subtitleDecoder = std::make_unique<stream_decoder>(codec, m_context.subtitlePackets, wakeReader);
        if (!m_context.subtitleDecoder->start([this] { m_context.subtitle.decode_loop(); }))
            return AVERROR(ENOMEM);
        m_context.subtitleStreamIndex = streamIndex;
        return 0;
    default:
        avcodec_free_context(&codec);
        return AVERROR(EINVAL);
    }
}

int media_reader::open_audio_stream(AVCodecContext *codec, AVStream *stream)
{
    // Has to start zeroed, because av_channel_layout_copy() first releases whatever the
    // destination holds.
    AVChannelLayout wanted{};
    // A layout without channel positions is replaced by the default for its channel count, so two
    // unspecified channels become stereo. A failed copy ends up the same way.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&wanted, &codec->ch_layout) < 0)
        av_channel_layout_default(&wanted, codec->ch_layout.nb_channels);
    // Opened before the codec context is handed to a stream_decoder, so a device failure can still
    // free the context here.
    const int bufferBytes = m_context.audio.open(wanted, codec->sample_rate);
    av_channel_layout_uninit(&wanted);
    if (bufferBytes < 0) {
        avcodec_free_context(&codec);
        return bufferBytes;
    }
    m_context.audioDecoder = std::make_unique<stream_decoder>(codec, m_context.audioPackets, [this] { wake(); });
    // Demuxers that cannot seek by time give their first timestamps only on the stream.
    const int noTimeSeek = AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK;
    if ((m_input->iformat->flags & noTimeSeek) && !m_input->iformat->read_seek)
        m_context.audioDecoder->set_start_pts(stream->start_time, stream->time_base);
    if (!m_context.audioDecoder->start([this] { m_context.audio.decode_loop(); }))
        return AVERROR(ENOMEM);
    m_context.audioStreamIndex = stream->index;
    // Comes last, when the decoder thread is already running and the stream index is set.
    m_context.audio.resume_device();
    return 0;
}

void media_reader::publish_input()
{
    const std::int64_t duration = m_input->duration;
    const std::int64_t startTime = m_input->start_time;
    m_context.durationUs = duration;
    m_context.startTimeUs = startTime;
    m_context.inputBytes = m_input->pb ? avio_size(m_input->pb) : -1;
    // Set after the values above, because request_seek() refuses to work until it sees this flag
    // and then computes its target from them.
    m_context.inputReady = true;

    // Whole seconds rounded to nearest; unknown durations come out negative.
    const std::int64_t start = startTime > 0 && startTime < duration ? startTime : 0;
    // Adding half a second before the division rounds to nearest: with start 0, a duration of
    // 90600000 gives 91100000 / 1000000 = 91, and 90400000 gives 90.
    const std::int64_t total = duration == AV_NOPTS_VALUE ? -1 : (duration - start + 500000) / 1000000;
    m_context.total = total;
    m_context.events.on_total(total);
}

void media_reader::read_loop()
{
    AVPacket *packet = av_packet_alloc();
    while (packet && !m_context.abortRequest) {
        follow_pause();
        // Comes before the fullness check, since a seek empties the FIFOs and must not wait for
        // them to drain.
        apply_seek();
        if (m_attachmentsRequest)
            queue_attached_picture();
        if (!m_infiniteBuffer && buffers_full()) {
            wait_a_moment();
            // Starts the turn over, so an abort, pause or seek that came in during the wait is
            // seen before the next read.
            continue;
        }
        if (!read_packet(packet))
            break;
    }
    av_packet_free(&packet);
}

void media_reader::follow_pause()
{
    // Only changes are passed on to the input. A pause does not stop the loop, which goes on
    // filling the FIFOs until they are full.
    const bool paused = m_context.paused;
    if (paused == m_lastPaused)
        return;
    m_lastPaused = paused;
    // Matters for network protocols that can halt the sender. The result is kept because
    // toggle_pause() treats a source without pause support differently.
    if (paused)
        m_context.readPauseResult = av_read_pause(m_input);
    else
        av_read_play(m_input);
}

std::array<std::pair<int, packet_fifo *>, 3> media_reader::stream_fifos() const
{
    return {{{m_context.audioStreamIndex, &m_context.audioPackets},
             {m_context.videoStreamIndex, &m_context.videoPackets},
             {m_context.subtitleStreamIndex, &m_context.subtitlePackets}}};
}

void media_reader::apply_seek()
{
    // This is a copy: the request stays pending until finish_seek(), and request_seek() turns down
    // new ones meanwhile.
    const play_context::seek_request seek = m_context.take_seek();
    if (!seek.pending)
        return;
    if (seek_trace *trace = seek_trace::installed())
        trace->applying_seek();
    // The limits keep a relative seek from landing where it started. Target 5000 with offset 1000
    // came from 4000, so the lowest allowed position is 4002; with offset -1000 it came from 6000
    // and the highest is 5998. request_seek() sets offset 0, which leaves both ends open.
    const std::int64_t lowest = seek.offset > 0 ? seek.target - seek.offset + 2 : INT64_MIN;
    const std::int64_t highest = seek.offset < 0 ? seek.target - seek.offset - 2 : INT64_MAX;
    if (avformat_seek_file(m_input, -1, lowest, seek.target, highest, seek.byBytes ? AVSEEK_FLAG_BYTE : 0) >= 0) {
        for (const auto &[index, packets] : stream_fifos()) {
            if (index < 0)
                continue;
            // The order matters: flushing after the marker was put would delete the marker, and
            // the decoder would never meet the discontinuity.
            packets->flush();
            packets->put_flush();
        }
        // A byte position says nothing about time, so the clock becomes unknown until it is set
        // again. A failed seek leaves the clock and the FIFOs as they were.
        m_context.externalClock.set(seek.byBytes ? NAN : double(seek.target) / AV_TIME_BASE, 0);
    }
    // Done after a failed seek as well, or request_seek() would refuse every later request.
    m_context.finish_seek();
    m_attachmentsRequest = true;
    // The end can be reached again from the new position, and the decoders then need their empty
    // packets again.
    m_endOfInput = false;
    if (m_context.paused) {
        m_context.stepRequest = true;
        m_context.forceRefresh = true;
    }
}

void media_reader::queue_attached_picture()
{
    m_attachmentsRequest = false;
    const int index = m_context.videoStreamIndex;
    if (index < 0 || !(m_input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return;
    // Cover art is a single picture kept with the stream. A new reference is queued after opening
    // and after each seek, because the flush threw the queued one away, and the empty packet
    // behind it drains the decoder.
    AVPacket *picture = av_packet_alloc();
    if (picture && av_packet_ref(picture, &m_input->streams[index]->attached_pic) >= 0)
        m_context.videoPackets.put(picture);
    av_packet_free(&picture);
    m_context.videoPackets.put_empty(index);
}

bool media_reader::stream_has_enough(int streamIndex, const packet_fifo &packets) const
{
    // A closed stream counts as satisfied; otherwise a file without subtitles could never meet the
    // test in buffers_full().
    if (streamIndex < 0 || packets.aborted())
        return true;
    const AVStream *stream = m_input->streams[streamIndex];
    // A cover picture brings no further packets, so waiting for more would keep the reader from
    // ever pausing on this test.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return true;
    const std::int64_t duration = packets.duration();
    // Without durations the sum is 0 and the packet count alone decides. In a time base of
    // 1/90000, 30 packets of 3600 make 108000 / 90000 = 1.2 seconds, which is enough; 25 such
    // packets fail both limits.
    return packets.count() > kEnoughPackets
        && (!duration || av_q2d(stream->time_base) * double(duration) > kEnoughSeconds);
}

bool media_reader::buffers_full() const
{
    const int bytes = m_context.audioPackets.bytes() + m_context.videoPackets.bytes()
        + m_context.subtitlePackets.bytes();
    // The byte limit stops the reader even when one stream is still short. Below it, all three
    // streams must have enough.
    return bytes > kMaxQueuedBytes
        || (stream_has_enough(m_context.audioStreamIndex, m_context.audioPackets)
            && stream_has_enough(m_context.videoStreamIndex, m_context.videoPackets)
            && stream_has_enough(m_context.subtitleStreamIndex, m_context.subtitlePackets));
}

// Reads and routes one packet. False when the input failed for good; its streams are
// then drained to their end like at the end of the input.
bool media_reader::read_packet(AVPacket *packet)
{
    const int ret = av_read_frame(m_input, packet);
    if (ret >= 0) {
        route_packet(packet);
        return true;
    }
    const bool inputFailed = m_input->pb && m_input->pb->error;
    // m_endOfInput makes the empty packets go out once per end, not again on each retry while the
    // loop idles there.
    if ((ret == AVERROR_EOF || avio_feof(m_input->pb) || inputFailed) && !m_endOfInput) {
        for (const auto &[index, packets] : stream_fifos()) {
            if (index >= 0)
                packets->put_empty(index);
        }
        m_endOfInput = true;
    }
    if (inputFailed)
        return false;
    // The loop stays alive at the end of the input, so that a later seek can resume reading. The
    // wait keeps these retries from spinning.
    wait_a_moment();
    return true;
}

void media_reader::route_packet(AVPacket *packet)
{
    // A packet arrived, so the input is not at its end, and the next end has to drain the decoders
    // anew.
    m_endOfInput = false;
    const int index = packet->stream_index;
    // In each branch the packet is left blank for the next read, as put() takes the reference even
    // when it fails. Attached pictures fall through to the last branch, because
    // queue_attached_picture() supplies them.
    if (index == m_context.audioStreamIndex)
        m_context.audioPackets.put(packet);
    else if (index == m_context.videoStreamIndex
             && !(m_input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_context.videoPackets.put(packet);
    else if (index == m_context.subtitleStreamIndex)
        m_context.subtitlePackets.put(packet);
    else
        av_packet_unref(packet);
}
