#pragma once

#include "audio_output.h"
#include "frame_ring.h"
#include "media_clock.h"
#include "media_reader.h"
#include "packet_fifo.h"
#include "start_gate.h"
#include "stream_decoder.h"
#include "subtitle_track.h"
#include "video_output.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class context_events;

// One input being played: the reading thread, a decoder thread per open stream, the
// audio device and the picture pacing that the player thread drives through refresh().
// The parts share this object; each field says which thread owns it.
class play_context
{
public:
    // Player thread. Starts the reading thread, which opens the input while the player
    // thread starts the devices, and opens the streams once `devices` says they are
    // ready; null when the threads or buffers cannot be made. The events object must
    // outlive the context.
    // protocols: FFmpeg's protocol_whitelist for the input and all it opens ("" for any).
    static std::unique_ptr<play_context> open(const std::string &path, const std::string &protocols,
                                              int audioDevice, context_events &events);
    // Player thread: stops and joins every thread, closes the device, frees everything.
    ~play_context();
    play_context(const play_context &) = delete;
    play_context &operator=(const play_context &) = delete;

    // Player thread. Shows at most one new picture; lowers `remainingSeconds` to when
    // the next one is due.
    void refresh(double &remainingSeconds);
    // Player thread: whether the loop should refresh now.
    bool wants_refresh() const { return !paused || forceRefresh; }
    void toggle_pause();
    // Player thread. Asks the reader to seek to `percent` (clamped to 0-99) of the
    // length. False when the input is not open yet or another seek is still pending
    // (this one is then lost).
    bool request_seek(int percent);

    // Any thread.
    double master_clock() const;
    bool has_audio() const { return audioStreamIndex >= 0; }
    bool has_video() const { return videoStreamIndex >= 0; }
    // Every open stream decoded to its end at the current position and nothing is left
    // to present: the end of playback.
    bool drained() const;
    // Calls the end event, once per context.
    void report_end();

    struct seek_request
    {
        bool pending = false;
        bool byBytes = false;
        std::int64_t target = 0;
        std::int64_t offset = 0;
    };
    // Reading thread: takes a pending seek (pending is false when there is none).
    seek_request take_seek() const;
    void finish_seek();

    context_events &events;
    const std::string path;
    const std::string protocols;
    const int audioDevice;

    // Set by the player thread, read everywhere.
    // Opened by the player thread once the devices are started (or failed to start).
    start_gate devices;
    std::atomic<bool> abortRequest{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> forceRefresh{false};
    std::atomic<bool> stepping{false};
    // Set by the reader after a seek while paused: the player shows one frame there.
    std::atomic<bool> stepRequest{false};
    std::atomic<int> readPauseResult{0};

    // What the reader learned of the input, published through inputReady.
    std::atomic<bool> inputReady{false};
    std::atomic<bool> seekByBytes{false};
    std::atomic<bool> realtime{false};
    std::atomic<std::int64_t> durationUs{0};
    std::atomic<std::int64_t> startTimeUs{0};
    std::atomic<std::int64_t> inputBytes{0};
    std::atomic<double> maxFrameDuration{3600.0};
    std::atomic<std::int64_t> total{0};

    // Stream indexes are -1 while closed; the reader stores the decoder before the index.
    std::atomic<int> audioStreamIndex{-1};
    std::atomic<int> videoStreamIndex{-1};
    std::atomic<int> subtitleStreamIndex{-1};

    packet_fifo audioPackets;
    packet_fifo videoPackets;
    packet_fifo subtitlePackets;
    frame_ring pictures{videoPackets, 3, frame_ring::keep::last};
    frame_ring subtitles{subtitlePackets, 16, frame_ring::keep::nothing};
    frame_ring samples{audioPackets, 9, frame_ring::keep::last};
    media_clock audioClock{audioPackets.serial_source()};
    media_clock videoClock{videoPackets.serial_source()};
    media_clock externalClock;

    // Made by the reading thread at stream open, freed at close after every join.
    std::unique_ptr<stream_decoder> audioDecoder;
    std::unique_ptr<stream_decoder> videoDecoder;
    std::unique_ptr<stream_decoder> subtitleDecoder;

    media_reader reader{*this};
    audio_output audio{*this};
    video_output video{*this};
    subtitle_track subtitle{*this};

private:
    play_context(const std::string &path, const std::string &protocols, int audioDevice, context_events &events);
    void close_streams();

    mutable std::mutex m_seekMutex;
    seek_request m_seek; // guarded by m_seekMutex
    std::atomic<bool> m_endReported{false};
};
