/*
 * Wraps a ConvertJob in an opaque handle: creation checks the arguments and starts the job's
 * thread, destruction deletes the job, which stops and joins it.
 */
#include "docconvert.h"

#include "ConvertJob.h"

#include <new>

namespace wq {

void *create_fc_client(const char *server, unsigned short port, const char *source, const char *target,
                       unsigned uiId, unsigned roomId, fc_observer *observer)
{
    // An empty source passes here and reaches the observer later as code::localFile.
    if (!server || !*server || port == 0 || !source || !target || !*target || !observer)
        return nullptr;
    docconvert::ConvertJob::Params params{server, port, source, target, uiId, roomId};
    auto *job = new (std::nothrow) docconvert::ConvertJob(std::move(params), *observer);
    if (job && !job->start()) {
        delete job;
        return nullptr;
    }
    return job;
}

void destory_fc_client(void *handle)
{
    delete static_cast<docconvert::ConvertJob *>(handle);
}

} // namespace wq
