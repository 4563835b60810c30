// A keypad station's driver library for tests and the simulator, built as
// "libAceSdk.so" in a folder of its own. It records every "Connect", "Choice" and "Stop"
// with its arguments and plays the station's reports and the keypads' answers through
// the callbacks it was given, each from a thread of its own as the real library does.
//
// ACESDK_FAKE_STATION=<id> makes "Connect" report that station connected from inside the
// call. ACESDK_FAKE_KEYPADS=<n>,<n>... makes every "Choice" answer for those keypads a
// second apart (the first keypad "A", the next "B" and so on), as members would.
#include "acesdk/AceSdk.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex stateMutex;  // guards everything below
std::string calls;
AceConnectCallback connectCallback = nullptr;
AceAnswerCallback answerCallback = nullptr;

void record(const std::string &call)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    calls += call + "\n";
}

std::vector<std::uint32_t> keypadsToAnswer()
{
    std::vector<std::uint32_t> keypads;
    const char *listed = std::getenv("ACESDK_FAKE_KEYPADS");
    std::stringstream stream(listed ? listed : "");
    std::string item;
    while (std::getline(stream, item, ','))
        if (!item.empty())
            keypads.push_back(static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
    return keypads;
}

void answerLater(std::vector<std::uint32_t> keypads, AceAnswerCallback callback)
{
    std::thread([keypads, callback] {
        for (std::size_t i = 0; i < keypads.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            callback(0, keypads[i], 0, 1u << (i % 6), 0);
        }
    }).detach();
}

// Calls the kept callback from a thread of the library and returns once it has run;
// false while no callback is kept.
template <typename Callback, typename Call>
bool callKept(const Callback &kept, Call call)
{
    Callback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        callback = kept;
    }
    if (!callback)
        return false;
    std::thread([&] { call(callback); }).join();
    return true;
}

} // namespace

extern "C" {

int Connect(int port, const char *address, AceConnectCallback callback)
{
    record("Connect " + std::to_string(port) + " \"" + (address ? address : "") + "\"");
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        connectCallback = callback;
    }
    if (const char *station = std::getenv("ACESDK_FAKE_STATION"))
        callback(static_cast<std::uint32_t>(std::strtoul(station, nullptr, 10)), 0, 0, 0, 0, 1);
    return 0;
}

int Choice(std::uint32_t station, std::uint32_t keypads, std::uint32_t optionCount, std::uint32_t maxChosen,
           std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
           AceAnswerCallback callback)
{
    std::ostringstream call;
    call << "Choice " << station << ' ' << keypads << ' ' << optionCount << ' ' << maxChosen << ' ' << a << ' ' << b
         << ' ' << c << ' ' << d << ' ' << e;
    record(call.str());
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        answerCallback = callback;
    }
    const std::vector<std::uint32_t> keypadList = keypadsToAnswer();
    if (!keypadList.empty())
        answerLater(keypadList, callback);
    return 0;
}

int Stop(std::uint32_t station, std::uint32_t keypads)
{
    record("Stop " + std::to_string(station) + ' ' + std::to_string(keypads));
    return 0;
}

// The calls so far, one a line. The text stays valid until the next call into the fake.
const char *AceFake_calls()
{
    static std::string copy;
    std::lock_guard<std::mutex> lock(stateMutex);
    copy = calls;
    return copy.c_str();
}

void AceFake_clear()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    calls.clear();
}

// The station reports itself (state 1) or goes (any other state), from a thread of the
// library; returns once the callback has run. False before "Connect".
bool AceFake_reportStation(std::uint32_t station, std::uint32_t state)
{
    return callKept(connectCallback, [=](AceConnectCallback callback) { callback(station, 0, 0, 0, 0, state); });
}

// A keypad answers with the chosen-options bits, from a thread of the library; returns
// once the callback has run. False before "Choice".
bool AceFake_answer(std::uint32_t keypad, std::uint32_t options)
{
    return callKept(answerCallback, [=](AceAnswerCallback callback) { callback(0, keypad, 0, options, 0); });
}

}
