#pragma once

#include <QString>

// What the media player may open for an address. Addresses of the platform (a video's
// play address, a shared resource) are URLs and open only over http or https, so an
// address such as "file:///..." never plays a file of this machine into a class; a plain
// path of this machine (the device test's tune, a file the user chose) opens as a file.
namespace MediaAddress {

// FFmpeg's protocol whitelist for URLs: http and https with what they run on.
constexpr const char *kUrlProtocols = "http,https,tls,tcp";

// kUrlProtocols for an address that names a scheme ("http:", "file:", "rtmp:", ...),
// null (any protocol) for a plain path.
const char *protocolsFor(const QString &address);

} // namespace MediaAddress
