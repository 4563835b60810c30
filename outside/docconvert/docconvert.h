#pragma once

// Client of the platform's document-conversion server: sends one document and receives
// its pages as picture files written into a target folder. No Qt. Protocol and error
// codes: README.md.

// Implemented by the caller; it must outlive the client. Every call comes from the
// client's own thread and must return quickly.
class fc_observer
{
public:
    virtual ~fc_observer() {}

    // Page `current` of `total` is complete in the target folder as `file` (a bare file
    // name, valid only during the call).
    virtual void fc_file_received(int current, int total, const char *file) = 0;
    // The conversion failed and is over; see the codes in README.md.
    virtual void fc_error(int err) = 0;
    // Every page has been received; the conversion is over.
    virtual void fc_complete() = 0;
    // Progress of the job on the server before its pages arrive.
    virtual void fc_progress(unsigned current, unsigned total) = 0;
};

namespace wq {

// Starts converting the document at `source` on a thread of its own and returns its
// handle, or null when an argument is missing or the thread cannot start. Pages are
// written into the existing folder `target`. Free the handle with destory_fc_client.
void *create_fc_client(const char *server, unsigned short port, const char *source, const char *target,
                       unsigned uiId, unsigned roomId, fc_observer *observer);

// Stops the conversion, waits for its thread and frees the handle: no callback comes
// once it has returned. Not from inside a callback.
void destory_fc_client(void *handle);

} // namespace wq
