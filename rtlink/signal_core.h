#pragma once

#include "chunk_assembler.h"
#include "rtlink.h"
#include "video_mode_table.h"

#include <cstdint>
#include <vector>

class signal_events;

// The signalling core: takes each incoming MCU message, checks its length against the
// command's rule once, reads its fields and hands them to `signal_events`. It owns no
// socket, no media and no clock: the caller passes the time for the in-room chunk
// reassembly. Unknown commands and those meant for the MCU are ignored, as is a
// message of a length its command does not allow. One thread (the signalling thread).
class signal_core
{
public:
    explicit signal_core(signal_events &events);

    // Handles one message whose payload is `length` bytes; `now_ms` stamps its chunks.
    void dispatch(std::uint32_t command, const std::uint8_t *payload, unsigned length,
                  std::uint32_t now_ms);

    // Unfinished chunked messages quiet for longer than this are dropped.
    void set_chunk_timeout_ms(std::uint32_t ms);
    // Forgets every unfinished chunked message.
    void clear_chunks();

private:
    struct command_rule;
    static const command_rule *find_rule(std::uint32_t command);

    // Host-order copies of the records and ids of one message, valid until the next.
    user_media_t *records(const std::uint8_t *payload, unsigned count);
    const unsigned *ids(const std::uint8_t *payload, unsigned first_field, unsigned count);
    const unsigned short *sequence_numbers(const std::uint8_t *payload, unsigned count);
    bool read_video_mode(const std::uint8_t *payload, unsigned length);
    // Feeds one chunk; a completed message goes to `deliver`.
    void chunk(chunk_assembler &assembler, const std::uint8_t *payload, unsigned length,
               void (signal_events::*deliver)(unsigned, const char *, unsigned));

    signal_events &m_events;
    std::uint32_t m_nowMs = 0; // the time of the message being handled
    chunk_assembler m_chunksToUser;
    chunk_assembler m_chunksToAll;
    std::vector<user_media_t> m_records;
    std::vector<unsigned> m_ids;
    std::vector<unsigned short> m_sequenceNumbers;
    video_mode_table m_videoMode;
};
