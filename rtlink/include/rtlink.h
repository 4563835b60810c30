#pragma once

// Public interface of the real-time media library: one Rtlink object is one member's
// presence in one live classroom. Plain C++, no exceptions cross this header.

#if defined(_WIN32)
#define RTLINK_EXPORT __declspec(dllexport)
#else
#define RTLINK_EXPORT __attribute__((visibility("default")))
#endif

// One media stream of one user. In user lists media_type carries the OR of the bits of
// every medium the user has. Host byte order.
struct user_media_t
{
    unsigned user_id;
    unsigned media_type; // MediaType bit: 1 first camera, 2 microphone, 4 screen, 8 second camera
};

// Events of the library. The caller owns this object and keeps it alive until
// Rtlink::destory has returned; the library never deletes it. Pointers handed to a
// callback are valid only during the call. A callback must not call Rtlink::destory.
class RTLINK_EXPORT vz8mcu2ui
{
public:
    virtual ~vz8mcu2ui();

    // A stream became available (own: confirmed by the MCU; other users'). Signalling thread.
    virtual void new_media_coming(user_media_t *media) = 0;
    // A stream ended. Signalling thread, or the local media worker for own stops.
    virtual void close_media(user_media_t *media) = 0;
    virtual void user_enter_room(user_media_t *user) = 0;
    virtual void user_leave_room(unsigned user_id) = 0;
    // The link went down (unreachable, negotiation failed, lost, or ended by the MCU).
    virtual void disconnect_from_mcu() = 0;
    virtual void mcu_notify(const unsigned values[2]) = 0;
    virtual void get_user_list(int count, user_media_t *list) = 0;
    // 1 when the join reply arrived.
    virtual void connect2mcu_state(int state) = 0;
    // A BGR24 frame (rows of width * 3 bytes). The buffer becomes the receiver's, who
    // gives it back with Rtlink::free_buffer. Camera or decoder thread.
    virtual void video_data(int width, int height, unsigned char *bgr24, unsigned user_id,
                            int media_type) = 0;
    virtual void exist_media_info(int count, user_media_t *list) = 0;
    // Microphone level meter; the audio device's thread.
    virtual void mic_level(unsigned short level) = 0;
    // A camera stopped delivering frames; the camera capture thread.
    virtual void device_event() = 0;
    virtual void ss_start_class(unsigned user_id, int scene) = 0;
    virtual void start_class_ack(int code) = 0;
    virtual void ss_stop_class(unsigned user_id) = 0;
    virtual void stop_class_ack(int code) = 0;
    virtual void get_class_state_ack(int state, int scene) = 0;
    virtual void ss_start_tag(unsigned user_id) = 0;
    virtual void start_tag_ack(int code) = 0;
    virtual void ss_stop_tag(unsigned user_id) = 0;
    virtual void stop_tag_ack(int code) = 0;
    virtual void get_tag_users_ack(int code, int count, const unsigned *user_ids) = 0;
    // In-room data from `source_id` to this user / to the room.
    virtual void p2p_msg(unsigned source_id, const char *data, unsigned len) = 0;
    virtual void p2all_msg(unsigned source_id, const char *data, unsigned len) = 0;
    virtual void get_classing_user_ack(int code, unsigned user_id) = 0;
    // Acknowledgements of in-room data; data is null and len 0 for chunked messages.
    virtual void p2p_msg_ack(unsigned id, const char *data, unsigned len) = 0;
    virtual void p2all_msg_ack(unsigned id, const char *data, unsigned len) = 0;
    // A received video stream stalled (1) or flows again (0); video receiver thread.
    virtual void video_stall(unsigned user_id, int stalled) = 0;
    virtual void ss_set_scene(int scene) = 0;
    virtual void set_scene_ack(int code) = 0;
    virtual void get_scene_ack(int scene) = 0;
    virtual void ss_set_video_mode(int mode, int count, user_media_t *entries) = 0;
    virtual void set_video_mode_ack(int code) = 0;
    virtual void get_video_mode_ack(int mode, int count, user_media_t *entries) = 0;
    // Network level of an own video stream, as the MCU rates it.
    virtual void net_level(int level) = 0;
};

// One link with the classroom media server. Operations come from the caller's thread
// (add_pcm from the sound thread of a player). Unless said otherwise they return 0 when
// the command was handed to the connection and -1 when refused; operations marked
// "joined" refuse until the join reply arrived and after the link went down.
class RTLINK_EXPORT Rtlink
{
public:
    // Makes a link for the member `user_id` in room `room_id`; it connects to
    // mcu_address:port on its own thread and reports through `callbacks`
    // (connect2mcu_state with 1, or disconnect_from_mcu). Null when "videoparam.conf"
    // in the working folder is missing or incomplete, or an argument is null.
    static Rtlink *create(vz8mcu2ui *callbacks, unsigned user_id, unsigned room_id,
                          const char *mcu_address, unsigned short port);

    // Leaves the room, stops every stream and thread and deletes the link; no callback
    // comes after it returns. Null is ignored. Never from inside a callback.
    static void destory(Rtlink *link);

    Rtlink() {}
    Rtlink(const Rtlink &) {}
    Rtlink &operator=(const Rtlink &) { return *this; }

    // Device queries: type 1 cameras, 2 microphones. Count 0 and name -1 for other types
    // or when the devices cannot be asked.
    virtual int get_device_count(int type) = 0;
    virtual int get_device_name(int type, int index, char *name, int len) = 0;
    // Chooses the camera (type 1 or 8) or microphone (type 2) for the next start.
    virtual int select_device(int type, int index) = 0;
    // Asks the MCU to open or close a stream (own or, for a teacher, another user's).
    virtual int open_media(const user_media_t *media) = 0;
    virtual int close_media(const user_media_t *media) = 0;
    virtual int get_user_list() = 0;
    virtual int mcu_query(unsigned value) = 0;
    virtual int start_screen_share() = 0;
    virtual int stop_screen_share() = 0;
    // Gives back a buffer that vz8mcu2ui::video_data handed out; null is ignored.
    virtual void free_buffer(void *buffer) = 0;
    // Starts / stops receiving another user's video stream.
    virtual int get_video(const user_media_t *media) = 0;
    virtual int stop_video(const user_media_t *media) = 0;
    // Duration in seconds of a lesson recording file, -1 when unreadable or shorter
    // than its 9-byte header.
    virtual int get_record_duration(const char *path) = 0;
    virtual int get_speaker_count() = 0;
    // Name of a playback device into `name` (at most len bytes, terminated).
    virtual int get_speaker_name(int index, char *name, int len) = 0;
    virtual int select_speaker(int index) = 0;
    virtual int start_mic_level(int device) = 0;
    virtual void stop_mic_level() = 0;
    // Class commands; all joined. scene: 1 coaching, 2 teaching, 3 HD.
    virtual int start_class(int scene) = 0;
    virtual int stop_class(unsigned value) = 0;
    virtual int get_class_state() = 0;
    virtual int start_tag() = 0;
    virtual int stop_tag(unsigned user_id) = 0;
    virtual int get_tag_users() = 0;
    // In-room data (joined): up to 2000 bytes in one message, longer data chunked, up
    // to 4 MiB; -1 for longer data.
    virtual int send_to_user(unsigned user_id, const void *data, unsigned len) = 0;
    virtual int send_to_all(const void *data, unsigned len) = 0;
    virtual int get_classing_user() = 0;
    virtual int set_scene(int scene) = 0;
    virtual int get_scene() = 0;
    // Video mode with `count` entries (the first 16 are kept and sent).
    virtual int set_video_mode(int mode, int count, const user_media_t *entries) = 0;
    virtual int get_video_mode() = 0;
    virtual void set_aux_values(int first, int second) = 0;
    // Hands a desktop picture to a running screen share; nothing otherwise.
    virtual void put_screen_frame(const unsigned char *rgb888, int width, int height,
                                  int bytes_per_line) = 0;
    // Mixes PCM into the microphone stream while it is sent.
    virtual void add_pcm(const short *pcm, int samples, int channels, int rate) = 0;
    virtual int remote_audio_ctl_a(int value) = 0;
    virtual int remote_audio_ctl_b(int value) = 0;
    virtual int set_audio_loop(bool on) = 0;

protected:
    virtual ~Rtlink();
};
