/*
 * Turns JPEG bytes held in memory into packed 32-bit pixels with FFmpeg, and loads whole files
 * into memory. decodeJpeg bounds the input size, lets decodedFrame fill a codec session with one
 * frame, bounds the frame's sides and converts it to RGB32. The session and the scaler are locals
 * of the call, so nothing carries over from one picture to the next. The caller's picture is
 * written only after the last step succeeded, so a failed decode leaves it as it was.
 */
#include "JpegPicture.h"

#include "av_handles.h"
#include "padded_scaler.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace mediahub {

namespace {

// Board pictures are a window's size; anything far larger is no picture of ours.
constexpr int maxSide = 8192;

bool decodedFrame(const std::string &bytes, codec_session &session)
{
    quiet_codec_logs();
    if (!session.allocate(avcodec_find_decoder(AV_CODEC_ID_MJPEG))
        || avcodec_open2(session.context.get(), nullptr, nullptr) < 0)
        return false;
    // The packet gets its own buffer with the padding FFmpeg's readers need behind the data. The
    // cast to int holds because decodeJpeg refuses more than 64 MiB.
    if (av_new_packet(session.packet.get(), static_cast<int>(bytes.size())) < 0)
        return false;
    std::copy(bytes.begin(), bytes.end(), session.packet->data);
    if (avcodec_send_packet(session.context.get(), session.packet.get()) < 0)
        return false;
    avcodec_send_packet(session.context.get(), nullptr); // no more: hand out the picture
    return avcodec_receive_frame(session.context.get(), session.frame.get()) == 0;
}

} // namespace

bool decodeJpeg(const std::string &bytes, ArgbPicture &picture)
{
    if (bytes.empty() || bytes.size() > 64u * 1024u * 1024u)
        return false;
    codec_session session;
    if (!decodedFrame(bytes, session))
        return false;
    const AVFrame &frame = *session.frame;
    if (frame.width <= 0 || frame.height <= 0 || frame.width > maxSide || frame.height > maxSide)
        return false;
    padded_scaler scaler(SWS_POINT);
    const scale_source source{frame.data, frame.linesize, AVPixelFormat(frame.format), frame.width, frame.height,
                              true};
    // Rows are packed without padding: 1280 x 720 takes 5120 bytes a row and 3,686,400 in all, and
    // the side limit caps the buffer at 268,435,456 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(frame.width) * 4 * frame.height);
    std::uint8_t *const planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {frame.width * 4, 0, 0, 0};
    if (!scaler.scale_into(source, {AV_PIX_FMT_RGB32, frame.width, frame.height}, planes, strides))
        return false;
    picture.pixels = std::move(pixels);
    picture.width = frame.width;
    picture.height = frame.height;
    return true;
}

bool readWholeFile(const std::string &path, std::string &bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Replaces what `bytes` held, even when the result is false.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !bytes.empty() && !file.bad();
}

} // namespace mediahub
