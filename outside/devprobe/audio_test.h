#pragma once

// The microphone side of the device-test library: lists the recording devices in the
// order in which the classroom's media link numbers them and reports the sound level of
// one of them.
//
// DEVPROBE_MICROPHONES, when set, replaces the machine's microphones with simulated ones
// (names separated by ";", an empty value means none) whose level rises and falls.
// DEVPROBE_START_FAILS names devices whose start fails.

// One level: the peak of a block of recorded sound, 0 (silence) to 65535 (full scale).
// Called on the library's own thread.
typedef void (*audio_test_callback)(void *user, unsigned short level);

class audio_test
{
public:
    // Null when the audio system cannot be opened. Delete the object to stop it: no
    // callback comes after the destructor returned. Create, use and delete on one thread.
    static audio_test *create(audio_test_callback callback, void *user);
    virtual ~audio_test() = default;

    virtual int count() = 0;
    virtual void name(int index, char *buffer, int bufferSize) = 0;
    // Opens microphone index: 0 on success, anything else on failure.
    virtual int start(int index) = 0;
    // Begins delivering levels.
    virtual void run() = 0;
};
