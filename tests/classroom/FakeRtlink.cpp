/*
 * Plays the media library for a window: operations are written down as text, and their answers
 * come from the public result fields that a test may set beforehand. Callbacks travel the other
 * way through fire(), on a thread that is not the caller's. One mutex guards the records, and the
 * getters return copies made under it, so a test may read while other threads still call in.
 */
#include "FakeRtlink.h"

FakeRtlink::~FakeRtlink()
{
    // Every buffer lives as long as the fake, so no address is made twice and a
    // returned buffer is counted against the frame it was.
    for (unsigned char *frame : m_frames)
        delete[] frame;
}

// The join means the callback itself has returned when fire() does. Work it only queued for the
// calling thread has not run yet, so a test must let its event loop run before looking. A callback
// that waits for the calling thread would hang here, as that thread is in join().
void FakeRtlink::fire(const std::function<void(vz8mcu2ui &)> &call)
{
    std::thread caller([this, &call] { call(*m_callbacks); });
    caller.join();
}

unsigned char *FakeRtlink::newFrame(int width, int height)
{
    // The rows follow each other without padding: 320 × 240 needs 230400 bytes. The cast makes the
    // product a size_t before it can overflow an int.
    auto *frame = new unsigned char[size_t(width) * height * 3];
    for (int i = 0; i < width * height; ++i) {
        frame[i * 3] = 1;      // blue
        frame[i * 3 + 1] = 2;  // green
        frame[i * 3 + 2] = 3;  // red
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.push_back(frame);
    return frame;
}

std::vector<unsigned char *> FakeRtlink::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

int FakeRtlink::timesFreed(const unsigned char *frame) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_timesFreed.find(frame);
    // Zero stands both for a frame that has not come back and for an address this fake did not
    // make. Looking up with find keeps the map unchanged.
    return found == m_timesFreed.end() ? 0 : found->second;
}

QStringList FakeRtlink::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

QStringList FakeRtlink::callsStartingWith(const QString &prefix) const
{
    QStringList matching;
    // calls() takes the lock and returns a copy. Taking the lock here as well would hang, since
    // the mutex is not recursive.
    for (const QString &call : calls()) {
        if (call.startsWith(prefix))
            matching << call;
    }
    return matching;
}

void FakeRtlink::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

// The constant 0 lets operations without a result field of their own return this directly.
int FakeRtlink::record(const QString &call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls << call;
    return 0;
}

QString FakeRtlink::mediaText(const char *name, const user_media_t *media)
{
    // The entry {1002, 1} passed to open_media becomes "open_media(1002,1)". The pointer must not
    // be null.
    return QString("%1(%2,%3)").arg(name).arg(media->user_id).arg(media->media_type);
}

int FakeRtlink::select_device(int type, int index)
{
    record(QString("select_device(%1,%2)").arg(type).arg(index));
    // Recorded whatever the result is, so a test that sets a failure still sees the attempt.
    return selectDeviceResult;
}

int FakeRtlink::select_speaker(int index)
{
    record(QString("select_speaker(%1)").arg(index));
    return selectSpeakerResult;
}

int FakeRtlink::open_media(const user_media_t *media) { return record(mediaText("open_media", media)); }
int FakeRtlink::close_media(const user_media_t *media) { return record(mediaText("close_media", media)); }
int FakeRtlink::get_video(const user_media_t *media)
{
    record(mediaText("get_video", media));
    return getVideoResult;
}

int FakeRtlink::stop_tag(unsigned user_id)
{
    record(QString("stop_tag(%1)").arg(user_id));
    return stopTagResult;
}
int FakeRtlink::stop_video(const user_media_t *media) { return record(mediaText("stop_video", media)); }

void FakeRtlink::free_buffer(void *buffer)
{
    auto *frame = static_cast<unsigned char *>(buffer);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nothing is deleted here, so a buffer handed back twice counts 2 instead of being freed
    // twice. An address not seen before starts at 0 and is counted too.
    ++m_timesFreed[frame];
}

int FakeRtlink::send_to_user(unsigned user_id, const void *data, unsigned len)
{
    // The length is passed on, so the data needs no closing zero byte. The text is filled in last,
    // so a "%1" inside it is not taken for a placeholder.
    return record(QString("send_to_user(%1,%2)").arg(user_id).arg(QString::fromUtf8(static_cast<const char *>(data), int(len))));
}

int FakeRtlink::send_to_all(const void *data, unsigned len)
{
    return record(QString("send_to_all(%1)").arg(QString::fromUtf8(static_cast<const char *>(data), int(len))));
}

int FakeRtlink::set_video_mode(int mode, int count, const user_media_t *entries)
{
    QStringList shown;
    // Null entries leave the list empty whatever the count says, which gives
    // "set_video_mode(2,[])" for mode 2.
    for (int i = 0; entries && i < count; ++i)
        shown << QString("%1,%2").arg(entries[i].user_id).arg(entries[i].media_type);
    record(QString("set_video_mode(%1,[%2])").arg(mode).arg(shown.join(';')));
    return setVideoModeResult;
}

int FakeRtlink::start_screen_share()
{
    record("start_screen_share()");
    return startScreenShareResult;
}

void FakeRtlink::put_screen_frame(const unsigned char *rgb888, int width, int height, int bytesPerLine)
{
    // Read during the call only, as the library does.
    QImage copy = QImage(rgb888, width, height, bytesPerLine, QImage::Format_RGB888).copy();
    // Comes before the lock below because record() takes the same mutex.
    record(QString("put_screen_frame(%1,%2,%3)").arg(width).arg(height).arg(bytesPerLine));
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_screenFrames;
    m_lastScreenFrame = copy;
}

void FakeRtlink::add_pcm(const short *pcm, int samples, int channels, int rate)
{
    // A block without sound or with an impossible format moves neither counter.
    if (!pcm || samples <= 0 || channels <= 0 || rate <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pcmBlocks;
    // Not multiplied by the channels: a stereo block of 480 samples adds 480.
    m_pcmSamples += samples;
}

int FakeRtlink::screenFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_screenFrames;
}

QImage FakeRtlink::lastScreenFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastScreenFrame;
}

int FakeRtlink::pcmBlocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pcmBlocks;
}

qint64 FakeRtlink::pcmSamples() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pcmSamples;
}
