#pragma once

#include "v4l2_camera.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Receives one camera picture: I420 plane pointers and strides (valid during the call
// only), its size and the user pointer given to start_capture().
typedef void (*vz8capture_callback)(const unsigned char *const planes[3], const int strides[3],
                                    int width, int height, void *user);

// The cameras of the machine: the V4L2 capture devices found when the object was made,
// then the test-pattern camera: a moving pattern with the picture number burnt in. The
// pattern is listed only on a machine without a camera, so that it never counts as a
// second camera beside a real one; tests and the simulator ask for it anyway with
// VZ8_TEST_CAMERA=1 in the environment. One capture at a time per object; start and
// stop from one thread.
class vz8capture
{
public:
    static vz8capture *create();
    // The same over a given device list instead of the machine's (for tests).
    static vz8capture *create(std::vector<v4l2_device> devices);
    static void destory(vz8capture *camera);
    ~vz8capture();

    int count() const;
    // Copies the camera's name (NUL-terminated, cut to fit) into name; 0, or -1 for a
    // bad index.
    int get_name(int index, char *name, int size) const;

    // Opens camera `index`; width, height and fps may be changed to what the camera
    // gives (even sizes, 2..4096; fps 1..60). Then calls back for every picture on a
    // thread of its own until stop_capture(). Negative on failure.
    int start_capture(int index, int *width, int *height, int *fps, vz8capture_callback callback,
                      void *user);
    // No callback comes after it returns. Idempotent.
    void stop_capture();

private:
    vz8capture() = default;
    void pattern_loop(int width, int height, int fps);
    void camera_loop(int fps);

    bool is_pattern(int index) const;

    std::vector<v4l2_device> m_devices;
    bool m_hasPattern = false; // listed last, after the devices
    std::unique_ptr<v4l2_camera> m_camera; // the capture thread's while it runs
    vz8capture_callback m_callback = nullptr;
    void *m_user = nullptr;
    std::atomic<bool> m_isRunning{false};
    std::thread m_thread;
};

// Draws picture `number` of the test pattern into contiguous I420 (Y, then U, then V;
// strides width and (width + 1) / 2). Exposed so that a receiver can check what it got.
void vz8capture_test_pattern(unsigned number, int width, int height, unsigned char *i420);
