#pragma once

#include "vz8mutex.h"

#include <map>
#include <memory>
#include <string>

class audio_sender;
class video_ctrl;

// Parameters of one own stream; bit rates in kbit/s. All zero until first set.
struct media_params
{
    int width = 0;
    int height = 0;
    int fps = 0;
    int start_bitrate = 0;
    int min_bitrate = 0;
    int max_bitrate = 0;
    int camera_index = 0;
    unsigned short port = 0;
};

// The own member's outgoing media: one capture per video type (1, 4, 8) and the audio
// sender (type 2). The link calls every operation under its publisher lock; the table
// and audio locks inside keep the forwarders apart from start and stop.
class media_publisher
{
public:
    // The microphone's media type.
    static constexpr int audio_type = 2;

    media_publisher(void (*callback)(int, const void *, void *), void *owner, unsigned own_user_id);
    ~media_publisher();

    // 2 while audio is sent, ORed with every video type that has a capture.
    int published_types();
    // Stored width and height of a type; false when the type has no parameters yet.
    bool get_format(int type, int &width, int &height);
    void set_params(int type, int width, int height, int fps, int start, int max, int min,
                    unsigned short port);
    void select_camera(int type, int index);
    void select_microphone(int index) { m_microphoneIndex = index; }
    void set_audio_params(int first, int second, unsigned short port);

    // A stop of the type is on its way to the worker. The MCU confirms a stop the
    // caller asked for with its own stop command, which must not make a second stop
    // (and a second close_media) when it overtakes the first. Carrying out a stop of
    // the type forgets the mark.
    void note_stop_queued(int type);
    // True when the type is announced (published, or its start on its way) and no stop
    // of it is on its way: a stop for a start still queued must cancel that start.
    bool needs_stop(int type);
    // A start of the type is on its way to the worker; carrying out a stop of the type
    // forgets the mark.
    void note_start_queued(int type);
    // The published types and those with a start on its way: the streams the caller
    // was told of, which a teardown must stop.
    int announced_types();

    // Starts a type: 0, or -1 when it runs already or cannot be made.
    int start(const char *mcu_address, int type);
    void stop(int type);
    // Applies the stored parameters to a running capture; -1 without one.
    int update(int type);

    void resend(int type, const unsigned short *sequence_numbers, int count);
    void set_fec_value(int type, int value);
    void set_net_level(int type, int level);
    void on_request(int type);
    void put_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line);

    // Audio forwarders: -1 (or nothing) without a running audio sender.
    void add_pcm(const short *pcm, int samples, int channels, int rate);
    int set_audio_loop(bool on);

private:
    std::shared_ptr<video_ctrl> capture_of(int type);
    int start_audio(const char *mcu_address);
    std::shared_ptr<video_ctrl> make_capture(int type, const media_params &params);

    const unsigned m_ownUserId;
    void (*const m_callback)(int, const void *, void *);
    void *const m_owner;
    int m_microphoneIndex = 0;
    int m_audioFirst = 2;
    int m_audioSecond = 0;
    unsigned short m_audioPort = 0;

    vz8mutex m_tableMutex; // guards the two tables
    std::map<int, std::shared_ptr<video_ctrl>> m_captures;
    std::map<int, media_params> m_params;

    int m_stopsQueued = 0;  // media type bits; under the owner's publisher lock
    int m_startsQueued = 0; // media type bits; under the owner's publisher lock

    vz8mutex m_audioMutex; // guards the audio sender and its flag
    bool m_isSendingAudio = false;
    std::unique_ptr<audio_sender> m_audioSender;
};
