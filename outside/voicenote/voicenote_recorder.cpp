#include "voicenote.h"

#include "voice_file_writer.h"
#include "vz8media.h"
#include "vz8sample_encode.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr int voice_bitrate = 24000;

// Packets come on the capture thread; the writer is guarded for them.
class voicenote_recorder : public libvoicenote_record
{
public:
    bool start(const char *path)
    {
        vz8media_init();
        m_initialised = true;
        if (!m_writer.open(path))
            return false;
        m_file_begun = true;
        m_encoder = vz8sample_encode_open(1, voice_bitrate, voice_file::sample_rate, &voicenote_recorder::on_packet,
                                          0, this, false);
        return m_encoder != nullptr;
    }

    ~voicenote_recorder() override
    {
        vz8sample_encode_close(m_encoder);   // no packet after it
        m_writer.finish();
        if (m_initialised)
            vz8media_destroy();
    }

private:
    static void on_packet(const unsigned char *data, unsigned length, unsigned, void *user)
    {
        auto *self = static_cast<voicenote_recorder *>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_writer.add(data, length);
    }

    std::mutex m_mutex;
    voice_file_writer m_writer;   // guarded by m_mutex while capturing
    vz8sample_encoder *m_encoder = nullptr;
    bool m_initialised = false;

public:
    bool m_file_begun = false;   // the file was made by this recorder
};

} // namespace

libvoicenote_record *libvoicenote_record::create(const char *path, unsigned short)
{
    auto *recorder = new voicenote_recorder;
    if (recorder->start(path))
        return recorder;
    const bool begun = recorder->m_file_begun;
    delete recorder;
    // No microphone: the file just begun holds no voice and is no use to anyone.
    if (begun)
        std::remove(path);
    return nullptr;
}
