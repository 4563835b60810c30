#pragma once

// Lesson recording library: records pictures and microphone sound into a lesson
// recording file, and replays such a file with pause and seek.

#if defined(_WIN32)
#define LESSONTAPE_API __declspec(dllexport)
#else
#define LESSONTAPE_API __attribute__((visibility("default")))
#endif

// The replay's callback object, owned by the caller; it must outlive the player.
// Both operations are called on the player's threads and must return quickly. From
// inside them the caller may pause the player, but must not start, stop, seek or
// destroy it: those wait for the very threads that make the calls.
class video_play
{
public:
    virtual ~video_play() {}

    // The playing position: whole seconds from the start of the file (never 0; the
    // first report is 1) and the file's duration in seconds.
    virtual void play_progress(unsigned current_seconds, unsigned total_seconds) = 0;

    // One picture: width * height * 3 bytes of BGR, rows top to bottom without padding.
    // The buffer now belongs to the callee, who frees it with
    // courseware::courseware_play::delete_video_data.
    virtual void video_data(unsigned char *bgr24, int width, int height) = 0;
};

namespace courseware {

// Recording progress: the whole seconds recorded so far, on the recorder's writer
// thread; 0xFFFFFFFF once when the microphone cannot be opened. It must not destroy
// the recorder, whose destruction waits for that thread.
typedef void (*record_progress)(unsigned seconds, void *user);

class LESSONTAPE_API courseware_record
{
public:
    // Starts recording into `path` (created or emptied) pictures of about width x
    // height at frame_rate, and the first microphone at 48 kHz stereo. Returns null,
    // after printing a line to the standard output, when the file cannot be written
    // or the video encoder refuses the size (each side must be at least 100). The
    // caller owns the recorder; deleting it finishes the file and returns once the
    // file is closed.
    static courseware_record *create(const char *path, int width, int height, int frame_rate,
                                     record_progress progress, void *user);

    virtual ~courseware_record();

    // Hands one picture of width x height 32-bit ARGB pixels (native words, rows
    // width * 4 bytes apart, top row first unless `flip` is non-zero); the bytes are
    // copied before this returns. Pictures given before the microphone is open, or
    // when it failed to open, are ignored. The caller's thread.
    virtual void put_picture(const unsigned char *argb, int width, int height, int flip) = 0;
};

class LESSONTAPE_API courseware_play
{
public:
    // Opens a lesson recording file for replay with sound on output device
    // `audio_device` (an index). Returns null, after printing a line to the standard
    // output, when the file is missing or not a replayable recording. The caller owns
    // the player and deletes it; `callback` is not owned.
    static courseware_play *create(const char *path, video_play *callback, int audio_device);

    // Frees a picture handed to video_play::video_data; null is ignored.
    static void delete_video_data(const unsigned char *buffer);

    // Stops playing (as stop()) and closes the file.
    virtual ~courseware_play();

    // Plays from the start, or from the last seek target; nothing while playing.
    virtual void start() = 0;

    // true holds pictures and sound, false goes on; a repeated state does nothing.
    virtual void pause(bool paused) = 0;

    // Plays from `percentage` (0..100) of the duration; other values, and files
    // shorter than two seconds, are ignored. Ends a pause; starts a stopped player.
    virtual void seek(int percentage) = 0;

    // Stops playing and waits for the player's threads; start() plays again.
    virtual void stop() = 0;
};

} // namespace courseware
