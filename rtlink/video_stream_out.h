#pragma once

#include "vz8mutex.h"

#include <memory>

class bitrate_observer;
class video_rtp_send;
class vz8bandwidth_ctrl;
class vz8video_enc;

// The sending end that the camera and the screen capture share: the H.264 encoder,
// the stream's sender and its bandwidth estimator, each behind its own mutex. Encoded
// frames go straight to the sender inside encode(), so the encoder mutex is taken
// before the sender mutex and never the other way round; no other two are held at once.
class video_stream_out
{
public:
    explicit video_stream_out(int media_type);
    ~video_stream_out();
    video_stream_out(const video_stream_out &) = delete;
    video_stream_out &operator=(const video_stream_out &) = delete;

    // Replaces the encoder by one of this size and rate: 0, or -1 when none could be
    // made (the stream then has no encoder). A size of 0 only drops the encoder.
    int make_encoder(int width, int height, int fps, int kbps);
    void drop_encoder();
    // Encodes one I420 picture and sends what comes out; false without an encoder.
    bool encode(const unsigned char *const planes[3], const int strides[3], unsigned capture_ms);
    void request_key_frame();

    // Makes the sender when there is none; true when a new one connected. A sender that
    // cannot connect is dropped at once: frames are then encoded and discarded.
    bool open_sender(const char *mcu_address, unsigned short port, unsigned ssrc);
    void close_sender();
    void resend(const unsigned short *sequence_numbers, int count);
    void set_fec_level(int percent);

    // Replaces the estimator by a new one reporting to `observer`; rates in kbit/s.
    void open_estimator(bitrate_observer &observer, int start_kbps, int min_kbps, int max_kbps);
    // Waits for a report in progress to end. Not from inside on_bitrate().
    void close_estimator();
    void reset_rates(int start_kbps, int min_kbps, int max_kbps);
    // The estimate in kbit/s; 0 without an estimator.
    unsigned estimate_kbps();
    void set_loss_value(int value);

private:
    static void on_encoded_frame(const unsigned char *bytes, unsigned length, unsigned timestamp,
                                 int frame_type, void *user);

    const int m_mediaType;
    vz8mutex m_encoderMutex; // guards m_encoder and every call into it
    vz8video_enc *m_encoder = nullptr;
    vz8mutex m_senderMutex; // guards m_sender and every call into it
    std::unique_ptr<video_rtp_send> m_sender;
    vz8mutex m_estimatorMutex; // guards m_estimator and every call into it
    vz8bandwidth_ctrl *m_estimator = nullptr;
};
