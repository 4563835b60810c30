#pragma once

// Datagrams a second taken off one loopback socket: by a plain receive loop that only
// counts them, and by the media receiver with a video receiver behind it that assembles
// frames (parity included) without decoding them.
struct throughput_figures
{
    double plain_per_second;
    double media_per_second;
    bool media_complete; // every datagram sent made it through the media path
};

throughput_figures measure_receive_throughput(int datagrams);
