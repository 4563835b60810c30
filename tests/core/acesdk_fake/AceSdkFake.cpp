// Stands in for the keypad station's driver library in tests: "Connect" counts its
// calls and keeps the callback, so a test can play the station answering later.
#include <cstdint>

using ConnectionCallback = void (*)(std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, std::uint32_t);

extern "C" {

int g_aceFakeConnectCalls = 0;
ConnectionCallback g_aceFakeCallback = nullptr;

int Connect(int, const char *, ConnectionCallback callback)
{
    ++g_aceFakeConnectCalls;
    g_aceFakeCallback = callback;
    return 0;
}

}
