#include "devprobe/audio_playout_test.h"
#include "sdlguard/sdl_subsystems.h"
#include "vz8audio_device.h"
#include "vz8media.h"

#include <SDL.h>

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Each road a library takes into SDL's sound: start, use, stop. False when it could not start.
bool mediaToolkitRoad()
{
    if (vz8media_init() != 0)
        return false;
    vz8media_destroy();
    return true;
}

bool deviceListRoad()
{
    vz8audio_device *device = vz8audio_device::create();
    if (!device)
        return false;
    const bool listed = device->playout_devices() >= 0;
    vz8audio_device::destory(device);
    return listed;
}

bool deviceTestRoad()
{
    audio_playout_test *probe = audio_playout_test::create();
    if (!probe)
        return false;
    char name[64];
    probe->name(0, name, sizeof name);
    delete probe;
    return true;
}

// The film player's shape: timer and sound together.
bool playerRoad()
{
    if (!sdl_subsystems::start(SDL_INIT_TIMER | SDL_INIT_AUDIO))
        return false;
    sdl_subsystems::stop(SDL_INIT_TIMER | SDL_INIT_AUDIO);
    return true;
}

bool started(Uint32 subsystem)
{
    return SDL_WasInit(subsystem) == subsystem;
}

} // namespace

class tst_SdlSubsystems : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 0);
        QVERIFY(!started(SDL_INIT_AUDIO));
    }

    void lastUserEndsSubsystem()
    {
        QVERIFY(sdl_subsystems::start(SDL_INIT_AUDIO));
        QVERIFY(sdl_subsystems::start(SDL_INIT_AUDIO));
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 2);
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        QVERIFY(started(SDL_INIT_AUDIO));
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        QVERIFY(!started(SDL_INIT_AUDIO));
    }

    // A microphone test keeps its sound while a test sound's player ends timer and sound.
    void playerReleasesOnlyItsOwn()
    {
        QVERIFY(sdl_subsystems::start(SDL_INIT_AUDIO));
        QVERIFY(sdl_subsystems::start(SDL_INIT_TIMER | SDL_INIT_AUDIO));
        QVERIFY(started(SDL_INIT_TIMER));
        sdl_subsystems::stop(SDL_INIT_TIMER | SDL_INIT_AUDIO);
        QVERIFY(!started(SDL_INIT_TIMER));
        QVERIFY(started(SDL_INIT_AUDIO));
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 1);
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        QVERIFY(!started(SDL_INIT_AUDIO));
    }

    // A stray stop must not take a later user's reference away.
    void stopWithoutStartIsIgnored()
    {
        sdl_subsystems::stop(SDL_INIT_AUDIO);
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 0);
        QVERIFY(sdl_subsystems::start(SDL_INIT_AUDIO));
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 1);
        QVERIFY(started(SDL_INIT_AUDIO));
        sdl_subsystems::stop(SDL_INIT_AUDIO);
    }

    // Link thread, media threads and GUI thread start and stop sound at the same time;
    // each thread takes one road, over and over.
    void soundFromManyThreads()
    {
        const std::vector<std::function<bool()>> roads{mediaToolkitRoad, deviceListRoad, deviceTestRoad,
                                                       playerRoad};
        constexpr int threadsPerRoad = 2;
        constexpr int rounds = 40;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (const auto &road : roads) {
            for (int t = 0; t < threadsPerRoad; ++t) {
                threads.emplace_back([&road, &failures] {
                    for (int i = 0; i < rounds; ++i) {
                        if (!road())
                            ++failures;
                    }
                });
            }
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(sdl_subsystems::users(SDL_INIT_AUDIO), 0);
        QVERIFY(!started(SDL_INIT_AUDIO));
        QVERIFY(!started(SDL_INIT_TIMER));
        QVERIFY(mediaToolkitRoad());
    }
};

QTEST_GUILESS_MAIN(tst_SdlSubsystems)
#include "tst_SdlSubsystems.moc"
