#pragma once

#include <optional>
#include <string>
#include <string_view>

/**
 * Paths as the wide Win32 file calls take them (Windows only). A path of the classic length
 * (below MAX_PATH) goes to the system as it is; a longer one is made absolute and given the
 * extended-length prefix, without which the calls refuse it. The system normalises a prefixed path
 * no further, so it is resolved first: "/" becomes "\", and "." and ".." go.
 */
namespace quillo::winpath {

/// The wide path for the system's calls; nothing when `path` is not UTF-8.
std::optional<std::wstring> forSystem(std::string_view path);

/// `fullPath` (absolute, "\" only) with the extended-length prefix: "\\?\C:\…" for a drive path,
/// "\\?\UNC\server\share\…" for a network one. A path already in that form, or a device path
/// ("\\.\…"), stays as it is.
std::wstring extendedLength(std::wstring_view fullPath);

} // namespace quillo::winpath
