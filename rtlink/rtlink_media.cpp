// Media state of rtlink that the signalling commands drive: own streams, other users'
// streams, the room audio, the media receiver, scene and video mode.
#include "rtlink_p.h"

#include "audio_rtp_recv.h"
#include "byte_order.h"
#include "local_media_op.h"
#include "mcu_wire.h"
#include "media_event.h"
#include "media_publisher.h"
#include "media_recv.h"
#include "user_media_ctrl.h"
#include "video_profiles.h"

#include <algorithm>

using cmd = mcu_wire::mcu_command;
using bit = mcu_wire::media_bit;
using mcu_wire::is_media_bit;
using mcu_wire::is_video_type;

// The order matters: the stops must be queued while the worker still exists, and the publisher
// goes last, so it is still there while the worker carries them out.
void rtlink::stop_media()
{
    stop_all_streams();
    std::unique_ptr<local_media_op> worker;
    {
        // Only the pointer is moved under the lock. The worker's end makes close_media calls, and
        // no callback may run while one of our locks is held.
        vz8mutex_lock lock(m_localOpMutex);
        worker = std::move(m_localOp);
    }
    worker.reset(); // carries out the stops just queued, with their close_media calls
    vz8mutex_lock lock(m_publisherMutex);
    m_publisher.reset();
}

// Empties the user table, the room audio and the own streams in turn, releasing each lock before
// the next step. The publisher itself stays; its stops are only queued here, for the worker to
// carry out.
void rtlink::stop_all_streams()
{
    std::map<unsigned, std::unique_ptr<user_media_ctrl>> users;
    {
        vz8mutex_lock lock(m_usersMutex);
        users.swap(m_users);
    }
    users.clear(); // their receivers' threads end outside the table lock
    {
        vz8mutex_lock lock(m_audioMutex);
        if (m_roomAudio) {
            // The media receiver holds a raw pointer to m_roomAudio, so it has to let go before
            // the object is destroyed.
            if (std::shared_ptr<media_recv> receiver = current_media_recv())
                receiver->clear_audio_receiver();
            m_roomAudio.reset();
        }
        m_audioUsers.clear();
    }
    vz8mutex_lock lock(m_publisherMutex);
    if (!m_publisher)
        return;
    // Read once, so the loop works on one snapshot whatever note_stop_queued changes in the
    // publisher's own record.
    const int published = m_publisher->announced_types();
    for (int type : {bit::microphone, bit::first_camera, bit::screen, bit::second_camera}) {
        if (published & type) {
            push_local_op(local_media_op::op_stop, type);
            m_publisher->note_stop_queued(type);
        }
    }
}

// The room audio is asked for once, on behalf of the first user who has audio.
void rtlink::request_room_audio(unsigned user_id)
{
    // The lock covers both the test and the push, so two callers cannot both find the list empty.
    // Example: user 7 comes first and causes one start_stream; user 9 is only added to the list.
    // When 7 leaves, 9 remains and the audio goes on; when 9 leaves too, drop_audio_user sends the
    // stop.
    vz8mutex_lock lock(m_audioMutex);
    if (m_audioUsers.empty())
        send_stream_request(cmd::start_stream, user_id, bit::microphone);
    m_audioUsers.push_back(user_id);
}

// Forgets a user's audio; when nobody with audio is left the room audio stops (or its
// waiting request is withdrawn). True when the user had audio.
bool rtlink::drop_audio_user(unsigned user_id)
{
    vz8mutex_lock lock(m_audioMutex);
    auto found = std::find(m_audioUsers.begin(), m_audioUsers.end(), user_id);
    // An unknown user leaves the list and the room audio untouched; on_user_left relies on this
    // false to skip the close_media call.
    if (found == m_audioUsers.end())
        return false;
    m_audioUsers.erase(found);
    if (m_audioUsers.empty()) {
        send_stream_request(cmd::stop_stream, user_id, bit::microphone);
        if (m_roomAudio) {
            if (std::shared_ptr<media_recv> receiver = current_media_recv())
                receiver->clear_audio_receiver();
            m_roomAudio.reset();
        }
    }
    return true;
}

// Returns a shared copy, so the caller's receiver stays alive even if another one takes its place
// right after the lock is released.
std::shared_ptr<media_recv> rtlink::current_media_recv()
{
    vz8mutex_lock lock(m_mediaRecvMutex);
    return m_mediaRecv;
}

// A new media receiver replaces the current one; the members' streams move to it.
void rtlink::make_media_recv(unsigned short port)
{
    auto fresh = std::make_shared<media_recv>(m_mcuAddress, port, m_userId);
    {
        // on_media_ready informs only the receiver that is current at that moment, so a later one
        // must learn the state here. This lock is released before m_mediaRecvMutex is taken,
        // because on_media_ready nests the two the other way round: queue first, then receiver.
        vz8mutex_lock lock(m_queueMutex);
        if (m_isMediaReady)
            fresh->set_media_ready();
    }
    {
        // Held across the whole exchange so that m_roomAudio cannot be created or destroyed
        // between hooking it up and publishing the new receiver.
        vz8mutex_lock audio_lock(m_audioMutex);
        vz8mutex_lock lock(m_mediaRecvMutex);
        // Users may still share the old receiver until the hand-over below, so dropping our
        // pointer need not end it. Detaching the audio first keeps it from using m_roomAudio
        // later.
        if (m_mediaRecv)
            m_mediaRecv->clear_audio_receiver();
        if (m_roomAudio)
            fresh->set_audio_receiver(&audio_rtp_recv::on_packet, m_roomAudio.get());
        m_mediaRecv = fresh;
    }
    // Called after both locks are released: user_control takes the receiver lock while holding the
    // table lock, so taking them in the opposite order here could deadlock.
    hand_media_recv_to_users(fresh);
}

// The room audio object survives this; make_media_recv attaches it to the next receiver.
void rtlink::drop_media_recv()
{
    {
        vz8mutex_lock audio_lock(m_audioMutex);
        vz8mutex_lock lock(m_mediaRecvMutex);
        if (m_mediaRecv)
            m_mediaRecv->clear_audio_receiver();
        m_mediaRecv.reset();
    }
    hand_media_recv_to_users(nullptr);
}

// Covers the users already in the table; one added later gets the current receiver in
// user_control. A null receiver takes the old one away.
void rtlink::hand_media_recv_to_users(const std::shared_ptr<media_recv> &receiver)
{
    vz8mutex_lock lock(m_usersMutex);
    for (auto &user : m_users)
        user.second->set_media_recv(receiver);
}

void rtlink::set_scene_value(int scene, bool clears_mode)
{
    // Scene and mode change under one lock, so current_role never sees the new scene with a mode
    // that should have been cleared.
    vz8mutex_lock lock(m_classMutex);
    m_scene = scene;
    if (clears_mode)
        m_videoMode = video_mode_table{};
}

void rtlink::store_video_mode(int mode, int count, const user_media_t *entries)
{
    vz8mutex_lock lock(m_classMutex);
    m_videoMode.mode = mode;
    // Keeps the copy within the fixed array: a count of -3 becomes 0 and copies nothing, and one
    // above max_entries is cut to it. Slots past count keep their old contents, so readers must go
    // by count.
    m_videoMode.count = std::clamp(count, 0, static_cast<int>(video_mode_table::max_entries));
    std::copy(entries, entries + m_videoMode.count, m_videoMode.entries);
}

// The own camera's role in the current scene and video mode.
camera_role rtlink::current_role()
{
    vz8mutex_lock lock(m_classMutex);
    return video_role(m_videoMode, m_scene, m_userId);
}

// Under the publisher lock: gives a camera type a profile when its picture width changes.
void rtlink::bring_to_profile(int type, int profile_index)
{
    const video_profiles *profiles = video_profiles::get();
    if (!profiles)
        return;
    const video_profile &p = profiles->profiles[profile_index];
    int width = 0;
    int height = 0;
    // Only the width decides: a profile with the same width but another height, rate or bitrate is
    // not applied. When get_format fails, the profile is set.
    if (m_publisher->get_format(type, width, height) && width == p.width)
        return;
    m_publisher->set_params(type, p.width, p.height, p.fps, p.start_bitrate, p.max_bitrate,
                            p.min_bitrate, 0);
    push_local_op(local_media_op::op_update, type);
}

void rtlink::apply_video_mode()
{
    // Taken before the publisher lock, so the class lock is not nested inside it.
    const camera_role role = current_role();
    vz8mutex_lock lock(m_publisherMutex);
    if (!m_publisher)
        return;
    const profile_plan plan = mode_profiles(role, m_publisher->published_types());
    for (int i = 0; i < plan.count; ++i)
        bring_to_profile(static_cast<int>(plan.steps[i].media_type), plan.steps[i].profile_index);
}

// Own streams ---------------------------------------------------------------------------

void rtlink::on_own_media_opened(unsigned media_type, unsigned short port)
{
    const int type = static_cast<int>(media_type);
    {
        // A second confirmation, also one before the worker started the first, changes nothing.
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher && (m_publisher->announced_types() & type))
            return;
    }
    int scene = mcu_wire::no_class;
    {
        vz8mutex_lock lock(m_classMutex);
        scene = m_scene;
    }
    // A negative result means there is no profile for this type now. It is also computed for the
    // microphone, which ignores it.
    const int profile = confirmed_profile(static_cast<unsigned>(type), scene, current_role());
    if (type == bit::microphone) {
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher) {
            m_publisher->set_audio_params(2, 96000, port);
            // Queued and noted under one hold of the publisher lock, so a repeated confirmation
            // finds the type announced even if the worker has not run yet.
            push_local_op(local_media_op::op_start, bit::microphone);
            m_publisher->note_start_queued(bit::microphone);
        }
    }
    const video_profiles *profiles = video_profiles::get();
    if (type != bit::microphone && (profile < 0 || !profiles))
        return; // no class runs, or a type we do not publish
    if (type != bit::microphone) {
        const video_profile &p = profiles->profiles[profile];
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher) {
            m_publisher->set_params(type, p.width, p.height, p.fps, p.start_bitrate,
                                    p.max_bitrate, p.min_bitrate, port);
            push_local_op(local_media_op::op_start, type);
            m_publisher->note_start_queued(type);
        }
        // Sent even when there is no publisher.
        send_fields(cmd::stream_bitrate, {m_userId, static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(p.min_bitrate)});
    }
    user_media_t opened{m_userId, static_cast<unsigned>(type)};
    m_callbacks->new_media_coming(&opened);
}

void rtlink::on_own_media_closed(const user_media_t &media)
{
    user_media_t closed = media;
    {
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher) {
            // The worker's stop reports close_media when it is carried out.
            const int type = static_cast<int>(closed.media_type);
            // With a publisher the callback is left to the worker, hence the return below; only
            // without one is close_media called directly from here.
            if (m_publisher->needs_stop(type)) {
                push_local_op(local_media_op::op_stop, type);
                m_publisher->note_stop_queued(type);
            }
            return;
        }
    }
    m_callbacks->close_media(&closed);
}

void rtlink::on_resend_request(unsigned media_type, const unsigned short *sequence_numbers,
                               unsigned count)
{
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        m_publisher->resend(static_cast<int>(media_type), sequence_numbers, static_cast<int>(count));
}

void rtlink::on_fec_value(unsigned media_type, int value)
{
    if (media_type == bit::microphone)
        return;
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        m_publisher->set_fec_value(static_cast<int>(media_type), value);
}

void rtlink::on_net_level(unsigned media_type, int level)
{
    if (media_type == bit::microphone)
        return;
    {
        vz8mutex_lock lock(m_publisherMutex);
        if (m_publisher)
            m_publisher->set_net_level(static_cast<int>(media_type), level);
    }
    // Made after the publisher lock is released, and also when there is no publisher.
    m_callbacks->net_level(level);
}

void rtlink::on_key_frame_request(unsigned media_type)
{
    vz8mutex_lock lock(m_publisherMutex);
    if (m_publisher)
        m_publisher->on_request(static_cast<int>(media_type));
}

// Other users' streams --------------------------------------------------------------------

// Under the per-user table lock: the user's control, made when missing.
user_media_ctrl &rtlink::user_control(unsigned user_id)
{
    // Indexing inserts an empty pointer for a new id, which is filled at once. The returned
    // reference is valid only while the caller keeps the table lock.
    std::unique_ptr<user_media_ctrl> &control = m_users[user_id];
    if (!control) {
        auto send = [this](unsigned command, const void *payload, unsigned length) {
            // A payload of 4096 bytes is still sent; 4097 gives -1 without reaching send_command.
            return length <= max_sent_payload ? send_command(command, payload, length) : -1;
        };
        control = std::make_unique<user_media_ctrl>(user_id, send, media_callback, this, m_userId,
                                                    current_media_recv());
    }
    return *control;
}

std::shared_ptr<video_rtp_recv> rtlink::video_receiver(unsigned user_id, int media_type)
{
    vz8mutex_lock lock(m_usersMutex);
    // Uses find, not indexing, so that a mere query does not add a user.
    auto found = m_users.find(user_id);
    return found == m_users.end() ? nullptr : found->second->receiver_of(media_type);
}

void rtlink::on_media_available(const user_media_t &available)
{
    user_media_t media = available;
    {
        vz8mutex_lock lock(m_usersMutex);
        user_control(media.user_id);
    }
    if (media.media_type == bit::microphone)
        request_room_audio(media.user_id);
    // Other types are not reported, though the user's control has been made by then.
    if (is_media_bit(media.media_type))
        m_callbacks->new_media_coming(&media);
}

void rtlink::on_media_closed(const user_media_t &closed)
{
    user_media_t media = closed;
    if (is_video_type(media.media_type)) {
        vz8mutex_lock lock(m_usersMutex);
        auto found = m_users.find(media.user_id);
        if (found != m_users.end())
            found->second->remove_video(static_cast<int>(media.media_type));
    } else if (media.media_type == bit::microphone) {
        drop_audio_user(media.user_id);
    }
    if (is_media_bit(media.media_type))
        m_callbacks->close_media(&media);
}

void rtlink::on_user_left(unsigned user_id)
{
    int received = 0;
    std::unique_ptr<user_media_ctrl> leaving;
    {
        vz8mutex_lock lock(m_usersMutex);
        auto found = m_users.find(user_id);
        if (found != m_users.end()) {
            // Must be read before the control is moved out and destroyed, as the close_media calls
            // below depend on it.
            received = found->second->received_types();
            leaving = std::move(found->second);
            m_users.erase(found);
        }
    }
    leaving.reset(); // its receivers' threads end outside the table lock
    for (unsigned type : {bit::first_camera, bit::microphone, bit::screen, bit::second_camera}) {
        if (received & type) {
            user_media_t closed{user_id, type};
            m_callbacks->close_media(&closed);
        }
    }
    // Membership in m_audioUsers is independent of m_users, so this also covers a user who had no
    // control. user_leave_room comes last, after the streams are reported closed.
    if (drop_audio_user(user_id)) {
        user_media_t closed{user_id, bit::microphone};
        m_callbacks->close_media(&closed);
    }
    m_callbacks->user_leave_room(user_id);
}

void rtlink::on_stream_start(const user_media_t &media)
{
    const unsigned user_id = media.user_id;
    const unsigned type = media.media_type;
    if (is_video_type(type)) {
        vz8mutex_lock lock(m_usersMutex);
        // Makes the control if this start arrives before the user's media was announced.
        user_control(user_id).add_video(static_cast<int>(type));
    } else if (type == bit::microphone) {
        vz8mutex_lock lock(m_audioMutex);
        if (m_roomAudio)
            return; // the room has one audio receiver; a repeated start keeps it
        m_roomAudio = std::make_unique<audio_rtp_recv>(m_speakerIndex.load());
        // Without a receiver yet, the audio object just waits; make_media_recv attaches it.
        if (std::shared_ptr<media_recv> receiver = current_media_recv())
            receiver->set_audio_receiver(&audio_rtp_recv::on_packet, m_roomAudio.get());
    }
}

void rtlink::on_exist_media(user_media_t *records, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        // Tests the bit rather than equality, so a record that combines the microphone with other
        // types counts too.
        if (records[i].media_type & bit::microphone)
            request_room_audio(records[i].user_id);
    }
    m_callbacks->exist_media_info(static_cast<int>(count), records);
}

void rtlink::on_media_port(unsigned short port)
{
    make_media_recv(port);
}

void rtlink::on_media_ready()
{
    // Held from setting the flag to clearing the queue, so no request can slip in between the loop
    // and the clear and be lost.
    vz8mutex_lock lock(m_queueMutex);
    m_isMediaReady = true;
    if (std::shared_ptr<media_recv> receiver = current_media_recv())
        receiver->set_media_ready();
    // Goes out in the order queued. The message carries the user id first, unlike the struct,
    // which starts with the media type.
    for (const queued_request &request : m_queue)
        send_fields(request.command, {request.user_id, request.media_type});
    m_queue.clear();
}
