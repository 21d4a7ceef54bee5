#pragma once

#include "File.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quillo::test {

/// Writes all of `bytes` through `file`, as a caller must when write() returns short counts.
bool writeAll(File& file, std::string_view bytes);

/// Reads `file` from where it stands to its end, `chunk` bytes at a time.
std::string readAll(File& file, std::size_t chunk = 65536);

} // namespace quillo::test
