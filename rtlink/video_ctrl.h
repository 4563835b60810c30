#pragma once

// What the publisher drives on a camera or screen capture. Bit rates in kbit/s.
class video_ctrl
{
public:
    virtual ~video_ctrl() = default;
    virtual void resend(const unsigned short *sequence_numbers, int count) = 0;
    virtual void set_fec_value(int value) = 0;
    virtual void set_net_level(int level) = 0;
    // Starts capturing and sending to the MCU; negative on failure.
    virtual int start(const char *mcu_address, unsigned short port, unsigned own_user_id,
                      int max_kbps, int min_kbps) = 0;
    virtual void stop() = 0;
    virtual void set_format(int width, int height, int fps, int camera_index) = 0;
    // Restarts the stream at new rates; negative when it could not start again.
    virtual int set_rates(int start_kbps, int max_kbps, int min_kbps) = 0;
    virtual void put_frame(const unsigned char *rgb888, int width, int height, int bytes_per_line) = 0;
    // The MCU asks for a key frame.
    virtual void on_request() = 0;
};
