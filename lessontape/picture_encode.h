#pragma once

#include "compress_data.h"

#include "lthread.h"
#include "vz8color.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class vz8video_enc;

namespace courseware {

// The size pictures are encoded at: each side rounded down to whole hundreds.
int encoding_side(int side);

// Turns the recorder's ARGB pictures into H.264 packets on a thread of its own: each
// picture is scaled to the encoding size, converted to I420 and encoded; the packets
// go to the sink with the picture's timestamp.
class picture_encode : public lthread
{
public:
    picture_encode(int width, int height, int frame_rate, compress_data *sink);
    ~picture_encode() override;

    // Creates the encoder for the size given at construction and starts the thread;
    // false when the encoder refuses that size.
    bool open();

    // Queues a copy of one picture. Pictures beyond the queue's bound, or given after
    // the encoder failed, are dropped. The caller's thread.
    void put(const unsigned char *argb, int width, int height, int flip, std::uint32_t timestamp);

    // Ends the thread, destroys the encoder and drops queued pictures; idempotent.
    void stop();

    // Encoders made so far (the first one and one per change of picture size).
    int encoders_made() const { return m_encodersMade; }

protected:
    void run() override;

private:
    struct picture_item
    {
        std::shared_ptr<unsigned char[]> argb;
        int width = 0;
        int height = 0;
        int flip = 0;
        std::uint32_t timestamp = 0;
    };

    bool make_encoder();
    bool take(picture_item &item);
    void encode(const picture_item &item);
    static void on_video_packet(const unsigned char *data, unsigned length, unsigned timestamp, int frame_type,
                                void *user);

    // Encoding thread only (and stop() once that thread has ended).
    vz8video_enc *m_encoder = nullptr;
    int m_width;
    int m_height;
    int m_encodeWidth = 0;
    int m_encodeHeight = 0;
    int m_frameRate;
    std::unique_ptr<unsigned char[]> m_i420;
    vz8i420_layout m_layout{};
    bool m_hasKeyFrame = false;
    std::uint32_t m_lastKeyFrame = 0; // timestamp of the last key frame encoded

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_encodersMade{0};
    vz8semaphore m_queued;
    vz8mutex m_queueMutex;
    std::deque<picture_item> m_queue; // guarded by m_queueMutex
    compress_data *m_sink;
};

} // namespace courseware
