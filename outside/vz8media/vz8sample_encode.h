#pragma once

// Microphone capture with Opus encoding.

// Receives one encoded Opus packet (valid during the call only), its length, its
// timestamp in milliseconds on the capture clock (vz8media_tick) and the user pointer.
typedef void (*vz8sample_callback)(const unsigned char *data, unsigned length, unsigned timestamp, void *user);

struct vz8sample_encoder; // opaque handle

// Opens capture device `device_index` (the n-th SDL capture device) and encodes it as
// Opus: `channels` 1 or 2, `bitrate` in bit/s, `sample_rate` one of 8000, 12000,
// 16000, 24000, 48000. `low_delay` picks the low-delay coding mode for live speech;
// otherwise the general mode for recordings. Each packet carries 20 ms and is stamped
// with the capture time of its first sample on the capture clock: the sample count
// placed by the arrival of the captured blocks, so that a device that starts late,
// drops sound or runs off the system's clock stays on the pictures' time line (see
// vz8sound_clock); stamps always grow. The callback
// runs on the capture thread, possibly before this returns. Null on failure.
vz8sample_encoder *vz8sample_encode_open(int channels, int bitrate, int sample_rate, vz8sample_callback callback,
                                         int device_index, void *user, bool low_delay);

// Mixes outside sound into the microphone signal: `samples` frames of interleaved
// 16-bit sound at any rate and channel count, converted here. At most one second
// waits to be mixed; more is dropped. Any thread.
void vz8sample_add_pcm(vz8sample_encoder *encoder, const short *samples, int sample_count, int channels,
                       int sample_rate);

// Plays the captured sound back on the default output device while on. Returns 0,
// or -1 when the handle is null or the output cannot be opened.
int vz8set_audio_loop(vz8sample_encoder *encoder, bool on);

// Stops capture and frees the handle; no callback comes once it returns. Null is ignored.
void vz8sample_encode_close(vz8sample_encoder *encoder);
