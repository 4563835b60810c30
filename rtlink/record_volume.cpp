/*
 * Measures the microphone by registering itself as the audio device's callback and reducing each
 * recorded block to one number. Creation either yields a meter that is recording or an error code,
 * and the destructor undoes both the recording and the device.
 */
#include "record_volume.h"

#include "media_event.h"

#include <algorithm>

unsigned short pcm_peak_to_peak(const short *samples, std::size_t count)
{
    if (!samples || count == 0)
        return 0;
    const auto range = std::minmax_element(samples, samples + count);
    // Subtracting as int avoids overflow in short: 32767 - (-32768) = 65535, which just fits the
    // result type.
    return static_cast<unsigned short>(int{*range.second} - int{*range.first});
}

std::unique_ptr<record_volume> record_volume::create(int device_index, callback_fn callback, void *user, int &error)
{
    vz8audio_device *device = vz8audio_device::create();
    if (!device) {
        error = no_audio_device;
        return nullptr;
    }
    std::unique_ptr<record_volume> meter(new record_volume(callback, user, device));
    error = meter->start(device_index);
    // Dropping the meter runs its destructor, which also destroys the device, so a failed start
    // leaks nothing.
    if (error != 0)
        meter.reset();
    return meter;
}

record_volume::record_volume(callback_fn callback, void *user, vz8audio_device *device)
    : m_callback(callback), m_user(user), m_device(device)
{
}

record_volume::~record_volume()
{
    m_device->stop_recording();
    vz8audio_device::destory(m_device);
}

int record_volume::start(int device_index)
{
    m_device->register_audio_callback(this);
    if (m_device->set_recording_device(device_index) != 0)
        return no_such_recorder;
    return m_device->start_recording() == 0 ? 0 : not_recording;
}

// Recording thread.
int record_volume::on_recorded_data(const void *samples, std::size_t frames, std::size_t bytes_per_sample,
                                    std::size_t channels, std::uint32_t, std::uint32_t)
{
    // The level is computed on 16-bit samples; blocks of another sample size are skipped without a
    // report.
    if (bytes_per_sample != sizeof(short))
        return 0;
    // The count covers every channel: 480 stereo frames are 960 samples, giving one level for the
    // whole block.
    const unsigned short level = pcm_peak_to_peak(static_cast<const short *>(samples), frames * channels);
    if (m_callback)
        m_callback(media_event_mic_level, &level, m_user);
    return 0;
}
