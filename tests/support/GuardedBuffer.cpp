/*
 * Maps whole pages plus one locked guard page and hands out the bytes that end right at the guard.
 */
#include "GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

GuardedBuffer::GuardedBuffer(std::size_t size) : m_size(size)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages. With 4096-byte pages, size 100 gives 4096 usable bytes, and the
    // data starts at offset 3996.
    const std::size_t usable = (size + page - 1) / page * page;
    m_mappingSize = usable + page;
    void *mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    m_mapping = mapping;
    unsigned char *guard = static_cast<unsigned char *>(mapping) + usable;
    // On failure m_data stays null, but the destructor still unmaps the pages.
    if (mprotect(guard, page, PROT_NONE) != 0)
        return;
    m_data = guard - size;
}

GuardedBuffer::~GuardedBuffer()
{
    if (m_mapping)
        munmap(m_mapping, m_mappingSize);
}

std::vector<int> scalerEdgeWidths()
{
    std::vector<int> widths;
    for (int width = 1; width <= 64; ++width)
        widths.push_back(width);
    for (int width = 1888; width <= 1912; ++width)
        widths.push_back(width);
    return widths;
}
