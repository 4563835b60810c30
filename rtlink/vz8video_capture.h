#pragma once

#include "lthread.h"
#include "video_ctrl.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class vz8capture;
class vz8video_enc;
class video_rtp_send;

// One camera picture packed as contiguous I420, waiting for the encoder.
struct captured_frame
{
    std::vector<unsigned char> i420;
    int strides[3];
    unsigned capture_time;
};

// One published camera stream (media type 1 or 8): camera pictures go to the window as
// previews and, through a bounded queue, to the encoder on this thread; encoded frames
// go to the stream's sender. The rate steps with the MCU's network level.
class vz8video_capture : public lthread, public video_ctrl
{
public:
    vz8video_capture(int width, int height, int fps, int start_kbps, int camera_index,
                     void (*callback)(int, const void *, void *), void *user,
                     unsigned own_user_id, int media_type);
    ~vz8video_capture() override;

    void resend(const unsigned short *sequence_numbers, int count) override;
    void set_fec_value(int value) override;
    void set_net_level(int level) override;
    int start(const char *mcu_address, unsigned short port, unsigned own_user_id, int max_kbps,
              int min_kbps) override;
    void stop() override;
    void set_format(int width, int height, int fps, int camera_index) override;
    void set_rates(int start_kbps, int max_kbps, int min_kbps) override;
    void put_frame(const unsigned char *, int, int, int) override {}
    void on_request() override;

    // Frames waiting for the encoder at most; a newer one is dropped.
    static const size_t queue_limit = 6;
    // Without a camera picture for this long the capture reports and its thread ends.
    static const unsigned watchdog_ms = 5000;

    int current_rate() const { return m_currentRate; }
    int base_rate() const { return m_baseRate; }

protected:
    void run() override;

private:
    static void on_camera_frame(const unsigned char *const planes[3], const int strides[3],
                                int width, int height, void *user);
    static void on_encoded_frame(const unsigned char *bytes, unsigned length, unsigned timestamp,
                                 int frame_type, void *user);
    int begin(int max_kbps, int min_kbps, const char *address, unsigned short port, unsigned ssrc);
    int open_camera();
    int make_encoder(int kbps);
    void send_preview(const unsigned char *const planes[3], const int strides[3], int width,
                      int height);
    void queue_frame(const unsigned char *const planes[3], const int strides[3], int width,
                     int height);
    void halt();

    vz8capture *m_camera = nullptr;
    int m_width, m_height, m_fps;
    std::atomic<int> m_baseRate;
    std::atomic<int> m_currentRate;
    int m_cameraIndex;
    vz8video_enc *m_encoder = nullptr; // guarded by m_encoderMutex
    std::atomic<bool> m_isRunning{false};
    vz8semaphore m_work;
    vz8mutex m_queueMutex; // guards m_queue
    std::deque<captured_frame> m_queue;
    vz8mutex m_senderMutex; // guards m_sender
    std::unique_ptr<video_rtp_send> m_sender;
    void (*const m_callback)(int, const void *, void *);
    void *const m_user;
    const unsigned m_ownUserId;
    vz8mutex m_encoderMutex;
    char m_mcuAddress[128] = {};
    unsigned short m_mcuPort = 0;
    unsigned m_ssrc = 0;
    int m_maxRate = 0, m_minRate = 0;
    const int m_mediaType;
};
