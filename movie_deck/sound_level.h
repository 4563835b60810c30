#pragma once

extern "C" {
#include <libavutil/frame.h>
}

// Peak-to-peak level of one decoded sound block on the 16-bit scale (0-65535): the
// largest over its channels. Samples of other formats are scaled to 16 bits first, so
// levels compare across inputs. An empty block or an unknown format gives 0.
unsigned short sound_level(const AVFrame &frame);
