#pragma once

#include <cstddef>
#include <vector>

// A buffer whose last byte lies just before a page that may not be touched: a write
// past its end faults at once, also from code the sanitizers cannot see (FFmpeg's
// vector code). Its bytes start zeroed.
class GuardedBuffer
{
public:
    explicit GuardedBuffer(std::size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    // Null when the pages could not be mapped.
    unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void *m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};

// Picture widths at which libswscale's vector blocks end off a row's last byte: every
// width up to 64, and those around 1900 (the width of a class recording).
std::vector<int> scalerEdgeWidths();
