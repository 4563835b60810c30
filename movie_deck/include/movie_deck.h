#pragma once

// Media file player: plays one file or network stream on threads of its own and hands
// frames, progress, sound level and samples to a callback object of the caller.

#if defined(_WIN32)
#  if defined(MOVIE_DECK_BUILD)
#    define MOVIE_DECK_API __declspec(dllexport)
#  else
#    define MOVIE_DECK_API __declspec(dllimport)
#  endif
#else
#  define MOVIE_DECK_API __attribute__((visibility("default")))
#endif

// Implemented by the caller; it must outlive the player. Every call arrives on one of the
// player's threads and must return quickly. Buffers stay the player's and are valid only
// during the call: copy what you keep.
//
// From inside a call the caller may pause, seek, stop or delete the player. stop() and
// delete cannot wait there for the thread they run on: they take effect once the call
// returns, and no further call comes (one already under way on another of the player's
// threads may still finish). After such a stop the player counts as running until the
// caller's next stop(), as after the end of playback. The caller must not delete its
// _video_play object from inside a call.
class MOVIE_DECK_API _video_play
{
public:
    // Never called by the library.
    virtual ~_video_play() {}

    // Playback position and total length in whole seconds. The end of playback arrives
    // as (total, total).
    virtual void play_progress(unsigned current, unsigned total) = 0;

    // One shown video frame, packed RGB24, rows of exactly width * 3 bytes.
    virtual void video_data(unsigned char *rgb24, int width, int height) = 0;

    // Sound level of one decoded audio block: peak-to-peak of its 16-bit samples, 0-65535.
    virtual void voice_energy(unsigned short level) = 0;

    // Sound as the output device plays it: signed 16-bit little-endian interleaved
    // samples, `samples` per channel, at `rate` Hz.
    virtual void voice_data(const unsigned char *pcm, int samples, int channels, int rate) = 0;
};

// One player. Create with movie_deck::create, free with delete (the virtual destructor),
// which stops playback first. The operations are for the caller's thread, or for a
// _video_play call of this player (see there).
class MOVIE_DECK_API movie_deck
{
public:
    movie_deck() = default;
    movie_deck(const movie_deck &) = default;
    movie_deck &operator=(const movie_deck &) = default;
    virtual ~movie_deck();

    // Starts the player thread, which opens the input and plays it from its start.
    // Does nothing while the player runs. A file that cannot be played makes no callback.
    virtual void start() = 0;

    // Pauses (true) or resumes (false); asking for the state already requested does nothing.
    virtual void pause(bool paused) = 0;

    // Moves to `percent` (0-99) of the length; a value below 0 counts as 0, one above
    // 99 as 99. Dropped while the input is not open yet; while another seek is still
    // pending this one is lost.
    virtual void seek(int percent) = 0;

    // Stops playback and returns once every thread of the player has ended; no callback
    // arrives after it returns. start() plays again from the beginning.
    virtual void stop() = 0;

    // Makes a player for a path or URL (UTF-8, handed to the demuxer unchanged), calling
    // `callbacks` (may be null) and sounding on audio output device `audio_device` (an
    // index outside the device list means the default device). Opens nothing yet.
    // Returns null for a null path, a path of more than max_path_bytes bytes, or no memory.
    static movie_deck *create(const char *path, _video_play *callbacks, int audio_device);

    // The same, opening the input only through the protocols of `protocol_whitelist`
    // (FFmpeg's comma-separated protocol_whitelist, as "http,https,tls,tcp"; it holds for
    // everything the input opens in turn, as the parts of a playlist). For addresses that
    // come from elsewhere, so that one cannot name a local file or device; null or ""
    // allows every protocol, as create() above.
    static movie_deck *create(const char *path, _video_play *callbacks, int audio_device,
                              const char *protocol_whitelist);

    // The longest path create() takes, in bytes without the terminating zero.
    static const int max_path_bytes = 259;
};
