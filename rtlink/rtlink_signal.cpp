// The signalling loop of rtlink and the commands about the room, the class and the scene.
#include "rtlink_p.h"

#include "byte_order.h"
#include "kcp_client.h"
#include "link_timing.h"
#include "mcu_wire.h"
#include "media_devices.h"
#include "os/tick.h"

#include <algorithm>

using cmd = mcu_wire::mcu_command;

namespace {

// Counts waits within one call of receive_and_dispatch, so anything that arrives starts the count
// afresh.
constexpr int receive_attempts = 3; // timed-out receives in a row that end the link

} // namespace

// The tick read here becomes the time that signal_core hands to the chunk assemblers. The payload
// is not copied, so handlers read straight from m_receiveBuffer.
void rtlink::dispatch(const msg_header &header, const std::uint8_t *payload)
{
    m_signal.dispatch(header.command, payload, header.length, os::tickMs());
}

// The loop ----------------------------------------------------------------------------

void rtlink::run()
{
    m_receiveBuffer.assign(receive_buffer_bytes, 0);
    if (!m_isRunning)
        return;
    unsigned short port = 0;
    // The link is made in two steps: the connection to m_port serves only to ask for another port,
    // and the real session then runs on that one. negotiate_port needs the connection, so it is
    // tried only after a connect that did not fail.
    if (connect_client(m_port) < 0 || !negotiate_port(port)) {
        link_down();
        return;
    }
    // A stop noticed here ends the thread without link_down, so disconnect_from_mcu is not called.
    if (!m_isRunning)
        return;
    if (connect_client(port) < 0) {
        link_down();
        return;
    }
    // The join is only a request: m_isJoined stays false until on_join_reply runs, and
    // send_room_data returns -1 until then.
    send_join();
    std::uint32_t last_heartbeat_ms = os::tickMs();
    while (m_isRunning) {
        // Checked between receives, so a heartbeat can be late by as long as receive_and_dispatch
        // blocks. That method sends heartbeats of its own after timeouts, and those do not move
        // last_heartbeat_ms.
        if (os::tickMs() - last_heartbeat_ms >= link_timing::heartbeat_ms()) {
            send_command(cmd::heartbeat, nullptr, 0);
            last_heartbeat_ms = os::tickMs();
        }
        // False can mean a broken link or a requested stop. Only the first still finds m_isRunning
        // set, and only then is the disconnect reported.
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
    // The move below empties `client`, so the raw pointer is kept for the connect call.
    kcp_client *connecting = client.get();
    {
        vz8mutex_lock lock(m_connectionMutex);
        if (!m_isRunning)
            return -1;
        m_connection = std::move(client);
    }
    // Connecting happens outside the lock, because it can block and signal_connection and
    // link_down need the same mutex.
    return connecting->connect();
}

// Sends the user id, waits for a single reply and gives up this connection whatever the reply was.
// `port` is written only on success.
bool rtlink::negotiate_port(unsigned short &port)
{
    send_fields(cmd::port_request, {m_userId});
    msg_header reply{};
    bool timed_out = false;
    int got = signal_connection()->receive(&reply, m_receiveBuffer.data(),
                                           receive_buffer_bytes - msg_frame::header_bytes, &timed_out);
    {
        // Dropped before the reply is judged, so after a failure link_down finds no connection to
        // close.
        vz8mutex_lock lock(m_connectionMutex);
        m_connection.reset();
    }
    // `got` counts header and payload together, so a reply with 2 payload bytes must report
    // header_bytes + 2. The length test also makes sure that both port bytes are there before they
    // are read.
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

// True means that something arrived, even if it was dropped for a wrong length. False means a
// receive error, three timeouts in a row, a stop or no connection.
bool rtlink::receive_and_dispatch()
{
    kcp_client *connection = signal_connection();
    for (int attempt = 0; attempt < receive_attempts && m_isRunning && connection; ++attempt) {
        msg_header header{};
        bool timed_out = false;
        int got = connection->receive(&header, m_receiveBuffer.data(), receive_buffer_bytes, &timed_out);
        if (got >= 0) {
            // A header that disagrees with the bytes that came is not trusted.
            if (got == header.length + static_cast<int>(msg_frame::header_bytes))
                dispatch(header, m_receiveBuffer.data());
            return true;
        }
        if (!timed_out)
            return false;
        // Sent after the third timeout too, just before the loop gives up.
        send_command(cmd::heartbeat, nullptr, 0);
    }
    return false;
}

// Closes the connection but leaves the object in m_connection, because on_link_ended gets here
// from inside receive_and_dispatch, which still holds the raw pointer. The flags are cleared
// before the callback, so room data sent from within it is refused.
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
    const std::uint32_t flags = mcu_wire::join_flags(media_devices::camera_count(),
                                                     media_devices::microphone_count());
    send_fields(cmd::join, {m_userId, flags});
}

// Users and the room --------------------------------------------------------------------

void rtlink::on_join_reply(user_media_t *records, unsigned count)
{
    // Set before the callbacks, so that they can already send room data.
    m_isJoined = true;
    m_callbacks->connect2mcu_state(1);
    on_user_list(records, count);
}

// The records lie in a buffer of signal_core that the next list overwrites, so the callback must
// copy what it wants to keep.
void rtlink::on_user_list(user_media_t *records, unsigned count)
{
    m_callbacks->get_user_list(static_cast<int>(count), records);
}

void rtlink::on_user_entered(user_media_t *record)
{
    m_callbacks->user_enter_room(record);
}

void rtlink::on_notify(const unsigned values[2])
{
    m_callbacks->mcu_notify(values);
}

// Answers with 8 bytes: the 4 token bytes, then the device bits in big-endian order. Reading 4
// token bytes is covered by the minimum length in the command table.
void rtlink::on_device_query(const std::uint8_t token[4])
{
    std::uint8_t answer[8];
    std::copy(token, token + 4, answer); // the token goes back as it came
    byte_order::put_be32(answer + 4, mcu_wire::device_bits(media_devices::camera_count(),
                                                          media_devices::microphone_count()));
    send_command(cmd::device_query, answer, sizeof answer);
}

void rtlink::on_link_ended()
{
    link_down();
}

void rtlink::on_probe()
{
    send_command(cmd::probe_answer, nullptr, 0);
}

// Class, tag and scene ------------------------------------------------------------------

void rtlink::on_class_started(unsigned user_id, int scene, unsigned short port)
{
    // Scene and receiver are set up first, so both are in place when the callback runs.
    set_scene_value(scene, false);
    make_media_recv(port);
    m_callbacks->ss_start_class(user_id, scene);
}

void rtlink::on_start_class_ack(int code, unsigned short port)
{
    make_media_recv(port);
    m_callbacks->start_class_ack(code);
}

void rtlink::on_class_stopped(unsigned user_id)
{
    // Streams are stopped while the receiver still exists; the callback comes last.
    stop_all_streams();
    drop_media_recv();
    m_callbacks->ss_stop_class(user_id);
}

void rtlink::on_stop_class_ack(int code)
{
    drop_media_recv();
    m_callbacks->stop_class_ack(code);
}

void rtlink::on_class_state(int state, int scene, unsigned short port)
{
    set_scene_value(scene, false);
    m_callbacks->get_class_state_ack(state, scene);
    make_media_recv(port);
}

void rtlink::on_tag_started(unsigned user_id) { m_callbacks->ss_start_tag(user_id); }
// In this and the other plain acks, -1 also stands for a payload that was not exactly 4 bytes.
void rtlink::on_start_tag_ack(int code) { m_callbacks->start_tag_ack(code); }
void rtlink::on_tag_stopped(unsigned user_id) { m_callbacks->ss_stop_tag(user_id); }
void rtlink::on_stop_tag_ack(int code) { m_callbacks->stop_tag_ack(code); }

void rtlink::on_tag_users(int code, const unsigned *user_ids, unsigned count)
{
    m_callbacks->get_tag_users_ack(code, static_cast<int>(count), user_ids);
}

// user_id is 0 when the reply carried no id.
void rtlink::on_classing_user(int code, unsigned user_id)
{
    m_callbacks->get_classing_user_ack(code, user_id);
}

// A scene equal to the current one is ignored: with m_scene at 2, another 2 changes nothing and
// calls nobody. The lock covers only the comparison and is released before the callback.
void rtlink::on_scene_set(int scene)
{
    {
        vz8mutex_lock lock(m_classMutex);
        if (scene == m_scene)
            return;
    }
    set_scene_value(scene, true);
    m_callbacks->ss_set_scene(scene);
}

void rtlink::on_set_scene_ack(int code) { m_callbacks->set_scene_ack(code); }

void rtlink::on_scene(int scene)
{
    set_scene_value(scene, false);
    m_callbacks->get_scene_ack(scene);
}

void rtlink::on_video_mode_set(video_mode_table &table)
{
    // The mode is stored and applied before the application hears of it. The table belongs to
    // signal_core and is reused by the next video mode message, so `entries` is good only during
    // the callback.
    take_video_mode(table);
    m_callbacks->ss_set_video_mode(table.mode, table.count, table.entries);
}

void rtlink::on_set_video_mode_ack(int code) { m_callbacks->set_video_mode_ack(code); }

void rtlink::on_video_mode(video_mode_table &table)
{
    take_video_mode(table);
    m_callbacks->get_video_mode_ack(table.mode, table.count, table.entries);
}

// The order matters: apply_video_mode takes no arguments and works from what was stored.
void rtlink::take_video_mode(const video_mode_table &table)
{
    store_video_mode(table.mode, table.count, table.entries);
    apply_video_mode();
}
