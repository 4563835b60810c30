#pragma once

// Where a network level report moves a stream's rate. Rates step between the base
// rate and its eight, six and five tenths: a low level climbs one step per report, a
// high level drops to the step its band names unless the estimator sees more room
// than the stream uses now. The camera and the screen share the steps and differ in
// their bands.
struct rate_ladder
{
    struct step
    {
        int rate; // kbit/s; 0 when the rate stays
        int fec;  // FEC share in percent that goes with the new rate
    };

    unsigned highest_climbing_level; // levels up to this climb back towards the base
    unsigned first_six_tenths_level; // from here the target is six tenths of the base
    unsigned first_half_level;       // from here the target is half the base

    step next(unsigned level, int base_kbps, int current_kbps, unsigned estimate_kbps) const;

    // The base rate an estimator report makes, kbit/s, or 0 to keep the base: a
    // report of a tenth of the base or less is taken for a glitch, and the same rate
    // again must not re-make a running encoder.
    static int base_from_estimate(unsigned bits_per_second, int base_kbps);
};

// Camera: climbs at 0..2; eight tenths at 3..4, six tenths at 5..9, half from 10.
constexpr rate_ladder camera_rate_ladder{2, 5, 10};
// Screen: climbs at 0..5; eight tenths at 6..9, six tenths at 10..14, half from 15.
constexpr rate_ladder screen_rate_ladder{5, 10, 15};
