// An update's manifest as the updater reads it after its signature check: any bytes.
#include "UpdateManifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    UpdateManifest manifest;
    if (!UpdateManifest::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)), manifest))
        return 0;
    // What is read is a version and a whole digest, never half of one.
    return !manifest.version.isEmpty() && manifest.sha256.size() == 32 ? 0 : -1;
}
