/*
 * Checks the caller's arguments, creates the player and forwards its controls to a player_thread.
 * create() returns null for a missing or overlong path or a failed allocation; otherwise the
 * caller owns the result and deletes it.
 */
#include "movie_deck_impl.h"

#include "player_thread.h"

#include <cstring>
#include <new>

movie_deck::~movie_deck() = default;

movie_deck *movie_deck::create(const char *path, _video_play *callbacks, int audio_device)
{
    return create(path, callbacks, audio_device, nullptr);
}

movie_deck *movie_deck::create(const char *path, _video_play *callbacks, int audio_device,
                               const char *protocol_whitelist)
{
    if (!path || std::strlen(path) > size_t(max_path_bytes))
        return nullptr;
    auto *player = new (std::nothrow) movie_deck_impl(path, protocol_whitelist, callbacks, audio_device);
    // A constructor cannot return a failure, so the engine's allocation is checked here. The
    // control methods use m_player unchecked and depend on this.
    if (player && !player->valid()) {
        delete player;
        return nullptr;
    }
    return player;
}

movie_deck_impl::movie_deck_impl(const char *path, const char *protocols, _video_play *callbacks, int audioDevice)
    : m_player(new (std::nothrow) player_thread(path, protocols, callbacks, audioDevice))
{
}

movie_deck_impl::~movie_deck_impl()
{
    // The engine is released, not deleted, since it may outlive this object. The pointer is null
    // only for a player that create() is discarding.
    if (m_player)
        m_player->release();
}

void movie_deck_impl::start()
{
    m_player->start();
}

void movie_deck_impl::pause(bool paused)
{
    m_player->pause(paused);
}

void movie_deck_impl::seek(int percent)
{
    m_player->seek(percent);
}

void movie_deck_impl::stop()
{
    m_player->stop();
}
