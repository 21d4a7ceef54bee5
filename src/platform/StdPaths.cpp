/*
 * Converts program paths to std::filesystem::path and back: Windows via winpath and UTF-8,
 * elsewhere bytes unchanged.
 */
#include "StdPaths.h"

#ifdef _WIN32
#include "WinPath.h"
#endif

namespace quillo::path {

std::filesystem::path toStdPath(std::string_view path)
{
#ifdef _WIN32
    // A path winpath refuses becomes empty.
    return winpath::forSystem(path).value_or(std::wstring());
#else
    return std::string(path);
#endif
}

std::string fromStdPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    const auto utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
#else
    return path.string();
#endif
}

} // namespace quillo::path
