/*
 * Checks the arguments, builds the session that implements the interface, starts its worker and
 * hands the running object to the caller, or returns null.
 */
#include "center_media.h"

#include "CentreSession.h"

#include <memory>

center_media *center_media::create(unsigned room_id, unsigned user_id, const char *media_server_address,
                                   unsigned short media_server_port, video_format_t format, bool join_media_server,
                                   const char *centre_address, unsigned short centre_port,
                                   center_media_callback callback, void *user)
{
    (void)media_server_address; // no media server join: see the header
    (void)media_server_port;
    if (!callback || !centre_address || !*centre_address || centre_port == 0 || format != VIDEO_FORMAT_H264
        || join_media_server)
        return nullptr;
    // The unique_ptr deletes the session when the worker does not start; ownership passes to the
    // caller only through release.
    auto session = std::make_unique<mediahub::CentreSession>(
        room_id, user_id, mediahub::CentreSession::Address{centre_address, centre_port}, callback, user);
    if (!session->startWorker())
        return nullptr;
    return session.release();
}
