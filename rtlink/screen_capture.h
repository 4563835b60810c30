#pragma once

#include "drop_oldest_queue.h"
#include "video_capture_base.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <vector>

// One desktop picture handed in by the window: 24-bit RGB rows, copied on arrival.
struct screen_frame
{
    std::vector<unsigned char> pixels;
    unsigned arrival_time;
    int width;
    int height;
    int bytes_per_line;
};

// The shared screen (media type 4). It has no device of its own: the window captures
// the desktop and hands every picture to put_frame(). Pictures wait in a bounded queue
// and are converted to I420, scaled to the profile's size when they are larger, and
// encoded on this object's thread, oldest first; the rate follows the estimator and the
// MCU's network level, with bands of its own and without touching the FEC share.
class screen_capture : public video_capture_base
{
public:
    screen_capture(int profile_width, int profile_height, int fps, int start_kbps);
    ~screen_capture() override;

    void set_net_level(int level) override;
    // Always 0: a missing sender only means that frames are discarded.
    int start(const char *mcu_address, unsigned short port, unsigned own_user_id, int max_kbps,
              int min_kbps) override;
    void stop() override;
    void set_format(int, int, int, int) override {}
    int set_rates(int, int, int) override { return -1; }
    // Copies the picture and queues it; dropped when the queue is full or the picture is
    // malformed (negative size, rows shorter than width * 3 bytes, over 16384 pixels a
    // side). The caller's buffer is free again on return. Caller's thread.
    void put_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line) override;

    // Pictures waiting for the encoder at most: a picture put while this many wait is
    // dropped, so a slow encoder costs pictures, not memory.
    static constexpr size_t queue_limit = 6;
    // The media type of the shared screen.
    static const int media_type = 4;
    // Longest side of a picture we take, pixels.
    static const int max_side = 16384;

    // The size a picture is encoded at: its own when it fits the profile, otherwise the
    // profile's, both sides, whatever the picture's aspect. Both sides even, as the
    // encoder needs; 0 x 0 for an empty picture.
    static void encoding_size(int width, int height, int profile_width, int profile_height,
                              int &encode_width, int &encode_height);

    int pictures_encoded() const { return m_picturesEncoded; }
    size_t queued_pictures() const { return m_queue.size(); }

protected:
    void run() override;

private:
    void encode_picture(const screen_frame &picture);
    void resize(int width, int height);
    int make_encoder(int kbps) override;
    int make_encoder_locked(int kbps);
    bool convert(const screen_frame &picture);

    const int m_profileWidth;
    const int m_profileHeight;
    const int m_fps;
    std::atomic<int> m_picturesEncoded{0};
    std::atomic<bool> m_isRunning{false};
    vz8semaphore m_work;
    drop_oldest_queue<screen_frame> m_queue{queue_limit};
    // Guards the encoding size, so that an encoder re-made for a rate step always has
    // the size of the pictures the capture thread converts. Taken before the encoder's.
    vz8mutex m_sizeMutex;
    int m_encodeWidth = 0;
    int m_encodeHeight = 0;
    std::vector<unsigned char> m_i420; // capture thread only
};
