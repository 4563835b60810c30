/*
 * Runs a camera stream from capture to sender. on_camera_frame() makes a preview and queues a
 * packed copy; run() takes the copies on its own thread and encodes them, and m_out passes the
 * result to the sender. begin() brings up camera, encoder, estimator, sender and thread in that
 * order, and halt() takes down everything but the sender. That split lets set_rates() restart the
 * stream on the same sender, while stop() and the destructor close it as well.
 */
#include "vz8video_capture.h"

#include "link_timing.h"
#include "media_event.h"
#include "picture_trace.h"
#include "vz8capture.h"
#include "vz8color.h"
#include "vz8media.h"

#include <cstring>
#include <new>

vz8video_capture::vz8video_capture(int width, int height, int fps, int start_kbps, int camera_index,
                                   void (*callback)(int, const void *, void *), void *user,
                                   unsigned own_user_id, int media_type)
    : video_capture_base(media_type, start_kbps), m_askedWidth(width), m_askedHeight(height),
      m_askedFps(fps), m_askedCamera(camera_index), m_callback(callback), m_user(user),
      m_ownUserId(own_user_id), m_mediaType(media_type)
{
}

vz8video_capture::~vz8video_capture()
{
    // The thread must have ended before the members are destroyed, since run() uses the queue, the
    // semaphore and m_out.
    halt();
    m_out.close_sender();
}

int vz8video_capture::start(const char *mcu_address, unsigned short port, unsigned own_user_id,
                            int max_kbps, int min_kbps)
{
    // At most 127 characters are copied, so the last byte of the zero-initialised array stays a
    // terminator. strncpy also pads with zeros, so nothing of a longer earlier address remains.
    std::strncpy(m_mcuAddress, mcu_address ? mcu_address : "", sizeof m_mcuAddress - 1);
    const int result = begin(max_kbps, min_kbps, m_mcuAddress, port, own_user_id);
    // Kept only after a successful start; set_rates() passes them to begin() again.
    if (result == 0) {
        m_mcuPort = port;
        m_ssrc = own_user_id;
    }
    return result;
}

// A missing sender does not fail the start: frames are then encoded and discarded.
int vz8video_capture::begin(int max_kbps, int min_kbps, const char *address, unsigned short port,
                            unsigned ssrc)
{
    // The camera comes first because open_camera() fills in the size and frame rate that
    // make_encoder() uses. Pictures that arrive before the thread starts wait in the queue. On
    // failure halt() undoes whatever was set up.
    if (open_camera() < 0 || make_encoder(m_baseRate) < 0) {
        halt();
        return -1;
    }
    m_out.open_estimator(*this, m_baseRate, min_kbps, max_kbps);
    // True only for a new sender, so one that outlived a restart keeps the FEC share it had.
    if (m_out.open_sender(address, port, ssrc))
        set_fec_level(10);
    // Set before the thread starts, because run() leaves its loop at once when it finds the flag
    // false.
    m_isRunning = true;
    lthread::start();
    return 0;
}

int vz8video_capture::open_camera()
{
    m_camera = vz8capture::create();
    if (!m_camera)
        return -1;
    // The asked values go in by pointer and the camera may change them, so the asked format is
    // kept apart for the next start.
    m_width = m_askedWidth;
    m_height = m_askedHeight;
    m_fps = m_askedFps;
    return m_camera->start_capture(m_askedCamera, &m_width, &m_height, &m_fps, on_camera_frame, this);
}

int vz8video_capture::make_encoder(int kbps)
{
    ++m_encodersMade;
    return m_out.make_encoder(m_width, m_height, m_fps, kbps);
}

void vz8video_capture::on_camera_frame(const unsigned char *const planes[3], const int strides[3],
                                       int width, int height, void *user)
{
    auto *self = static_cast<vz8video_capture *>(user);
    self->send_preview(planes, strides, width, height);
    self->queue_frame(planes, strides, width, height);
}

// The preview flows whatever the state of the encoder; its receiver frees the pixels.
void vz8video_capture::send_preview(const unsigned char *const planes[3], const int strides[3],
                                    int width, int height)
{
    auto *pixels = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 3];
    if (!pixels)
        return;
    if (yuv4202bgr24(planes, strides, pixels, width, height) < 0) {
        delete[] pixels;
        return;
    }
    // The event itself lives only for the duration of the callback; the pixel buffer passes to the
    // receiver.
    frame_event event{width, height, pixels, m_ownUserId, m_mediaType};
    m_callback(media_event_frame, &event, m_user);
}

// Packs the planes into one buffer so that the camera's own buffers are free at once.
void vz8video_capture::queue_frame(const unsigned char *const planes[3], const int strides[3],
                                   int width, int height)
{
    // Chroma sizes round up for odd pictures: 5x3 gives 3x2 chroma planes and a buffer of 15 + 2 *
    // 6 = 27 bytes.
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    captured_frame frame{{}, width, height, {width, cw, cw}, vz8media_tick()};
    frame.i420.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch);
    unsigned char *out = frame.i420.data();
    // Copied row by row because a source stride may differ from the width, while the packed copy
    // has no padding.
    for (int row = 0; row < height; ++row, out += width)
        std::memcpy(out, planes[0] + row * strides[0], width);
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < ch; ++row, out += cw)
            std::memcpy(out, planes[plane] + row * strides[plane], cw);
    // Posted only for a frame that was queued, so a dropped one does not wake the thread for
    // nothing.
    if (m_queue.try_push(std::move(frame)))
        m_work.post();
    else if (picture_trace *tracer = picture_trace::installed())
        tracer->frame_dropped(m_mediaType);
}

void vz8video_capture::run()
{
    while (m_isRunning) {
        // Without a camera picture for this long the capture reports and its thread ends.
        if (m_work.wait(link_timing::camera_watchdog_ms()) != 0) {
            m_callback(media_event_camera_stopped, nullptr, m_user);
            return;
        }
        std::optional<captured_frame> frame = m_queue.pop();
        // Both tests matter: halt() wakes the thread without a frame, and posts left from before a
        // restart can meet a queue that halt() has cleared.
        if (m_isRunning && frame)
            encode(*frame);
    }
}

// A camera that changed its size on the way would overrun the encoder: such a frame goes.
void vz8video_capture::encode(const captured_frame &frame)
{
    if (frame.width != m_width || frame.height != m_height) {
        if (picture_trace *tracer = picture_trace::installed())
            tracer->frame_dropped(m_mediaType);
        return;
    }
    const vz8i420_layout layout = vz8i420_layout_of(frame.width, frame.height);
    const unsigned char *y = frame.i420.data();
    const unsigned char *planes[3] = {y, y + layout.offsets[1], y + layout.offsets[2]};
    m_out.encode(planes, layout.strides, frame.capture_time);
}

void vz8video_capture::halt()
{
    // The order follows the flow: first the estimator that reports to this object, then the camera
    // that fills the queue, then the thread that empties it. Only after quit() are the encoder and
    // the queue without a user on that thread.
    m_out.close_estimator();
    if (m_camera) {
        m_camera->stop_capture();
        vz8capture::destory(m_camera);
        m_camera = nullptr;
    }
    if (m_isRunning) {
        // Cleared before the post, so that the woken thread sees the flag and leaves instead of
        // waiting again.
        m_isRunning = false;
        m_work.post();
    }
    lthread::quit();
    m_out.drop_encoder();
    m_queue.clear();
}

void vz8video_capture::stop()
{
    halt();
    m_out.close_sender();
}

void vz8video_capture::set_format(int width, int height, int fps, int camera_index)
{
    // Only noted here; a running camera keeps its format until begin() opens it again, through
    // start() or set_rates().
    m_askedWidth = width;
    m_askedHeight = height;
    m_askedFps = fps;
    m_askedCamera = camera_index;
}

// The sender lives through the restart.
int vz8video_capture::set_rates(int start_kbps, int max_kbps, int min_kbps)
{
    halt();
    // Must precede begin(), which makes the encoder and the estimator from m_baseRate.
    m_baseRate = start_kbps;
    m_currentRate = start_kbps;
    if (begin(max_kbps, min_kbps, m_mcuAddress, m_mcuPort, m_ssrc) < 0)
        return -1;
    m_out.reset_rates(start_kbps, min_kbps, max_kbps);
    return 0;
}

void vz8video_capture::set_net_level(int level)
{
    const rate_ladder::step step = step_rate(camera_rate_ladder, level);
    // A step with rate 0 leaves the FEC share as it was.
    if (step.rate != 0)
        set_fec_level(step.fec);
}

void vz8video_capture::set_fec_level(int percent)
{
    m_fecLevel = percent;
    m_out.set_fec_level(percent);
}
