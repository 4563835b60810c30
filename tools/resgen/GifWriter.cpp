/*
 * Encodes a list of images as GIF bytes and stores them in a file. encode() writes the header, the
 * screen size and one shared palette, then a block for each frame. Within a block, frameBlock()
 * turns pixels into palette indices, compress() turns those into LZW codes and CodeWriter packs
 * the codes into bytes. indexOf() and palette() use the same index formula and have to change
 * together.
 */
#include "GifWriter.h"

#include <QFile>
#include <QHash>
#include <QVector>

namespace {

constexpr int kMinCodeSize = 8;            // 256 palette entries
// Codes 0 to 255 stand for the palette indices themselves, 256 clears the table and 257 ends the
// data, so the first code free for a sequence is 258.
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMaxCode = 4095;             // 12-bit codes
constexpr int kLevels = 6;                 // per channel in the colour cube: 216 colours
constexpr int kTransparent = 0;

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2c 0x01.
void put16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Rounds a channel to the nearest of the steps 0 to 5: 25 gives (125 + 127) / 255 = 0, 26 gives 1
// and 255 gives 5.
int level(int channel)
{
    return (channel * (kLevels - 1) + 127) / 255;
}

// Palette index of a pixel: the nearest cube colour, or transparent when mostly clear.
quint8 indexOf(QRgb pixel)
{
    if (qAlpha(pixel) < 128)
        return kTransparent;
    // Premultiplied channels are scaled down by alpha, so without this a half-clear pixel would
    // match too dark a colour.
    const QRgb plain = qUnpremultiply(pixel);
    // Runs from 1 for black to 1 + (5 * 6 + 5) * 6 + 5 = 216 for white, so it fits a byte and
    // never meets the transparent index.
    return quint8(1 + (level(qRed(plain)) * kLevels + level(qGreen(plain))) * kLevels + level(qBlue(plain)));
}

QByteArray palette()
{
    QByteArray colours(256 * 3, '\0');
    for (int r = 0; r < kLevels; ++r)
        for (int g = 0; g < kLevels; ++g)
            for (int b = 0; b < kLevels; ++b) {
                // Neighbouring steps are 51 apart. Index 0 and the entries from 217 on keep their
                // zero bytes.
                const int at = 3 * (1 + (r * kLevels + g) * kLevels + b);
                colours[at] = char(r * 255 / (kLevels - 1));
                colours[at + 1] = char(g * 255 / (kLevels - 1));
                colours[at + 2] = char(b * 255 / (kLevels - 1));
            }
    return colours;
}

// Codes packed least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    void put(int code, int size)
    {
        // At most 7 bits wait here from earlier calls, so even a 12-bit code fills only 19 of the
        // 32.
        m_bits |= quint32(code) << m_bitCount;
        m_bitCount += size;
        while (m_bitCount >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    // Call it once, after the last put(): it adds the unfinished byte, padded with zero bits, to
    // the stored ones. The zero-length block at the end tells a reader that the data is over.
    QByteArray blocks()
    {
        if (m_bitCount > 0)
            m_bytes.append(char(m_bits & 0xff));
        QByteArray out;
        for (int at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray block = m_bytes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_bitCount = 0;
};

// `current` is the code of the longest known sequence ending at the last index read. Indices 1, 1,
// 1 give the codes 256, 1, 258, 257: writing 1 enters the pair as 258, which the next step already
// uses. `indices` must not be empty.
QByteArray compress(const QVector<quint8> &indices)
{
    CodeWriter writer;
    QHash<quint32, int> table;  // (prefix code << 8 | next index) -> code
    int codeSize = kMinCodeSize + 1;
    int lastCode = kEndCode;
    writer.put(kClearCode, codeSize);
    int current = indices.first();
    for (int i = 1; i < indices.size(); ++i) {
        const quint32 key = quint32(current) << 8 | indices.at(i);
        const auto known = table.constFind(key);
        if (known != table.constEnd()) {
            current = *known;
            continue;
        }
        writer.put(current, codeSize);
        table.insert(key, ++lastCode);
        // A reader makes each entry one code later than this loop, so the width grows on entry
        // 512, not on 511.
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        if (lastCode == kMaxCode) {
            // The clear code still goes out in the old width, which the reader uses until it has
            // seen it.
            writer.put(kClearCode, codeSize);
            table.clear();
            codeSize = kMinCodeSize + 1;
            lastCode = kEndCode;
        }
        current = indices.at(i);
    }
    writer.put(current, codeSize);
    // A reader adds one more entry on the last code than we did, and widens its codes
    // when that entry fills the current width.
    if (lastCode + 1 >= (1 << codeSize) && codeSize < 12)
        ++codeSize;
    writer.put(kEndCode, codeSize);
    return writer.blocks();
}

QByteArray frameBlock(const QImage &frame, int delayMs)
{
    const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVector<quint8> indices;
    indices.reserve(pixels.width() * pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            indices.append(indexOf(line[x]));
    }
    QByteArray out;
    // Graphic control: restore to background after the frame, transparent index 0.
    out.append("\x21\xf9\x04", 3);
    out.append(char((2 << 2) | 1));
    // Delays are in hundredths of a second: 125 ms becomes 13, and less than 5 ms becomes 0.
    put16(out, (delayMs + 5) / 10);
    out.append(char(kTransparent));
    out.append('\0');
    out.append('\x2c');
    put16(out, 0);
    put16(out, 0);
    put16(out, pixels.width());
    put16(out, pixels.height());
    out.append('\0');  // no local palette, not interlaced
    out.append(char(kMinCodeSize));
    out.append(compress(indices));
    return out;
}

} // namespace

// `frames` must not be empty, since the first one sets the screen size; write() checks this before
// it calls.
QByteArray GifWriter::encode(const QList<QImage> &frames, int delayMs)
{
    QByteArray out("GIF89a");
    put16(out, frames.first().width());
    put16(out, frames.first().height());
    out.append(char(0xf7));  // global palette of 256 colours, 8 bits a channel
    out.append(char(kTransparent));
    out.append('\0');
    out.append(palette());
    for (const QImage &frame : frames)
        out.append(frameBlock(frame, delayMs));
    out.append('\x3b');
    return out;
}

bool GifWriter::write(const QString &path, const QList<QImage> &frames, int delayMs)
{
    if (frames.isEmpty())
        return false;
    // The folder has to exist already: open() does not create it, and the result is then false.
    QFile file(path);
    const QByteArray bytes = encode(frames, delayMs);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
