#include "vz8video_capture.h"

#include "media_event.h"
#include "video_rtp_send.h"
#include "vz8capture.h"
#include "vz8color.h"
#include "vz8media.h"
#include "vz8video_enc.h"

#include <cstring>
#include <new>

namespace {

struct rate_step
{
    int rate;
    int fec;
};

// Where the network level moves the rate, or {0, 0} for no move. Levels 0 to 2 step back
// up one step per report; 3 and more step down unless the estimate exceeds the rate.
rate_step net_level_step(int level, int base, int current, unsigned estimate_kbps)
{
    const int half = base / 2, six = base * 6 / 10, eight = base * 8 / 10;
    if (level <= 2) {
        if (current == base)
            return {0, 0};
        if (current == half)
            return {six, 30};
        if (current == six)
            return {eight, 20};
        if (current == eight)
            return {base, 10};
        return {0, 0};
    }
    if (estimate_kbps > static_cast<unsigned>(current))
        return {0, 0};
    const rate_step target = level <= 4 ? rate_step{eight, 20} : level <= 9 ? rate_step{six, 30}
                                                                           : rate_step{half, 30};
    return target.rate == current ? rate_step{0, 0} : target;
}

} // namespace

vz8video_capture::vz8video_capture(int width, int height, int fps, int start_kbps, int camera_index,
                                   void (*callback)(int, const void *, void *), void *user,
                                   unsigned own_user_id, int media_type)
    : m_width(width), m_height(height), m_fps(fps), m_baseRate(start_kbps),
      m_currentRate(start_kbps), m_cameraIndex(camera_index), m_callback(callback), m_user(user),
      m_ownUserId(own_user_id), m_mediaType(media_type)
{
}

vz8video_capture::~vz8video_capture()
{
    halt();
    vz8mutex_lock lock(m_senderMutex);
    m_sender.reset();
}

int vz8video_capture::start(const char *mcu_address, unsigned short port, unsigned own_user_id,
                            int max_kbps, int min_kbps)
{
    std::strncpy(m_mcuAddress, mcu_address ? mcu_address : "", sizeof m_mcuAddress - 1);
    const int result = begin(max_kbps, min_kbps, m_mcuAddress, port, own_user_id);
    if (result == 0) {
        m_mcuPort = port;
        m_ssrc = own_user_id;
    }
    return result;
}

int vz8video_capture::begin(int max_kbps, int min_kbps, const char *address, unsigned short port,
                            unsigned ssrc)
{
    if (open_camera() < 0 || make_encoder(m_baseRate) < 0) {
        halt();
        return -1;
    }
    m_maxRate = max_kbps;
    m_minRate = min_kbps;
    {
        vz8mutex_lock lock(m_senderMutex);
        if (!m_sender) {
            m_sender = std::make_unique<video_rtp_send>(address, port, ssrc, m_mediaType);
            if (!m_sender->connected())
                m_sender.reset();
            else
                m_sender->set_fec_level(10);
        }
    }
    m_isRunning = true;
    lthread::start();
    return 0;
}

int vz8video_capture::open_camera()
{
    m_camera = vz8capture::create();
    if (!m_camera)
        return -1;
    return m_camera->start_capture(m_cameraIndex, &m_width, &m_height, &m_fps, on_camera_frame, this);
}

int vz8video_capture::make_encoder(int kbps)
{
    vz8mutex_lock lock(m_encoderMutex);
    vz8video_enc::destory(m_encoder);
    m_encoder = vz8video_enc::create(m_width, m_height, m_fps, kbps, VIDEO_TYPE_H264,
                                     on_encoded_frame, this);
    return m_encoder ? 0 : -1;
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
    frame_event event{width, height, pixels, m_ownUserId, m_mediaType};
    m_callback(media_event_frame, &event, m_user);
}

// Packs the planes into one buffer so that the camera's own buffers are free at once.
void vz8video_capture::queue_frame(const unsigned char *const planes[3], const int strides[3],
                                   int width, int height)
{
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    captured_frame frame{{}, {width, cw, cw}, vz8media_tick()};
    frame.i420.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch);
    unsigned char *out = frame.i420.data();
    for (int row = 0; row < height; ++row, out += width)
        std::memcpy(out, planes[0] + row * strides[0], width);
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < ch; ++row, out += cw)
            std::memcpy(out, planes[plane] + row * strides[plane], cw);
    vz8mutex_lock lock(m_queueMutex);
    if (m_queue.size() >= queue_limit)
        return;
    m_queue.push_back(std::move(frame));
    m_work.post();
}

void vz8video_capture::run()
{
    while (m_isRunning) {
        if (m_work.wait(watchdog_ms) != 0) {
            m_callback(media_event_camera_stopped, nullptr, m_user);
            return;
        }
        if (!m_isRunning)
            return;
        captured_frame frame;
        {
            vz8mutex_lock lock(m_queueMutex);
            if (m_queue.empty())
                continue;
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const int cw = frame.strides[1];
        const unsigned char *planes[3] = {frame.i420.data(), frame.i420.data() + m_width * m_height,
                                          frame.i420.data() + m_width * m_height
                                              + cw * ((m_height + 1) / 2)};
        vz8mutex_lock lock(m_encoderMutex);
        if (m_encoder)
            m_encoder->encode(planes, frame.strides, frame.capture_time);
    }
}

void vz8video_capture::on_encoded_frame(const unsigned char *bytes, unsigned length,
                                        unsigned timestamp, int frame_type, void *user)
{
    auto *self = static_cast<vz8video_capture *>(user);
    vz8mutex_lock lock(self->m_senderMutex);
    if (self->m_sender)
        self->m_sender->send_frame(bytes, length, timestamp, frame_type);
}

void vz8video_capture::halt()
{
    if (m_camera) {
        m_camera->stop_capture();
        vz8capture::destory(m_camera);
        m_camera = nullptr;
    }
    if (m_isRunning) {
        m_isRunning = false;
        m_work.post();
    }
    lthread::quit();
    {
        vz8mutex_lock lock(m_encoderMutex);
        vz8video_enc::destory(m_encoder);
        m_encoder = nullptr;
    }
    vz8mutex_lock lock(m_queueMutex);
    m_queue.clear();
}

void vz8video_capture::stop()
{
    halt();
    vz8mutex_lock lock(m_senderMutex);
    m_sender.reset();
}

void vz8video_capture::set_format(int width, int height, int fps, int camera_index)
{
    m_width = width;
    m_height = height;
    m_fps = fps;
    m_cameraIndex = camera_index;
}

void vz8video_capture::set_rates(int start_kbps, int max_kbps, int min_kbps)
{
    halt();
    m_baseRate = start_kbps;
    m_currentRate = start_kbps;
    begin(max_kbps, min_kbps, m_mcuAddress, m_mcuPort, m_ssrc);
}

void vz8video_capture::resend(const unsigned short *sequence_numbers, int count)
{
    vz8mutex_lock lock(m_senderMutex);
    if (m_sender)
        m_sender->resend(sequence_numbers, count);
}

// The MCU's loss value would tune the bandwidth estimator; none runs yet.
void vz8video_capture::set_fec_value(int) {}

void vz8video_capture::set_net_level(int level)
{
    const rate_step step = net_level_step(level, m_baseRate, m_currentRate, 0);
    if (step.rate == 0)
        return;
    m_currentRate = step.rate;
    make_encoder(step.rate);
    vz8mutex_lock lock(m_senderMutex);
    if (m_sender)
        m_sender->set_fec_level(step.fec);
}

void vz8video_capture::on_request()
{
    vz8mutex_lock lock(m_encoderMutex);
    if (m_encoder)
        m_encoder->request();
}
