#include "device_fallbacks.h"

#include <algorithm>
#include <iterator>

namespace {
// Next channel count to try when a device refuses one, indexed by the refused count.
constexpr int kNextChannelCount[] = {0, 0, 1, 6, 2, 6, 4, 6};
// Rates to fall back to, tried downwards from the first below the wanted one; 0 ends.
constexpr int kFallbackRates[] = {0, 44100, 48000, 96000, 192000};
} // namespace

bool open_with_fallbacks(int wantedChannels, int wantedRate, const std::function<bool(int channels, int rate)> &opens)
{
    int ratePosition = int(std::size(kFallbackRates)) - 1;
    while (ratePosition > 0 && kFallbackRates[ratePosition] >= wantedRate)
        --ratePosition;
    int channels = wantedChannels;
    int rate = wantedRate;
    while (!opens(channels, rate)) {
        channels = kNextChannelCount[std::min(7, channels)];
        if (!channels) {
            rate = kFallbackRates[ratePosition--];
            channels = wantedChannels;
            if (!rate)
                return false;
        }
    }
    return true;
}
