/*
 * Decodes subtitles and expires them by time, drawing nothing. One thread decodes into the
 * context's subtitle ring and stamps each entry with its time and packet serial, while the player
 * thread removes entries from the same ring as the video clock passes them. Removal makes the room
 * the decoder needs to go on.
 */
#include "subtitle_track.h"

#include "play_context.h"

#include <cmath>

namespace {

// Bitmap subtitles are the only ones a picture could carry.
constexpr int kBitmapSubtitle = 0;

} // namespace

subtitle_track::subtitle_track(play_context &context)
    : m_context(context)
{
}

void subtitle_track::decode_loop()
{
    stream_decoder &decoder = *m_context.subtitleDecoder;
    for (;;) {
        frame_entry *entry = m_context.subtitles.peek_writable();
        if (!entry)
            break;
        bool gotSubtitle = false;
        const int got = decoder.decode(nullptr, &entry->subtitle, &gotSubtitle);
        if (got < 0)
            break;
        if (got == 0 || !gotSubtitle)
            continue;
        // An entry that is not pushed is used again for the next subtitle, so its contents have to
        // be freed here.
        if (entry->subtitle.format != kBitmapSubtitle) {
            avsubtitle_free(&entry->subtitle);
            continue;
        }
        // Subtitle times count in AV_TIME_BASE units: 2500000 becomes 2.5 seconds.
        entry->pts = entry->subtitle.pts == AV_NOPTS_VALUE ? 0 : double(entry->subtitle.pts) / AV_TIME_BASE;
        entry->serial = decoder.serial();
        entry->width = decoder.codec()->width;
        entry->height = decoder.codec()->height;
        m_context.subtitles.push();
    }
}

void subtitle_track::drop_expired()
{
    if (m_context.subtitleStreamIndex < 0)
        return;
    frame_ring &subtitles = m_context.subtitles;
    // A subtitle at 10 s with an end time of 3000 ms goes once the clock passes 13 s, or sooner if
    // the next one is due to start.
    const double videoTime = m_context.videoClock.get();
    while (subtitles.remaining() > 0) {
        const frame_entry &current = subtitles.peek();
        const bool hasNext = subtitles.remaining() > 1;
        const bool stale = current.serial != m_context.subtitlePackets.serial()
            || videoTime > current.pts + current.subtitle.end_display_time / 1000.0
            || (hasNext
                && videoTime > subtitles.peek_next().pts + subtitles.peek_next().subtitle.start_display_time / 1000.0);
        if (!stale)
            break;
        subtitles.next();
    }
}
