// Feeds a run of signalling messages into the signalling core, which reads them without
// a link, media or sound. Input: repeated {command selector (1 byte), payload length
// (2 bytes), payload}; each message comes a second after the one before, so unfinished
// chunked messages also time out. Whatever the core hands over must lie inside the
// message it came from, which the exact-size copies let the address sanitizer see.
#include "signal_core.h"
#include "signal_events.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const std::uint32_t commands[] = {0,  1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 19, 21, 24,
                                  25, 26, 27, 29, 30, 31, 32, 33, 35, 36, 37, 39, 40, 41, 42, 43,
                                  44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 100002, 3};

// Reads every byte and record it is given, so a list or data pointer that runs past its
// message trips the sanitizer; checks the counts the core promises.
class TouchingEvents : public signal_events
{
public:
    unsigned sum = 0;

    void on_join_reply(user_media_t *records, unsigned count) override { touch(records, count); }
    void on_user_list(user_media_t *records, unsigned count) override { touch(records, count); }
    void on_exist_media(user_media_t *records, unsigned count) override { touch(records, count); }
    void on_user_entered(user_media_t *record) override { touch(record, 1); }
    void on_device_query(const std::uint8_t token[4]) override { touch(token, 4); }
    void on_resend_request(unsigned, const unsigned short *numbers, unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
            sum += numbers[i];
    }
    void on_tag_users(int, const unsigned *ids, unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
            sum += ids[i];
    }
    void on_video_mode_set(video_mode_table &table) override { touch(table); }
    void on_video_mode(video_mode_table &table) override { touch(table); }
    void on_data_to_user(unsigned, const char *data, unsigned len) override { touch(data, len); }
    void on_data_to_all(unsigned, const char *data, unsigned len) override { touch(data, len); }
    void on_data_echo(unsigned, const char *data, unsigned len) override { touch(data, len); }
    void on_data_to_all_ack(unsigned, const char *data, unsigned len) override { touch(data, len); }
    void on_chunked_to_user(unsigned, const char *data, unsigned len) override { touch(data, len); }
    void on_chunked_to_all(unsigned, const char *data, unsigned len) override { touch(data, len); }

private:
    template <typename T> void touch(const T *items, unsigned count)
    {
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(items);
        for (std::size_t i = 0; i < sizeof(T) * count; ++i)
            sum += bytes[i];
    }

    void touch(const video_mode_table &table)
    {
        if (table.count < 0 || table.count > video_mode_table::max_entries)
            std::abort();
        touch(table.entries, static_cast<unsigned>(table.count));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TouchingEvents events;
    signal_core core(events);
    std::uint32_t nowMs = 0;
    while (size >= 3) {
        const std::uint32_t command = commands[data[0] % (sizeof commands / sizeof commands[0])];
        std::size_t length = static_cast<std::size_t>(data[1] << 8 | data[2]);
        data += 3;
        size -= 3;
        nowMs += 1000;
        length = length < size ? length : size;
        // An exact-size copy: reading past the payload trips the address sanitizer.
        std::vector<std::uint8_t> payload(data, data + length);
        core.dispatch(command, payload.data(), static_cast<unsigned>(length), nowMs);
        data += length;
        size -= length;
    }
    return 0;
}
