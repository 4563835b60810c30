/*
 * Turns the server's frames into page files, one step per take(). A page frame makes startPage()
 * record number, size and name and open the part file, data frames append through pageData(), and
 * the end frame makes endPage() check the length, rename the file and tell the sink. m_inPage ties
 * these steps together: it decides which frames are allowed and whether there is a part file to
 * remove.
 */
#include "PageReceiver.h"

#include "ConvertProtocol.h"

#include "os/filenames.h"

#include <cstdio>

namespace docconvert {

PageReceiver::~PageReceiver()
{
    dropPartFile();
}

PageReceiver::State PageReceiver::fail(int code)
{
    m_code = code;
    dropPartFile();
    return State::Failed;
}

void PageReceiver::dropPartFile()
{
    // Outside a page, m_name may be a rejected name or that of a finished page, so nothing is
    // removed.
    if (!m_inPage)
        return;
    m_inPage = false;
    if (m_file.is_open())
        m_file.close();
    if (!m_folder.empty())
        std::remove((m_folder + m_name + ".part").c_str());
}

PageReceiver::State PageReceiver::take(const tcpframe::Frame &frame)
{
    // A new page frame here would overwrite m_name and m_size while the old part file is still
    // open.
    if (m_inPage && frame.type != frame::data && frame.type != frame::end)
        return fail(code::protocolError);
    switch (frame.type) {
    case frame::progress: {
        tcpframe::BodyReader reader(frame.body);
        std::uint32_t current = 0;
        std::uint32_t total = 0;
        if (!reader.u32(current) || !reader.u32(total) || reader.left() != 0)
            return fail(code::protocolError);
        m_sink.progress(current, total);
        return State::Receiving;
    }
    case frame::page:
        return startPage(frame.body);
    case frame::data:
        return m_inPage ? pageData(frame.body) : fail(code::protocolError);
    case frame::end:
        return m_inPage ? endPage() : fail(code::protocolError);
    case frame::complete:
        return frame.body.empty() ? State::Complete : fail(code::protocolError);
    default:
        return fail(code::protocolError);
    }
}

PageReceiver::State PageReceiver::startPage(const std::string &body)
{
    tcpframe::BodyReader reader(body);
    if (!reader.u32(m_current) || !reader.u32(m_total) || !reader.u64(m_size))
        return fail(code::protocolError);
    if (m_total == 0 || m_total > maxPages || m_current == 0 || m_current > m_total || m_size > maxPageBytes)
        return fail(code::protocolError);
    m_name = reader.rest();
    // The server names the page; only a bare file name may land in the folder.
    if (m_name.empty() || os::bareFileName(m_name) != m_name)
        return fail(code::localFile);
    m_received = 0;
    // Set before the open, so that fail() also cleans up when the file cannot be opened.
    m_inPage = true;
    if (!m_folder.empty()) {
        m_file.open(m_folder + m_name + ".part", std::ios::binary | std::ios::trunc);
        if (!m_file)
            return fail(code::localFile);
    }
    return State::Receiving;
}

PageReceiver::State PageReceiver::pageData(const std::string &body)
{
    // m_received never exceeds m_size, so the subtraction cannot wrap: of 100000 bytes, 65536 may
    // come first and then at most 34464.
    if (body.size() > chunkBytes || body.size() > m_size - m_received)
        return fail(code::protocolError);
    m_received += body.size();
    if (m_file.is_open() && !m_file.write(body.data(), static_cast<std::streamsize>(body.size())))
        return fail(code::localFile);
    return State::Receiving;
}

PageReceiver::State PageReceiver::endPage()
{
    if (m_received != m_size)
        return fail(code::protocolError);
    if (m_file.is_open()) {
        // Closing flushes the buffer, so a write error may first show here; m_inPage is still
        // true, and fail() removes the part file.
        m_file.close();
        const std::string path = m_folder + m_name;
        if (!m_file || std::rename((path + ".part").c_str(), path.c_str()) != 0)
            return fail(code::localFile);
    }
    m_inPage = false;
    m_sink.page(m_current, m_total, m_name);
    return State::Receiving;
}

} // namespace docconvert
