#pragma once

// Class recording and live broadcast through the platform's recording centre. One
// centre object serves one classroom member: it connects to the recording centre,
// records the pictures it is handed and the microphone into a lesson file of the data
// folder, pushes the pictures as a live stream, and stores a finished recording with
// its description on the centre. The wire protocol is in README.md.

// The statuses the centre object reports. 0 and 3 are the good news; every other value
// is a failure after which the object does no more network work (a recording that runs
// goes on until it is stopped or the object is deleted, and its file stays).
enum record_msg_t {
    RECORD_MSG_CONNECTED = 0,       // the centre accepted room and user
    RECORD_MSG_CONNECT_FAILED = 1,  // the centre could not be reached
    RECORD_MSG_REFUSED = 2,         // the centre refused room, user or a request
    RECORD_MSG_STORED = 3,          // the described recording was stored; its file is gone
    RECORD_MSG_LOST = 4,            // the connection closed or the centre fell silent
    RECORD_MSG_PROTOCOL_ERROR = 5,  // the centre sent something we do not read
    RECORD_MSG_RECORD_FAILED = 6,   // no recording: the file or the encoder failed
    RECORD_MSG_UPLOAD_REFUSED = 7,  // the centre did not store the recording; the file stays
    RECORD_MSG_NO_MICROPHONE = 8,   // no recording: the microphone could not be opened
};

// The coding of the recording; the lesson file holds H.264 pictures. A fixed underlying
// type lets a caller hand any number, which `create` then refuses.
enum video_format_t : int {
    VIDEO_FORMAT_H264 = 1,
};

// Called from the centre object's own thread, never after the object was deleted.
// Must be quick and must not delete the centre object: copy the status and hand it to
// the owner's thread. The last argument is always null.
typedef void (*center_media_callback)(void *user, record_msg_t status, void *reserved);

class center_media
{
public:
    // Stops what runs (a running recording is finished and its file kept), waits for the
    // object's thread; no callback comes once this has returned.
    virtual ~center_media() = default;

    // Starts a new lesson file in "recordings/" of the data folder; the pictures handed
    // over from now on and the microphone go into it. Nothing while one runs.
    virtual void start_record() = 0;

    // Finishes the lesson file; it is the one that upload_record stores.
    virtual void stop_record() = 0;

    // Sends the pictures to the centre as the live stream named in `push_address`
    // (UTF-8; the last path part before "?" names the stream, what follows "?" is the
    // stream key). The address is a secret of the broadcast: it is never logged.
    virtual void start_live(const char *push_address) = 0;
    virtual void stop_live() = 0;

    // Takes the JPEG picture at `path` (UTF-8) into the recording and the live stream.
    // The file is read before this returns, so the caller may overwrite it at once; an
    // unreadable file is skipped.
    virtual void put_picture(const char *path) = 0;

    // Kept so that the operations keep their order in the table; does nothing.
    virtual void reserved_operation() = 0;

    // Stores the last finished recording on the centre with its description: `length`
    // bytes of UTF-8 text of "key=value" fields separated by "," (each split at its
    // first "="). Reports RECORD_MSG_STORED once stored and then deletes the file; on a
    // refusal the file stays, and of unstored recordings the newest three are kept.
    virtual void upload_record(const char *text, int length) = 0;

    // A new centre object, owned by the caller, that connects to the recording centre at
    // once and reports RECORD_MSG_CONNECTED or a failure through `callback`. The media
    // server address and port are kept for the caller's information only: this layer
    // takes its pictures from put_picture and never joins the media server, so
    // `join_media_server` must be false. Null when an argument is unusable (no callback,
    // no centre address or port, another video format, a media server join) or the
    // thread could not start.
    static center_media *create(unsigned room_id, unsigned user_id, const char *media_server_address,
                                unsigned short media_server_port, video_format_t format,
                                bool join_media_server, const char *centre_address, unsigned short centre_port,
                                center_media_callback callback, void *user);
};
