#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/**
 * The program's paths and the standard library's. Its narrow strings are the ANSI code page on
 * Windows, where the program's paths are UTF-8; on Linux both are the names' own bytes. Kept apart
 * from Paths.h: <filesystem> brings std::quoted, which would meet calls to functions of that name.
 */
namespace quillo::path {

/// `path` for the standard library's streams and std::filesystem; on Windows a long path takes
/// the form that passes MAX_PATH there too.
std::filesystem::path toStdPath(std::string_view path);

/// A path of the standard library in the program's form.
std::string fromStdPath(const std::filesystem::path& path);

} // namespace quillo::path
