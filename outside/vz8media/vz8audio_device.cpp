/*
 * Lists SDL's audio devices and runs one recorder that feeds 48 kHz mono blocks to a registered
 * transport. create() and the destructor bracket one reference on the audio subsystem, which the
 * device queries rely on. A transport must be registered before recording starts. A set m_source
 * means recording, and meanwhile neither the transport nor the device index can be changed.
 */
#include "vz8audio_device.h"

#include "vz8pcm_source.h"
#include "sdlguard/sdl_subsystems.h"

#include <SDL2/SDL.h>

#include <cstdio>

vz8audio_device *vz8audio_device::create()
{
    if (!sdl_subsystems::start(SDL_INIT_AUDIO))
        return nullptr;
    return new vz8audio_device();
}

void vz8audio_device::destory(vz8audio_device *device)
{
    delete device;
}

vz8audio_device::~vz8audio_device()
{
    // The source is stopped before the subsystem reference goes.
    stop_recording();
    sdl_subsystems::stop(SDL_INIT_AUDIO); // our reference taken in create()
}

int vz8audio_device::playout_devices()
{
    return SDL_GetNumAudioDevices(0);
}

int vz8audio_device::recording_devices()
{
    return SDL_GetNumAudioDevices(1);
}

int vz8audio_device::playout_device_name(int index, char *name, char *guid)
{
    return device_name(index, 0, name, guid);
}

int vz8audio_device::recording_device_name(int index, char *name, char *guid)
{
    return device_name(index, 1, name, guid);
}

// SDL names are the only stable handle it offers; the identifier says which list the
// index belongs to, so a playout and a recording device of one name stay apart.
int vz8audio_device::device_name(int index, int is_capture, char *name, char *guid)
{
    const char *found = index >= 0 ? SDL_GetAudioDeviceName(index, is_capture) : nullptr;
    if (!found)
        return -1;
    if (name)
        std::snprintf(name, name_bytes, "%s", found);
    // The prefix shares the 128 bytes, so "recording:" leaves room for 117 characters of the name
    // before it is cut.
    if (guid)
        std::snprintf(guid, name_bytes, "%s:%s", is_capture ? "recording" : "playout", found);
    return 0;
}

int vz8audio_device::register_audio_callback(vz8AudioTransport *transport)
{
    if (recording())
        return -1;
    m_transport = transport;
    return 0;
}

int vz8audio_device::set_recording_device(int index)
{
    // SDL may report -1 when it cannot count devices; the upper bound then refuses each index.
    if (recording() || index < 0 || index >= recording_devices())
        return -1;
    m_recordingIndex = index;
    return 0;
}

int vz8audio_device::start_recording()
{
    if (recording())
        return 0;
    if (!m_transport)
        return -1;
    std::unique_ptr<vz8pcm_source> source = vz8pcm_source_make();
    vz8AudioTransport *transport = m_transport;
    // The transport pointer is captured by value, so the recording thread does not read
    // m_transport.
    bool started = source->start(m_recordingIndex, recording_rate, 1, [transport](const short *samples, int frames) {
        if (frames > 0)
            transport->on_recorded_data(samples, static_cast<std::size_t>(frames), sizeof(short), 1,
                                        recording_rate, 0);
    });
    if (!started)
        return -1;
    // Kept only after a successful start; a failed source dies with this function and recording()
    // stays false.
    m_source = std::move(source);
    return 0;
}

int vz8audio_device::stop_recording()
{
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    return 0;
}
