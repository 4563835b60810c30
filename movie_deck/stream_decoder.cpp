/*
 * Runs one codec on its own thread, pulling packets from a fifo and giving back frames or
 * subtitles. decode() is the loop: it asks receive() for a frame, and when there is none takes a
 * packet through next_packet() and passes it to feed(). Serials hold this together: packets of an
 * outdated serial are dropped, and the end of a stream is recorded under the serial it belongs to.
 */
#include "stream_decoder.h"

#include "frame_ring.h"
#include "packet_fifo.h"

#include <system_error>

stream_decoder::stream_decoder(AVCodecContext *codec, packet_fifo &packets,
                               std::function<void()> fifoRunsEmpty)
    : m_codec(codec)
    , m_packets(packets)
    , m_fifoRunsEmpty(std::move(fifoRunsEmpty))
    , m_packet(av_packet_alloc())
{
}

stream_decoder::~stream_decoder()
{
    // This only waits, so a body still running has to be ended through stop() first.
    if (m_thread.joinable())
        m_thread.join();
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

void stream_decoder::set_start_pts(std::int64_t pts, AVRational timeBase)
{
    m_startPts = pts;
    m_startPtsTimeBase = timeBase;
}

bool stream_decoder::start(std::function<void()> body)
{
    if (!m_packet)
        return false;
    m_packets.start();
    try {
        m_thread = std::thread(std::move(body));
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void stream_decoder::stop(frame_ring &ring)
{
    // The body may be waiting on the fifo or the ring, so both are signalled before the join; the
    // fifo is emptied once the thread is gone.
    m_packets.abort();
    ring.wake();
    if (m_thread.joinable())
        m_thread.join();
    m_packets.flush();
}

int stream_decoder::receive(AVFrame *frame)
{
    const int ret = avcodec_receive_frame(m_codec, frame);
    if (ret == AVERROR_EOF) {
        m_finished = m_packetSerial.load();
        // A drained codec refuses further packets until it is flushed.
        avcodec_flush_buffers(m_codec);
        return 0;
    }
    if (ret < 0)
        return ret;
    if (m_codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        frame->pts = frame->best_effort_timestamp;
    } else if (m_codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        // Sound times count in samples from here on, so each block knows where the
        // next one starts even when the container leaves its time out.
        const AVRational sampleBase{1, frame->sample_rate};
        // With a 1/1000 time base at 48000 Hz, 500 becomes 24000; a block of 1024 samples then
        // predicts 25024 for the next one.
        if (frame->pts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(frame->pts, m_codec->pkt_timebase, sampleBase);
        else if (m_nextPts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(m_nextPts, m_nextPtsTimeBase, sampleBase);
        if (frame->pts != AV_NOPTS_VALUE) {
            m_nextPts = frame->pts + frame->nb_samples;
            m_nextPtsTimeBase = sampleBase;
        }
    }
    return 1;
}

// Takes packets until one of the current serial arrives; a flush marker resets the codec.
int stream_decoder::next_packet()
{
    if (m_packets.count() == 0 && m_fifoRunsEmpty)
        m_fifoRunsEmpty();
    // A packet that feed() kept goes again before a new one is taken.
    if (m_packetPending) {
        m_packetPending = false;
        return 1;
    }
    for (;;) {
        int serial = 0;
        bool isFlush = false;
        if (m_packets.get(m_packet, serial, isFlush) < 0)
            return -1;
        m_packetSerial = serial;
        if (isFlush) {
            avcodec_flush_buffers(m_codec);
            m_finished = 0;
            // The predicted time belongs to the position before the flush, so prediction restarts
            // from the configured start.
            m_nextPts = m_startPts;
            m_nextPtsTimeBase = m_startPtsTimeBase;
            continue;
        }
        if (serial == m_packets.serial())
            return 1;
        av_packet_unref(m_packet);
    }
}

int stream_decoder::feed(AVSubtitle *subtitle, bool *gotSubtitle)
{
    if (m_codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        int got = 0;
        const int ret = avcodec_decode_subtitle2(m_codec, subtitle, &got, m_packet);
        if (ret < 0) {
            av_packet_unref(m_packet);
            return 0;
        }
        *gotSubtitle = got != 0;
        // An empty packet that still gave a subtitle drains the decoder further.
        if (got && !m_packet->data)
            m_packetPending = true;
        else
            av_packet_unref(m_packet);
        return got ? 1 : 0;
    }
    // EAGAIN means frames must be read out first: the packet is kept and sent again after decode()
    // has called receive().
    if (avcodec_send_packet(m_codec, m_packet) == AVERROR(EAGAIN))
        m_packetPending = true;
    else
        av_packet_unref(m_packet);
    return 0;
}

// Returns 1 with a frame or subtitle, 0 at the end of the stream, and -1 when the fifo is aborted
// or gives no packet.
int stream_decoder::decode(AVFrame *frame, AVSubtitle *subtitle, bool *gotSubtitle)
{
    const bool takesFrames = m_codec->codec_type != AVMEDIA_TYPE_SUBTITLE;
    for (;;) {
        // Once the serial moves on, what the codec still holds is stale, so nothing is received
        // until a current packet arrives.
        if (takesFrames && m_packetSerial == m_packets.serial()) {
            if (m_packets.aborted())
                return -1;
            // Any answer but a frame or the end means "feed me": a broken packet only
            // costs its own frame.
            const int ret = receive(frame);
            if (ret >= 0)
                return ret;
        }
        if (next_packet() < 0)
            return -1;
        if (feed(subtitle, gotSubtitle) > 0)
            return 1;
    }
}
