#pragma once

// One picture handed over by the media library: width × height pixels of three bytes
// in the order red, green, blue, rows back to back. The buffer stays the library's and
// goes back through Rtlink::free_buffer exactly once.
struct VideoFrame
{
    unsigned char *data = nullptr;
    int width = 0;
    int height = 0;
    unsigned user_id = 0;
    int media_type = 0;  // MediaType: 1 first camera, 4 screen, 8 second camera
};
