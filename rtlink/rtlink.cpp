/*
 * Carries the caller's operations to the MCU as commands and brings media events back as
 * callbacks. Requests are packed as big-endian 32-bit fields behind a header and sent over the
 * connection under its lock. Own streams are stopped, started and updated by queued local
 * operations that are later carried out against the publisher, while requests for remote streams
 * wait in a queue until the media path is ready. Separate locks guard the publisher, the
 * connection, the request queue, the users, the meter and the room audio, and the running flag
 * decides whether media events still reach the caller.
 */
#include "rtlink_p.h"

#include "audio_rtp_recv.h"
#include "byte_order.h"
#include "kcp_client.h"
#include "link_failure.h"
#include "link_timing.h"
#include "local_media_op.h"
#include "mcu_wire.h"
#include "media_devices.h"
#include "media_event.h"
#include "media_publisher.h"
#include "media_recv.h"
#include "qmltlog.h"
#include "record_volume.h"
#include "tape_format.h"
#include "user_media_ctrl.h"
#include "video_profiles.h"
#include "vz8media.h"

#include "os/folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

using cmd = mcu_wire::mcu_command;
using bit = mcu_wire::media_bit;


vz8mcu2ui::~vz8mcu2ui() = default;
Rtlink::~Rtlink() = default;

Rtlink *Rtlink::create(vz8mcu2ui *callbacks, unsigned user_id, unsigned room_id,
                       const char *mcu_address, unsigned short port)
{
    // Without callbacks, an address or the video profiles no link is made; the caller gets null
    // and has nothing to destroy.
    if (!callbacks || !mcu_address || !video_profiles::get())
        return nullptr;
    return new rtlink(callbacks, user_id, room_id, mcu_address, port);
}

void Rtlink::destory(Rtlink *link)
{
    delete link;
}

void media_callback(int kind, const void *data, void *user)
{
    if (user)
        static_cast<rtlink *>(user)->on_media_event(kind, data);
}

rtlink::rtlink(vz8mcu2ui *callbacks, unsigned user_id, unsigned room_id, const char *mcu_address,
               unsigned short port, start_mode mode)
    : m_callbacks(callbacks), m_userId(user_id), m_roomId(room_id), m_port(port)
{
    open_log();
    vz8media_init();
    std::snprintf(m_mcuAddress, sizeof m_mcuAddress, "%s", mcu_address ? mcu_address : "");
    m_signal.set_chunk_timeout_ms(link_timing::chunk_timeout_ms());
    // The publisher and the local operation queue are made before start(), so the link's thread
    // finds both in place.
    m_publisher = std::make_unique<media_publisher>(media_callback, this, m_userId);
    m_localOp = std::make_unique<local_media_op>(*this);
    // In the other mode no thread is started here and the receive buffer is allocated at once,
    // filled with zeros.
    if (mode == start_mode::connect)
        start();
    else
        m_receiveBuffer.assign(receive_buffer_bytes, 0);
    wq::log("rtlink userid:%u roomid:%u, mcuip:%s port:%hu", m_userId, m_roomId, m_mcuAddress, m_port);
}

rtlink::~rtlink()
{
    // Cleared before anything is torn down: from here on_media_event() drops events and frees the
    // pictures that still arrive.
    m_isRunning = false;
    {
        // The leave message has to go out before the close. The connection object itself stays
        // until media has been stopped, and its pointer is reset further down.
        vz8mutex_lock lock(m_connectionMutex);
        if (m_connection) {
            msg_header leave{0, 0, cmd::user_left};
            m_connection->send(&leave, nullptr, 0);
            m_connection->close();
        }
    }
    quit();
    stop_media();
    stop_mic_level();
    vz8media_destroy();
    {
        vz8mutex_lock lock(m_connectionMutex);
        m_connection.reset();
    }
    drop_media_recv();
    m_signal.clear_chunks();
}

void rtlink::open_log()
{
    std::string folder = os::localAppDataFolder();
    if (folder.empty())
        return; // no data folder: the link runs without a log file
    folder += "/qmlt";
    // The result is not looked at, since the folder normally exists from an earlier run; 0700
    // keeps it to the current user.
    mkdir(folder.c_str(), 0700);
    wq::log_init((folder + "/qmlt.log").c_str());
}

// Media events come from worker threads; once the link stops they go nowhere.
void rtlink::on_media_event(int kind, const void *data)
{
    switch (kind) {
    case media_event_frame: {
        const frame_event *frame = static_cast<const frame_event *>(data);
        // The pixels change owner here: a running link passes them to the caller, who returns them
        // through free_buffer(); a stopping link must delete them itself or they leak.
        if (m_isRunning)
            m_callbacks->video_data(frame->width, frame->height, frame->pixels, frame->user_id,
                                    frame->media_type);
        else
            delete[] frame->pixels;
        break;
    }
    case media_event_mic_level:
        if (m_isRunning)
            m_callbacks->mic_level(*static_cast<const unsigned short *>(data));
        break;
    case media_event_camera_stopped:
        if (m_isRunning)
            m_callbacks->device_event();
        break;
    case media_event_video_stall:
        if (m_isRunning) {
            const stall_event *stall = static_cast<const stall_event *>(data);
            m_callbacks->video_stall(stall->user_id, stall->stalled);
        }
        break;
    default:
        break;
    }
}

void rtlink::carry_out_local_op(int operation, int media_type)
{
    // The publisher lock covers the stop alone. The close_media callback comes after it is
    // released, so a caller that enters the link from the callback does not meet a lock held by
    // its own thread. The callback is made even if no stream of the type was running.
    if (operation == local_media_op::op_stop) {
        {
            vz8mutex_lock lock(m_publisherMutex);
            if (m_publisher)
                m_publisher->stop(media_type);
        }
        user_media_t stopped{m_userId, static_cast<unsigned>(media_type)};
        m_callbacks->close_media(&stopped);
        return;
    }
    vz8mutex_lock lock(m_publisherMutex);
    if (!m_publisher)
        return;
    if (operation == local_media_op::op_start)
        m_publisher->start(m_mcuAddress, media_type);
    else if (operation == local_media_op::op_update)
        m_publisher->update(media_type);
}

void rtlink::push_local_op(int operation, int type)
{
    // Callers may already hold the publisher lock, as close_media() does. Keep that order,
    // publisher before local operation: taking the two the other way round elsewhere could
    // deadlock.
    vz8mutex_lock lock(m_localOpMutex);
    if (m_localOp)
        m_localOp->push_op(operation, type);
}

// Sending ---------------------------------------------------------------------------

int rtlink::send_command(std::uint32_t command, const void *payload, unsigned length)
{
    msg_header header{0, static_cast<std::uint16_t>(length), command};
    vz8mutex_lock lock(m_connectionMutex);
    // The header's length field has 16 bits, so 65536 would be written there as 0; such a payload
    // is refused before anything is sent.
    if (!m_connection || length > 0xFFFF)
        return -1;
    return m_connection->send(&header, payload, length);
}

int rtlink::send_fields(std::uint32_t command, std::initializer_list<std::uint32_t> fields)
{
    // Room for four fields and no check below: a caller must not pass more than four.
    std::uint8_t payload[16] = {};
    unsigned length = 0;
    for (std::uint32_t field : fields) {
        byte_order::put_be32(payload + length, field);
        length += 4;
    }
    return send_command(command, payload, length);
}

int rtlink::send_joined(std::uint32_t command, std::initializer_list<std::uint32_t> fields)
{
    // Refused before joining, so the caller sees -1 and the MCU sees nothing.
    if (!m_isJoined)
        return -1;
    return send_fields(command, fields);
}

// Start requests wait for the media path; a stop before it withdraws the waiting start.
void rtlink::send_stream_request(std::uint32_t command, unsigned user_id, unsigned type)
{
    // The lock spans both the ready test and the change to the queue, so two requests for the same
    // stream cannot interleave between them.
    vz8mutex_lock lock(m_queueMutex);
    if (m_isMediaReady) {
        send_fields(command, {user_id, type});
        return;
    }
    if (command == cmd::start_stream) {
        m_queue.push_back({type, user_id, command});
        return;
    }
    // Before the media path is ready, a stop sends nothing; it takes the matching start out of the
    // queue, and does nothing if there is none.
    auto found = queued_start(user_id, type);
    if (found != m_queue.end())
        m_queue.erase(found);
}

// Under the queue lock: the waiting start of a stream. Only one room audio request is
// ever queued, whoever it was made for.
std::vector<queued_request>::iterator rtlink::queued_start(unsigned user_id, unsigned type)
{
    // For the microphone type the user id is ignored, so a request made for one user is found when
    // asked for another. Video needs both type and user to match.
    return std::find_if(m_queue.begin(), m_queue.end(), [&](const queued_request &queued) {
        return queued.media_type == type && (type == bit::microphone || queued.user_id == user_id);
    });
}

bool rtlink::is_start_queued(unsigned user_id, unsigned type)
{
    // The answer holds for the moment of the call only, as the lock is released on return.
    vz8mutex_lock lock(m_queueMutex);
    return queued_start(user_id, type) != m_queue.end();
}

// Operations --------------------------------------------------------------------------

int rtlink::get_device_count(int type)
{
    if (type == bit::first_camera)
        return media_devices::camera_count();
    if (type == bit::microphone)
        return media_devices::microphone_count();
    return 0;
}

int rtlink::get_device_name(int type, int index, char *name, int len)
{
    if (!name || len <= 0)
        return -1;
    if (type == bit::first_camera)
        return media_devices::camera_name(static_cast<unsigned short>(index), name, len);
    if (type == bit::microphone)
        return media_devices::microphone_name(index, name, len);
    return -1;
}

int rtlink::select_device(int type, int index)
{
    // The cast also deals with negative indexes: -1 becomes 65535 and fails the comparison with
    // the device count.
    const unsigned short device = static_cast<unsigned short>(index);
    if ((type == bit::first_camera || type == bit::second_camera) && device < media_devices::camera_count()) {
        vz8mutex_lock lock(m_publisherMutex);
        // The camera index goes into the stored parameters; a running capture takes it over at its
        // next update.
        if (m_publisher)
            m_publisher->select_camera(type, device);
        return 0;
    }
    if (type == bit::microphone && device < media_devices::microphone_count()) {
        m_microphoneIndex = device;
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher)
            m_publisher->select_microphone(device);
        return 0;
    }
    return -1;
}

int rtlink::open_media(const user_media_t *media)
{
    if (!media)
        return -1;
    if (is_own(media)) {
        const unsigned type = media->media_type;
        // For an own stream this only checks that it is not published yet and that a device
        // exists; capture does not start here, the request just goes to the MCU.
        vz8mutex_lock lock(m_publisherMutex);
        if (!m_publisher || (m_publisher->published_types() & type))
            return -1;
        // The second camera needs two devices: with one camera connected, type 8 is refused while
        // type 1 passes.
        if ((type == bit::first_camera && media_devices::camera_count() < 1)
            || (type == bit::microphone && media_devices::microphone_count() < 1)
            || (type == bit::second_camera && media_devices::camera_count() < 2))
            return -1;
    }
    return send_fields(cmd::open_media, {media->user_id, media->media_type});
}

int rtlink::close_media(const user_media_t *media)
{
    if (!media)
        return -1;
    if (is_own(media)) {
        vz8mutex_lock lock(m_publisherMutex);
        // A stream whose start is still queued is closed too: its start must not outlive it.
        if (!m_publisher || !(m_publisher->announced_types() & media->media_type))
            return -1;
        // The publisher lock is still held here. The worker needs it to carry out the stop, so it
        // cannot clear the stop mark before the next line has set it; a mark set too late would
        // stay behind.
        push_local_op(local_media_op::op_stop, static_cast<int>(media->media_type));
        m_publisher->note_stop_queued(static_cast<int>(media->media_type));
    }
    return send_fields(cmd::close_media, {media->user_id, media->media_type});
}

int rtlink::get_user_list()
{
    return send_command(cmd::user_list, nullptr, 0);
}

int rtlink::mcu_query(unsigned value)
{
    return send_fields(cmd::notify, {value});
}

int rtlink::start_screen_share()
{
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        send_fields(cmd::open_media, {m_userId, bit::screen});
    return 0;
}

int rtlink::stop_screen_share()
{
    {
        vz8mutex_lock lock(m_publisherMutex);
        // Marked before the operation is pushed, because the lock is released in between: the
        // worker's stop clears the mark, and that must come after it was set.
        if (m_publisher)
            m_publisher->note_stop_queued(bit::screen);
    }
    push_local_op(local_media_op::op_stop, bit::screen);
    return send_fields(cmd::close_media, {m_userId, bit::screen});
}

void rtlink::free_buffer(void *buffer)
{
    // Matches the new[] that allocated the pixels handed out by the video_data callback; memory
    // from malloc or a plain new must not come here.
    delete[] static_cast<unsigned char *>(buffer);
}

int rtlink::get_video(const user_media_t *media)
{
    if (!media)
        return -1;
    // Own streams are not received back, and audio does not go through this call, so both are
    // refused and logged.
    if (is_own(media) || media->media_type == bit::microphone) {
        wq::log("%s user_id:%u, obj->user_id:%u obj->media_type:%d", "get_video", m_userId,
                media->user_id, static_cast<int>(media->media_type));
        return -1;
    }
    {
        // The users lock is released before the request is sent, so it is not held together with
        // the queue and connection locks.
        vz8mutex_lock lock(m_usersMutex);
        auto found = m_users.find(media->user_id);
        if (found != m_users.end() && found->second->is_receiving(static_cast<int>(media->media_type))) {
            wq::log("%s had exist : %d receiced", "get_video", static_cast<int>(media->media_type));
            return -1;
        }
    }
    send_stream_request(cmd::start_stream, media->user_id, media->media_type);
    wq::log("%s obj->user_id:%u obj->media_type:%d", "get_video", media->user_id,
            static_cast<int>(media->media_type));
    return 0;
}

// Only a stream that is received or still waits for the media path is stopped: the
// wait may be for a user the link knows only from a list and has no control for yet.
int rtlink::stop_video(const user_media_t *media)
{
    if (!media || is_own(media) || media->media_type == bit::microphone)
        return -1;
    bool was_receiving = false;
    {
        // The local receiver is removed before the MCU is asked to stop, so late packets of the
        // stream no longer have a consumer here.
        vz8mutex_lock lock(m_usersMutex);
        auto found = m_users.find(media->user_id);
        if (found != m_users.end() && found->second->is_receiving(static_cast<int>(media->media_type))) {
            found->second->remove_video(static_cast<int>(media->media_type));
            was_receiving = true;
        }
    }
    // A stream that is neither received nor waiting gives -1, and the MCU is not bothered with a
    // stop for it.
    if (!was_receiving && !is_start_queued(media->user_id, media->media_type))
        return -1;
    send_stream_request(cmd::stop_stream, media->user_id, media->media_type);
    return 0;
}

int rtlink::get_record_duration(const char *path)
{
    if (!path)
        return -1;
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return -1;
    std::uint8_t head[courseware::file_header_size];
    std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A file shorter than the header is refused here, before decoding could read bytes that were
    // not filled in.
    if (got < sizeof head)
        return -1;
    // The magic is not compared: any file with a whole header has a duration to show.
    return static_cast<int>(courseware::decode_file_header(head).duration);
}

int rtlink::get_speaker_count()
{
    return media_devices::speaker_count();
}

int rtlink::get_speaker_name(int index, char *name, int len)
{
    if (!name || len <= 0)
        return -1;
    return media_devices::speaker_name(index, name, len);
}

int rtlink::select_speaker(int index)
{
    // The index is checked against the present device list; a refused index leaves the earlier
    // choice in force.
    if (index < 0 || index >= media_devices::speaker_count())
        return -1;
    m_speakerIndex = index;
    return 0;
}

int rtlink::start_mic_level(int device)
{
    vz8mutex_lock lock(m_meterMutex);
    // The old meter goes first, which stops its recording and gives up its device before the new
    // one opens, possibly on the same microphone. If the new one fails, no meter is left running.
    m_meter.reset();
    int error = 0;
    m_meter = record_volume::create(device, media_callback, this, error);
    if (!m_meter) {
        report_link_failure("new record_volume err:%d", error);
        return -1;
    }
    return 0;
}

void rtlink::stop_mic_level()
{
    vz8mutex_lock lock(m_meterMutex);
    m_meter.reset();
}

int rtlink::start_class(int scene)
{
    // Both bounds are inclusive; a scene outside them is refused before any state changes.
    if (!m_isJoined || scene < mcu_wire::coaching || scene > mcu_wire::hd)
        return -1;
    set_scene_value(scene, false);
    return send_fields(cmd::start_class, {static_cast<std::uint32_t>(scene)});
}

int rtlink::stop_class(unsigned value)
{
    if (!m_isJoined)
        return -1;
    // Streams are stopped while the class scene is still in force; the scene is reset next and the
    // MCU is told last.
    stop_all_streams();
    set_scene_value(mcu_wire::no_class, true);
    return send_fields(cmd::stop_class, {value});
}

int rtlink::get_class_state() { return send_joined(cmd::class_state, {}); }
int rtlink::start_tag() { return send_joined(cmd::start_tag, {}); }
int rtlink::stop_tag(unsigned user_id) { return send_joined(cmd::stop_tag, {user_id}); }
int rtlink::get_tag_users() { return send_joined(cmd::tag_users, {}); }
int rtlink::get_classing_user() { return send_joined(cmd::classing_user, {}); }
int rtlink::get_scene() { return send_joined(cmd::scene, {}); }
int rtlink::get_video_mode() { return send_joined(cmd::video_mode, {}); }

int rtlink::set_scene(int scene)
{
    if (!m_isJoined)
        return -1;
    {
        vz8mutex_lock lock(m_classMutex);
        // Setting the scene that is already in force gives -1 and sends nothing.
        if (scene == m_scene)
            return -1;
    }
    set_scene_value(scene, true);
    return send_fields(cmd::set_scene, {static_cast<std::uint32_t>(scene)});
}

int rtlink::set_video_mode(int mode, int count, const user_media_t *entries)
{
    if (!m_isJoined || count < 0 || (count > 0 && !entries))
        return -1;
    // Entries beyond the table's limit are dropped, and the count sent is the kept one, so it
    // agrees with the entries that follow it.
    const int kept = std::min(count, video_mode_table::max_entries);
    store_video_mode(mode, kept, entries);
    // Mode and count take 8 bytes, then each entry takes 8: user id at 8 + 8 * i, media type 4
    // bytes later. Two entries put the second at 16 and 20 and make 24 bytes in all.
    std::uint8_t payload[8 + 8 * video_mode_table::max_entries];
    byte_order::put_be32(payload, static_cast<std::uint32_t>(mode));
    byte_order::put_be32(payload + 4, static_cast<std::uint32_t>(kept));
    for (int i = 0; i < kept; ++i) {
        byte_order::put_be32(payload + 8 + 8 * i, entries[i].user_id);
        byte_order::put_be32(payload + 12 + 8 * i, entries[i].media_type);
    }
    // The result is kept and the new mode applied regardless, so the local layout changes even
    // when the command could not be sent.
    int sent = send_command(cmd::set_video_mode, payload, 8 + 8 * kept);
    apply_video_mode();
    return sent;
}

void rtlink::set_aux_values(int first, int second)
{
    m_auxFirst = first;
    m_auxSecond = second;
}

void rtlink::put_screen_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line)
{
    if (!rgb888)
        return;
    // Held for the whole hand-over, so a start or stop waits until the publisher has finished with
    // this frame; the same goes for the samples in add_pcm().
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        m_publisher->put_frame(rgb888, width, height, bytes_per_line);
}

void rtlink::add_pcm(const short *pcm, int samples, int channels, int rate)
{
    if (!pcm)
        return;
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        m_publisher->add_pcm(pcm, samples, channels, rate);
}

int rtlink::audio_control(int operation, int value)
{
    // The lock keeps the room audio receiver in place during the call; without one the result is
    // -1.
    vz8mutex_lock lock(m_audioMutex);
    return m_roomAudio ? m_roomAudio->decoder_control(operation, value) : -1;
}

int rtlink::remote_audio_ctl_a(int value) { return audio_control(6, value); }
int rtlink::remote_audio_ctl_b(int value) { return audio_control(7, value); }

int rtlink::set_audio_loop(bool on)
{
    vz8mutex_lock lock(m_publisherMutex);
    // Gives -1 without a publisher, and the publisher gives the same when no audio sender exists.
    return m_publisher ? m_publisher->set_audio_loop(on) : -1;
}
