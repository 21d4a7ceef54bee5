#pragma once

#include "Sha256.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

/// One line of a checksum file: the SHA-256 digest of the file `name`, a bare name without folder.
struct ChecksumLine
{
    std::string name;
    Sha256::Digest digest{};

    bool operator==(const ChecksumLine&) const = default;
};

/**
 * Lines in the form the usual sha256sum tools check: each "<64 lowercase hex digits><two
 * spaces><name>" ending in LF, nothing else. A split writes two files of them beside its pieces:
 * N.sha256 (checksumPath()) with one line per piece in number order, which the tools check before
 * anything is joined, and N.whole.sha256 (wholeChecksumPath()) with the one line of the whole
 * file N, which they check once N is joined. Every name must pass fitsChecksumLine().
 */
std::string checksumText(const std::vector<ChecksumLine>& lines);

/**
 * Reads text of that form, taking what sha256sum -c takes: uppercase hex digits, CR LF line ends,
 * a last line without a line end, and a '*' in place of the second space (sha256sum -b writes
 * it). Anything else gives nothing: an empty text, a blank line, short digests, an empty name, or
 * a name with a backslash, a separator or a NUL (the lines name bare files, and sha256sum escapes
 * a backslash).
 */
std::optional<std::vector<ChecksumLine>> parseChecksumText(std::string_view text);

/// False for a name that a checksum line cannot hold as it is: sha256sum escapes a name with a
/// line end or a backslash, which the form above does not.
bool fitsChecksumLine(std::string_view name);

/// The checksum file of the pieces of `sourceFN` in `destFolder` (which ends in a separator).
std::string checksumPath(std::string_view destFolder, std::string_view sourceFN);

/// The file with the whole file's checksum line beside the pieces of `sourceFN` in `destFolder`
/// (which ends in a separator): N.whole.sha256, which N.* still matches.
std::string wholeChecksumPath(std::string_view destFolder, std::string_view sourceFN);

} // namespace quillo
