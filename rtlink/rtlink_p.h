#pragma once

#include "rtlink.h"

#include "lthread.h"
#include "signal_core.h"
#include "signal_events.h"
#include "video_role.h"
#include "vz8mutex.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class audio_rtp_recv;
class kcp_client;
class local_media_op;
class media_publisher;
class media_recv;
class record_volume;
class user_media_ctrl;
class video_rtp_recv;
struct msg_header;

// A stream request waiting for the media path.
struct queued_request
{
    unsigned media_type;
    unsigned user_id;
    unsigned command;
};

// The link: the Rtlink operations on the caller's thread, the signalling loop on its
// own lthread. The signalling core reads each incoming message and hands its fields to
// the signal_events this class overrides. Lock order: audio before queue; the per-user table lock is released
// before the queue lock is taken; publisher before the worker lock. No callback is
// made under one of our locks.
class rtlink : public Rtlink, public lthread, private signal_events
{
public:
    static constexpr unsigned receive_buffer_bytes = 65535;
    // Longest payload the link sends; a longer one is not sent.
    static constexpr unsigned max_sent_payload = 4096;

    enum class start_mode { connect, offline };

    // `offline` makes a link that never connects: its commands are fed to dispatch()
    // directly (fuzzing and tests of the dispatch).
    rtlink(vz8mcu2ui *callbacks, unsigned user_id, unsigned room_id, const char *mcu_address,
           unsigned short port, start_mode mode = start_mode::connect);
    ~rtlink() override;

    // Handles one incoming message on the signalling thread; the payload is exactly
    // header.length bytes.
    void dispatch(const msg_header &header, const std::uint8_t *payload);

    // Carries out one queued local operation (local media worker thread).
    void carry_out_local_op(int operation, int media_type);
    // A media event from a worker thread (media_callback).
    void on_media_event(int kind, const void *data);
    // The receiver of another member's video type, or null (its counters, for tests).
    std::shared_ptr<video_rtp_recv> video_receiver(unsigned user_id, int media_type);

    int get_device_count(int type) override;
    int get_device_name(int type, int index, char *name, int len) override;
    int select_device(int type, int index) override;
    int open_media(const user_media_t *media) override;
    int close_media(const user_media_t *media) override;
    int get_user_list() override;
    int mcu_query(unsigned value) override;
    int start_screen_share() override;
    int stop_screen_share() override;
    void free_buffer(void *buffer) override;
    int get_video(const user_media_t *media) override;
    int stop_video(const user_media_t *media) override;
    int get_record_duration(const char *path) override;
    int get_speaker_count() override;
    int get_speaker_name(int index, char *name, int len) override;
    int select_speaker(int index) override;
    int start_mic_level(int device) override;
    void stop_mic_level() override;
    int start_class(int scene) override;
    int stop_class(unsigned value) override;
    int get_class_state() override;
    int start_tag() override;
    int stop_tag(unsigned user_id) override;
    int get_tag_users() override;
    int send_to_user(unsigned user_id, const void *data, unsigned len) override;
    int send_to_all(const void *data, unsigned len) override;
    int get_classing_user() override;
    int set_scene(int scene) override;
    int get_scene() override;
    int set_video_mode(int mode, int count, const user_media_t *entries) override;
    int get_video_mode() override;
    void set_aux_values(int first, int second) override;
    void put_screen_frame(const unsigned char *rgb888, int width, int height,
                          int bytes_per_line) override;
    void add_pcm(const short *pcm, int samples, int channels, int rate) override;
    int remote_audio_ctl_a(int value) override;
    int remote_audio_ctl_b(int value) override;
    int set_audio_loop(bool on) override;

protected:
    void run() override;

private:
    // Link and sending.
    void open_log();
    int connect_client(unsigned short port);
    kcp_client *signal_connection();
    bool negotiate_port(unsigned short &port);
    bool receive_and_dispatch();
    void link_down();
    int send_command(std::uint32_t command, const void *payload, unsigned length);
    int send_fields(std::uint32_t command, std::initializer_list<std::uint32_t> fields);
    int send_joined(std::uint32_t command, std::initializer_list<std::uint32_t> fields);
    void send_join();
    void send_stream_request(std::uint32_t command, unsigned user_id, unsigned type);
    std::vector<queued_request>::iterator queued_start(unsigned user_id, unsigned type);
    bool is_start_queued(unsigned user_id, unsigned type);
    bool is_own(const user_media_t *media) const { return media->user_id == m_userId; }

    // Media state.
    void stop_media();
    void stop_all_streams();
    void push_local_op(int operation, int type);
    void request_room_audio(unsigned user_id);
    bool drop_audio_user(unsigned user_id);
    void destroy_room_audio(unsigned user_id);
    user_media_ctrl &user_control(unsigned user_id);
    void make_media_recv(unsigned short port);
    void drop_media_recv();
    void hand_media_recv_to_users(const std::shared_ptr<media_recv> &receiver);
    std::shared_ptr<media_recv> current_media_recv();
    void set_scene_value(int scene, bool clears_mode);
    void store_video_mode(int mode, int count, const user_media_t *entries);
    void apply_video_mode();
    void bring_to_profile(int type, int profile_index);
    camera_role current_role();
    int audio_control(int operation, int value);

    // Incoming commands (signal_events), signalling thread.
    void on_join_reply(user_media_t *records, unsigned count) override;
    void on_user_list(user_media_t *records, unsigned count) override;
    void on_user_entered(user_media_t *record) override;
    void on_user_left(unsigned user_id) override;
    void on_notify(const unsigned values[2]) override;
    void on_device_query(const std::uint8_t token[4]) override;
    void on_link_ended() override;
    void on_probe() override;
    void on_own_media_opened(unsigned media_type, unsigned short port) override;
    void on_own_media_closed(const user_media_t &media) override;
    void on_resend_request(unsigned media_type, const unsigned short *sequence_numbers,
                           unsigned count) override;
    void on_fec_value(unsigned media_type, int value) override;
    void on_net_level(unsigned media_type, int level) override;
    void on_key_frame_request(unsigned media_type) override;
    void on_media_available(const user_media_t &media) override;
    void on_media_closed(const user_media_t &media) override;
    void on_stream_start(const user_media_t &media) override;
    void on_exist_media(user_media_t *records, unsigned count) override;
    void on_media_port(unsigned short port) override;
    void on_media_ready() override;
    void on_class_started(unsigned user_id, int scene, unsigned short port) override;
    void on_start_class_ack(int code, unsigned short port) override;
    void on_class_stopped(unsigned user_id) override;
    void on_stop_class_ack(int code) override;
    void on_class_state(int state, int scene, unsigned short port) override;
    void on_tag_started(unsigned user_id) override;
    void on_start_tag_ack(int code) override;
    void on_tag_stopped(unsigned user_id) override;
    void on_stop_tag_ack(int code) override;
    void on_tag_users(int code, const unsigned *user_ids, unsigned count) override;
    void on_classing_user(int code, unsigned user_id) override;
    void on_scene_set(int scene) override;
    void on_set_scene_ack(int code) override;
    void on_scene(int scene) override;
    void on_video_mode_set(video_mode_table &table) override;
    void on_set_video_mode_ack(int code) override;
    void on_video_mode(video_mode_table &table) override;
    void on_data_to_user(unsigned source_id, const char *data, unsigned len) override;
    void on_data_to_all(unsigned source_id, const char *data, unsigned len) override;
    void on_data_echo(unsigned id, const char *data, unsigned len) override;
    void on_data_to_all_ack(unsigned id, const char *data, unsigned len) override;
    void on_chunked_to_user(unsigned source_id, const char *data, unsigned len) override;
    void on_chunked_to_all(unsigned source_id, const char *data, unsigned len) override;
    void on_chunked_ack(unsigned id) override;
    void on_chunked_all_ack(unsigned id) override;
    // Stores a video mode that came from the MCU and re-applies the own camera profiles.
    void take_video_mode(const video_mode_table &table);

    // In-room data.
    int send_room_data(std::uint32_t small_command, std::uint32_t chunk_command, unsigned user_id,
                       const void *data, unsigned len);
    int send_small(std::uint32_t command, unsigned user_id, const void *data, unsigned len);
    int send_chunked(std::uint32_t command, unsigned user_id, const void *data, unsigned len);

    vz8mcu2ui *const m_callbacks;
    const unsigned m_userId;
    const unsigned m_roomId;
    char m_mcuAddress[128] = {};
    const unsigned short m_port;
    std::atomic<int> m_microphoneIndex{0};

    vz8mutex m_usersMutex; // guards m_users
    std::map<unsigned, std::unique_ptr<user_media_ctrl>> m_users;

    vz8mutex m_publisherMutex; // guards m_publisher and what it owns
    std::unique_ptr<media_publisher> m_publisher;

    std::atomic<bool> m_isRunning{true};
    std::atomic<bool> m_isJoined{false};
    std::atomic<int> m_speakerIndex{0};

    vz8mutex m_meterMutex; // guards m_meter
    std::unique_ptr<record_volume> m_meter;

    vz8mutex m_connectionMutex; // guards m_connection (the pointer and sends through it)
    std::unique_ptr<kcp_client> m_connection;

    vz8mutex m_audioMutex; // guards m_roomAudio and m_audioUsers
    std::unique_ptr<audio_rtp_recv> m_roomAudio;
    std::vector<unsigned> m_audioUsers;

    // Signalling thread only.
    signal_core m_signal{*this};
    std::vector<std::uint8_t> m_receiveBuffer;

    std::atomic<int> m_auxFirst{0};
    std::atomic<int> m_auxSecond{0};

    vz8mutex m_classMutex; // guards m_scene and m_videoMode
    int m_scene = 0;
    video_mode_table m_videoMode;

    vz8mutex m_mediaRecvMutex; // guards the m_mediaRecv pointer
    std::shared_ptr<media_recv> m_mediaRecv;

    vz8mutex m_queueMutex; // guards m_queue and m_isMediaReady
    std::vector<queued_request> m_queue;
    bool m_isMediaReady = false;

    vz8mutex m_localOpMutex; // guards the m_localOp pointer
    std::unique_ptr<local_media_op> m_localOp;
};
