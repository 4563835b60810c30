/*
 * Checks that rgb_converter fills width * height * 3 bytes of RGB, in a caller's buffer and in its
 * own. flatPicture() makes frames of one colour, so any output pixel can be checked against the
 * first. One test uses a fresh converter for each format and size, the other keeps a single
 * converter while the size changes.
 */
#include "rgb_converter.h"

#include "GuardedBuffer.h"
#include "TestMain.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>
#include <memory>

namespace {

struct FrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A decoded picture of one flat colour, as the decoders hand them out.
FramePtr flatPicture(AVPixelFormat format, int width, int height)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Studio-range red: Y 81, Cb 90, Cr 240 (a full-range picture reads alike).
    const int chromaHeight = format == AV_PIX_FMT_YUV444P ? height : (height + 1) / 2;
    // linesize can exceed the visible width for alignment, so the padding gets the colour as well.
    std::memset(frame->data[0], 81, size_t(frame->linesize[0]) * height);
    std::memset(frame->data[1], 90, size_t(frame->linesize[1]) * chromaHeight);
    std::memset(frame->data[2], 240, size_t(frame->linesize[2]) * chromaHeight);
    return frame;
}

} // namespace

class tst_RgbConverter : public QObject
{
    Q_OBJECT
private slots:
    void fillsAnExactBufferAndNoMore_data();
    void fillsAnExactBufferAndNoMore();
    void ownBufferGrowsWithThePicture();
};

void tst_RgbConverter::fillsAnExactBufferAndNoMore_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const int width : scalerEdgeWidths()) {
        // Heights are odd, so in 4:2:0 the last chroma row serves a single picture row. A width of
        // 18 gives 2 * 3 + 1 = 7.
        const int height = width > 64 ? 801 : 2 * (width % 5) + 1;
        QTest::addRow("yuv420p %dx%d", width, height) << int(AV_PIX_FMT_YUV420P) << width << height;
        QTest::addRow("yuvj420p %dx%d", width, height) << int(AV_PIX_FMT_YUVJ420P) << width << height;
        QTest::addRow("yuv444p %dx%d", width, height) << int(AV_PIX_FMT_YUV444P) << width << height;
    }
    QTest::addRow("yuv420p 1900x800") << int(AV_PIX_FMT_YUV420P) << 1900 << 800;
}

void tst_RgbConverter::fillsAnExactBufferAndNoMore()
{
    // The buffer ends at a page that may not be touched: a conversion that writes past
    // the last row faults here.
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, height);
    const FramePtr frame = flatPicture(AVPixelFormat(format), width, height);
    QVERIFY(frame);
    GuardedBuffer rgb(size_t(width) * 3 * height);
    QVERIFY(rgb.data());
    rgb_converter converter;
    QVERIFY(converter.convert(*frame, rgb.data()));
    const unsigned char *first = rgb.data();
    QVERIFY2(first[0] > 200 && first[1] < 60 && first[2] < 60, "the flat picture is red");
    size_t at = 0;
    // Stops at the first pixel that differs, so a failure below reports its byte offset.
    while (at < rgb.size() && std::memcmp(rgb.data() + at, first, 3) == 0)
        at += 3;
    QCOMPARE(at, rgb.size());
}

void tst_RgbConverter::ownBufferGrowsWithThePicture()
{
    rgb_converter converter;
    // The output goes from 6720 to 15552 to 4560000 bytes; the last size needs slightly less,
    // 4556088, but has one row more.
    for (const QSize size : {QSize(64, 35), QSize(64, 81), QSize(1900, 800), QSize(1896, 801)}) {
        const FramePtr frame = flatPicture(AV_PIX_FMT_YUV420P, size.width(), size.height());
        const unsigned char *rgb = converter.convert(*frame);
        QVERIFY(rgb);
        // Byte offset of the last pixel: 6717 for 64x35. It is right only if the conversion
        // reached the end of the picture.
        const size_t last = (size_t(size.width()) * size.height() - 1) * 3;
        QCOMPARE(std::memcmp(rgb, rgb + last, 3), 0);
    }
    // A newly allocated frame has no size and no data, and convert() must answer null even after
    // pictures that worked.
    FramePtr empty(av_frame_alloc());
    QVERIFY(!converter.convert(*empty));
}

KUVO_TEST_GUILESS_MAIN(tst_RgbConverter)
#include "tst_RgbConverter.moc"
