#pragma once

#include <string>
#include <vector>

namespace mediahub {

// A picture as the lesson recorder takes it: 32-bit ARGB words in native byte order,
// rows width * 4 bytes apart, top row first.
struct ArgbPicture
{
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// Decodes the JPEG `bytes`; false for anything that is not one whole picture.
bool decodeJpeg(const std::string &bytes, ArgbPicture &picture);

// The whole content of the file at `path`; false when it cannot be read or is empty.
bool readWholeFile(const std::string &path, std::string &bytes);

} // namespace mediahub
