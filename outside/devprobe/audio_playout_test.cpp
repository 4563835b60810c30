#include "devprobe/audio_playout_test.h"
#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitNames(const std::string &list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        const std::size_t end = list.find(';', start);
        names.push_back(list.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

void copyName(const std::string &deviceName, char *buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    const std::size_t length = std::min(deviceName.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, deviceName.data(), length);
    buffer[length] = '\0';
}

class SdlPlayout : public audio_playout_test
{
public:
    ~SdlPlayout() override { sdl_subsystems::stop(SDL_INIT_AUDIO); }

    int count() override
    {
        const int devices = SDL_GetNumAudioDevices(0);
        return devices > 0 ? devices : 0;
    }

    void name(int index, char *buffer, int bufferSize) override
    {
        const char *deviceName = index >= 0 && index < count() ? SDL_GetAudioDeviceName(index, 0)
                                                               : nullptr;
        copyName(deviceName ? deviceName : "", buffer, bufferSize);
    }
};

class ListedPlayout : public audio_playout_test
{
public:
    explicit ListedPlayout(std::vector<std::string> names) : m_names(std::move(names)) {}

    int count() override { return static_cast<int>(m_names.size()); }

    void name(int index, char *buffer, int bufferSize) override
    {
        const bool known = index >= 0 && index < count();
        copyName(known ? m_names[static_cast<std::size_t>(index)] : "", buffer,
                             bufferSize);
    }

private:
    std::vector<std::string> m_names;
};

} // namespace

audio_playout_test *audio_playout_test::create()
{
    if (const char *listed = std::getenv("DEVPROBE_AUDIO_OUTPUTS"))
        return new ListedPlayout(splitNames(listed));
    if (!sdl_subsystems::start(SDL_INIT_AUDIO))
        return nullptr;
    return new SdlPlayout();
}
