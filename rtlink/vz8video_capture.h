#pragma once

#include "drop_oldest_queue.h"
#include "video_capture_base.h"
#include "vz8semaphore.h"

#include <atomic>
#include <vector>

class vz8capture;

// One camera picture packed as contiguous I420, waiting for the encoder.
struct captured_frame
{
    std::vector<unsigned char> i420;
    int width;
    int height;
    int strides[3];
    unsigned capture_time;
};

// One published camera stream (media type 1 or 8): camera pictures go to the window as
// previews and, through a bounded queue, to the encoder on this thread, oldest first;
// encoded frames go to the stream's sender. The encoder is made for the camera's own
// size and frame rate, which change only with set_format() and set_rates(). The rate
// follows the bandwidth estimator and steps with the MCU's network level, which also
// sets the FEC share.
class vz8video_capture : public video_capture_base
{
public:
    vz8video_capture(int width, int height, int fps, int start_kbps, int camera_index,
                     void (*callback)(int, const void *, void *), void *user,
                     unsigned own_user_id, int media_type);
    ~vz8video_capture() override;

    void set_net_level(int level) override;
    int start(const char *mcu_address, unsigned short port, unsigned own_user_id, int max_kbps,
              int min_kbps) override;
    void stop() override;
    void set_format(int width, int height, int fps, int camera_index) override;
    int set_rates(int start_kbps, int max_kbps, int min_kbps) override;
    void put_frame(const unsigned char *, int, int, int) override {}

    // Frames waiting for the encoder at most: a frame that comes while this many wait is
    // dropped (after its preview went out), so a slow encoder costs pictures, not memory.
    static constexpr size_t queue_limit = 6;

    // The FEC share in percent last given to the sender.
    int fec_level() const { return m_fecLevel; }
    // Frames waiting for the encoder now.
    size_t queued_frames() const { return m_queue.size(); }

protected:
    void run() override;

private:
    static void on_camera_frame(const unsigned char *const planes[3], const int strides[3],
                                int width, int height, void *user);
    int begin(int max_kbps, int min_kbps, const char *address, unsigned short port, unsigned ssrc);
    int open_camera();
    int make_encoder(int kbps) override;
    void encode(const captured_frame &frame);
    void send_preview(const unsigned char *const planes[3], const int strides[3], int width,
                      int height);
    void queue_frame(const unsigned char *const planes[3], const int strides[3], int width,
                     int height);
    void set_fec_level(int percent);
    void halt();

    vz8capture *m_camera = nullptr;
    // The format asked for; set_format() changes it for the next start of the camera.
    int m_askedWidth, m_askedHeight, m_askedFps, m_askedCamera;
    // What the camera gave at its start; the encoder is made for it.
    int m_width = 0, m_height = 0, m_fps = 0;
    std::atomic<int> m_fecLevel{10};
    std::atomic<bool> m_isRunning{false};
    vz8semaphore m_work;
    drop_oldest_queue<captured_frame> m_queue{queue_limit};
    void (*const m_callback)(int, const void *, void *);
    void *const m_user;
    const unsigned m_ownUserId;
    char m_mcuAddress[128] = {};
    unsigned short m_mcuPort = 0;
    unsigned m_ssrc = 0;
    const int m_mediaType;
};
