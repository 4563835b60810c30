#pragma once

#include "rtlink.h"
#include "video_mode_table.h"

#include <cstdint>

// What the MCU said, command by command, with every field read and in host order. The
// signalling core calls these on the signalling thread; pointers are valid only during
// the call. An event the receiver does not override is ignored.
class signal_events
{
public:
    virtual ~signal_events() = default;

    // Users and the room.
    virtual void on_join_reply(user_media_t *records, unsigned count) {}
    virtual void on_user_list(user_media_t *records, unsigned count) {}
    virtual void on_user_entered(user_media_t *record) {}
    virtual void on_user_left(unsigned user_id) {}
    virtual void on_notify(const unsigned values[2]) {}
    // The token goes back unchanged in the answer.
    virtual void on_device_query(const std::uint8_t token[4]) {}
    virtual void on_link_ended() {}
    virtual void on_probe() {}

    // Own streams.
    virtual void on_own_media_opened(unsigned media_type, unsigned short port) {}
    virtual void on_own_media_closed(const user_media_t &media) {}
    virtual void on_resend_request(unsigned media_type, const unsigned short *sequence_numbers,
                                   unsigned count) {}
    virtual void on_fec_value(unsigned media_type, int value) {}
    virtual void on_net_level(unsigned media_type, int level) {}
    virtual void on_key_frame_request(unsigned media_type) {}

    // Other users' streams and the media path.
    virtual void on_media_available(const user_media_t &media) {}
    virtual void on_media_closed(const user_media_t &media) {}
    virtual void on_stream_start(const user_media_t &media) {}
    virtual void on_exist_media(user_media_t *records, unsigned count) {}
    virtual void on_media_port(unsigned short port) {}
    virtual void on_media_ready() {}

    // Class, tag, scene and video mode. A code is -1 when the MCU sent none.
    virtual void on_class_started(unsigned user_id, int scene, unsigned short port) {}
    virtual void on_start_class_ack(int code, unsigned short port) {}
    virtual void on_class_stopped(unsigned user_id) {}
    virtual void on_stop_class_ack(int code) {}
    virtual void on_class_state(int state, int scene, unsigned short port) {}
    virtual void on_tag_started(unsigned user_id) {}
    virtual void on_start_tag_ack(int code) {}
    virtual void on_tag_stopped(unsigned user_id) {}
    virtual void on_stop_tag_ack(int code) {}
    virtual void on_tag_users(int code, const unsigned *user_ids, unsigned count) {}
    // `user_id` is the first listed, 0 when none is.
    virtual void on_classing_user(int code, unsigned user_id) {}
    virtual void on_scene_set(int scene) {}
    virtual void on_set_scene_ack(int code) {}
    virtual void on_scene(int scene) {}
    virtual void on_video_mode_set(video_mode_table &table) {}
    virtual void on_set_video_mode_ack(int code) {}
    virtual void on_video_mode(video_mode_table &table) {}

    // In-room data {source or addressee, data}; chunked messages arrive whole.
    virtual void on_data_to_user(unsigned source_id, const char *data, unsigned len) {}
    virtual void on_data_to_all(unsigned source_id, const char *data, unsigned len) {}
    virtual void on_data_echo(unsigned id, const char *data, unsigned len) {}
    virtual void on_data_to_all_ack(unsigned id, const char *data, unsigned len) {}
    virtual void on_chunked_to_user(unsigned source_id, const char *data, unsigned len) {}
    virtual void on_chunked_to_all(unsigned source_id, const char *data, unsigned len) {}
    virtual void on_chunked_ack(unsigned id) {}
    virtual void on_chunked_all_ack(unsigned id) {}
};
