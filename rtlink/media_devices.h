#pragma once

// Questions to the capture and playback devices of the machine. Each call asks the
// devices afresh. Until the media toolkit is wired in, no device can be asked: counts
// are 0 and name queries -1, which the link treats as "no such device".
namespace media_devices {

int camera_count();
int microphone_count();
int speaker_count();

// Device names into `name` (at most len bytes, terminated): 0, or -1 when the device
// cannot be asked.
int camera_name(unsigned short index, char *name, int len);
int microphone_name(int index, char *name, int len);
int speaker_name(int index, char *name, int len);

} // namespace media_devices
