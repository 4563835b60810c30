/*
 * Lists the speakers, either from SDL or from names given in the environment. create() tries the
 * environment first, so a simulated list never opens the audio system.
 */
#include "devprobe/audio_playout_test.h"
#include "devprobe/device_names.h"
#include "sdlguard/sdl_subsystems.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

using devprobe::copyName;

class SdlPlayout : public audio_playout_test
{
public:
    // Balances the start in create(), which makes this object only when that start succeeded.
    ~SdlPlayout() override { sdl_subsystems::stop(SDL_INIT_AUDIO); }

    int count() override
    {
        // SDL gives -1 when it cannot tell the number; callers then see 0. The argument 0 asks for
        // outputs, not recording devices.
        const int devices = SDL_GetNumAudioDevices(0);
        return devices > 0 ? devices : 0;
    }

    void name(int index, char *buffer, int bufferSize) override
    {
        // SDL can return null even for an index in range, so that case also ends as the empty
        // name.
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
    std::vector<std::string> listed;
    if (devprobe::simulatedDevices("DEVPROBE_AUDIO_OUTPUTS", listed))
        return new ListedPlayout(listed);
    if (!sdl_subsystems::start(SDL_INIT_AUDIO))
        return nullptr;
    return new SdlPlayout();
}
