#pragma once

#include <cstddef>

// Media datagrams lost at random and rebuilt by the parity receiver, against what the
// parity scheme can rebuild at best for the same datagrams.
struct fec_figures
{
    double loss_percent;
    std::size_t lost;    // media datagrams lost
    std::size_t rebuilt; // of them rebuilt from parity
    double limit;        // share of lost media datagrams the scheme can rebuild at best
};

// Cuts the test camera's encoded pictures with the sender's default protection, loses
// each datagram with the given chance (seeded), feeds the rest to the parity receiver.
fec_figures measure_fec_recovery(double loss_percent, int rounds);
