#pragma once

#include "Frame.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace docconvert {

// What the server's frames after "ready" mean, checked frame by frame: progress, pages
// (announced, their bytes, their end) and the end of the job. Pages are written into
// the target folder under their names, which must be bare file names, through a
// "<name>.part" file renamed once the page is whole. Not thread-safe: one job thread.
class PageReceiver
{
public:
    // Told what the frames said; calls come from PageReceiver::take.
    class Sink
    {
    public:
        virtual ~Sink() {}
        virtual void progress(std::uint32_t current, std::uint32_t total) = 0;
        virtual void page(std::uint32_t current, std::uint32_t total, const std::string &name) = 0;
    };

    enum class State { Receiving, Complete, Failed };

    // `folder` ends with "/"; an empty folder writes nothing (for fuzzing the reader).
    PageReceiver(std::string folder, Sink &sink) : m_folder(std::move(folder)), m_sink(sink) {}
    ~PageReceiver();

    // Takes the next frame; Failed with code() set when the frame breaks the protocol.
    State take(const tcpframe::Frame &frame);
    int code() const { return m_code; }

private:
    State fail(int code);
    State startPage(const std::string &body);
    State pageData(const std::string &body);
    State endPage();
    void dropPartFile();

    std::string m_folder;
    Sink &m_sink;
    int m_code = 0;
    bool m_inPage = false;
    std::uint32_t m_current = 0;
    std::uint32_t m_total = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_received = 0;
    std::string m_name;
    std::ofstream m_file;
};

} // namespace docconvert
