#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class vz8pcm_source;

// Takes the sound a recording device delivers.
class vz8AudioTransport
{
public:
    virtual ~vz8AudioTransport() = default;

    // One recorded block: `frames` frames of `channels` interleaved values of
    // `bytes_per_sample` bytes (16-bit here), so frames * channels values in all; valid
    // during the call only. Runs on the recording thread. Returns 0.
    virtual int on_recorded_data(const void *samples, std::size_t frames, std::size_t bytes_per_sample,
                                 std::size_t channels, std::uint32_t sample_rate, std::uint32_t delay_ms) = 0;
};

// The recording and playout devices of the machine (SDL2 devices by index), and one
// recorder on a chosen recording device. The recorder captures from the same
// replaceable source as the sample encoder, so tests can feed it generated sound.
// One owner thread calls everything; the transport is called on the recording thread.
class vz8audio_device
{
public:
    // Bytes written at most into a name or identifier buffer, terminator included.
    static constexpr int name_bytes = 128;
    // The recorder's format: mono 16-bit at this rate.
    static constexpr int recording_rate = 48000;

    // Null when the audio subsystem cannot start. Free with destory.
    static vz8audio_device *create();
    // Stops recording and frees the device object; null is ignored.
    static void destory(vz8audio_device *device);

    int playout_devices();
    int recording_devices();

    // The index-th device's name and an identifier for it, each at most name_bytes
    // bytes with the terminator. 0, or -1 for an index with no device (nothing written).
    int playout_device_name(int index, char *name, char *guid);
    int recording_device_name(int index, char *name, char *guid);

    // The transport that receives recorded blocks; must outlive the recording.
    int register_audio_callback(vz8AudioTransport *transport);
    // -1 for an index with no recording device, or while recording.
    int set_recording_device(int index);
    // Opens the chosen device and delivers blocks from now on: 0, or -1 without a
    // transport or when the device cannot be opened. A second call returns 0.
    int start_recording();
    // No block arrives once it returns. Idempotent.
    int stop_recording();
    bool recording() const { return m_source != nullptr; }

private:
    vz8audio_device() = default;
    ~vz8audio_device();
    int device_name(int index, int is_capture, char *name, char *guid);

    vz8AudioTransport *m_transport = nullptr;
    int m_recordingIndex = 0;
    std::unique_ptr<vz8pcm_source> m_source; // present while recording
};
