#pragma once

#include <QByteArray>

// One shared-media picture waiting for the display thread: width × height pixels of
// three bytes in the order red, green, blue, rows back to back. The entry owns its bytes.
struct DisplayFrame
{
    QByteArray pixels;
    int width = 0;
    int height = 0;
};
