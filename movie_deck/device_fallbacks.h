#pragma once

#include <functional>

// The order in which an output device is asked for a format it may refuse: the wanted
// channel count and rate first, then fewer channels (from 6: 4, 2, 1), and once the
// channel counts run out, the next lower rate of 192000, 96000, 48000, 44100 with the
// wanted channel count again. `opens` asks the device and says whether it took the
// format. False when every format was refused.
bool open_with_fallbacks(int wantedChannels, int wantedRate, const std::function<bool(int channels, int rate)> &opens);
