/*
 * Runs the own member's outgoing streams: video captures sit in a table keyed by media type, audio
 * in a single sender beside it. Parameters are stored first and read when a stream starts or is
 * updated, so storing new ones does not by itself change a running stream. Two bit masks remember
 * starts and stops that are queued but not yet carried out, and stop() clears both for its type.
 * Video forwarders take a shared reference from the table and call the capture outside the table
 * lock; audio calls run under the audio lock.
 */
#include "media_publisher.h"

#include "audio_sender.h"
#include "screen_capture.h"
#include "video_ctrl.h"
#include "vz8video_capture.h"

media_publisher::media_publisher(void (*callback)(int, const void *, void *), void *owner,
                                 unsigned own_user_id)
    : m_ownUserId(own_user_id), m_callback(callback), m_owner(owner)
{
}

media_publisher::~media_publisher()
{
    // stop() takes the audio lock by itself for this type, so it is called before the table lock
    // is held.
    stop(audio_type);
    vz8mutex_lock lock(m_tableMutex);
    for (auto &entry : m_captures)
        entry.second->stop();
    m_captures.clear();
    m_params.clear();
}

int media_publisher::published_types()
{
    // The two locks are taken one after the other, never nested. Audio and the first camera
    // together give 2 | 1 = 3.
    int types = 0;
    {
        vz8mutex_lock lock(m_audioMutex);
        if (m_isSendingAudio)
            types |= audio_type;
    }
    vz8mutex_lock lock(m_tableMutex);
    for (const auto &entry : m_captures)
        types |= entry.first;
    return types;
}

bool media_publisher::get_format(int type, int &width, int &height)
{
    vz8mutex_lock lock(m_tableMutex);
    auto found = m_params.find(type);
    if (found == m_params.end())
        return false;
    width = found->second.width;
    height = found->second.height;
    return true;
}

void media_publisher::set_params(int type, int width, int height, int fps, int start, int max,
                                 int min, unsigned short port)
{
    vz8mutex_lock lock(m_tableMutex);
    // Indexing makes a zeroed entry the first time; from then on get_format() finds the type.
    media_params &params = m_params[type];
    params.width = width;
    params.height = height;
    params.fps = fps;
    params.start_bitrate = start;
    params.min_bitrate = min;
    params.max_bitrate = max;
    // Port 0 means "not given": a port stored by an earlier call stays.
    if (port != 0)
        params.port = port;
}

void media_publisher::select_camera(int type, int index)
{
    vz8mutex_lock lock(m_tableMutex);
    m_params[type].camera_index = index;
}

void media_publisher::set_audio_params(int first, int second, unsigned short port)
{
    vz8mutex_lock lock(m_audioMutex);
    m_audioFirst = first;
    m_audioSecond = second;
    m_audioPort = port;
}

// Cameras publish types 1 and 8, the desktop type 4.
std::shared_ptr<video_ctrl> media_publisher::make_capture(int type, const media_params &params)
{
    if (type == 4)
        return std::make_shared<screen_capture>(params.width, params.height, params.fps,
                                                params.start_bitrate);
    if (type != 1 && type != 8)
        return nullptr;
    return std::make_shared<vz8video_capture>(params.width, params.height, params.fps,
                                              params.start_bitrate, params.camera_index,
                                              m_callback, m_owner, m_ownUserId, type);
}

void media_publisher::note_stop_queued(int type)
{
    m_stopsQueued |= type;
}

bool media_publisher::needs_stop(int type)
{
    // With a start of type 1 queued and no stop noted, the first mask has bit 1 and the second has
    // not, so the result is true; after note_stop_queued(1) it is false.
    return (announced_types() & type) && !(m_stopsQueued & type);
}

void media_publisher::note_start_queued(int type)
{
    m_startsQueued |= type;
}

int media_publisher::announced_types()
{
    return published_types() | m_startsQueued;
}

int media_publisher::start(const char *mcu_address, int type)
{
    if (type == audio_type)
        return start_audio(mcu_address);
    if (type != 1 && type != 4 && type != 8)
        return -1;
    vz8mutex_lock lock(m_tableMutex);
    // A capture whose start failed is still in the table, so a retry is refused here until stop()
    // has removed it.
    if (m_captures.count(type))
        return -1;
    const media_params &params = m_params[type];
    std::shared_ptr<video_ctrl> capture = make_capture(type, params);
    if (!capture)
        return -1;
    int result = capture->start(mcu_address, params.port, m_ownUserId, params.max_bitrate,
                                params.min_bitrate);
    m_captures[type] = capture; // stays also when its start failed: it reports by itself
    return result;
}

void media_publisher::stop(int type)
{
    // Both marks go first, even when nothing of this type runs; a stop mark left behind would make
    // needs_stop() refuse the next stop.
    m_stopsQueued &= ~type;
    m_startsQueued &= ~type;
    if (type == audio_type) {
        vz8mutex_lock lock(m_audioMutex);
        if (m_audioSender)
            m_audioSender->stop();
        m_audioSender.reset();
        m_isSendingAudio = false;
        return;
    }
    // The capture is moved out under the lock but stopped after it is released, so a long stop
    // does not hold up the other streams. A forwarder that already took its reference keeps the
    // object alive.
    std::shared_ptr<video_ctrl> capture;
    {
        vz8mutex_lock lock(m_tableMutex);
        auto found = m_captures.find(type);
        if (found == m_captures.end())
            return;
        capture = std::move(found->second);
        m_captures.erase(found);
    }
    capture->stop();
}

int media_publisher::update(int type)
{
    vz8mutex_lock lock(m_tableMutex);
    auto found = m_captures.find(type);
    if (found == m_captures.end())
        return -1;
    const media_params &params = m_params[type];
    found->second->set_format(params.width, params.height, params.fps, params.camera_index);
    found->second->set_rates(params.start_bitrate, params.max_bitrate, params.min_bitrate);
    return 0;
}

std::shared_ptr<video_ctrl> media_publisher::capture_of(int type)
{
    vz8mutex_lock lock(m_tableMutex);
    auto found = m_captures.find(type);
    return found == m_captures.end() ? nullptr : found->second;
}

void media_publisher::resend(int type, const unsigned short *sequence_numbers, int count)
{
    if (auto capture = capture_of(type))
        capture->resend(sequence_numbers, count);
}

void media_publisher::set_fec_value(int type, int value)
{
    // Audio has no entry in the capture table, so type 2 ends here without a lookup.
    if (type == 2)
        return;
    if (auto capture = capture_of(type))
        capture->set_fec_value(value);
}

void media_publisher::set_net_level(int type, int level)
{
    if (auto capture = capture_of(type))
        capture->set_net_level(level);
}

void media_publisher::on_request(int type)
{
    if (auto capture = capture_of(type))
        capture->on_request();
}

void media_publisher::put_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line)
{
    if (auto capture = capture_of(4))
        capture->put_frame(rgb888, width, height, bytes_per_line);
}

// The sender stays in place also when its microphone failed to open: the type counts
// as published until it is stopped, as a video capture that failed does.
int media_publisher::start_audio(const char *mcu_address)
{
    vz8mutex_lock lock(m_audioMutex);
    if (m_isSendingAudio)
        return -1;
    // The microphone index and the audio parameters are read at this point; a later selection
    // counts from the next start.
    m_audioSender = std::make_unique<audio_sender>(m_audioFirst, m_audioSecond,
                                                   static_cast<unsigned short>(m_microphoneIndex));
    m_isSendingAudio = true;
    return m_audioSender->start(mcu_address, m_audioPort, m_ownUserId);
}

void media_publisher::add_pcm(const short *pcm, int samples, int channels, int rate)
{
    // Held through the call, so that stop() cannot destroy the sender while it takes the samples.
    vz8mutex_lock lock(m_audioMutex);
    if (m_audioSender)
        m_audioSender->add_pcm(pcm, samples, channels, rate);
}

int media_publisher::set_audio_loop(bool on)
{
    vz8mutex_lock lock(m_audioMutex);
    return m_audioSender ? m_audioSender->set_audio_loop(on) : -1;
}
