#pragma once

#include "movie_deck.h"

class player_thread;

// The player handed to the caller. Its engine lives apart, so that a player deleted
// from inside one of its own callbacks leaves the engine to end on its own thread.
class movie_deck_impl final : public movie_deck
{
public:
    movie_deck_impl(const char *path, const char *protocols, _video_play *callbacks, int audioDevice);
    ~movie_deck_impl() override;
    movie_deck_impl(const movie_deck_impl &) = delete;
    movie_deck_impl &operator=(const movie_deck_impl &) = delete;

    bool valid() const { return m_player != nullptr; }

    void start() override;
    void pause(bool paused) override;
    void seek(int percent) override;
    void stop() override;

private:
    player_thread *m_player;
};
