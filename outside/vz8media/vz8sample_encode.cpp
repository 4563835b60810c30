/*
 * Wraps the encoder class in plain functions around an opaque handle, which opening creates and
 * closing deletes; the calls in between accept null.
 */
#include "vz8sample_encode.h"

#include "vz8sample_encoder.h"

vz8sample_encoder *vz8sample_encode_open(int channels, int bitrate, int sample_rate, vz8sample_callback callback,
                                         int device_index, void *user, bool low_delay)
{
    if (!callback)
        return nullptr;
    auto *encoder = new vz8sample_encoder(callback, user);
    // A failed open may already have made a source; the destructor stops it, so deleting is all
    // the clean-up needed.
    if (!encoder->open(channels, bitrate, sample_rate, device_index, low_delay)) {
        delete encoder;
        return nullptr;
    }
    return encoder;
}

void vz8sample_add_pcm(vz8sample_encoder *encoder, const short *samples, int sample_count, int channels,
                       int sample_rate)
{
    if (encoder)
        encoder->addPcm(samples, sample_count, channels, sample_rate);
}

int vz8set_audio_loop(vz8sample_encoder *encoder, bool on)
{
    return encoder ? encoder->setLoop(on) : -1;
}

void vz8sample_encode_close(vz8sample_encoder *encoder)
{
    delete encoder;
}
