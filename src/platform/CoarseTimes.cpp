#include "CoarseTimes.h"

namespace quillo {

bool coarseTimesOfFileSystem(std::uint64_t magic, std::string_view mountType)
{
    if (magic == kMsdosMagic || magic == kExfatMagic)
        return true;
    if (magic != kFuseMagic)
        return false;
    // FUSE shows its subtype after the type: exfat-fuse mounts as "fuseblk.exfat".
    const auto dot = mountType.find('.');
    const auto subtype =
        dot == std::string_view::npos ? std::string_view() : mountType.substr(dot + 1);
    return subtype == "exfat";
}

} // namespace quillo
