#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

// Driver of an answer-keypad base station, through the station's own library
// "libAceSdk.so", which lies outside this program and is looked up by name at each use.
// Without the library, one of its exports or a station that reports itself, the
// driver stays unconnected and the classroom uses on-screen answer cards.
// One process-wide instance, g_pAceSdk, exists from static initialisation on.
class AceSdkZt : public QObject
{
    Q_OBJECT
public:
    // Asks the library to connect a station; its answer comes later by callback.
    explicit AceSdkZt(QObject *parent = nullptr);

    bool isConnected() const { return m_stationId.load() != kNoStation; }

    // The library's connection callback: the low 16 bits of a value the station id, the
    // low byte of stateWord its state (1 connected). Acts on g_pAceSdk; nothing while
    // that is not set. Any thread.
    static void onConnection(std::uint32_t station, std::uint32_t, std::uint32_t,
                             std::uint32_t, std::uint32_t, std::uint32_t stateWord);

private:
    static constexpr int kNoStation = -1;
    // Written on the library's thread, read on the GUI thread.
    std::atomic<int> m_stationId{kNoStation};
};
