// The signalling loop of rtlink and the table of incoming commands.
#include "rtlink_p.h"

#include "byte_order.h"
#include "kcp_client.h"
#include "link_timing.h"
#include "mcu_wire.h"
#include "media_devices.h"
#include "os/tick.h"

#include <algorithm>

using cmd = mcu_wire::mcu_command;
using bit = mcu_wire::media_bit;
using mcu_wire::field;
using mcu_wire::signed_field;

namespace {

constexpr int receive_attempts = 3; // timed-out receives in a row that end the link

// A code field that the MCU should send as exactly 4 bytes; -1 when it did not.
int code_or_failure(const std::uint8_t *payload, unsigned length)
{
    return length == 4 ? signed_field(payload, 0) : -1;
}

} // namespace

// How long the payload of each command must be before any field of it is read.
struct rtlink::command_rule
{
    enum class length_kind { any, exact, at_least };
    std::uint32_t command;
    length_kind kind;
    unsigned bytes;
    handler on_message;
};

const rtlink::command_rule *rtlink::find_rule(std::uint32_t command)
{
    using k = command_rule::length_kind;
    static const command_rule rules[] = {
        {cmd::join, k::any, 0, &rtlink::on_join_reply},
        {cmd::user_left, k::exact, 4, &rtlink::on_user_left},
        {cmd::notify, k::exact, 8, &rtlink::on_notify},
        {cmd::user_list, k::any, 0, &rtlink::on_user_list},
        {cmd::device_query, k::at_least, 4, &rtlink::on_device_query},
        {cmd::own_media_opened, k::exact, 10, &rtlink::on_own_media_opened},
        {cmd::own_media_closed, k::exact, 8, &rtlink::on_own_media_closed},
        {cmd::media_available, k::exact, 8, &rtlink::on_media_available},
        {cmd::media_closed, k::exact, 8, &rtlink::on_media_closed},
        {cmd::user_entered, k::exact, 8, &rtlink::on_user_entered},
        {cmd::resend_request, k::at_least, 8, &rtlink::on_resend_request},
        {cmd::fec_value, k::at_least, 8, &rtlink::on_fec_value},
        {cmd::net_level, k::at_least, 8, &rtlink::on_net_level},
        {cmd::stream_start, k::exact, 8, &rtlink::on_stream_start},
        {cmd::exist_media, k::any, 0, &rtlink::on_exist_media},
        {cmd::start_class, k::exact, 10, &rtlink::on_class_started},
        {cmd::start_class_ack, k::exact, 6, &rtlink::on_start_class_ack},
        {cmd::stop_class, k::exact, 4, &rtlink::on_class_stopped},
        {cmd::stop_class_ack, k::any, 0, &rtlink::on_stop_class_ack},
        {cmd::class_state_reply, k::exact, 10, &rtlink::on_class_state},
        {cmd::start_tag, k::exact, 4, &rtlink::on_tag_started},
        {cmd::start_tag_ack, k::any, 0, &rtlink::on_start_tag_ack},
        {cmd::stop_tag, k::exact, 4, &rtlink::on_tag_stopped},
        {cmd::stop_tag_ack, k::any, 0, &rtlink::on_stop_tag_ack},
        {cmd::tag_users_reply, k::at_least, 8, &rtlink::on_tag_users},
        {cmd::data_to_user, k::at_least, 4, &rtlink::on_data_to_user},
        {cmd::data_to_all, k::at_least, 4, &rtlink::on_data_to_all},
        {cmd::classing_user_reply, k::at_least, 8, &rtlink::on_classing_user},
        {cmd::data_echo, k::at_least, 4, &rtlink::on_data_echo},
        {cmd::data_to_all_ack, k::at_least, 4, &rtlink::on_data_to_all_ack},
        {cmd::link_ended, k::any, 0, &rtlink::on_link_ended},
        {cmd::chunk_to_user, k::at_least, 12, &rtlink::on_chunk_to_user},
        {cmd::chunk_to_all, k::at_least, 12, &rtlink::on_chunk_to_all},
        {cmd::chunked_ack, k::at_least, 4, &rtlink::on_chunked_ack},
        {cmd::chunked_all_ack, k::at_least, 4, &rtlink::on_chunked_all_ack},
        {cmd::set_scene, k::exact, 4, &rtlink::on_scene_set},
        {cmd::set_scene_ack, k::any, 0, &rtlink::on_set_scene_ack},
        {cmd::scene, k::exact, 4, &rtlink::on_scene},
        {cmd::set_video_mode, k::at_least, 8, &rtlink::on_video_mode_set},
        {cmd::set_video_mode_ack, k::any, 0, &rtlink::on_set_video_mode_ack},
        {cmd::video_mode, k::at_least, 8, &rtlink::on_video_mode},
        {cmd::media_port, k::exact, 2, &rtlink::on_media_port},
        {cmd::media_ready, k::any, 0, &rtlink::on_media_ready},
        {cmd::key_frame_request, k::exact, 4, &rtlink::on_key_frame_request},
        {cmd::probe, k::any, 0, &rtlink::on_probe},
    };
    for (const command_rule &rule : rules) {
        if (rule.command == command)
            return &rule;
    }
    return nullptr;
}

void rtlink::dispatch(const msg_header &header, std::uint8_t *payload)
{
    const command_rule *rule = find_rule(header.command);
    if (!rule)
        return; // commands meant for the MCU, or unknown ones
    const unsigned length = header.length;
    if ((rule->kind == command_rule::length_kind::exact && length != rule->bytes)
        || (rule->kind == command_rule::length_kind::at_least && length < rule->bytes))
        return;
    (this->*rule->on_message)(payload, length);
}

// The loop ----------------------------------------------------------------------------

void rtlink::run()
{
    m_receiveBuffer.assign(receive_buffer_bytes, 0);
    if (!m_isRunning)
        return;
    unsigned short port = 0;
    if (connect_client(m_port) < 0 || !negotiate_port(port)) {
        link_down();
        return;
    }
    if (!m_isRunning)
        return;
    if (connect_client(port) < 0) {
        link_down();
        return;
    }
    send_join();
    std::uint32_t lastHeartbeatMs = os::tickMs();
    while (m_isRunning) {
        if (os::tickMs() - lastHeartbeatMs >= link_timing::heartbeat_ms()) {
            send_command(cmd::heartbeat, nullptr, 0);
            lastHeartbeatMs = os::tickMs();
        }
        if (!receive_and_dispatch()) {
            if (m_isRunning)
                link_down();
            return;
        }
    }
}

// Makes the connection object for `port` and connects it; 0 or negative. The object
// is published first so that the destructor can close it while it still connects.
int rtlink::connect_client(unsigned short port)
{
    std::unique_ptr<kcp_client> client = kcp_client::create(m_mcuAddress, port);
    client->set_receive_timeout(link_timing::receive_timeout_ms());
    client->set_connect_timeout(link_timing::connect_timeout_ms());
    kcp_client *connecting = client.get();
    {
        vz8mutex_lock lock(m_connectionMutex);
        if (!m_isRunning)
            return -1;
        m_connection = std::move(client);
    }
    return connecting->connect();
}

bool rtlink::negotiate_port(unsigned short &port)
{
    send_fields(cmd::port_request, {m_userId});
    msg_header reply{};
    bool timedOut = false;
    int got = signal_connection()->receive(&reply, m_receiveBuffer.data(),
                                           receive_buffer_bytes - msg_frame::header_bytes, &timedOut);
    {
        vz8mutex_lock lock(m_connectionMutex);
        m_connection.reset();
    }
    if (got < 0 || got != reply.length + static_cast<int>(msg_frame::header_bytes)
        || reply.command != cmd::port_reply || reply.length < 2)
        return false;
    port = byte_order::get_be16(m_receiveBuffer.data());
    return true;
}

// The connection object of the signalling thread: only this thread replaces it, and the
// destructor frees it only after this thread ended.
kcp_client *rtlink::signal_connection()
{
    vz8mutex_lock lock(m_connectionMutex);
    return m_connection.get();
}

bool rtlink::receive_and_dispatch()
{
    kcp_client *connection = signal_connection();
    for (int attempt = 0; attempt < receive_attempts && m_isRunning && connection; ++attempt) {
        msg_header header{};
        bool timedOut = false;
        int got = connection->receive(&header, m_receiveBuffer.data(), receive_buffer_bytes, &timedOut);
        if (got >= 0) {
            // A header that disagrees with the bytes that came is not trusted.
            if (got == header.length + static_cast<int>(msg_frame::header_bytes))
                dispatch(header, m_receiveBuffer.data());
            return true;
        }
        if (!timedOut)
            return false;
        send_command(cmd::heartbeat, nullptr, 0);
    }
    return false;
}

void rtlink::link_down()
{
    {
        vz8mutex_lock lock(m_connectionMutex);
        if (m_connection)
            m_connection->close();
    }
    m_isRunning = false;
    m_isJoined = false;
    stop_media();
    m_callbacks->disconnect_from_mcu();
}

void rtlink::send_join()
{
    // One bit per camera up to three; the MCU reads four or more as none.
    static const std::uint32_t flagsByCameras[] = {
        0, bit::first_camera, bit::first_camera | bit::second_camera,
        bit::first_camera | bit::second_camera | bit::third_camera};
    const int cameras = media_devices::camera_count();
    std::uint32_t flags = cameras >= 1 && cameras <= 3 ? flagsByCameras[cameras] : 0;
    if (media_devices::microphone_count() > 0)
        flags |= bit::microphone;
    send_fields(cmd::join, {m_userId, flags});
}

// Host-order copies of the user records of a payload, valid until the next message.
const user_media_t *rtlink::host_records(const std::uint8_t *payload, unsigned count)
{
    m_records.resize(count + 1);
    for (unsigned i = 0; i < count; ++i)
        m_records[i] = {field(payload, 2 * i), field(payload, 2 * i + 1)};
    return m_records.data();
}

// Users and the room --------------------------------------------------------------------

void rtlink::on_join_reply(const std::uint8_t *payload, unsigned length)
{
    m_isJoined = true;
    m_callbacks->connect2mcu_state(1);
    on_user_list(payload, length);
}

void rtlink::on_user_list(const std::uint8_t *payload, unsigned length)
{
    const unsigned count = length / mcu_wire::user_record_bytes;
    m_callbacks->get_user_list(static_cast<int>(count), const_cast<user_media_t *>(host_records(payload, count)));
}

void rtlink::on_user_entered(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->user_enter_room(const_cast<user_media_t *>(host_records(payload, 1)));
}

void rtlink::on_notify(const std::uint8_t *payload, unsigned length)
{
    const unsigned values[2] = {field(payload, 0), field(payload, 1)};
    m_callbacks->mcu_notify(values);
}

void rtlink::on_device_query(const std::uint8_t *payload, unsigned length)
{
    std::uint8_t answer[8];
    std::copy(payload, payload + 4, answer); // the token goes back as it came
    std::uint32_t bits = media_devices::camera_count() > 0 ? bit::first_camera : 0;
    if (media_devices::microphone_count() > 0)
        bits |= bit::microphone;
    byte_order::put_be32(answer + 4, bits);
    send_command(cmd::device_query, answer, sizeof answer);
}

void rtlink::on_link_ended(const std::uint8_t *, unsigned)
{
    link_down();
}

void rtlink::on_probe(const std::uint8_t *, unsigned)
{
    send_command(cmd::probe_answer, nullptr, 0);
}

// Class, tag and scene ------------------------------------------------------------------

void rtlink::on_class_started(const std::uint8_t *payload, unsigned length)
{
    const int scene = signed_field(payload, 1);
    set_scene_value(scene, false);
    make_media_recv(byte_order::get_be16(payload + 8));
    m_callbacks->ss_start_class(field(payload, 0), scene);
}

void rtlink::on_start_class_ack(const std::uint8_t *payload, unsigned length)
{
    make_media_recv(byte_order::get_be16(payload + 4));
    m_callbacks->start_class_ack(signed_field(payload, 0));
}

void rtlink::on_class_stopped(const std::uint8_t *payload, unsigned length)
{
    stop_all_streams();
    drop_media_recv();
    m_callbacks->ss_stop_class(field(payload, 0));
}

void rtlink::on_stop_class_ack(const std::uint8_t *payload, unsigned length)
{
    drop_media_recv();
    m_callbacks->stop_class_ack(code_or_failure(payload, length));
}

void rtlink::on_class_state(const std::uint8_t *payload, unsigned length)
{
    const int scene = signed_field(payload, 1);
    set_scene_value(scene, false);
    m_callbacks->get_class_state_ack(signed_field(payload, 0), scene);
    make_media_recv(byte_order::get_be16(payload + 8));
}

void rtlink::on_tag_started(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->ss_start_tag(field(payload, 0));
}

void rtlink::on_start_tag_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->start_tag_ack(code_or_failure(payload, length));
}

void rtlink::on_tag_stopped(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->ss_stop_tag(field(payload, 0));
}

void rtlink::on_stop_tag_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->stop_tag_ack(code_or_failure(payload, length));
}

// {code, count, count x id}: the count is capped to the ids the payload holds.
static unsigned held_ids(const std::uint8_t *payload, unsigned length)
{
    return std::min<std::uint32_t>(field(payload, 1), (length - 8) / 4);
}

void rtlink::on_tag_users(const std::uint8_t *payload, unsigned length)
{
    const unsigned count = held_ids(payload, length);
    m_ids.resize(count + 1);
    for (unsigned i = 0; i < count; ++i)
        m_ids[i] = field(payload, 2 + i);
    m_callbacks->get_tag_users_ack(signed_field(payload, 0), static_cast<int>(count), m_ids.data());
}

void rtlink::on_classing_user(const std::uint8_t *payload, unsigned length)
{
    const unsigned first = held_ids(payload, length) > 0 ? field(payload, 2) : 0;
    m_callbacks->get_classing_user_ack(signed_field(payload, 0), first);
}

void rtlink::on_scene_set(const std::uint8_t *payload, unsigned length)
{
    const int scene = signed_field(payload, 0);
    {
        vz8mutex_lock lock(m_classMutex);
        if (scene == m_scene)
            return;
    }
    set_scene_value(scene, true);
    m_callbacks->ss_set_scene(scene);
}

void rtlink::on_set_scene_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->set_scene_ack(code_or_failure(payload, length));
}

void rtlink::on_scene(const std::uint8_t *payload, unsigned length)
{
    const int scene = signed_field(payload, 0);
    set_scene_value(scene, false);
    m_callbacks->get_scene_ack(scene);
}

void rtlink::on_video_mode_set(const std::uint8_t *payload, unsigned length)
{
    video_mode_table table;
    if (parse_video_mode(payload, length, table))
        m_callbacks->ss_set_video_mode(table.mode, table.count, table.entries);
}

void rtlink::on_set_video_mode_ack(const std::uint8_t *payload, unsigned length)
{
    m_callbacks->set_video_mode_ack(code_or_failure(payload, length));
}

void rtlink::on_video_mode(const std::uint8_t *payload, unsigned length)
{
    video_mode_table table;
    if (parse_video_mode(payload, length, table))
        m_callbacks->get_video_mode_ack(table.mode, table.count, table.entries);
}

// Stores a received video mode {mode, count, count x record} and re-applies the own
// camera profiles; false (nothing stored) when the length does not match the count.
bool rtlink::parse_video_mode(const std::uint8_t *payload, unsigned length, video_mode_table &out)
{
    const std::uint64_t count = field(payload, 1);
    if (length != 8 + 8 * count)
        return false;
    const int kept = static_cast<int>(std::min<std::uint64_t>(count, video_mode_table::max_entries));
    out.mode = signed_field(payload, 0);
    out.count = kept;
    for (int i = 0; i < kept; ++i)
        out.entries[i] = {field(payload, 2 + 2 * i), field(payload, 3 + 2 * i)};
    store_video_mode(out.mode, out.count, out.entries);
    apply_video_mode();
    return true;
}
