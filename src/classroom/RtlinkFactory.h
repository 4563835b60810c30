#pragma once

#include <functional>

class Rtlink;
class vz8mcu2ui;

// How the classroom window makes and ends its media link: the library's Rtlink::create
// and Rtlink::destory unless a test installs a fake link. Process-wide, GUI thread.
struct RtlinkFactory
{
    std::function<Rtlink *(vz8mcu2ui *callbacks, unsigned userId, unsigned roomId, const char *address,
                           unsigned short port)>
        create;
    std::function<void(Rtlink *link)> destory;

    static RtlinkFactory library();
    static const RtlinkFactory &current();
    // Installs `factory` for the windows made from now on; library() restores the real one.
    static void install(const RtlinkFactory &factory);
};
