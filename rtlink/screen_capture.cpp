/*
 * Turns desktop pictures into an encoded stream on a thread of its own. put_frame copies a picture
 * into a bounded queue and posts a semaphore; run wakes, takes one picture and passes it through
 * sizing, conversion to I420 and encoding. The encoder and the I420 buffer follow the encoding
 * size, which is changed under a mutex because a rate step can re-make the encoder too. start must
 * come before pictures can be encoded, while stop only closes the estimator and leaves the thread
 * running until destruction.
 */
#include "screen_capture.h"

#include "picture_trace.h"
#include "vz8color.h"
#include "vz8media.h"

screen_capture::screen_capture(int profile_width, int profile_height, int fps, int start_kbps)
    : video_capture_base(media_type, start_kbps), m_profileWidth(profile_width),
      m_profileHeight(profile_height), m_fps(fps)
{
}

// The order matters: the thread is told to end before the queue and the encoder it uses are taken
// away, and the sender goes last.
screen_capture::~screen_capture()
{
    m_out.close_estimator();
    if (m_isRunning) {
        m_isRunning = false;
        // Wakes run, which may be waiting with no picture queued.
        m_work.post();
    }
    lthread::quit();
    m_queue.clear();
    m_out.drop_encoder();
    m_out.close_sender();
}

// Starting again replaces the sender; the sender keeps the protection it was made with.
int screen_capture::start(const char *mcu_address, unsigned short port, unsigned own_user_id,
                          int max_kbps, int min_kbps)
{
    m_out.close_sender();
    m_out.open_sender(mcu_address ? mcu_address : "", port, own_user_id);
    m_out.open_estimator(*this, m_baseRate, min_kbps, max_kbps);
    // Set before the thread starts, otherwise run could see false and end at once.
    m_isRunning = true;
    lthread::start();
    return 0;
}

// The thread, the encoder and the sender end with the object.
void screen_capture::stop()
{
    m_out.close_estimator();
}

// Rows may be padded, and the padding is copied too, so the caller must supply height *
// bytes_per_line bytes. An empty picture passes these checks and is skipped later by
// encode_picture.
void screen_capture::put_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line)
{
    if (!rgb888 || width < 0 || height < 0 || width > max_side || height > max_side
        || bytes_per_line < width * 3)
        return;
    screen_frame picture{{}, vz8media_tick(), width, height, bytes_per_line};
    // The cast keeps the product out of int: 16384 rows of 131072 bytes make 2^31, one more than a
    // 32-bit int holds.
    picture.pixels.assign(rgb888, rgb888 + static_cast<size_t>(height) * bytes_per_line);
    if (m_queue.try_push(std::move(picture)))
        m_work.post();
    else if (picture_trace *tracer = picture_trace::installed())
        tracer->frame_dropped(media_type);
}

void screen_capture::run()
{
    while (m_isRunning) {
        m_work.wait();
        // Empty when the wake-up came from the destructor and no picture was waiting.
        std::optional<screen_frame> picture = m_queue.pop();
        if (m_isRunning && picture)
            encode_picture(*picture);
    }
}

void screen_capture::encoding_size(int width, int height, int profile_width, int profile_height,
                                   int &encode_width, int &encode_height)
{
    const bool is_larger = width > profile_width || height > profile_height;
    // With a 1920x1080 profile, 1367x769 becomes 1366x768, while 2000x500 becomes 1920x1080
    // because one side is too long.
    encode_width = (is_larger ? profile_width : width) & ~1;
    encode_height = (is_larger ? profile_height : height) & ~1;
    // A picture one pixel wide rounds down to 0, and then both sides become 0, so encode_picture
    // need test only the width.
    if (encode_width == 0 || encode_height == 0)
        encode_width = encode_height = 0;
}

void screen_capture::encode_picture(const screen_frame &picture)
{
    int width = 0, height = 0;
    encoding_size(picture.width, picture.height, m_profileWidth, m_profileHeight, width, height);
    // Must come before convert, which writes into the buffer sized here.
    resize(width, height);
    if (width == 0 || !convert(picture))
        return;
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    const unsigned char *planes[3] = {m_i420.data() + layout.offsets[0], m_i420.data() + layout.offsets[1],
                                      m_i420.data() + layout.offsets[2]};
    if (m_out.encode(planes, layout.strides, picture.arrival_time))
        ++m_picturesEncoded;
}

// A new size starts a new encoder at the base rate and a buffer of that size.
void screen_capture::resize(int width, int height)
{
    vz8mutex_lock lock(m_sizeMutex);
    if (width == m_encodeWidth && height == m_encodeHeight)
        return;
    // The new size is stored first, because make_encoder_locked reads it from the members.
    m_encodeWidth = width;
    m_encodeHeight = height;
    make_encoder_locked(m_baseRate);
    m_i420.assign(vz8i420_layout_of(width, height).size, 0);
}

// For callers that do not hold the size mutex; resize already holds it and calls the locked form
// directly.
int screen_capture::make_encoder(int kbps)
{
    vz8mutex_lock lock(m_sizeMutex);
    return make_encoder_locked(kbps);
}

// Under the size mutex.
int screen_capture::make_encoder_locked(int kbps)
{
    ++m_encodersMade;
    return m_out.make_encoder(m_encodeWidth, m_encodeHeight, m_fps, kbps);
}

// Capture thread; the encoding size changes only on this thread.
bool screen_capture::convert(const screen_frame &picture)
{
    const int width = m_encodeWidth, height = m_encodeHeight;
    // An odd-sized picture takes the scaling path even when it fits the profile, since 1367 never
    // equals the even 1366.
    if (picture.width == width && picture.height == height)
        return rgb242i420(picture.pixels.data(), m_i420.data(), width, height,
                          picture.bytes_per_line) == 0;
    return rgb242i420(picture.pixels.data(), m_i420.data(), picture.width, picture.height,
                      picture.bytes_per_line, width, height) == 0;
}

// The screen keeps its FEC share whatever the level.
void screen_capture::set_net_level(int level)
{
    step_rate(screen_rate_ladder, level);
}
