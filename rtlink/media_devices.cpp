#include "media_devices.h"

namespace media_devices {

int camera_count() { return 0; }
int microphone_count() { return 0; }
int speaker_count() { return 0; }
int camera_name(unsigned short, char *, int) { return -1; }
int microphone_name(int, char *, int) { return -1; }
int speaker_name(int, char *, int) { return -1; }

} // namespace media_devices
