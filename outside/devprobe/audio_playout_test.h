#pragma once

// The speaker side of the device-test library: lists the audio output devices in the
// order of the media player's device indexes (both come from SDL's own list).
//
// DEVPROBE_AUDIO_OUTPUTS, when set, replaces the system's list: device names separated
// by ";" (an empty value means no device), so a test decides what the machine has.
class audio_playout_test
{
public:
    // Null when the audio system cannot be opened. Delete the object when done; it
    // holds the audio system open while it lives. Any one thread.
    static audio_playout_test *create();
    virtual ~audio_playout_test() = default;

    // Number of output devices now.
    virtual int count() = 0;
    // Copies the zero-ended name of device index into buffer (at most bufferSize bytes,
    // cut if longer); an index out of range gives the empty name.
    virtual void name(int index, char *buffer, int bufferSize) = 0;
};
