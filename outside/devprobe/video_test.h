#pragma once

// The camera side of the device-test library: lists the cameras in the order in which
// the classroom's media link numbers them (both take vz8capture's list), so an index
// saved here names the same camera there, and shows one camera's pictures.
//
// DEVPROBE_CAMERAS, when set, replaces the machine's cameras with simulated ones (names
// separated by ";", an empty value means none) that deliver the moving test pattern.
// DEVPROBE_START_FAILS names devices whose start fails.

// One picture: 24-bit RGB (bytes R, G, B), rows width * 3 bytes apart with no padding,
// valid during the call only. Called on the library's own thread.
typedef void (*video_test_callback)(void *user, unsigned char *rgb, int width, int height);

class video_test
{
public:
    // `callback` may be null for an object that only lists. Null when the machine's
    // cameras cannot be listed. Delete the object to stop it: no callback comes after
    // the destructor returned. Create, use and delete on one thread.
    static video_test *create(video_test_callback callback, void *user);
    virtual ~video_test() = default;

    // Number of cameras now.
    virtual int count() = 0;
    // Copies the zero-ended name of camera index into buffer (cut to bufferSize bytes);
    // an index out of range gives the empty name.
    virtual void name(int index, char *buffer, int bufferSize) = 0;
    // Opens camera index: 0 on success, anything else on failure. One camera per object.
    virtual int start(int index) = 0;
    // Begins delivering the opened camera's pictures.
    virtual void run() = 0;
};
