#pragma once

#include <cstdint>
#include <string_view>

namespace quillo {

/// statfs() f_type values the coarse-time decision looks at.
inline constexpr std::uint64_t kMsdosMagic = 0x4d44;     // vfat, msdos: FAT's two seconds
inline constexpr std::uint64_t kExfatMagic = 0x2011BAB0; // the kernel's exFAT
inline constexpr std::uint64_t kFuseMagic = 0x65735546;  // any FUSE mount; its type tells more

/**
 * Whether a Linux file system keeps file times too coarse to show a rewrite: FAT (two seconds)
 * and exFAT (ten milliseconds at best, and two seconds where a writer sets no finer part). `magic`
 * is statfs()'s f_type; for a FUSE mount `mountType` is its type in the mount table
 * ("fuseblk.exfat"), since FUSE file systems share one f_type. `mountType` matters only then.
 */
bool coarseTimesOfFileSystem(std::uint64_t magic, std::string_view mountType);

} // namespace quillo
