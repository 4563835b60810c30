#include "media_devices.h"

#include "vz8capture.h"

#include <memory>

namespace media_devices {

namespace {

using camera_list = std::unique_ptr<vz8capture, void (*)(vz8capture *)>;

camera_list cameras()
{
    return camera_list(vz8capture::create(), vz8capture::destory);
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

int microphone_count() { return 0; }
int speaker_count() { return 0; }
int microphone_name(int, char *, int) { return -1; }
int speaker_name(int, char *, int) { return -1; }

} // namespace media_devices
