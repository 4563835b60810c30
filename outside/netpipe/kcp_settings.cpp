/*
 * Puts one fixed set of protocol settings on a KCP engine.
 */
#include "kcp_settings.h"

#include "kcp_core.h"

namespace kcp_settings {

void apply(kcp_core &kcp)
{
    kcp.set_nodelay(true, 10, 2);
    kcp.set_window(window, window);
    kcp.set_mtu(mtu);
}

} // namespace kcp_settings
