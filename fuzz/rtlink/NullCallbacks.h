/*
 * Gives a link an object to call when nobody needs to see what it reports. The class adds no
 * fields, so its callbacks can come in any order and leave nothing behind for a later one. Because
 * they are marked override, a signature changed in rtlink.h stops the build here instead of
 * leaving a callback silently unconnected.
 */
#pragma once

#include "rtlink.h"

// Takes every callback of a link and does nothing but give frame buffers back.
class NullCallbacks : public vz8mcu2ui
{
public:
    // Record pointers, here and in the other callbacks, are neither read, kept nor freed.
    void new_media_coming(user_media_t *) override {}
    void close_media(user_media_t *) override {}
    void user_enter_room(user_media_t *) override {}
    void user_leave_room(unsigned) override {}
    void disconnect_from_mcu() override {}
    void mcu_notify(const unsigned[2]) override {}
    void get_user_list(int, user_media_t *) override {}
    void connect2mcu_state(int) override {}
    // The receiver of a frame has to release it, and an empty body would leak one picture per
    // call. The buffer must come from new[] to match delete[]; a null pointer is harmless.
    void video_data(int, int, unsigned char *bgr24, unsigned, int) override { delete[] bgr24; }
    void exist_media_info(int, user_media_t *) override {}
    void mic_level(unsigned short) override {}
    void device_event() override {}
    void ss_start_class(unsigned, int) override {}
    void start_class_ack(int) override {}
    void ss_stop_class(unsigned) override {}
    void stop_class_ack(int) override {}
    void get_class_state_ack(int, int) override {}
    void ss_start_tag(unsigned) override {}
    void start_tag_ack(int) override {}
    void ss_stop_tag(unsigned) override {}
    void stop_tag_ack(int) override {}
    void get_tag_users_ack(int, int, const unsigned *) override {}
    void p2p_msg(unsigned, const char *, unsigned) override {}
    void p2all_msg(unsigned, const char *, unsigned) override {}
    void get_classing_user_ack(int, unsigned) override {}
    void p2p_msg_ack(unsigned, const char *, unsigned) override {}
    void p2all_msg_ack(unsigned, const char *, unsigned) override {}
    void video_stall(unsigned, int) override {}
    void ss_set_scene(int) override {}
    void set_scene_ack(int) override {}
    void get_scene_ack(int) override {}
    void ss_set_video_mode(int, int, user_media_t *) override {}
    void set_video_mode_ack(int) override {}
    void get_video_mode_ack(int, int, user_media_t *) override {}
    void net_level(int) override {}
};
