/*
 * Runs the colour conversions over awkward picture sizes and checks both memory bounds and colour.
 * Flat pictures are used, so the expected result is one colour everywhere and needs no reference
 * image. The last test takes a 4:4:4 picture through encoder and decoder to check that the planes
 * handed out can be converted like any other I420.
 */
#include "vz8color.h"
#include "vz8video_dec.h"

#include "GuardedBuffer.h"
#include "TestMain.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <vector>

// Every conversion of the toolkit reads from and writes into buffers of exactly the
// picture's size that end at a page that may not be touched: a conversion that reads
// or writes past the last row faults here.
namespace {

// Contiguous I420 of one flat colour.
void fillI420(const GuardedBuffer &i420, int width, int height, unsigned char y, unsigned char u, unsigned char v)
{
    // The planes lie one after another, so each fill runs to the next plane's offset and covers
    // any row padding as well.
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    std::memset(i420.data(), y, layout.offsets[1]);
    std::memset(i420.data() + layout.offsets[1], u, layout.offsets[2] - layout.offsets[1]);
    std::memset(i420.data() + layout.offsets[2], v, layout.size - layout.offsets[2]);
}

// A packed picture of one byte value.
void fill(const GuardedBuffer &buffer, unsigned char value)
{
    std::memset(buffer.data(), value, buffer.size());
}

// Every byte of [begin, end) within `slack` of `value`.
bool flat(const unsigned char *begin, const unsigned char *end, int value, int slack)
{
    for (const unsigned char *at = begin; at < end; ++at)
        if (std::abs(int(*at) - value) > slack)
            return false;
    return true;
}

// The planes of contiguous I420 hold a flat grey of luma `y`.
bool flatGreyI420(const GuardedBuffer &i420, int width, int height, int y)
{
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    const unsigned char *data = i420.data();
    // Grey has neutral chroma, 128 in both planes, so U and V are checked as one range. The slack
    // of 2 allows for rounding.
    return flat(data, data + layout.offsets[1], y, 2) && flat(data + layout.offsets[1], data + layout.size, 128, 2);
}

void addEdgeSizes()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const int width : scalerEdgeWidths()) {
        // Each height is odd, so the last chroma row stands for a single picture row. Width 16
        // gives 2 * 1 + 1 = 3; widths above 64 get 801.
        const int height = width > 64 ? 801 : 2 * (width % 5) + 1;
        QTest::addRow("%dx%d", width, height) << width << height;
    }
}

} // namespace

class tst_ColourBounds : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the function with the _data suffix first and runs the test once per row, so
    // the three conversions share one set of sizes.
    void i420ToBgr24_data() { addEdgeSizes(); }
    void i420ToBgr24();
    void rgb24ToI420_data() { addEdgeSizes(); }
    void rgb24ToI420();
    void argbToI420_data() { addEdgeSizes(); }
    void argbToI420();
    void otherChromaLeavesTheDecoderAsI420();
};

void tst_ColourBounds::i420ToBgr24()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const vz8i420_layout layout = vz8i420_layout_of(width, height);
    GuardedBuffer i420(layout.size);
    fillI420(i420, width, height, 81, 90, 240); // red
    const unsigned char *planes[3] = {i420.data(), i420.data() + layout.offsets[1], i420.data() + layout.offsets[2]};
    GuardedBuffer bgr(size_t(width) * 3 * height);
    QCOMPARE(yuv4202bgr24(planes, layout.strides, bgr.data(), width, height), 0);
    // Walks pixel by pixel, in blue, green, red order, and stops at the first that is not red.
    // Only a wholly red picture reaches the end; otherwise the comparison shows the byte offset of
    // the bad pixel.
    size_t at = 0;
    while (at < bgr.size() && bgr.data()[at] < 60 && bgr.data()[at + 1] < 60 && bgr.data()[at + 2] > 200)
        at += 3;
    QCOMPARE(at, bgr.size());
}

void tst_ColourBounds::rgb24ToI420()
{
    QFETCH(int, width);
    QFETCH(int, height);
    GuardedBuffer rgb(size_t(width) * 3 * height);
    fill(rgb, 0x80);
    GuardedBuffer same(vz8i420_layout_of(width, height).size);
    QCOMPARE(rgb242i420(rgb.data(), same.data(), width, height, width * 3), 0);
    // Full-range grey 128 becomes limited-range luma 16 + 128 * 219 / 255, about 126.
    QVERIFY(flatGreyI420(same, width, height, 126));
    // Swapping width and height makes the conversion scale as well, unless the picture is square,
    // and the target has its own exact size.
    GuardedBuffer scaled(vz8i420_layout_of(height, width).size);
    QCOMPARE(rgb242i420(rgb.data(), scaled.data(), width, height, width * 3, height, width), 0);
    QVERIFY(flatGreyI420(scaled, height, width, 126));
}

void tst_ColourBounds::argbToI420()
{
    QFETCH(int, width);
    QFETCH(int, height);
    GuardedBuffer argb(size_t(width) * 4 * height);
    fill(argb, 0x80);
    // A flat picture looks the same either way up, so this checks bounds and colour for both
    // settings, not the orientation.
    for (const int flip : {0, 1}) {
        // A new buffer for each pass, so the result of the first cannot satisfy the check of the
        // second.
        GuardedBuffer i420(vz8i420_layout_of(width, height).size);
        QCOMPARE(argb2yuv420_sacle(argb.data(), i420.data(), width, height, flip, width, height), 0);
        QVERIFY(flatGreyI420(i420, width, height, 126));
    }
}

void tst_ColourBounds::otherChromaLeavesTheDecoderAsI420()
{
    // A 4:4:4 stream 1900 wide: the decoder converts it and hands out I420 planes,
    // which convert on into an exact picture.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    // Fails here if FFmpeg was built without libx264.
    QVERIFY(codec);
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    encoder->width = 1900;
    encoder->height = 802;
    encoder->pix_fmt = AV_PIX_FMT_YUV444P;
    encoder->time_base = {1, 25};
    // Without B-frames and with zerolatency the encoder does not hold frames back to look ahead.
    encoder->max_b_frames = 0;
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    QCOMPARE(avcodec_open2(encoder, codec, nullptr), 0);
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV444P;
    frame->width = encoder->width;
    frame->height = encoder->height;
    QCOMPARE(av_frame_get_buffer(frame, 0), 0);
    const unsigned char values[3] = {81, 90, 240};
    // In 4:4:4 the chroma planes have as many rows as luma, so the same height serves all three.
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], values[plane], size_t(frame->linesize[plane]) * frame->height);
    frame->pts = 0;
    QCOMPARE(avcodec_send_frame(encoder, frame), 0);
    // A null frame starts draining, so the one picture must come out as a packet below.
    QCOMPARE(avcodec_send_frame(encoder, nullptr), 0);
    AVPacket *packet = av_packet_alloc();
    QCOMPARE(avcodec_receive_packet(encoder, packet), 0);

    // The defaults fail the checks at the end, so a callback that never ran is noticed.
    struct Picture
    {
        int width = 0;
        int height = 0;
        bool converted = false;
        bool red = false;
    } picture;
    // Captures nothing and reaches the result through `user`. It only records, since a failing
    // QCOMPARE in here would leave the lambda and not the test.
    auto collect = [](const unsigned char *const planes[3], const int strides[3], int width, int height, void *user) {
        auto *seen = static_cast<Picture *>(user);
        seen->width = width;
        seen->height = height;
        GuardedBuffer bgr(size_t(width) * 3 * height);
        seen->converted = yuv4202bgr24(planes, strides, bgr.data(), width, height) == 0;
        // The bottom right pixel is the last one written, so it shows that the conversion reached
        // the end of the picture.
        const unsigned char *last = bgr.data() + bgr.size() - 3;
        seen->red = seen->converted && last[0] < 60 && last[1] < 60 && last[2] > 200;
    };
    vz8video_dec *decoder = vz8video_dec::create(collect, &picture, VIDEO_TYPE_H264);
    QVERIFY(decoder);
    QCOMPARE(decoder->decode(packet->data, unsigned(packet->size)), 0);
    vz8video_dec::destory(decoder);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    // Checked after the clean-up, so a failure here does not skip freeing the codec objects.
    QCOMPARE(picture.width, 1900);
    QCOMPARE(picture.height, 802);
    QVERIFY(picture.converted);
    QVERIFY(picture.red);
}

KUVO_TEST_GUILESS_MAIN(tst_ColourBounds)
#include "tst_ColourBounds.moc"
