#pragma once

// Client of the file server: one object carries one upload or one download. A file on
// the server is named by (destination id, owner id, file name).

// What a transfer reports, always from the transfer's own thread, never after the
// transfer object was deleted. The callbacks must be quick and must not delete the
// transfer. Owned by the caller; it outlives the transfer.
class trans_observer
{
public:
    virtual ~trans_observer() = default;

    // Bytes moved so far and the file's size. Counts above 32 bits are scaled down
    // alike, so current/total keeps its ratio. An upload reports after every chunk it
    // sent; a download reports while it receives and (current == total) once the file
    // is complete on disk. An empty file reports no progress.
    virtual void progress(unsigned int current, unsigned int total) = 0;

    // The transfer failed and is over (codes in README.md); no other report follows.
    virtual void trans_error(int code) = 0;

    // The transfer is over and succeeded: the server stored the upload, or the
    // downloaded file is complete at its path.
    virtual void complete() = 0;
};

class vz8upload
{
public:
    // Cancels a running transfer; waits for a callback in flight, and none comes after.
    virtual ~vz8upload() = default;

    // Starts sending the local file `filePath` (zero-terminated, local 8-bit encoding)
    // as owner `uiId` into destination `destId` and returns at once. The name on the
    // server is `remoteName` when it is not empty, else the file name of `filePath`.
    // Null when an argument is unusable or the thread could not start.
    static vz8upload *create(trans_observer *observer, unsigned int uiId, unsigned int destId,
                             const char *filePath, const char *remoteName, const char *host,
                             unsigned short port);
};

class vz8download
{
public:
    // Cancels a running transfer and removes its partial file; waits for a callback in
    // flight, and none comes after.
    virtual ~vz8download() = default;

    // Starts fetching the file of owner `ownerId` in destination `destId` for user
    // `uiId` into the local path `filePath` (an existing file is replaced once the
    // download is complete) and returns at once. The name on the server is
    // `remoteName` when it is not empty, else the file name of `filePath`.
    // Null when an argument is unusable or the thread could not start.
    static vz8download *create(trans_observer *observer, unsigned int uiId, unsigned int destId,
                               unsigned int ownerId, const char *filePath, const char *remoteName,
                               const char *host, unsigned short port);
};
