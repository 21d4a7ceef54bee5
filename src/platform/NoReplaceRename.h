#pragma once

#include <string>

namespace quillo {

/// The ways renameNoReplace() can take, from the best one down.
enum class NoReplaceWay
{
    Kernel, ///< renameat2(RENAME_NOREPLACE): one step, nothing replaced
    Link,   ///< link() to the new name, which fails when it is taken, then unlink() the old one
    Check,  ///< lstat() finds nothing at the new name, then rename(): a tiny window between
};

/**
 * Renames `from` to `to` (in the same folder) unless something stands at `to`, starting with
 * `first` and going down to the next way where a file system refuses one (older kernels and some
 * FUSE file systems have no RENAME_NOREPLACE; FAT has no hard links). Returns 0, or the errno of
 * the failure: EEXIST when the name is taken. Starting further down is for tests.
 */
int renameNoReplace(const std::string& from, const std::string& to,
                    NoReplaceWay first = NoReplaceWay::Kernel);

} // namespace quillo
