#pragma once

// Voice messages of the chat: recording the microphone into a voice file and playing
// one back. See README.md for the file format and the threads.

// Told the playing position, in milliseconds, on the player's own thread while a voice
// plays; current equals total exactly once, at the end. The caller owns it and keeps it
// alive as long as the player.
class notify_progress2ui
{
public:
    virtual ~notify_progress2ui() = default;
    virtual void progress(unsigned current, unsigned total) = 0;
};

// Records the microphone into a voice file from creation until deletion.
class libvoicenote_record
{
public:
    // `path` in UTF-8; the second argument is reserved (0). Null when there is no
    // microphone or the file cannot be written.
    static libvoicenote_record *create(const char *path, unsigned short reserved);

    // Ends the recording and leaves the finished file.
    virtual ~libvoicenote_record() = default;
};

// Plays one voice file.
class libvoicenote_play
{
public:
    // `path` in UTF-8; the last argument is the output device index (0, the default).
    // Null when the file is no voice file or there is no output device.
    static libvoicenote_play *create(notify_progress2ui *observer, const char *path, int device);

    // Stops and returns once the player's thread has ended; no callback after it.
    virtual ~libvoicenote_play() = default;

    // From the start when stopped or ended; a paused voice goes on.
    virtual void play() = 0;
    // 1 pauses, 2 resumes; anything else is ignored.
    virtual void pause(int mode) = 0;
    // Moves to `ms` from the start (clamped to the length); the state stays.
    virtual void seek(unsigned ms) = 0;
    // Stops without the end report; play() starts again from the beginning.
    virtual void stop() = 0;
};
