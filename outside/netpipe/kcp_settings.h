#pragma once

class kcp_core;

// The protocol settings both ends of our links use: turbo mode (10 ms interval, fast
// resend after two skipping acknowledgements, no back-off doubling), windows of 256
// segments and datagrams of 1460 bytes, so that an in-room chunk fits one segment.
namespace kcp_settings {

constexpr unsigned mtu = 1460;
constexpr unsigned window = 256;

void apply(kcp_core &kcp);

} // namespace kcp_settings
