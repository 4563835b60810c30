#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

// Driver of an answer-keypad base station, through the station's own library
// "libAceSdk.so" (outside/acesdk), which lies outside this program and is looked up by
// name at each use. Without the library, one of its exports or a station that reports
// itself, the driver stays unconnected and the classroom uses on-screen answer cards.
// One process-wide instance, g_pAceSdk, exists from static initialisation on.
class AceSdkZt : public QObject
{
    Q_OBJECT
public:
    // Asks the library to connect a station; its answer comes by callback, possibly
    // from inside this call.
    explicit AceSdkZt(QObject *parent = nullptr);

    bool isConnected() const { return m_stationId.load() != kNoStation; }

    // Starts a choice question on the keypads: nothing unless 1 <= optionCount <= 9,
    // 1 <= maxChosen <= optionCount (both as 8-bit values) and a station is connected.
    void startChoice(int optionCount, int maxChosen);
    // Ends the keypad question; nothing without a station.
    void stopChoice();

    // The letters of a keypad's chosen-options bits: bit 0 "A" to bit 8 "I", in that
    // order; a value of 512 or more gives the empty text.
    static QString optionLetters(std::uint32_t options);

    // The library's callbacks (any thread). They act on g_pAceSdk, or on the driver whose
    // constructor is calling "Connect"; on nothing else.
    static void onConnection(std::uint32_t station, std::uint32_t, std::uint32_t,
                             std::uint32_t, std::uint32_t, std::uint32_t stateWord);
    static void onAnswer(std::uint32_t, std::uint32_t keypad, std::uint32_t, std::uint32_t options,
                         std::uint32_t);

signals:
    // One keypad answer, emitted on the library's thread: receivers connect with the
    // automatic connection and so handle it queued in their own thread.
    void signal_AnswerReceive(int UserId, QString UserAnswer);

private:
    static AceSdkZt *callbackTarget();

    static constexpr int kNoStation = -1;
    // Written on the library's thread, read on the GUI thread.
    std::atomic<int> m_stationId{kNoStation};
};
