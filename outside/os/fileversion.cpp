/*
 * Maps a program file read-only and searches its ELF image for the version note. fileVersion opens
 * and maps the file, fileVersionOfImage picks the field layout for the 32-bit or 64-bit class and
 * goes through the program header table, and versionInNotes walks the notes of one segment. Number
 * fields are read through ImageReader, and the range of the table and of a segment is checked
 * before it is walked. The first segment that yields a non-empty version ends the search.
 */
#include "os/fileversion.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr std::uint32_t noteSegmentType = 4; // PT_NOTE
// sizeof counts the closing NUL, giving 5, which is also how an ELF note counts its owner's name.
constexpr char noteOwner[] = "Kuvo";
// A version longer than this is no version we wrote.
constexpr std::size_t maxVersionBytes = 64;

// Bounds-checked little-endian reads over one image; a read past the end fails and
// leaves the cursor's caller to give up.
class ImageReader
{
public:
    ImageReader(const std::uint8_t *image, std::size_t size) : m_image(image), m_size(size) {}

    bool read(std::uint64_t offset, unsigned width, std::uint64_t &value) const
    {
        // Subtracting after the first test cannot wrap, whereas offset + width could for an offset
        // near 2^64.
        if (offset > m_size || width > m_size - offset)
            return false;
        value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= std::uint64_t(m_image[offset + i]) << (8 * i);
        return true;
    }

    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    // Checks nothing itself: the caller must have proved the range first.
    const std::uint8_t *at(std::uint64_t offset) const { return m_image + offset; }

private:
    const std::uint8_t *m_image;
    std::size_t m_size;
};

// Where the fields of the file header and of a program header sit in each ELF class.
struct ElfLayout
{
    // Width of an offset or size field; the other fields read here are 2 or 4 bytes in both
    // classes.
    unsigned wordBytes;
    std::uint64_t programTableOffsetAt, programEntrySizeAt, programCountAt;
    std::uint64_t segmentOffsetAt, segmentSizeAt, segmentAlignAt;
};

constexpr ElfLayout elf32{4, 0x1C, 0x2A, 0x2C, 0x04, 0x10, 0x1C};
constexpr ElfLayout elf64{8, 0x20, 0x36, 0x38, 0x08, 0x20, 0x30};

// Rounds up to a multiple: alignUp(5, 4) is (5 + 3) / 4 * 4 = 8. The alignment must not be zero.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Walks the notes of one PT_NOTE segment; notes are padded to the segment's alignment
// (8 for some toolchain notes of 64-bit programs, otherwise 4).
std::string versionInNotes(const ImageReader &reader, std::uint64_t begin, std::uint64_t size,
                           std::uint64_t alignment)
{
    const std::uint64_t end = begin + size;
    std::uint64_t cursor = begin;
    // A note starts with three 4-byte words, so fewer than 12 bytes cannot hold another one.
    while (end - cursor >= 12) {
        std::uint64_t nameBytes = 0, descBytes = 0, type = 0;
        reader.read(cursor, 4, nameBytes);
        reader.read(cursor + 4, 4, descBytes);
        reader.read(cursor + 8, 4, type);
        const std::uint64_t name = cursor + 12;
        // With alignment 4, the 5-byte owner takes 8 bytes and the 6-byte descriptor "2.1.0"
        // another 8, so the note spans 12 + 8 + 8 = 28 bytes.
        const std::uint64_t desc = name + alignUp(nameBytes, alignment);
        const std::uint64_t next = desc + alignUp(descBytes, alignment);
        // This one test covers name and descriptor, so the direct accesses through at() below stay
        // in range. It also keeps cursor from passing end, where end - cursor would wrap.
        if (next > end)
            return {};
        const bool isOurs = nameBytes == sizeof noteOwner
            && std::memcmp(reader.at(name), noteOwner, sizeof noteOwner) == 0
            && type == fileVersionNoteType;
        if (isOurs) {
            const char *text = reinterpret_cast<const char *>(reader.at(desc));
            // The descriptor's size bounds the search, so a text without a NUL still ends inside
            // the image.
            const std::size_t length = strnlen(text, descBytes);
            return length <= maxVersionBytes ? std::string(text, length) : std::string();
        }
        cursor = next;
    }
    return {};
}

} // namespace

std::string fileVersionOfImage(const std::uint8_t *image, std::size_t size)
{
    const ImageReader reader(image, size);
    // The size test must come first, as image is read directly here. It also covers the header
    // reads below, the furthest of which ends at 0x38 + 2 = 0x3A.
    if (size < 0x40 || std::memcmp(image, "\x7F" "ELF", 4) != 0 || image[5] != 1 /* LSB */)
        return {};
    const ElfLayout *layout = image[4] == 1 ? &elf32 : image[4] == 2 ? &elf64 : nullptr;
    if (!layout)
        return {};

    std::uint64_t tableOffset = 0, entrySize = 0, count = 0;
    reader.read(layout->programTableOffsetAt, layout->wordBytes, tableOffset);
    reader.read(layout->programEntrySizeAt, 2, entrySize);
    reader.read(layout->programCountAt, 2, count);
    // The reads in the loop ignore their results, so an entry must reach past its furthest field,
    // the alignment, and the whole table must lie in the image. Both factors are 16-bit values, so
    // the product cannot overflow.
    if (entrySize < layout->segmentAlignAt + layout->wordBytes || !reader.contains(tableOffset, entrySize * count))
        return {};

    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = tableOffset + i * entrySize;
        std::uint64_t type = 0, offset = 0, fileSize = 0, alignment = 0;
        reader.read(entry, 4, type);
        reader.read(entry + layout->segmentOffsetAt, layout->wordBytes, offset);
        reader.read(entry + layout->segmentSizeAt, layout->wordBytes, fileSize);
        reader.read(entry + layout->segmentAlignAt, layout->wordBytes, alignment);
        if (type != noteSegmentType || !reader.contains(offset, fileSize))
            continue;
        // An alignment of 0 or 1 is read as 4 as well, so alignUp never divides by zero.
        std::string version = versionInNotes(reader, offset, fileSize, alignment == 8 ? 8 : 4);
        if (!version.empty())
            return version;
    }
    return {};
}

std::string fileVersion(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    std::string version;
    // mmap refuses a length of zero, so an empty file stops here.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void *image = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (image != MAP_FAILED) {
            version = fileVersionOfImage(static_cast<const std::uint8_t *>(image), size);
            munmap(image, size);
        }
    }
    ::close(fd);
    return version;
}

} // namespace os
