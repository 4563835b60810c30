#pragma once

namespace courseware {

// Where the picture encoder hands its packets: frame type 1 marks a key frame. Called
// on the encoder's thread; the bytes are valid during the call only.
class compress_data
{
public:
    virtual ~compress_data() = default;
    virtual void put_video_packet(const unsigned char *data, unsigned length, unsigned timestamp,
                                  int frame_type) = 0;
};

} // namespace courseware
