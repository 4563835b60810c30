#pragma once

#include <string>
#include <vector>

// A capture device of the kernel's video interface, as listed.
struct v4l2_device
{
    std::string path; // "/dev/videoN"
    std::string name; // the driver's card name
};

// One V4L2 camera read through memory-mapped streaming buffers, its pictures turned
// into contiguous I420 (Y, then U, then V; strides width and (width + 1) / 2). Takes
// YUYV or planar YUV 4:2:0, which every UVC camera offers. One thread at a time.
class v4l2_camera
{
public:
    v4l2_camera() = default;
    ~v4l2_camera();
    v4l2_camera(const v4l2_camera &) = delete;
    v4l2_camera &operator=(const v4l2_camera &) = delete;

    // The nodes /dev/video0..63 that capture video by streaming, in number order.
    static std::vector<v4l2_device> list();

    // Opens the device and asks for the size and rate; width, height and fps become
    // what the driver grants (sizes cut to even). False when the device cannot stream
    // a format we read.
    bool open(const std::string &path, int &width, int &height, int &fps);
    // Waits at most timeout_ms for the next picture and writes it as I420 into `i420`
    // (resized to fit). False on time-out or a damaged buffer.
    bool read_frame(std::vector<unsigned char> &i420, int timeout_ms);
    void close();
    // The size of the pictures read_frame() gives.
    void size(int &width, int &height) const
    {
        width = m_width;
        height = m_height;
    }

    // Packed 4:2:2 (Y0 U Y1 V) rows, `bytes_per_line` apart, to I420 of an even size;
    // chroma of two rows averaged. False when `size` bytes cannot hold the picture.
    static bool yuyv_to_i420(const unsigned char *yuyv, std::size_t size, int bytes_per_line,
                             int width, int height, unsigned char *i420);
    // Planar 4:2:0 of the driver's layout (luma rows `bytes_per_line` apart, chroma
    // rows half that) to contiguous I420 of an even size. False when too short.
    static bool planar_to_i420(const unsigned char *yuv, std::size_t size, int bytes_per_line,
                               int width, int height, unsigned char *i420);

private:
    struct mapped_buffer
    {
        void *start;
        std::size_t length;
    };

    bool negotiate(int &width, int &height, int &fps);
    bool map_buffers();
    bool convert(const unsigned char *data, std::size_t size, std::vector<unsigned char> &i420) const;

    int m_fd = -1;
    unsigned m_pixelFormat = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerLine = 0;
    bool m_isStreaming = false;
    std::vector<mapped_buffer> m_buffers;
};
