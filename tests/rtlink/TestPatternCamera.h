#pragma once

#include <QtGlobal>

// Asks the media toolkit to list its test-pattern camera, last, also on a machine that
// has a camera, so that a test publishes the same known pictures everywhere.
inline void askForTestPatternCamera()
{
    qputenv("VZ8_TEST_CAMERA", "1");
}
