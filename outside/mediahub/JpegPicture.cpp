#include "JpegPicture.h"

#include "av_handles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace mediahub {

namespace {

// Board pictures are a window's size; anything far larger is no picture of ours.
constexpr int maxSide = 8192;
constexpr int alignBytes = 64;  // the widest vector block the scaler writes

bool decodedFrame(const std::string &bytes, codec_session &session)
{
    quiet_codec_logs();
    if (!session.allocate(avcodec_find_decoder(AV_CODEC_ID_MJPEG))
        || avcodec_open2(session.context.get(), nullptr, nullptr) < 0)
        return false;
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
    sws_ptr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                  frame.height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler)
        return false;
    // The scaler writes whole vector blocks: a row of a width that is no multiple of
    // them runs past its end, so it scales into aligned, padded rows first.
    const int packedStride = frame.width * 4;
    const int alignedStride = (packedStride + alignBytes - 1) / alignBytes * alignBytes;
    std::vector<unsigned char> aligned(static_cast<std::size_t>(alignedStride) * (frame.height + 1));
    uint8_t *const target[4] = {aligned.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {alignedStride, 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride) != frame.height)
        return false;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.pixels.resize(static_cast<std::size_t>(packedStride) * frame.height);
    for (int row = 0; row < frame.height; ++row)
        std::copy_n(aligned.data() + static_cast<std::size_t>(row) * alignedStride, packedStride,
                    picture.pixels.data() + static_cast<std::size_t>(row) * packedStride);
    return true;
}

bool readWholeFile(const std::string &path, std::string &bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !bytes.empty() && !file.bad();
}

} // namespace mediahub
