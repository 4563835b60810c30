/*
 * Finds capture nodes and reads pictures from one of them as contiguous I420. open() settles a
 * format, maps and queues the driver's buffers and starts streaming; each read_frame() then takes
 * one filled buffer, converts it and queues it again. The format, size and row stride settled by
 * negotiate() steer the later conversions. A failure in open() goes through close(), which undoes
 * whatever part was set up.
 */
#include "v4l2_camera.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Highest /dev/videoN looked at.
const int last_device_number = 63;
// Streaming buffers asked of the driver.
const unsigned buffer_count = 4;

// Repeats the call when a signal interrupts it, so callers see only real failures.
int xioctl(int fd, unsigned long request, void *argument)
{
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

bool is_streaming_capture(int fd, std::string &name)
{
    v4l2_capability capability{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &capability) < 0)
        return false;
    // capabilities describes the whole physical device, device_caps just this node. One camera may
    // have several nodes, for instance one for metadata, and device_caps tells them apart.
    const unsigned caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                            : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return false;
    const char *card = reinterpret_cast<const char *>(capability.card);
    name.assign(card, strnlen(card, sizeof capability.card));
    return true;
}

} // namespace

v4l2_camera::~v4l2_camera()
{
    close();
}

std::vector<v4l2_device> v4l2_camera::list()
{
    std::vector<v4l2_device> devices;
    for (int number = 0; number <= last_device_number; ++number) {
        const std::string path = "/dev/video" + std::to_string(number);
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // Numbers may have gaps, so a node that does not open is skipped and the search goes on.
        if (fd < 0)
            continue;
        std::string name;
        if (is_streaming_capture(fd, name))
            devices.push_back({path, name.empty() ? path : name});
        ::close(fd);
    }
    return devices;
}

bool v4l2_camera::open(const std::string &path, int &width, int &height, int &fps)
{
    close();
    m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    std::string name;
    // The order matters: the driver sizes its buffers by the format, so negotiate() must come
    // before map_buffers(). The first step that fails stops the chain.
    if (m_fd < 0 || !is_streaming_capture(m_fd, name) || !negotiate(width, height, fps) || !map_buffers()) {
        close();
        return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_isStreaming = xioctl(m_fd, VIDIOC_STREAMON, &type) == 0;
    if (!m_isStreaming)
        close();
    return m_isStreaming;
}

bool v4l2_camera::negotiate(int &width, int &height, int &fps)
{
    // YUYV is tried first, planar only when it is refused. A driver may accept the request yet
    // substitute another format, hence the comparison of what came back.
    for (unsigned format : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_YUV420}) {
        v4l2_format asked{};
        asked.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        asked.fmt.pix.width = static_cast<unsigned>(width);
        asked.fmt.pix.height = static_cast<unsigned>(height);
        asked.fmt.pix.pixelformat = format;
        asked.fmt.pix.field = V4L2_FIELD_NONE;
        if (xioctl(m_fd, VIDIOC_S_FMT, &asked) < 0 || asked.fmt.pix.pixelformat != format)
            continue;
        m_pixelFormat = format;
        // Odd sizes lose a column or row, 641 becoming 640, since the converters take only even
        // ones. The stride stays the driver's, so rows are still found.
        m_width = static_cast<int>(asked.fmt.pix.width) & ~1;
        m_height = static_cast<int>(asked.fmt.pix.height) & ~1;
        m_bytesPerLine = static_cast<int>(asked.fmt.pix.bytesperline);
        if (m_width < 2 || m_height < 2)
            return false;
        v4l2_streamparm rate{};
        rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The interval is seconds per frame, so 30 fps is asked as 1/30. A grant of 1001/30000
        // reads back as 29, because the division truncates. When the driver refuses the request,
        // fps stays as asked.
        rate.parm.capture.timeperframe = {1, static_cast<unsigned>(fps)};
        if (xioctl(m_fd, VIDIOC_S_PARM, &rate) == 0 && rate.parm.capture.timeperframe.numerator)
            fps = static_cast<int>(rate.parm.capture.timeperframe.denominator
                                   / rate.parm.capture.timeperframe.numerator);
        width = m_width;
        height = m_height;
        return true;
    }
    return false;
}

bool v4l2_camera::map_buffers()
{
    v4l2_requestbuffers request{};
    request.count = buffer_count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
        return false;
    // The driver may grant another number of buffers than asked, so the loop follows the returned
    // count.
    for (unsigned index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) < 0)
            return false;
        void *start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
        if (start == MAP_FAILED)
            return false;
        // Recorded before queueing, so close() unmaps it even when the next call fails.
        m_buffers.push_back({start, buffer.length});
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) < 0)
            return false;
    }
    return true;
}

bool v4l2_camera::read_frame(std::vector<unsigned char> &i420, int timeout_ms)
{
    pollfd ready{m_fd, POLLIN, 0};
    if (m_fd < 0 || poll(&ready, 1, timeout_ms) <= 0)
        return false;
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) < 0)
        return false;
    // The buffer is out of the driver's queue now, so even a damaged one must fall through to the
    // requeue below instead of returning early.
    bool isGood = buffer.index < m_buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR);
    if (isGood) {
        const mapped_buffer &mapped = m_buffers[buffer.index];
        // The driver's byte count is capped at the mapping, so the converters' size checks rest on
        // memory that exists.
        const std::size_t used = buffer.bytesused < mapped.length ? buffer.bytesused : mapped.length;
        isGood = convert(static_cast<const unsigned char *>(mapped.start), used, i420);
    }
    xioctl(m_fd, VIDIOC_QBUF, &buffer); // a buffer the driver refuses back only shrinks the ring
    return isGood;
}

bool v4l2_camera::convert(const unsigned char *data, std::size_t size, std::vector<unsigned char> &i420) const
{
    const int cw = (m_width + 1) / 2, ch = (m_height + 1) / 2;
    i420.resize(static_cast<std::size_t>(m_width) * m_height + 2 * static_cast<std::size_t>(cw) * ch);
    if (m_pixelFormat == V4L2_PIX_FMT_YUYV)
        return yuyv_to_i420(data, size, m_bytesPerLine, m_width, m_height, i420.data());
    return planar_to_i420(data, size, m_bytesPerLine, m_width, m_height, i420.data());
}

void v4l2_camera::close()
{
    if (m_fd < 0)
        return;
    // Streaming stops before the buffers are unmapped, so the driver no longer fills them; the
    // descriptor goes last because STREAMOFF needs it.
    if (m_isStreaming) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(m_fd, VIDIOC_STREAMOFF, &type);
        m_isStreaming = false;
    }
    for (const mapped_buffer &mapped : m_buffers)
        munmap(mapped.start, mapped.length);
    m_buffers.clear();
    ::close(m_fd);
    m_fd = -1;
}

bool v4l2_camera::yuyv_to_i420(const unsigned char *yuyv, std::size_t size, int bytes_per_line,
                               int width, int height, unsigned char *i420)
{
    // The last row needs only its pixels, not its padding: 640x480 with a stride of 1344 takes
    // 1344 * 479 + 1280 = 645056 bytes.
    if (width < 2 || height < 2 || (width | height) & 1 || bytes_per_line < width * 2
        || size < static_cast<std::size_t>(bytes_per_line) * (height - 1) + width * 2u)
        return false;
    const int cw = width / 2;
    unsigned char *y_plane = i420, *u_plane = i420 + width * height, *v_plane = u_plane + cw * (height / 2);
    for (int row = 0; row < height; ++row) {
        const unsigned char *line = yuyv + static_cast<std::size_t>(row) * bytes_per_line;
        for (int x = 0; x < width; ++x)
            y_plane[row * width + x] = line[2 * x];
        // Chroma is made once per row pair, on the even row. The height is even, so the row after
        // it exists.
        if (row & 1)
            continue;
        const unsigned char *next = line + bytes_per_line;
        for (int x = 0; x < cw; ++x) {
            // Four bytes Y0 U Y1 V carry one U and one V, at offsets 1 and 3. Adding 1 rounds
            // halves up: 100 and 103 give 102.
            u_plane[row / 2 * cw + x] = static_cast<unsigned char>((line[4 * x + 1] + next[4 * x + 1] + 1) / 2);
            v_plane[row / 2 * cw + x] = static_cast<unsigned char>((line[4 * x + 3] + next[4 * x + 3] + 1) / 2);
        }
    }
    return true;
}

bool v4l2_camera::planar_to_i420(const unsigned char *yuv, std::size_t size, int bytes_per_line,
                                 int width, int height, unsigned char *i420)
{
    const int chroma_line = bytes_per_line / 2, cw = width / 2, ch = height / 2;
    const std::size_t luma_size = static_cast<std::size_t>(bytes_per_line) * height;
    const std::size_t chroma_size = static_cast<std::size_t>(chroma_line) * ch;
    if (width < 2 || height < 2 || (width | height) & 1 || bytes_per_line < width
        || size < luma_size + 2 * chroma_size)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(i420 + row * width, yuv + static_cast<std::size_t>(row) * bytes_per_line, width);
    // Plane 0 is U and plane 1 is V, in source and target alike; for 640x480 they land at offsets
    // 307200 and 384000.
    for (int plane = 0; plane < 2; ++plane) {
        const unsigned char *from = yuv + luma_size + plane * chroma_size;
        unsigned char *to = i420 + width * height + plane * cw * ch;
        for (int row = 0; row < ch; ++row)
            std::memcpy(to + row * cw, from + static_cast<std::size_t>(row) * chroma_line, cw);
    }
    return true;
}
