/*
 * Prints one fixed line, "create e:-1", and flushes it to appear at once.
 */
#include "create_failure.h"

#include <cstdio>

namespace courseware {

namespace {
constexpr int create_failed = -1;
} // namespace

void report_create_failure()
{
    std::printf("%s e:%d\n", "create", create_failed);
    std::fflush(stdout);
}

} // namespace courseware
