/*
 * Answers device counts and names by creating a capture or audio object for the one query and
 * releasing it on return. No state is kept between calls, so an index from an earlier count may
 * name another device, or none, once devices change. When the object cannot be created, counts are
 * 0 and names give -1.
 */
#include "media_devices.h"

#include "vz8audio_device.h"
#include "vz8capture.h"

#include <cstdio>
#include <memory>

namespace media_devices {

namespace {

using camera_list = std::unique_ptr<vz8capture, void (*)(vz8capture *)>;

camera_list cameras()
{
    return camera_list(vz8capture::create(), vz8capture::destory);
}

struct audio_device_deleter
{
    void operator()(vz8audio_device *device) const { vz8audio_device::destory(device); }
};
using audio_device_ptr = std::unique_ptr<vz8audio_device, audio_device_deleter>;

enum class audio_side { recording, playout };

int audio_count(audio_side side)
{
    audio_device_ptr device(vz8audio_device::create());
    if (!device)
        return 0;
    const int count = side == audio_side::recording ? device->recording_devices() : device->playout_devices();
    // A negative count from the device becomes 0, so callers can use the result directly as a loop
    // bound.
    return count > 0 ? count : 0;
}

// The toolkit writes whole names into its own buffers; the caller gets what fits.
int audio_name(audio_side side, int index, char *name, int len)
{
    audio_device_ptr device(vz8audio_device::create());
    if (!device || !name || len <= 0)
        return -1;
    char found[vz8audio_device::name_bytes] = {};
    char identifier[vz8audio_device::name_bytes] = {};
    const int result = side == audio_side::recording ? device->recording_device_name(index, found, identifier)
                                                     : device->playout_device_name(index, found, identifier);
    // The caller's buffer is written only on success and is always terminated: with len 5,
    // "Microphone" arrives as "Micr". On failure it keeps its old content, so the result must be
    // checked first.
    if (result == 0)
        std::snprintf(name, static_cast<std::size_t>(len), "%s", found);
    return result;
}

} // namespace

int camera_count()
{
    camera_list list = cameras();
    return list ? list->count() : 0;
}

int camera_name(unsigned short index, char *name, int len)
{
    camera_list list = cameras();
    return list ? list->get_name(index, name, len) : -1;
}

int microphone_count() { return audio_count(audio_side::recording); }
int speaker_count() { return audio_count(audio_side::playout); }
int microphone_name(int index, char *name, int len) { return audio_name(audio_side::recording, index, name, len); }
int speaker_name(int index, char *name, int len) { return audio_name(audio_side::playout, index, name, len); }

} // namespace media_devices
