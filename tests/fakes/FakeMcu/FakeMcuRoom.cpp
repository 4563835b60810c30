/*
 * Holds the state of one room and turns each command into the messages it causes, returned in
 * sending order. handle is the way in: a join makes the sender a member, and any other command
 * from a non-member is dropped without an answer. A key in m_bits is what counts as membership, so
 * m_bits and m_order have to gain and lose ids together, as join and remove do. Streams build on
 * each other: openOrClose publishes one, startReceiving then accepts receivers for it, and resend
 * requests pass for those receivers alone.
 */
#include "FakeMcuRoom.h"

#include "byte_order.h"
#include "mcu_wire.h"

#include <algorithm>

using cmd = mcu_wire::mcu_command;
using bit = mcu_wire::media_bit;

namespace {

// The fake reads what members send without trusting its length: a missing field is 0.
std::uint32_t fieldAt(const FakeMcuRoom::Bytes &payload, unsigned index)
{
    // Field 1 needs 8 bytes, so a 6-byte payload still yields field 0 but reads field 1 as 0.
    return payload.size() >= 4 * (std::size_t(index) + 1) ? mcu_wire::field(payload.data(), index) : 0;
}

} // namespace

FakeMcuRoom::Bytes FakeMcuRoom::fields(const Fields &values)
{
    // Four bytes per value in big-endian order: two values make 8 bytes, and no values make an
    // empty payload.
    Bytes out(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        byte_order::put_be32(out.data() + 4 * i, values[i]);
    return out;
}

// The port takes two bytes after the fields, so two values give 10 bytes and an empty list gives
// the port alone.
FakeMcuRoom::Bytes FakeMcuRoom::withPort(const Fields &values, std::uint16_t port)
{
    Bytes out = fields(values);
    out.resize(out.size() + 2);
    byte_order::put_be16(out.data() + out.size() - 2, port);
    return out;
}

// The payload with its first field replaced by the member who sent it.
FakeMcuRoom::Bytes FakeMcuRoom::withSource(std::uint32_t source, const Bytes &payload)
{
    // Needs a payload of at least 4 bytes; handleRoomData checks that before it calls this.
    Bytes out = payload;
    byte_order::put_be32(out.data(), source);
    return out;
}

FakeMcuRoom::Bytes FakeMcuRoom::userList(std::uint32_t except) const
{
    // Pairs of id and media in join order. Both callers pass 0, so a member with a nonzero id also
    // finds itself in the list.
    Fields records;
    for (std::uint32_t id : m_order) {
        if (id != except) {
            records.push_back(id);
            records.push_back(mediaOf(id));
        }
    }
    return fields(records);
}

std::uint32_t FakeMcuRoom::mediaOf(std::uint32_t userId) const
{
    const auto devices = m_devices.find(userId);
    // at() throws for an id without an entry in m_bits, so this may be called for members only.
    // Device flags 4 and published bits 2 are told as 6.
    return m_bits.at(userId) | (devices == m_devices.end() ? 0u : devices->second);
}

// The sender need not be a member any more: remove calls this after it has taken the user out of
// m_order.
void FakeMcuRoom::toOthers(std::vector<Outgoing> &out, std::uint32_t sender, std::uint32_t command,
                           const Bytes &payload) const
{
    for (std::uint32_t id : m_order) {
        if (id != sender)
            out.push_back({id, command, payload});
    }
}

std::vector<FakeMcuRoom::Outgoing> FakeMcuRoom::handle(std::uint32_t sender, std::uint32_t command,
                                                       const Bytes &payload)
{
    std::vector<Outgoing> out;
    // Join has to come before the membership check, since it is the command that creates the
    // membership.
    if (command == cmd::join) {
        join(out, sender, payload);
        return out;
    }
    if (!hasUser(sender))
        return out;
    switch (command) {
    case cmd::user_left:
        // The one who leaves gets no answer; the messages go to those who remain.
        return remove(sender);
    case cmd::notify:
        // Gives back the caller's first field with the current number of members: 7 sent in a room
        // of three is answered with {7, 3}.
        out.push_back({sender, cmd::notify, fields({fieldAt(payload, 0), std::uint32_t(m_order.size())})});
        break;
    case cmd::open_media:
    case cmd::close_media:
        openOrClose(out, command, payload);
        break;
    case cmd::user_list:
        out.push_back({sender, cmd::user_list, userList(0)});
        break;
    case cmd::nack:
        forwardResendRequest(out, sender, payload);
        break;
    case cmd::start_stream:
        startReceiving(out, sender, payload);
        break;
    case cmd::stop_stream:
        stopReceiving(sender, payload);
        break;
    case cmd::heartbeat:
        out.push_back({sender, cmd::probe, {}}); // a probe keeps a quiet member's link busy
        break;
    default:
        // Class commands are tried first, then room data. A command neither knows leaves the list
        // empty, so it is ignored.
        if (!handleClass(out, sender, command, payload))
            handleRoomData(out, sender, command, payload);
        break;
    }
    return out;
}

void FakeMcuRoom::join(std::vector<Outgoing> &out, std::uint32_t sender, const Bytes &payload)
{
    // A repeated join keeps the member's place in the order and its published bits, but its
    // devices are replaced and all the answers are sent again.
    if (!hasUser(sender)) {
        m_order.push_back(sender);
        // The entry must exist before the user list is built, because mediaOf looks it up with
        // at().
        m_bits[sender] = 0;
    }
    // The devices a member announces are what the room tells of him from now on: the
    // others may switch a camera he has before he publishes it.
    m_devices[sender] = fieldAt(payload, 1);
    out.push_back({sender, cmd::join, userList(0)});
    toOthers(out, sender, cmd::user_entered, fields({sender, mediaOf(sender)}));
    Fields present;
    // Lists what is published now, without the announced devices: a member with a camera that is
    // still off appears in the user list above but not here.
    for (std::uint32_t id : m_order) {
        if (id != sender && m_bits[id] != 0) {
            present.push_back(id);
            present.push_back(m_bits[id]);
        }
    }
    if (!present.empty())
        out.push_back({sender, cmd::exist_media, fields(present)});
    out.push_back({sender, cmd::media_port, withPort({}, m_mediaPort)});
    out.push_back({sender, cmd::media_ready, {}});
    if (m_isClassStateSentOnJoin)
        out.push_back({sender, cmd::class_state_reply,
                       withPort({m_isClassRunning ? 1u : 0u, std::uint32_t(m_scene)}, m_mediaPort)});
    // A member who comes into a running class hears of its start as if it had just
    // happened: that is what makes its classroom ask who runs it and catch up.
    if (m_isClassRunning)
        out.push_back({sender, cmd::start_class, withPort({m_classStarter, std::uint32_t(m_scene)}, m_mediaPort)});
}

std::vector<FakeMcuRoom::Outgoing> FakeMcuRoom::remove(std::uint32_t userId)
{
    std::vector<Outgoing> out;
    if (!hasUser(userId))
        return out;
    // The find cannot miss, because hasUser has just confirmed the id in m_bits and m_order holds
    // the same ids.
    m_order.erase(std::find(m_order.begin(), m_order.end(), userId));
    m_bits.erase(userId);
    m_devices.erase(userId);
    m_tagged.erase(userId);
    m_audioListeners.erase(userId);
    // Streams go in both directions, those the user received and those others received from it.
    // erase returns the next valid position, which keeps the loop going after a removal.
    for (auto it = m_receiving.begin(); it != m_receiving.end();) {
        const bool isInvolved = std::get<0>(*it) == userId || std::get<1>(*it) == userId;
        it = isInvolved ? m_receiving.erase(it) : std::next(it);
    }
    toOthers(out, userId, cmd::user_left, fields({userId}));
    return out;
}

// 3 and 4 name the member whose stream opens or closes: that member is told to start
// (7) or stop (8) publishing, every other member hears of it (9, 10).
void FakeMcuRoom::openOrClose(std::vector<Outgoing> &out, std::uint32_t command, const Bytes &payload)
{
    // The owner comes from the payload and the sender is not passed in, so a member can open or
    // close the stream of another one.
    const std::uint32_t owner = fieldAt(payload, 0);
    const std::uint32_t type = fieldAt(payload, 1);
    if (payload.size() != 8 || !hasUser(owner))
        return;
    if (command == cmd::open_media) {
        // Bits add up: opening 2 and then 4 gives 6, and closing 2 leaves 4.
        m_bits[owner] |= type;
        out.push_back({owner, cmd::own_media_opened, withPort({0, type}, m_mediaPort)});
        toOthers(out, owner, cmd::media_available, payload);
    } else {
        m_bits[owner] &= ~type;
        // Receivers must ask again after the stream is reopened. Audio listeners are kept in a set
        // of their own and stay.
        forgetStream(owner, type);
        out.push_back({owner, cmd::own_media_closed, payload});
        toOthers(out, owner, cmd::media_closed, payload);
    }
}

void FakeMcuRoom::startReceiving(std::vector<Outgoing> &out, std::uint32_t sender, const Bytes &payload)
{
    const std::uint32_t owner = fieldAt(payload, 0);
    const std::uint32_t type = fieldAt(payload, 1);
    // hasUser must be tested first: m_bits[owner] would create an entry for an unknown id and so
    // make it a member.
    bool isPublished = hasUser(owner) && (m_bits[owner] & type);
    // Room audio belongs to no single owner, so the named owner is ignored and one open microphone
    // anywhere in the room is enough.
    if (type == bit::microphone)
        isPublished = std::any_of(m_bits.begin(), m_bits.end(), [](const auto &entry) { return entry.second & bit::microphone; });
    // A refused request gets no answer at all; a granted one gets its own payload back.
    if (payload.size() != 8 || !isPublished)
        return;
    if (type == bit::microphone)
        m_audioListeners.insert(sender);
    else
        m_receiving.insert({sender, owner, type});
    out.push_back({sender, cmd::stream_start, payload});
}

void FakeMcuRoom::stopReceiving(std::uint32_t sender, const Bytes &payload)
{
    if (payload.size() != 8)
        return;
    // Stopping is not answered, and stopping something that was never started changes nothing. For
    // the microphone the owner field plays no part.
    const std::uint32_t type = fieldAt(payload, 1);
    if (type == bit::microphone)
        m_audioListeners.erase(sender);
    else
        m_receiving.erase({sender, fieldAt(payload, 0), type});
}

void FakeMcuRoom::forgetStream(std::uint32_t owner, std::uint32_t type)
{
    for (auto it = m_receiving.begin(); it != m_receiving.end();) {
        const bool isStream = std::get<1>(*it) == owner && std::get<2>(*it) == type;
        it = isStream ? m_receiving.erase(it) : std::next(it);
    }
}

// Because the set is sorted with the receiver first, the ids come out ascending and without
// duplicates.
std::vector<std::uint32_t> FakeMcuRoom::receiversOf(std::uint32_t owner, std::uint32_t type) const
{
    std::vector<std::uint32_t> receivers;
    for (const auto &entry : m_receiving) {
        if (std::get<1>(entry) == owner && std::get<2>(entry) == type)
            receivers.push_back(std::get<0>(entry));
    }
    return receivers;
}

std::vector<std::uint32_t> FakeMcuRoom::audioListeners() const
{
    return {m_audioListeners.begin(), m_audioListeners.end()};
}

// A retransmission request {publisher, type, count, asker, count x u16} of a member
// that receives the stream becomes the publisher's resend command {type, count,
// count x u16}. The asker field is not trusted: the request is the link's member's.
void FakeMcuRoom::forwardResendRequest(std::vector<Outgoing> &out, std::uint32_t sender,
                                       const Bytes &payload) const
{
    // Four fields of 4 bytes stand before the numbers.
    constexpr std::size_t headBytes = 16;
    constexpr std::uint32_t maxNumbers = 2000;
    const std::uint32_t publisher = fieldAt(payload, 0);
    const std::uint32_t type = fieldAt(payload, 1);
    const std::uint32_t count = fieldAt(payload, 2);
    // The limit is tested before the size, so 2 * count cannot overflow. With count 3 the payload
    // must be exactly 22 bytes. A payload too short to hold the count reads it as 0 and is dropped
    // here.
    if (count == 0 || count > maxNumbers || payload.size() != headBytes + 2 * count
        || !m_receiving.count({sender, publisher, type}))
        return;
    Bytes command = fields({type, count});
    // The numbers are copied as raw bytes, keeping their byte order; three of them make a command
    // of 14 bytes.
    command.insert(command.end(), payload.begin() + headBytes, payload.end());
    out.push_back({publisher, cmd::resend_request, command});
}

bool FakeMcuRoom::handleClass(std::vector<Outgoing> &out, std::uint32_t sender, std::uint32_t command,
                              const Bytes &payload)
{
    const std::uint32_t first = fieldAt(payload, 0);
    switch (command) {
    case cmd::start_class:
        // A start during a running class is accepted too and replaces both the scene and the
        // starter.
        m_scene = static_cast<int>(first);
        m_isClassRunning = true;
        m_classStarter = sender;
        out.push_back({sender, cmd::start_class_ack, withPort({0}, m_mediaPort)});
        toOthers(out, sender, cmd::start_class, withPort({sender, first}, m_mediaPort));
        return true;
    case cmd::stop_class:
        m_scene = 0;
        // m_classStarter keeps its old value, which does no harm as it is read only while a class
        // is running.
        m_isClassRunning = false;
        out.push_back({sender, cmd::stop_class_ack, fields({0})});
        toOthers(out, sender, cmd::stop_class, fields({sender}));
        return true;
    case cmd::class_state:
        out.push_back({sender, cmd::class_state_reply, withPort({m_isClassRunning ? 1u : 0u, std::uint32_t(m_scene)}, m_mediaPort)});
        return true;
    case cmd::start_tag:
    case cmd::stop_tag: {
        // A member can tag only itself, whatever the payload says, but a stop takes the id from
        // the payload and may name someone else.
        const std::uint32_t tagged = command == cmd::start_tag ? sender : first;
        if (command == cmd::start_tag)
            m_tagged.insert(tagged);
        else
            m_tagged.erase(tagged);
        out.push_back({sender, command == cmd::start_tag ? cmd::start_tag_ack : cmd::stop_tag_ack, fields({0})});
        toOthers(out, sender, command, fields({tagged}));
        return true;
    }
    case cmd::tag_users: {
        // A zero, the count and then the ids in ascending order: with 5 and 9 tagged the answer is
        // {0, 2, 5, 9}.
        Fields answer{0, std::uint32_t(m_tagged.size())};
        answer.insert(answer.end(), m_tagged.begin(), m_tagged.end());
        out.push_back({sender, cmd::tag_users_reply, fields(answer)});
        return true;
    }
    case cmd::classing_user:
        // The length differs as well: three fields with the starter while a class runs, two
        // without one.
        out.push_back({sender, cmd::classing_user_reply, m_isClassRunning ? fields({0, 1, m_classStarter}) : fields({0, 0})});
        return true;
    case cmd::set_scene:
        m_scene = static_cast<int>(first);
        out.push_back({sender, cmd::set_scene_ack, fields({0})});
        toOthers(out, sender, cmd::set_scene, payload);
        return true;
    case cmd::scene:
        out.push_back({sender, cmd::scene, fields({std::uint32_t(m_scene)})});
        return true;
    case cmd::set_video_mode:
        // Kept byte for byte without a look at its length or content, and handed out the same way
        // on video_mode. Until the first set the answer is eight zero bytes.
        m_videoMode = payload;
        out.push_back({sender, cmd::set_video_mode_ack, fields({0})});
        toOthers(out, sender, cmd::set_video_mode, payload);
        return true;
    case cmd::video_mode:
        out.push_back({sender, cmd::video_mode, m_videoMode});
        return true;
    default:
        return false;
    }
}

// In-room data: the MCU writes the sender's id into the first field of what it
// forwards; echoes and completions go back to the member named in their first field.
bool FakeMcuRoom::handleRoomData(std::vector<Outgoing> &out, std::uint32_t sender,
                                 std::uint32_t command, const Bytes &payload)
{
    // Guarantees the first field that withSource overwrites.
    if (payload.size() < 4)
        return false;
    const std::uint32_t named = fieldAt(payload, 0);
    switch (command) {
    case cmd::data_to_user:
    case cmd::chunk_to_user:
    case cmd::data_echo:
    case cmd::chunked_ack:
        // The first field changes meaning on the way: member 5 sends {9, ...} and member 9
        // receives {5, ...}. If the named member is absent the message is dropped, yet the command
        // counts as handled.
        if (hasUser(named))
            out.push_back({named, command, withSource(sender, payload)});
        return true;
    case cmd::data_to_all:
        toOthers(out, sender, cmd::data_to_all, withSource(sender, payload));
        out.push_back({sender, cmd::data_to_all_ack, withSource(sender, payload)});
        return true;
    case cmd::chunk_to_all:
        toOthers(out, sender, cmd::chunk_to_all, withSource(sender, payload));
        // The data follows a 12-byte head, and the chunk that reaches the total is the one
        // acknowledged: with 900 in field 1, 100 data bytes and 1000 in field 2, 900 + 100 = 1000
        // brings the answer. Earlier chunks are forwarded without one.
        if (payload.size() >= 12 && fieldAt(payload, 1) + (payload.size() - 12) == fieldAt(payload, 2))
            out.push_back({sender, cmd::chunked_all_ack, fields({sender})});
        return true;
    default:
        return false;
    }
}
