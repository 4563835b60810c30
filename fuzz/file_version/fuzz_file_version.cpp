// Program images as the updater meets them on disk: any bytes, read for a version note.
#include "os/fileversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string version = os::fileVersionOfImage(data, size);
    return version.size() <= 64 ? 0 : -1;
}
