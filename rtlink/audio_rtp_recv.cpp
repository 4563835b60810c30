#include "audio_rtp_recv.h"

int audio_rtp_recv::decoder_control(int, int)
{
    return -1; // no sound decoder is open
}
