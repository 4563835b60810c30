#pragma once

// The numbers of the MCU signalling wire, shared by the link and the test MCU. Every
// payload field is big-endian; a brace list in a comment names 32-bit fields.
#include "byte_order.h"

#include <cstdint>

namespace mcu_wire {

// Message commands. Where one code travels both ways the name says what the client
// sends; the comment says what comes back under the same code.
enum mcu_command : std::uint32_t {
    join = 0,                // out {own id, device flags}; in: the join reply, n user records
    user_left = 1,           // out: leaving the room; in {user id}
    notify = 2,              // out {value}; in {value, value}
    open_media = 3,          // out {user id, media type}
    close_media = 4,         // out {user id, media type}
    user_list = 5,           // out: ask; in: n user records
    device_query = 6,        // in {token, ...}; out {token, device bits}
    own_media_opened = 7,    // in {reserved, media type, u16 port}
    own_media_closed = 8,    // in {user id, media type}
    media_available = 9,     // in {user id, media type}
    media_closed = 10,       // in {user id, media type}
    user_entered = 11,       // in: one user record
    resend_request = 12,     // in {media type, count, count x u16 sequence number}
    nack = 13,               // out: a per-user control's retransmission list
    fec_value = 14,          // in {media type, value}
    net_level = 15,          // in {media type, level}
    stream_bitrate = 16,     // out {own id, media type, min bitrate}
    start_stream = 17,       // out {user id, media type}
    stop_stream = 18,        // out {user id, media type}
    stream_start = 19,       // in {user id, media type}
    exist_media = 21,        // in: n user records
    port_request = 22,       // out {own id}, first connection only
    port_reply = 23,         // in {u16 port}
    start_class = 24,        // out {scene}; in {user id, scene, u16 port}
    start_class_ack = 25,    // in {code, u16 port}
    stop_class = 26,         // out {value}; in {user id}
    stop_class_ack = 27,     // in {code}
    class_state = 28,        // out: ask
    class_state_reply = 29,  // in {state, scene, u16 port}
    start_tag = 30,          // out: -; in {user id}
    start_tag_ack = 31,      // in {code}
    stop_tag = 32,           // out {user id}; in {user id}
    stop_tag_ack = 33,       // in {code}
    tag_users = 34,          // out: ask
    tag_users_reply = 35,    // in {code, count, count x user id}
    data_to_user = 36,       // both {user id, data}
    data_to_all = 37,        // both {user id, data}
    classing_user = 38,      // out: ask
    classing_user_reply = 39, // in {code, count, count x user id}
    data_echo = 40,          // both {user id, data}
    data_to_all_ack = 41,    // in {user id, data}
    link_ended = 42,         // in: the server ends the link
    chunk_to_user = 43,      // both {user id, offset, total, data}
    chunk_to_all = 44,       // both {user id, offset, total, data}
    chunked_ack = 45,        // both {user id}
    chunked_all_ack = 46,    // in {user id}
    set_scene = 47,          // out {scene}; in {scene}
    set_scene_ack = 48,      // in {code}
    scene = 49,              // out: ask; in {scene}
    set_video_mode = 50,     // both {mode, count, count x user record}
    set_video_mode_ack = 51, // in {code}
    video_mode = 52,         // out: ask; in as set_video_mode
    media_port = 53,         // in {u16 port}
    media_ready = 54,        // in: the media path is ready
    key_frame_request = 55,  // in {media type}
    heartbeat = 100000,      // out
    probe = 100002,          // in
    probe_answer = 100003,   // out
};

// Media type bits: one bit names one stream; in user lists a user's bits are ORed.
enum media_bit : unsigned {
    first_camera = 1,
    microphone = 2,
    screen = 4,
    second_camera = 8,
    third_camera = 16, // only in the device flags of the join
};

// The scene of a class; none while no class runs.
enum class_scene : int { no_class = 0, coaching = 1, teaching = 2, hd = 3 };

// One user record {user id, media type or bits}.
constexpr unsigned user_record_bytes = 8;

inline bool is_media_bit(unsigned type)
{
    return type == first_camera || type == microphone || type == screen || type == second_camera;
}

inline bool is_video_type(unsigned type)
{
    return type == first_camera || type == screen || type == second_camera;
}

// The device flags the join announces: one bit per camera up to three (a fourth camera
// makes the server see none), and the microphone bit when there is a microphone.
inline std::uint32_t join_flags(int cameras, int microphones)
{
    static const std::uint32_t by_cameras[] = {0, first_camera, first_camera | second_camera,
                                               first_camera | second_camera | third_camera};
    std::uint32_t flags = cameras >= 1 && cameras <= 3 ? by_cameras[cameras] : 0;
    if (microphones > 0)
        flags |= microphone;
    return flags;
}

// The device bits of the answer to a device query: cameras are not counted here.
inline std::uint32_t device_bits(int cameras, int microphones)
{
    return (cameras > 0 ? std::uint32_t{first_camera} : 0u) | (microphones > 0 ? std::uint32_t{microphone} : 0u);
}

// The 32-bit field at `index` (counted in fields); the caller checked the length.
inline std::uint32_t field(const std::uint8_t *payload, unsigned index)
{
    return byte_order::get_be32(payload + 4 * index);
}

inline int signed_field(const std::uint8_t *payload, unsigned index)
{
    return static_cast<int>(field(payload, index));
}

} // namespace mcu_wire
