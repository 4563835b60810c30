#include "AceSdkZt.h"

#include "core/LoginState.h"

#include <dlfcn.h>

namespace {

const char kLibraryName[] = "libAceSdk.so";

using ConnectionCallback = void (*)(std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, std::uint32_t);
using ConnectFunction = int (*)(int, const char *, ConnectionCallback);

// The library stays loaded once found: its callbacks may come at any later time.
void *resolve(const char *exportName)
{
    void *library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, exportName) : nullptr;
}

} // namespace

AceSdkZt::AceSdkZt(QObject *parent)
    : QObject(parent)
{
    if (auto connectStation = reinterpret_cast<ConnectFunction>(resolve("Connect")))
        connectStation(0, "", &AceSdkZt::onConnection);
}

void AceSdkZt::onConnection(std::uint32_t station, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t, std::uint32_t stateWord)
{
    AceSdkZt *driver = g_pAceSdk;
    if (!driver)
        return;
    const bool isStationUp = (stateWord & 0xFFu) == 1;
    driver->m_stationId = isStationUp ? static_cast<int>(station & 0xFFFFu) : kNoStation;
}
