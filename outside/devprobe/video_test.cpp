/*
 * Delivers camera pictures to the caller as packed RGB. create() chooses simulated cameras when
 * the environment names them and the machine's cameras otherwise. Either source produces I420
 * planes on its own thread and passes them to a shared delivery object, which converts them and
 * calls back. Pictures that arrive between start() and run() are dropped.
 */
#include "devprobe/video_test.h"
#include "devprobe/device_names.h"
#include "devprobe/simulated_devices.h"

#include "vz8capture.h"
#include "vz8color.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The size and rate asked of a real camera; the callback gets the size that arrives with each
// picture.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 15;
// Simulated cameras use a width that is no multiple of 4, so a receiver that assumes
// padded rows shows it at once.
constexpr int kSimulatedWidth = 322;
constexpr int kSimulatedHeight = 180;

// Turns I420 into the packed RGB the caller wants and hands it over.
class RgbDelivery
{
public:
    RgbDelivery(video_test_callback callback, void *user) : m_callback(callback), m_user(user) {}

    void setRunning(bool isRunning) { m_isRunning = isRunning; }

    void deliver(const unsigned char *const planes[3], const int strides[3], int width, int height)
    {
        // Tested before converting, so no work is spent on pictures nobody receives.
        if (!m_isRunning || !m_callback)
            return;
        // Three bytes a pixel with no row padding: a row 322 wide takes 966 bytes, where rounding
        // up to 4 would make it 968. The cast makes the whole product std::size_t. The buffer is
        // reused, so the pixels hold only until the next picture.
        m_rgb.resize(static_cast<std::size_t>(width) * height * 3);
        // A picture that fails to convert is skipped and the next one tried.
        if (yuv4202bgr24(planes, strides, m_rgb.data(), width, height) != 0)
            return;
        // The converter writes blue first and the caller wants red first, so the outer bytes of
        // each pixel are swapped.
        for (std::size_t i = 0; i + 2 < m_rgb.size(); i += 3)
            std::swap(m_rgb[i], m_rgb[i + 2]);
        m_callback(m_user, m_rgb.data(), width, height);
    }

private:
    video_test_callback m_callback;
    void *m_user;
    // Written by run() on the caller's thread and read on the capture thread.
    std::atomic<bool> m_isRunning{false};
    std::vector<unsigned char> m_rgb;   // the capture thread's
};

// The machine's cameras through the media toolkit.
class CaptureVideoTest : public video_test
{
public:
    CaptureVideoTest(vz8capture *capture, video_test_callback callback, void *user)
        : m_capture(capture), m_delivery(callback, user) {}
    // Ends the capture while m_delivery still exists, since members are destroyed after this body.
    ~CaptureVideoTest() override { vz8capture::destory(m_capture); }

    int count() override { return m_capture->count(); }

    void name(int index, char *buffer, int bufferSize) override
    {
        char deviceName[256] = {};
        const bool known = m_capture->get_name(index, deviceName, sizeof deviceName) == 0;
        devprobe::copyName(known ? deviceName : "", buffer, bufferSize);
    }

    int start(int index) override
    {
        char deviceName[256] = {};
        // A failed lookup stops a bad index here, before the camera is opened.
        if (m_capture->get_name(index, deviceName, sizeof deviceName) != 0 || devprobe::startFails(deviceName))
            return -1;
        // Variables rather than the constants, because start_capture takes their addresses.
        int width = kWidth, height = kHeight, fps = kFps;
        // Only a negative result is a failure; the caller sees just 0 or -1.
        return m_capture->start_capture(index, &width, &height, &fps, &CaptureVideoTest::onPicture, this) < 0 ? -1
                                                                                                            : 0;
    }

    void run() override { m_delivery.setRunning(true); }

private:
    static void onPicture(const unsigned char *const planes[3], const int strides[3], int width, int height,
                          void *user)
    {
        // `user` is the object given to start_capture, which leads the plain function back to its
        // delivery.
        static_cast<CaptureVideoTest *>(user)->m_delivery.deliver(planes, strides, width, height);
    }

    vz8capture *m_capture;
    RgbDelivery m_delivery;
};

// Cameras named by DEVPROBE_CAMERAS, each drawing the test pattern.
class SimulatedVideoTest : public video_test
{
public:
    SimulatedVideoTest(std::vector<std::string> names, video_test_callback callback, void *user)
        : m_delivery(callback, user), m_devices(std::move(names)) {}

    int count() override { return m_devices.count(); }
    void name(int index, char *buffer, int bufferSize) override { m_devices.name(index, buffer, bufferSize); }

    int start(int index) override
    {
        // The index is passed on because it decides where in the pattern the camera begins.
        return m_devices.start(index, [this](int camera, const std::atomic<bool> &isRunning) {
            draw(static_cast<unsigned>(camera), isRunning);
        });
    }

    void run() override { m_delivery.setRunning(true); }

private:
    void draw(unsigned cameraIndex, const std::atomic<bool> &isRunning)
    {
        // The layout gives the total size, where each plane starts and its row strides, so one
        // buffer holds all three planes.
        const vz8i420_layout layout = vz8i420_layout_of(kSimulatedWidth, kSimulatedHeight);
        std::vector<unsigned char> i420(layout.size);
        // Each camera starts elsewhere in the pattern, so two of them look different.
        for (unsigned number = cameraIndex * 50; isRunning; ++number) {
            // Redraws the same buffer each time, which works because deliver() finishes its
            // conversion and callback before returning.
            vz8capture_test_pattern(number, kSimulatedWidth, kSimulatedHeight, i420.data());
            const unsigned char *planes[3] = {i420.data() + layout.offsets[0], i420.data() + layout.offsets[1],
                                              i420.data() + layout.offsets[2]};
            m_delivery.deliver(planes, layout.strides, kSimulatedWidth, kSimulatedHeight);
            // 1000 / 15 is 66 ms in whole numbers. Drawing and delivery add to that, so the real
            // rate depends on how long they take.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kFps));
        }
    }

    RgbDelivery m_delivery;
    devprobe::simulated_devices m_devices;   // last: its thread stops first
};

} // namespace

video_test *video_test::create(video_test_callback callback, void *user)
{
    std::vector<std::string> simulated;
    // Checked first, so simulated cameras work without touching the capture library's devices.
    if (devprobe::simulatedDevices("DEVPROBE_CAMERAS", simulated))
        return new SimulatedVideoTest(std::move(simulated), callback, user);
    vz8capture *capture = vz8capture::create();
    // Null when capture cannot be created; otherwise the new object owns it.
    return capture ? new CaptureVideoTest(capture, callback, user) : nullptr;
}
