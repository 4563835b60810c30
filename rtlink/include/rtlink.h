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
// "Signalling thread" is the link's own thread that reads the media server's commands;
// a callback is quick and hands longer work to the caller's own thread.
class RTLINK_EXPORT vz8mcu2ui
{
public:
    virtual ~vz8mcu2ui();

    // A stream became available: the media server confirmed an own stream, whose
    // publishing is now queued ({own id, type}), or another user's stream of type 1, 2,
    // 4 or 8 can be asked for. Signalling thread.
    virtual void new_media_coming(user_media_t *media) = 0;
    // A stream ended: an own stream the server closed, whose local stop was carried out
    // ({own id, type}, local media worker thread), or another user's stream closed or
    // ended with its user's leaving (signalling thread).
    virtual void close_media(user_media_t *media) = 0;
    // A user came into the room: {user id, OR of the media bits the user has}. Signalling thread.
    virtual void user_enter_room(user_media_t *user) = 0;
    // A user left the room; comes after the close_media calls of that user's streams.
    // Signalling thread.
    virtual void user_leave_room(unsigned user_id) = 0;
    // The link went down (unreachable, port negotiation failed, lost, or ended by the
    // server); it never comes back, the object stays until destroyed. Signalling thread.
    virtual void disconnect_from_mcu() = 0;
    // The server's answer to Rtlink::mcu_query: its two values, host order. Signalling thread.
    virtual void mcu_notify(const unsigned values[2]) = 0;
    // The users in the room, `count` records {user id, OR of media bits}: on joining
    // (after connect2mcu_state) and in answer to Rtlink::get_user_list. Signalling thread.
    virtual void get_user_list(int count, user_media_t *list) = 0;
    // Always 1, when the join reply arrived: class commands are allowed from now on.
    // Signalling thread.
    virtual void connect2mcu_state(int state) = 0;
    // A BGR24 frame (rows of width * 3 bytes) of `media_type` from `user_id`: the own
    // camera's preview or another user's decoded picture. The buffer becomes the
    // receiver's, who gives it back with Rtlink::free_buffer. The camera's frame thread
    // or the decoder's thread.
    virtual void video_data(int width, int height, unsigned char *bgr24, unsigned user_id,
                            int media_type) = 0;
    // The streams already present when joining: `count` records {user id, OR of media
    // bits}. Signalling thread.
    virtual void exist_media_info(int count, user_media_t *list) = 0;
    // Level of the microphone meter (Rtlink::start_mic_level): the peak-to-peak of the
    // last block of 16-bit samples, 0..65535. The audio device's thread.
    virtual void mic_level(unsigned short level) = 0;
    // A camera delivered no picture for 5 seconds and its capture stopped. The camera
    // capture thread.
    virtual void device_event() = 0;
    // Another user started a class in `scene` (1 coaching, 2 teaching, 3 HD). Signalling thread.
    virtual void ss_start_class(unsigned user_id, int scene) = 0;
    // The server's answer to Rtlink::start_class: 0 started, else its refusal code.
    // Signalling thread.
    virtual void start_class_ack(int code) = 0;
    // Another user stopped the class; every stream has been stopped. Signalling thread.
    virtual void ss_stop_class(unsigned user_id) = 0;
    // The server's answer to Rtlink::stop_class: its code, -1 when it sent none.
    // Signalling thread.
    virtual void stop_class_ack(int code) = 0;
    // The answer to Rtlink::get_class_state: the server's class state and the scene
    // (0 when no class runs). Signalling thread.
    virtual void get_class_state_ack(int state, int scene) = 0;
    // `user_id`'s tag started / was stopped by another member. Signalling thread.
    virtual void ss_start_tag(unsigned user_id) = 0;
    // The server's answer to Rtlink::start_tag: its code, -1 when it sent none.
    // Signalling thread.
    virtual void start_tag_ack(int code) = 0;
    virtual void ss_stop_tag(unsigned user_id) = 0;
    // The server's answer to Rtlink::stop_tag: its code, -1 when it sent none.
    // Signalling thread.
    virtual void stop_tag_ack(int code) = 0;
    // The answer to Rtlink::get_tag_users: its code and the `count` tagged users.
    // Signalling thread.
    virtual void get_tag_users_ack(int code, int count, const unsigned *user_ids) = 0;
    // In-room data from `source_id` to this user / to the room, `len` bytes as sent
    // (chunked data arrives whole). Signalling thread.
    virtual void p2p_msg(unsigned source_id, const char *data, unsigned len) = 0;
    virtual void p2all_msg(unsigned source_id, const char *data, unsigned len) = 0;
    // The answer to Rtlink::get_classing_user: its code and the user who runs the class
    // (0 when none). Signalling thread.
    virtual void get_classing_user_ack(int code, unsigned user_id) = 0;
    // The server's acknowledgement of in-room data sent to a user / to the room: the
    // addressee (or own id) and the data as it came back; data is null and len 0 for
    // chunked data. Signalling thread.
    virtual void p2p_msg_ack(unsigned id, const char *data, unsigned len) = 0;
    virtual void p2all_msg_ack(unsigned id, const char *data, unsigned len) = 0;
    // A received video stream of `user_id` stalled (1) or flows again (0). The video
    // receiver's thread.
    virtual void video_stall(unsigned user_id, int stalled) = 0;
    // Another user changed the scene (1 coaching, 2 teaching, 3 HD); the video mode was
    // emptied. Signalling thread.
    virtual void ss_set_scene(int scene) = 0;
    // The server's answer to Rtlink::set_scene: its code, -1 when it sent none.
    // Signalling thread.
    virtual void set_scene_ack(int code) = 0;
    // The answer to Rtlink::get_scene: the current scene. Signalling thread.
    virtual void get_scene_ack(int scene) = 0;
    // Another user set the video mode: the layout `mode` and its `count` entries {user id,
    // media type}, the first placed biggest (at most 16). Signalling thread.
    virtual void ss_set_video_mode(int mode, int count, user_media_t *entries) = 0;
    // The server's answer to Rtlink::set_video_mode: its code, -1 when it sent none.
    // Signalling thread.
    virtual void set_video_mode_ack(int code) = 0;
    // The answer to Rtlink::get_video_mode, as ss_set_video_mode. Signalling thread.
    virtual void get_video_mode_ack(int mode, int count, user_media_t *entries) = 0;
    // The server's rating of an own video stream's network, 0 best; higher levels make
    // the stream send less. Signalling thread.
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
