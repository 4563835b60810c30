/*
 * Keeps one process-wide override, where zero or a negative value means the default.
 */
#include "core/TransferTimeout.h"

namespace TransferTimeout {

namespace {
int overrideMs = 0;  // 0: kDefaultMs
} // namespace

void setMs(int ms)
{
    overrideMs = ms > 0 ? ms : 0;
}

int ms()
{
    return overrideMs > 0 ? overrideMs : kDefaultMs;
}

} // namespace TransferTimeout
