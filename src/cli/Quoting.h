#pragma once

#include <string>
#include <string_view>

namespace quillo::cli {

/// `text` in single quotes, as every message names a file, folder, option or value.
inline std::string inQuotes(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

} // namespace quillo::cli
