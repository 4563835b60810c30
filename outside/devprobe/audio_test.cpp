/*
 * Measures how loud a microphone is and passes each level to the caller's callback. create() picks
 * simulated microphones when the environment names them and otherwise the real audio device. Both
 * kinds open a device in start() and produce levels on another thread, but a shared delivery
 * object discards them until run() is called. Deleting the object ends the source of levels before
 * the delivery object goes away.
 */
#include "devprobe/audio_test.h"
#include "devprobe/device_names.h"
#include "devprobe/simulated_devices.h"

#include "vz8audio_device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// About 20 simulated levels a second.
constexpr int kLevelIntervalMs = 50;

// Hands levels to the caller once running.
class LevelDelivery
{
public:
    LevelDelivery(audio_test_callback callback, void *user) : m_callback(callback), m_user(user) {}

    void setRunning(bool isRunning) { m_isRunning = isRunning; }

    void deliver(unsigned short level)
    {
        if (m_isRunning && m_callback)
            m_callback(m_user, level);
    }

private:
    audio_test_callback m_callback;
    void *m_user;
    // Atomic because run() sets it on the caller's thread while the sound thread reads it.
    std::atomic<bool> m_isRunning{false};
};

// The machine's microphones through the media toolkit: each recorded block's peak.
class RecordingAudioTest : public audio_test, private vz8AudioTransport
{
public:
    // Takes over the device, which the destructor gives back.
    RecordingAudioTest(vz8audio_device *device, audio_test_callback callback, void *user)
        : m_device(device), m_delivery(callback, user) {}
    // The destructor body runs before the members are destroyed, so the device goes while
    // m_delivery still exists for its callbacks.
    ~RecordingAudioTest() override { vz8audio_device::destory(m_device); }

    int count() override { return m_device->recording_devices(); }

    void name(int index, char *buffer, int bufferSize) override
    {
        // Zeroed, so the text is ended even before the device fills it in.
        char deviceName[vz8audio_device::name_bytes] = {};
        char guid[vz8audio_device::name_bytes] = {};
        const bool known = m_device->recording_device_name(index, deviceName, guid) == 0;
        devprobe::copyName(known ? deviceName : "", buffer, bufferSize);
    }

    int start(int index) override
    {
        char deviceName[vz8audio_device::name_bytes] = {};
        char guid[vz8audio_device::name_bytes] = {};
        // The name lookup also rejects a bad index, and the name is needed to check for a
        // simulated failure.
        if (m_device->recording_device_name(index, deviceName, guid) != 0 || devprobe::startFails(deviceName))
            return -1;
        // Registered before recording starts, so the first block already has a receiver.
        m_device->register_audio_callback(this);
        if (m_device->set_recording_device(index) != 0)
            return -1;
        return m_device->start_recording() == 0 ? 0 : -1;
    }

    void run() override { m_delivery.setRunning(true); }

private:
    int on_recorded_data(const void *samples, std::size_t frames, std::size_t bytes_per_sample, std::size_t channels,
                         std::uint32_t, std::uint32_t) override
    {
        // The peak is read from 16-bit samples; blocks of another sample size give no level.
        if (bytes_per_sample != 2)
            return 0;
        const auto *values = static_cast<const std::int16_t *>(samples);
        int peak = 0;
        // Goes through the samples of all channels together, so the loudest channel decides.
        // Widening to int before abs lets -32768 become 32768, which 16 bits cannot hold. Doubled
        // that is 65536, hence the limit of 65535; a peak of 16384 gives 32768.
        for (std::size_t i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(values[i])));
        // Full scale of a 16-bit sample is 32768; the level's is 65535.
        m_delivery.deliver(static_cast<unsigned short>(std::min(peak * 2, 65535)));
        return 0;
    }

    vz8audio_device *m_device;
    LevelDelivery m_delivery;
};

// Microphones named by DEVPROBE_MICROPHONES, whose level rises and falls.
class SimulatedAudioTest : public audio_test
{
public:
    SimulatedAudioTest(std::vector<std::string> names, audio_test_callback callback, void *user)
        : m_delivery(callback, user), m_devices(std::move(names)) {}

    int count() override { return m_devices.count(); }
    void name(int index, char *buffer, int bufferSize) override { m_devices.name(index, buffer, bufferSize); }

    int start(int index) override
    {
        // The device index is ignored: every simulated microphone makes the same sound.
        return m_devices.start(index, [this](int, const std::atomic<bool> &isRunning) { speak(isRunning); });
    }

    void run() override { m_delivery.setRunning(true); }

private:
    void speak(const std::atomic<bool> &isRunning)
    {
        for (int step = 0; isRunning; ++step) {
            // Swings between 0 and 1, so the level fits 16 bits. Step 0 gives 32767 and step 5
            // about 65450; a full rise and fall takes about 21 steps, roughly one second.
            const double swing = 0.5 + 0.5 * std::sin(step * 0.3);
            m_delivery.deliver(static_cast<unsigned short>(swing * 65535.0));
            std::this_thread::sleep_for(std::chrono::milliseconds(kLevelIntervalMs));
        }
    }

    LevelDelivery m_delivery;
    devprobe::simulated_devices m_devices;   // last: its thread stops first
};

} // namespace

audio_test *audio_test::create(audio_test_callback callback, void *user)
{
    std::vector<std::string> simulated;
    // A variable that is set but empty still counts, giving a test object with no microphones
    // instead of the real ones.
    if (devprobe::simulatedDevices("DEVPROBE_MICROPHONES", simulated))
        return new SimulatedAudioTest(std::move(simulated), callback, user);
    vz8audio_device *device = vz8audio_device::create();
    // The new object owns the device from here on.
    return device ? new RecordingAudioTest(device, callback, user) : nullptr;
}
