#pragma once

// Questions to the capture and playback devices of the machine. Each call asks the
// devices afresh. Cameras come from the media toolkit's camera list (V4L2 devices and
// the test-pattern camera), microphones and speakers from its audio device object. A
// device that cannot be asked counts 0 and its name query gives -1, which the link
// treats as "no such device".
namespace media_devices {

int camera_count();
int microphone_count();
int speaker_count();

// Device names into `name` (at most len bytes, terminated): 0, or -1 for an index
// outside the list or when the device cannot be asked.
int camera_name(unsigned short index, char *name, int len);
int microphone_name(int index, char *name, int len);
int speaker_name(int index, char *name, int len);

} // namespace media_devices
