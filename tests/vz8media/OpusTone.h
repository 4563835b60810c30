#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Opus packets collected from a sample encoder's callback, with their timestamps.
struct OpusPackets
{
    std::mutex mutex;
    std::vector<std::vector<unsigned char>> packets;
    std::vector<unsigned> timestamps;
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return packets.size();
    }
};

// The sample encoder callback that fills an OpusPackets given as user pointer.
void collectPacket(const unsigned char *data, unsigned length, unsigned timestamp, void *user);

// Decodes Opus packets (48 kHz stereo) to the samples of their first channel.
std::vector<float> decodeOpus(const std::vector<std::vector<unsigned char>> &packets);

// Frequency from the rising zero crossings, skipping the codec's start-up.
double frequencyOf(const std::vector<float> &samples);
