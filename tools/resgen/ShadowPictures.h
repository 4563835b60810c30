#pragma once

#include <QString>

// Writes the eight drop-shadow pictures into folder (ending in '/'). Exact alpha values:
// the frame must look the same at every window size. Returns false on a write error.
bool writeShadowPictures(const QString &folder);
