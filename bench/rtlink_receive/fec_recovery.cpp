/*
 * Encodes a test stream once, cuts it into media and parity datagrams, then replays it round after
 * round with random losses to count what the parity receiver restores. The encoder and the
 * generator hand over their output through callbacks that append to vectors passed as the user
 * pointer. The limit is worked out from the parity datagrams of the same stream, so it and the
 * measured share describe the same groups.
 */
#include "fec_recovery.h"

#include "gen_fec_packet.h"
#include "received_fec_packet.h"
#include "vz8capture.h"
#include "vz8color.h"
#include "vz8video_enc.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The stream measured: the test camera at 640x360, 15 fps, 400 kbit/s, ten seconds.
const int width = 640, height = 360, fps = 15, kbps = 400, pictures = 150;
const unsigned char red_type = 102, parity_type = 101, media_type = 1;
// The sender's default protection: rate 25 of 255 (10%), groups of 30 and 60.
const fec_protection delta_level{25, 30}, key_level{25, 60};

void keep_frame(const unsigned char *data, unsigned length, unsigned, int type, void *user)
{
    auto *frames = static_cast<std::vector<std::pair<Bytes, bool>> *>(user);
    // The bytes are copied, so the list does not depend on the encoder's buffer after the callback
    // returns.
    frames->push_back({Bytes(data, data + length), type == 1});
}

void keep_datagram(const unsigned char *datagram, unsigned length, unsigned, unsigned short, void *user)
{
    static_cast<std::vector<Bytes> *>(user)->push_back(Bytes(datagram, datagram + length));
}

// Adds up over all rounds, since every round's receiver is given the same counter.
void count_rebuilt(const vz8rtp_header *header, const unsigned char *, unsigned, void *user)
{
    *static_cast<std::size_t *>(user) += header->recovered ? 1 : 0;
}

std::vector<Bytes> stream_datagrams()
{
    std::vector<std::pair<Bytes, bool>> frames;
    vz8video_enc *encoder = vz8video_enc::create(width, height, fps, kbps, VIDEO_TYPE_H264, keep_frame, &frames);
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    Bytes picture(layout.size);
    for (int n = 0; encoder && n < pictures; ++n) {
        vz8capture_test_pattern(unsigned(n), width, height, picture.data());
        const unsigned char *planes[3] = {&picture[layout.offsets[0]], &picture[layout.offsets[1]],
                                          &picture[layout.offsets[2]]};
        // Worked out from the picture number, so rounding does not pile up: 0, 66, 133, 200 ms.
        encoder->encode(planes, layout.strides, unsigned(n * 1000 / fps));
    }
    vz8video_enc::destory(encoder);
    std::vector<Bytes> datagrams;
    auto generator = gen_fec_packet::create(7, keep_datagram, &datagrams);
    generator->configure(1, red_type, parity_type, media_type);
    generator->set_protection(&delta_level, &key_level);
    for (std::size_t i = 0; i < frames.size(); ++i)
        generator->protect(frames[i].first.data(), unsigned(frames[i].first.size()), unsigned(i * 1000 / fps),
                           frames[i].second);
    return datagrams;
}

bool is_media(const Bytes &datagram)
{
    // The top bit of this byte is not part of the type.
    return (datagram[gen_fec_packet::header_size - 1] & 0x7f) == media_type;
}

// A lost media datagram comes back exactly when every other datagram of its parity group,
// the parity included, arrives: (1 - p)^g for a group of g media datagrams. The best share
// is the mean of that over the media datagrams.
double limit_of(const std::vector<Bytes> &datagrams, double p)
{
    double rebuildable = 0, media = 0;
    for (const Bytes &datagram : datagrams) {
        if (is_media(datagram))
            continue;
        const int covered = datagram[gen_fec_packet::header_size + 4];
        // A group of 10 at 5% loss adds 10 * 0.95^10 = 5.99 here and 10 to media; weighting by
        // group size gives the mean per datagram, not per group.
        rebuildable += covered * std::pow(1 - p, covered);
        media += covered;
    }
    return media > 0 ? rebuildable / media : 0;
}

} // namespace

fec_figures measure_fec_recovery(double loss_percent, int rounds)
{
    static const std::vector<Bytes> datagrams = stream_datagrams();
    const double p = loss_percent / 100;
    fec_figures figures{loss_percent, 0, 0, limit_of(datagrams, p)};
    for (int round = 0; round < rounds; ++round) {
        // Seeded by the round alone, so a repeated call with the same loss drops the same
        // datagrams.
        std::mt19937 random(unsigned(round + 1));
        std::bernoulli_distribution lose(p);
        // A new receiver each round keeps one round's datagrams from repairing the next round's
        // losses.
        auto receiver = received_fec_packet::create(red_type, parity_type, media_type, count_rebuilt, &figures.rebuilt);
        for (const Bytes &datagram : datagrams) {
            // Lost parity is dropped without being counted, as the share is of media only.
            if (!lose(random))
                receiver->feed(datagram.data(), unsigned(datagram.size()));
            else if (is_media(datagram))
                ++figures.lost;
        }
    }
    return figures;
}
