#pragma once

#include "rtlink.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A media link that records every operation as text ("start_class(1)",
// "send_to_all({...})") and lets a test call the window's callbacks from a thread of
// its own, as the library does. Frames it hands out are its own buffers; it counts how
// often each comes back, so a buffer returned twice or never shows.
class FakeRtlink : public Rtlink
{
public:
    explicit FakeRtlink(vz8mcu2ui *callbacks) : m_callbacks(callbacks) {}
    ~FakeRtlink() override;

    // Runs `call` on a new thread and waits for it.
    void fire(const std::function<void(vz8mcu2ui &)> &call);
    // A width × height frame whose pixels are blue, green, red (BGR) bytes 1, 2, 3.
    unsigned char *newFrame(int width, int height);
    // Every buffer newFrame made, in order, and how often each came back.
    std::vector<unsigned char *> frames() const;
    int timesFreed(const unsigned char *frame) const;

    QStringList calls() const;
    QStringList callsStartingWith(const QString &prefix) const;
    void clearCalls();

    int selectDeviceResult = 0;   // what select_device answers, per call
    int selectSpeakerResult = 0;
    int stopTagResult = 0;        // what stop_tag answers
    int getVideoResult = 0;       // what get_video answers
    int setVideoModeResult = 0;   // what set_video_mode answers
    int startScreenShareResult = 0;  // what start_screen_share answers

    // The screen pictures handed over (each also recorded as a call
    // "put_screen_frame(width,height,bytesPerLine)"), and the newest one as RGB rows.
    int screenFrames() const;
    QImage lastScreenFrame() const;
    // The sound blocks mixed in with add_pcm, and their samples per channel.
    int pcmBlocks() const;
    qint64 pcmSamples() const;

    int get_device_count(int) override { return 1; }
    int get_device_name(int, int, char *, int) override { return -1; }
    int select_device(int type, int index) override;
    int open_media(const user_media_t *media) override;
    int close_media(const user_media_t *media) override;
    int get_user_list() override { return record("get_user_list()"); }
    int mcu_query(unsigned value) override { return record(QString("mcu_query(%1)").arg(value)); }
    int start_screen_share() override;
    int stop_screen_share() override { return record("stop_screen_share()"); }
    void free_buffer(void *buffer) override;
    int get_video(const user_media_t *media) override;
    int stop_video(const user_media_t *media) override;
    int get_record_duration(const char *) override { return -1; }
    int get_speaker_count() override { return 1; }
    int get_speaker_name(int, char *, int) override { return -1; }
    int select_speaker(int index) override;
    int start_mic_level(int) override { return 0; }
    void stop_mic_level() override {}
    int start_class(int scene) override { return record(QString("start_class(%1)").arg(scene)); }
    int stop_class(unsigned value) override { return record(QString("stop_class(%1)").arg(value)); }
    int get_class_state() override { return record("get_class_state()"); }
    int start_tag() override { return record("start_tag()"); }
    int stop_tag(unsigned user_id) override;
    int get_tag_users() override { return record("get_tag_users()"); }
    int send_to_user(unsigned user_id, const void *data, unsigned len) override;
    int send_to_all(const void *data, unsigned len) override;
    int get_classing_user() override { return record("get_classing_user()"); }
    int set_scene(int scene) override { return record(QString("set_scene(%1)").arg(scene)); }
    int get_scene() override { return record("get_scene()"); }
    // Recorded as "set_video_mode(2,[1002,1;1003,8])".
    int set_video_mode(int mode, int count, const user_media_t *entries) override;
    int get_video_mode() override { return record("get_video_mode()"); }
    void set_aux_values(int, int) override {}
    void put_screen_frame(const unsigned char *rgb888, int width, int height, int bytesPerLine) override;
    void add_pcm(const short *pcm, int samples, int channels, int rate) override;
    int remote_audio_ctl_a(int) override { return 0; }
    int remote_audio_ctl_b(int) override { return 0; }
    int set_audio_loop(bool) override { return 0; }

private:
    int record(const QString &call);
    static QString mediaText(const char *name, const user_media_t *media);

    vz8mcu2ui *m_callbacks;
    mutable std::mutex m_mutex;  // guards everything below
    QStringList m_calls;
    std::vector<unsigned char *> m_frames;
    std::map<const unsigned char *, int> m_timesFreed;
    int m_screenFrames = 0;
    QImage m_lastScreenFrame;
    int m_pcmBlocks = 0;
    qint64 m_pcmSamples = 0;
};
