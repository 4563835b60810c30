#include "picture_encode.h"

#include "record_trace.h"
#include "tape_format.h"

#include "vz8video_enc.h"

#include <algorithm>
#include <new>

namespace courseware {

namespace {
// Pictures waiting for the encoder at most: a slow encoder costs pictures, not
// memory (a full-HD picture is 8 MB).
constexpr std::size_t picture_queue_limit = 8;
constexpr int encoding_step = 100;
// Longest time between two key frames, in ms of capture time: a seek starts at a key
// frame, and pictures that come slower than the frame rate must not stretch the gap.
constexpr std::uint32_t key_frame_interval_ms = 2000;
// The scaler's vector code may read a little past the last row of a picture.
constexpr std::size_t picture_read_padding = 64;
} // namespace

int encoding_side(int side)
{
    return side > 0 ? side - side % encoding_step : 0;
}

picture_encode::picture_encode(int width, int height, int frame_rate, compress_data *sink)
    : m_width(width), m_height(height), m_frameRate(frame_rate), m_sink(sink)
{
}

picture_encode::~picture_encode()
{
    stop();
}

bool picture_encode::open()
{
    if (!make_encoder())
        return false;
    m_running = true;
    if (start() != 0) {
        m_running = false;
        return false;
    }
    return true;
}

bool picture_encode::make_encoder()
{
    vz8video_enc::destory(m_encoder);
    m_encodeWidth = encoding_side(m_width);
    m_encodeHeight = encoding_side(m_height);
    m_encoder = vz8video_enc::create(m_encodeWidth, m_encodeHeight, m_frameRate, static_cast<int>(video_bitrate),
                                     VIDEO_TYPE_H264, &picture_encode::on_video_packet, this);
    if (!m_encoder)
        return false;
    ++m_encodersMade;
    m_layout = vz8i420_layout_of(m_encodeWidth, m_encodeHeight);
    m_i420.reset(new (std::nothrow) unsigned char[m_layout.size]);
    return m_i420 != nullptr;
}

void picture_encode::put(const unsigned char *argb, int width, int height, int flip, std::uint32_t timestamp)
{
    if (!argb || width <= 0 || height <= 0 || m_failed || !m_running)
        return;
    {
        vz8mutex_lock lock(m_queueMutex);
        if (m_queue.size() >= picture_queue_limit)
            return;
    }
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    picture_item item;
    item.argb.reset(new (std::nothrow) unsigned char[bytes + picture_read_padding]);
    if (!item.argb)
        return;
    std::copy_n(argb, bytes, item.argb.get());
    item.width = width;
    item.height = height;
    item.flip = flip;
    item.timestamp = timestamp;
    {
        vz8mutex_lock lock(m_queueMutex);
        m_queue.push_back(std::move(item));
    }
    m_queued.post();
}

void picture_encode::stop()
{
    if (m_running.exchange(false)) {
        m_queued.post();
        quit();
    }
    vz8video_enc::destory(m_encoder);
    m_encoder = nullptr;
    vz8mutex_lock lock(m_queueMutex);
    m_queue.clear();
}

void picture_encode::run()
{
    while (m_running) {
        m_queued.wait();
        picture_item item;
        if (!m_running || !take(item))
            continue;
        if (item.width != m_width || item.height != m_height) {
            m_width = item.width;
            m_height = item.height;
            if (!make_encoder()) {
                // No encoder for this size: video ends here, sound goes on.
                m_failed = true;
                return;
            }
        }
        encode(item);
        if (record_trace *tracer = record_trace::installed())
            tracer->picture_encoded();
    }
}

bool picture_encode::take(picture_item &item)
{
    vz8mutex_lock lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    item = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void picture_encode::encode(const picture_item &item)
{
    if (argb2yuv420_sacle(item.argb.get(), m_i420.get(), item.width, item.height, item.flip, m_encodeWidth,
                          m_encodeHeight) != 0)
        return;
    const unsigned char *planes[3] = {m_i420.get() + m_layout.offsets[0], m_i420.get() + m_layout.offsets[1],
                                      m_i420.get() + m_layout.offsets[2]};
    if (m_hasKeyFrame && item.timestamp - m_lastKeyFrame >= key_frame_interval_ms)
        m_encoder->request();
    m_encoder->encode(planes, m_layout.strides, item.timestamp);
}

void picture_encode::on_video_packet(const unsigned char *data, unsigned length, unsigned timestamp,
                                     int frame_type, void *user)
{
    auto *self = static_cast<picture_encode *>(user);
    if (frame_type == 1) {
        // Encoding thread: the encoder calls back inside encode().
        self->m_hasKeyFrame = true;
        self->m_lastKeyFrame = timestamp;
    }
    self->m_sink->put_video_packet(data, length, timestamp, frame_type);
}

} // namespace courseware
