#pragma once

// Events that captures, decoders, receivers and the level meter report to their link
// through media_callback, from their own threads.
enum media_event_kind
{
    media_event_frame = 0,          // data: frame_event
    media_event_mic_level = 1,      // data: unsigned short level
    media_event_camera_stopped = 2, // data: none
    media_event_video_stall = 3,    // data: stall_event
};

// A BGR24 picture (rows of width * 3 bytes) allocated with new[]; the link passes it on
// to the caller or releases it.
struct frame_event
{
    int width;
    int height;
    unsigned char *pixels;
    unsigned user_id;
    int media_type;
};

struct stall_event
{
    unsigned user_id;
    int stalled; // 1 stalled, 0 flowing again
};

// The one entry of media events into a link; `user` is the rtlink object.
void media_callback(int kind, const void *data, void *user);
