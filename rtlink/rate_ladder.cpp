/*
 * Chooses a stream's next rate from the network level and the estimator's figure, without keeping
 * state of its own. The current rate itself tells which step the stream is on.
 */
#include "rate_ladder.h"

rate_ladder::step rate_ladder::next(unsigned level, int base_kbps, int current_kbps,
                                    unsigned estimate_kbps) const
{
    // A base of 1000 gives steps of 500, 600 and 800. Climbing compares for equality, so a current
    // rate off these steps, such as 700, stays where it is.
    const int half = base_kbps / 2, six = base_kbps * 6 / 10, eight = base_kbps * 8 / 10;
    const step none{0, 0};
    if (level <= highest_climbing_level) {
        if (current_kbps == base_kbps)
            return none;
        if (current_kbps == half)
            return {six, 30};
        if (current_kbps == six)
            return {eight, 20};
        if (current_kbps == eight)
            return {base_kbps, 10};
        return none;
    }
    if (current_kbps < 0 || estimate_kbps > static_cast<unsigned>(current_kbps))
        return none;
    const step target = level < first_six_tenths_level ? step{eight, 20}
                        : level < first_half_level     ? step{six, 30}
                                                       : step{half, 30};
    return target.rate == current_kbps ? none : target;
}

int rate_ladder::base_from_estimate(unsigned bits_per_second, int base_kbps)
{
    const unsigned kbps = bits_per_second / 1000;
    const unsigned base = base_kbps > 0 ? static_cast<unsigned>(base_kbps) : 0u;
    // With a base of 1000, an estimate of 100 or less keeps the base; 101 replaces it.
    if (kbps == 0 || kbps <= base / 10 || kbps == base || kbps > 0x7fffffffu)
        return 0;
    return static_cast<int>(kbps);
}
