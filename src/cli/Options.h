#pragma once

#include "EasySplit.h"
#include "SplitSizes.h"

#include <cstdint>
#include <string>

namespace quillo::cli {

/// What the command line asks for.
enum class Command : std::uint8_t
{
    Help,
    Version,
    Split,
    Merge,
    Verify,
    Repair,
};

/// How an existing piece or joined file is treated.
enum class OverwritePolicy : std::uint8_t
{
    Ask,    ///< ask on the terminal; decline when there is none
    Always, ///< --yes
    Never,  ///< --no-clobber
};

/**
 * The settings of one run, as read from the command line. Paths are kept as typed; the
 * application makes them absolute against the folder the program was started in.
 */
struct Options
{
    Command command = Command::Help;
    std::string file; ///< the file to split, or the first piece to join
    std::string dest; ///< empty: the folder of `file`
    SplitMethod method = smFixedSize;
    std::uint32_t splitSize = kFloppyBytes;
    std::uint64_t parts = 0; ///< --parts: this many pieces of equal size; 0: pieces of splitSize
    std::uint32_t cacheMiB = kDefaultBufferMiB;
    bool newFolder = false;
    bool autoCache = false;
    bool deleteSource = false;
    bool batch = false;
    bool checksum = true;     ///< write FILE.sha256 beside the pieces
    bool paddedNames = false; ///< --naming 001: FILE.001, FILE.002, … instead of FILE.1, FILE.2, …
    bool parity = false;      ///< write FILE.par2 and FILE.vol0+1.par2 beside the pieces
    bool readBack = false;    ///< read each piece back from its disk and compare
    bool irregular = false; ///< join a set whose pieces before the last differ in size
    OverwritePolicy overwrite = OverwritePolicy::Ask;
};

} // namespace quillo::cli
