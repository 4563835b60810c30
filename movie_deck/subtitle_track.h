#pragma once

class play_context;

// Subtitles of the input: decoded and timed so the stream keeps flowing, never drawn.
class subtitle_track
{
public:
    explicit subtitle_track(play_context &context);

    // Subtitle decoder thread body.
    void decode_loop();
    // Player thread: drops the subtitles whose time has passed.
    void drop_expired();

private:
    play_context &m_context;
};
