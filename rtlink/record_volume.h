#pragma once

#include "vz8audio_device.h"

#include <cstddef>
#include <memory>

// Peak-to-peak level of a block of signed 16-bit samples: the largest value minus the
// smallest, 0 to 65535; 0 for an empty block.
unsigned short pcm_peak_to_peak(const short *samples, std::size_t count);

// The microphone level meter: records a device on its own and reports the level of
// every recorded block as a media event (microphone level) to the link.
class record_volume : public vz8AudioTransport
{
public:
    using callback_fn = void (*)(int kind, const void *data, void *user);

    // Why a meter could not be made.
    enum error_code
    {
        no_audio_device = -1,  // the device object cannot be made
        no_such_recorder = -2, // no recording device with that index
        not_recording = -3,    // the device did not start
    };

    // A running meter, or null with `error` set.
    static std::unique_ptr<record_volume> create(int device_index, callback_fn callback, void *user, int &error);
    // Stops recording; no level is reported once it returns.
    ~record_volume() override;

    int on_recorded_data(const void *samples, std::size_t frames, std::size_t bytes_per_sample,
                         std::size_t channels, std::uint32_t sample_rate, std::uint32_t delay_ms) override;

private:
    record_volume(callback_fn callback, void *user, vz8audio_device *device);
    int start(int device_index);

    const callback_fn m_callback;
    void *const m_user;
    vz8audio_device *const m_device; // owned
};
