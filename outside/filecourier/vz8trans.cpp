/*
 * Checks the caller's arguments, then builds an upload or download job and starts it through one
 * shared template. Both create functions return null for unusable arguments, for a failed
 * allocation of the job object and for a worker that does not start. On success the caller owns
 * the returned object and ends the transfer by deleting it.
 */
#include "vz8trans.h"

#include "DownloadJob.h"
#include "UploadJob.h"

#include <memory>
#include <new>

using filecourier::DownloadJob;
using filecourier::UploadJob;

namespace {

bool isUsable(const trans_observer *observer, const char *filePath, const char *host, unsigned short port)
{
    return observer && filePath && *filePath && host && *host && port != 0;
}

// Ownership leaves the unique_ptr only after a successful start; otherwise the job is destroyed on
// return.
template <typename Job>
Job *started(std::unique_ptr<Job> job)
{
    return job && job->startWorker() ? job.release() : nullptr;
}

} // namespace

vz8upload *vz8upload::create(trans_observer *observer, unsigned int uiId, unsigned int destId,
                             const char *filePath, const char *remoteName, const char *host,
                             unsigned short port)
{
    if (!isUsable(observer, filePath, host, port))
        return nullptr;
    // A null remoteName becomes an empty string, because std::string cannot be built from a null
    // pointer.
    return started(std::unique_ptr<UploadJob>(new (std::nothrow) UploadJob(
        *observer, uiId, destId, filePath, remoteName ? remoteName : "", host, port)));
}

vz8download *vz8download::create(trans_observer *observer, unsigned int uiId, unsigned int destId,
                                 unsigned int ownerId, const char *filePath, const char *remoteName,
                                 const char *host, unsigned short port)
{
    if (!isUsable(observer, filePath, host, port))
        return nullptr;
    return started(std::unique_ptr<DownloadJob>(new (std::nothrow) DownloadJob(
        *observer, uiId, destId, ownerId, filePath, remoteName ? remoteName : "", host, port)));
}
