// The table of incoming MCU commands: how long each payload must be and how its fields
// are read.
#include "signal_core.h"

#include "mcu_wire.h"
#include "signal_events.h"

#include <algorithm>

using cmd = mcu_wire::mcu_command;
using mcu_wire::field;
using mcu_wire::signed_field;

namespace {

// A code field that the MCU should send as exactly 4 bytes; -1 when it did not.
int code_or_failure(const std::uint8_t *payload, unsigned length)
{
    return length == 4 ? signed_field(payload, 0) : -1;
}

// `offset` counts bytes, whereas field() counts 4-byte fields: a port behind two fields is at
// offset 8.
std::uint16_t port_at(const std::uint8_t *payload, unsigned offset)
{
    return byte_order::get_be16(payload + offset);
}

// A record is two fields, so record 1 is made of fields 2 and 3, bytes 8 to 15.
user_media_t record_at(const std::uint8_t *payload, unsigned index)
{
    return {field(payload, 2 * index), field(payload, 2 * index + 1)};
}

// {code, count, count x id}: the count is capped to the ids the payload holds.
unsigned held_ids(const std::uint8_t *payload, unsigned length)
{
    // A 16-byte payload that claims 5 ids holds (16 - 8) / 4 = 2, so 2 is returned. Callers must
    // have at least 8 bytes, or the unsigned subtraction wraps; the rules that use this demand
    // that minimum.
    return std::min<std::uint32_t>(field(payload, 1), (length - 8) / 4);
}

// Skips the leading 4-byte id. The result points into the payload and has no terminating zero, so
// the length always has to travel with it.
const char *data_of(const std::uint8_t *payload)
{
    return reinterpret_cast<const char *>(payload + 4);
}

} // namespace

// One row of the command table: which payload lengths are acceptable and how the fields become an
// event. The reader is a plain function pointer, so the lambdas capture nothing and get the core
// as an argument.
struct signal_core::command_rule
{
    // `any` leaves the length to the reader, which then must not assume that even one byte is
    // there.
    enum class length_kind { any, exact, at_least };
    using reader = void (*)(signal_core &core, const std::uint8_t *payload, unsigned length);
    std::uint32_t command;
    length_kind kind;
    // The required length for `exact`, the minimum for `at_least`, not looked at for `any`.
    unsigned bytes;
    reader read;
};

signal_core::signal_core(signal_events &events) : m_events(events) {}

// Messages to one user and to the room are assembled separately, so both assemblers need the same
// timeout.
void signal_core::set_chunk_timeout_ms(std::uint32_t ms)
{
    m_chunksToUser.set_timeout_ms(ms);
    m_chunksToAll.set_timeout_ms(ms);
}

// Forgets half-received messages of both kinds.
void signal_core::clear_chunks()
{
    m_chunksToUser.clear();
    m_chunksToAll.clear();
}

// Looks up the rule, checks the length and lets the reader raise the event before returning.
// Handlers therefore run on the caller's thread, and the pointers they get are good only during
// the call.
void signal_core::dispatch(std::uint32_t command, const std::uint8_t *payload, unsigned length,
                           std::uint32_t now_ms)
{
    const command_rule *rule = find_rule(command);
    if (!rule)
        return; // commands meant for the MCU, or unknown ones
    // A wrong length drops the command without an event. A notify of 12 bytes is dropped because
    // its rule is exactly 8, while a start_class of 12 passes its minimum of 10 and the last 2
    // bytes are ignored.
    if ((rule->kind == command_rule::length_kind::exact && length != rule->bytes)
        || (rule->kind == command_rule::length_kind::at_least && length < rule->bytes))
        return;
    // Readers have no time argument, so the time is left here for chunk() and must be set before
    // the read.
    m_nowMs = now_ms;
    rule->read(*this, payload, length);
}

// Every reader below may read `bytes` of its payload: dispatch checked that once.
const signal_core::command_rule *signal_core::find_rule(std::uint32_t command)
{
    using k = command_rule::length_kind;
    using p = const std::uint8_t *;
    // Built on the first call and shared by all cores, which is why rows hold no state. A new row
    // must demand enough bytes for each fixed field that its reader touches.
    static const command_rule rules[] = {
        {cmd::join, k::any, 0, [](signal_core &c, p in, unsigned n) {
             // The division rounds down, so with 8-byte records a payload of 20 bytes gives 2
             // records and the last 4 bytes are ignored. An empty payload gives an empty list,
             // which is still reported.
             c.m_events.on_join_reply(c.records(in, n / mcu_wire::user_record_bytes), n / mcu_wire::user_record_bytes);
         }},
        {cmd::user_left, k::exact, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_user_left(field(in, 0)); }},
        {cmd::notify, k::exact, 8, [](signal_core &c, p in, unsigned) {
             // A local copy in host byte order, gone once the handler returns.
             const unsigned values[2] = {field(in, 0), field(in, 1)};
             c.m_events.on_notify(values);
         }},
        {cmd::user_list, k::any, 0, [](signal_core &c, p in, unsigned n) {
             c.m_events.on_user_list(c.records(in, n / mcu_wire::user_record_bytes), n / mcu_wire::user_record_bytes);
         }},
        {cmd::device_query, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_device_query(in); }},
        {cmd::own_media_opened, k::exact, 10, [](signal_core &c, p in, unsigned) {
             // Field 0 is not passed on; the handler gets field 1 and the port from bytes 8 and 9.
             c.m_events.on_own_media_opened(field(in, 1), port_at(in, 8));
         }},
        {cmd::own_media_closed, k::exact, 8, [](signal_core &c, p in, unsigned) { c.m_events.on_own_media_closed(record_at(in, 0)); }},
        {cmd::media_available, k::exact, 8, [](signal_core &c, p in, unsigned) { c.m_events.on_media_available(record_at(in, 0)); }},
        {cmd::media_closed, k::exact, 8, [](signal_core &c, p in, unsigned) { c.m_events.on_media_closed(record_at(in, 0)); }},
        {cmd::user_entered, k::exact, 8, [](signal_core &c, p in, unsigned) { c.m_events.on_user_entered(c.records(in, 1)); }},
        {cmd::resend_request, k::at_least, 8, [](signal_core &c, p in, unsigned n) {
             // Held in 64 bits so that the length check cannot wrap. In 32 bits a count of
             // 0x80000000 would double to 0, and a bare 8-byte payload would pass as holding two
             // billion numbers.
             const std::uint64_t count = field(in, 1);
             if (n == 8 + 2 * count)
                 c.m_events.on_resend_request(field(in, 0), c.sequence_numbers(in + 8, static_cast<unsigned>(count)),
                                              static_cast<unsigned>(count));
         }},
        {cmd::fec_value, k::at_least, 8, [](signal_core &c, p in, unsigned) {
             // The second field is signed, the first is not; bytes beyond the eighth are ignored.
             c.m_events.on_fec_value(field(in, 0), signed_field(in, 1));
         }},
        {cmd::net_level, k::at_least, 8, [](signal_core &c, p in, unsigned) {
             c.m_events.on_net_level(field(in, 0), signed_field(in, 1));
         }},
        {cmd::stream_start, k::exact, 8, [](signal_core &c, p in, unsigned) { c.m_events.on_stream_start(record_at(in, 0)); }},
        {cmd::exist_media, k::any, 0, [](signal_core &c, p in, unsigned n) {
             // Rounds down to whole records as the join reader does.
             c.m_events.on_exist_media(c.records(in, n / mcu_wire::user_record_bytes), n / mcu_wire::user_record_bytes);
         }},
        {cmd::start_class, k::at_least, 10, [](signal_core &c, p in, unsigned) {
             c.m_events.on_class_started(field(in, 0), signed_field(in, 1), port_at(in, 8));
         }},
        {cmd::start_class_ack, k::exact, 6, [](signal_core &c, p in, unsigned) {
             // Six bytes: a 4-byte code, then the port at byte offset 4.
             c.m_events.on_start_class_ack(signed_field(in, 0), port_at(in, 4));
         }},
        {cmd::stop_class, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_class_stopped(field(in, 0)); }},
        {cmd::stop_class_ack, k::any, 0, [](signal_core &c, p in, unsigned n) { c.m_events.on_stop_class_ack(code_or_failure(in, n)); }},
        {cmd::class_state_reply, k::exact, 10, [](signal_core &c, p in, unsigned) {
             c.m_events.on_class_state(signed_field(in, 0), signed_field(in, 1), port_at(in, 8));
         }},
        {cmd::start_tag, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_tag_started(field(in, 0)); }},
        {cmd::start_tag_ack, k::any, 0, [](signal_core &c, p in, unsigned n) { c.m_events.on_start_tag_ack(code_or_failure(in, n)); }},
        {cmd::stop_tag, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_tag_stopped(field(in, 0)); }},
        {cmd::stop_tag_ack, k::any, 0, [](signal_core &c, p in, unsigned n) { c.m_events.on_stop_tag_ack(code_or_failure(in, n)); }},
        {cmd::tag_users_reply, k::at_least, 8, [](signal_core &c, p in, unsigned n) {
             // Capped before ids() runs, because ids() reads as many as it is told. The ids start
             // at field 2, behind the code and the count.
             const unsigned count = held_ids(in, n);
             c.m_events.on_tag_users(signed_field(in, 0), c.ids(in, 2, count), count);
         }},
        {cmd::data_to_user, k::at_least, 4, [](signal_core &c, p in, unsigned n) {
             // The minimum of 4 keeps n - 4 from wrapping. A payload of exactly 4 bytes is a
             // message with no data and is still delivered.
             c.m_events.on_data_to_user(field(in, 0), data_of(in), n - 4);
         }},
        {cmd::data_to_all, k::at_least, 4, [](signal_core &c, p in, unsigned n) {
             c.m_events.on_data_to_all(field(in, 0), data_of(in), n - 4);
         }},
        {cmd::classing_user_reply, k::at_least, 8, [](signal_core &c, p in, unsigned n) {
             // Field 2 lies beyond an 8-byte payload, so it is read only when held_ids finds at
             // least one id there; otherwise the user is 0.
             c.m_events.on_classing_user(signed_field(in, 0), held_ids(in, n) > 0 ? field(in, 2) : 0);
         }},
        {cmd::data_echo, k::at_least, 4, [](signal_core &c, p in, unsigned n) {
             // Same layout as the data commands: an id, then the bytes that came back.
             c.m_events.on_data_echo(field(in, 0), data_of(in), n - 4);
         }},
        {cmd::data_to_all_ack, k::at_least, 4, [](signal_core &c, p in, unsigned n) {
             c.m_events.on_data_to_all_ack(field(in, 0), data_of(in), n - 4);
         }},
        {cmd::link_ended, k::any, 0, [](signal_core &c, p, unsigned) { c.m_events.on_link_ended(); }},
        {cmd::chunk_to_user, k::at_least, 12, [](signal_core &c, p in, unsigned n) { c.chunk(c.m_chunksToUser, in, n, &signal_events::on_chunked_to_user); }},
        {cmd::chunk_to_all, k::at_least, 12, [](signal_core &c, p in, unsigned n) { c.chunk(c.m_chunksToAll, in, n, &signal_events::on_chunked_to_all); }},
        {cmd::chunked_ack, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_chunked_ack(field(in, 0)); }},
        {cmd::chunked_all_ack, k::at_least, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_chunked_all_ack(field(in, 0)); }},
        {cmd::set_scene, k::exact, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_scene_set(signed_field(in, 0)); }},
        {cmd::set_scene_ack, k::any, 0, [](signal_core &c, p in, unsigned n) { c.m_events.on_set_scene_ack(code_or_failure(in, n)); }},
        {cmd::scene, k::exact, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_scene(signed_field(in, 0)); }},
        {cmd::set_video_mode, k::at_least, 8, [](signal_core &c, p in, unsigned n) {
             // A table whose length does not fit its count raises no event at all.
             if (c.read_video_mode(in, n))
                 c.m_events.on_video_mode_set(c.m_videoMode);
         }},
        {cmd::set_video_mode_ack, k::any, 0, [](signal_core &c, p in, unsigned n) {
             c.m_events.on_set_video_mode_ack(code_or_failure(in, n));
         }},
        {cmd::video_mode, k::at_least, 8, [](signal_core &c, p in, unsigned n) {
             // Both video mode commands fill the same m_videoMode, so a handler must copy entries
             // it needs after it returns.
             if (c.read_video_mode(in, n))
                 c.m_events.on_video_mode(c.m_videoMode);
         }},
        {cmd::media_port, k::exact, 2, [](signal_core &c, p in, unsigned) { c.m_events.on_media_port(port_at(in, 0)); }},
        {cmd::media_ready, k::any, 0, [](signal_core &c, p, unsigned) { c.m_events.on_media_ready(); }},
        {cmd::key_frame_request, k::exact, 4, [](signal_core &c, p in, unsigned) { c.m_events.on_key_frame_request(field(in, 0)); }},
        {cmd::probe, k::any, 0, [](signal_core &c, p, unsigned) { c.m_events.on_probe(); }},
    };
    // Commands are compared one by one and the first match wins, so a second row for the same
    // command would never be reached.
    for (const command_rule &rule : rules) {
        if (rule.command == command)
            return &rule;
    }
    return nullptr;
}

// Converts to host byte order in a member buffer that is reused, so the next call overwrites the
// result. The caller must already have limited `count` to what the payload holds.
user_media_t *signal_core::records(const std::uint8_t *payload, unsigned count)
{
    // The spare element keeps data() from being null for an empty list; it is not part of the list
    // and may hold an old record.
    m_records.resize(count + 1);
    for (unsigned i = 0; i < count; ++i)
        m_records[i] = record_at(payload, i);
    return m_records.data();
}

// `first_field` counts 4-byte fields, not bytes. As with records(), the result lasts until the
// next call and has one spare element.
const unsigned *signal_core::ids(const std::uint8_t *payload, unsigned first_field, unsigned count)
{
    m_ids.resize(count + 1);
    for (unsigned i = 0; i < count; ++i)
        m_ids[i] = field(payload, first_field + i);
    return m_ids.data();
}

// Here `payload` already points past the 8-byte header, and each number takes 2 bytes. The
// resend_request reader has matched the count to the length before this runs.
const unsigned short *signal_core::sequence_numbers(const std::uint8_t *payload, unsigned count)
{
    m_sequenceNumbers.resize(count + 1);
    for (unsigned i = 0; i < count; ++i)
        m_sequenceNumbers[i] = byte_order::get_be16(payload + 2 * i);
    return m_sequenceNumbers.data();
}

// {mode, count, count x record}: false (nothing read) when the length does not match the
// count. Only the first 16 entries are kept.
bool signal_core::read_video_mode(const std::uint8_t *payload, unsigned length)
{
    // In 64 bits for the same reason as in resend_request: a huge count must not wrap round to a
    // length that fits.
    const std::uint64_t count = field(payload, 1);
    if (length != 8 + mcu_wire::user_record_bytes * count)
        return false;
    // Cleared first, so entries of an earlier, longer table do not remain behind a shorter one.
    m_videoMode = video_mode_table{};
    m_videoMode.mode = signed_field(payload, 0);
    // The length was checked against the count as sent, and the cap comes after. With 20 records
    // of 8 bytes the payload must be 168 bytes long, and the last 4 records are then left out.
    m_videoMode.count = static_cast<int>(std::min<std::uint64_t>(count, video_mode_table::max_entries));
    for (int i = 0; i < m_videoMode.count; ++i)
        m_videoMode.entries[i] = record_at(payload + 8, static_cast<unsigned>(i));
    return true;
}

// Feeds one chunk to the given assembler and raises `deliver` only when that chunk completes a
// message. The member pointer lets both chunk commands share this code with their own assembler
// and event.
void signal_core::chunk(chunk_assembler &assembler, const std::uint8_t *payload, unsigned length,
                        void (signal_events::*deliver)(unsigned, const char *, unsigned))
{
    std::uint32_t source = 0;
    // Local to this call, so the handler's data pointer ends with it.
    std::vector<std::uint8_t> message;
    // Any other outcome ends here without an event, so the handler sees whole messages only.
    if (assembler.feed(payload, length, m_nowMs, source, message) != chunk_assembler::outcome::complete)
        return;
    (m_events.*deliver)(source, reinterpret_cast<const char *>(message.data()),
                        static_cast<unsigned>(message.size()));
}
