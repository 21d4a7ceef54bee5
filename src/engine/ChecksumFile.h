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
 * The checksum file of a split, N.sha256 beside its pieces: one line per piece in number order
 * and a last one for the whole file, each "<64 lowercase hex digits><two spaces><name>" ending in
 * LF, nothing else, so that the usual sha256sum tools check it. Every name must pass
 * fitsChecksumLine().
 */
std::string checksumText(const std::vector<ChecksumLine>& lines);

/**
 * Reads text of that form. Besides LF it takes CR LF line ends, and a '*' in place of the second
 * space (sha256sum -b writes it). Anything else gives nothing: an empty text, a blank line, a
 * last line without a line end, uppercase or short digests, an empty name, or a name with a
 * backslash, a separator or a NUL (the lines name bare files, and sha256sum escapes a backslash).
 */
std::optional<std::vector<ChecksumLine>> parseChecksumText(std::string_view text);

/// False for a name that a checksum line cannot hold as it is: sha256sum escapes a name with a
/// line end or a backslash, which the form above does not.
bool fitsChecksumLine(std::string_view name);

/// The checksum file of the pieces of `sourceFN` in `destFolder` (which ends in a separator).
std::string checksumPath(std::string_view destFolder, std::string_view sourceFN);

/// The checksum file of the whole file `sourceFN` joined from its pieces in `destFolder`.
std::string wholeChecksumPath(std::string_view destFolder, std::string_view sourceFN);

} // namespace quillo
