/*
 * Holds one process-wide pair of functions, the library's until install replaces it; current
 * returns a reference, so a later install shows through it.
 */
#include "classroom/RtlinkFactory.h"

#include "rtlink.h"

namespace {

RtlinkFactory &installed()
{
    static RtlinkFactory factory = RtlinkFactory::library();
    return factory;
}

} // namespace

RtlinkFactory RtlinkFactory::library()
{
    return {&Rtlink::create, &Rtlink::destory};
}

const RtlinkFactory &RtlinkFactory::current()
{
    return installed();
}

void RtlinkFactory::install(const RtlinkFactory &factory)
{
    installed() = factory;
}
