#pragma once

#include <string>
#include <string_view>

/**
 * Path helpers by the platform's rules: '/' on Linux; on Windows '\' (and '/') and a drive colon
 * ending the folder part. Paths are UTF-8 on Windows and the names' own bytes on Linux; no byte of
 * a UTF-8 character other than ASCII looks like a separator.
 */
namespace quillo::path {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

/// The folder part: everything up to and including the last separator (or drive colon).
std::string_view folderPart(std::string_view path);

/// The last component: everything after the folder part.
std::string_view fileName(std::string_view path);

/// The last component's extension from its last '.' on (".1" for "x.avi.1"); empty without a dot.
std::string_view extension(std::string_view path);

/// The path without the extension of its last component.
std::string_view withoutExtension(std::string_view path);

/// Where the first separator stands; npos when there is none.
std::size_t firstSeparator(std::string_view path);

/// True when the last character is a separator.
bool endsWithSeparator(std::string_view path);

/// The path with a separator appended unless it ends in one already (an empty path gives the root).
std::string withTrailingSeparator(std::string_view path);

/// True for an absolute path (on Windows: a drive path with its separator, or a network path).
bool isAbsolute(std::string_view path);

} // namespace quillo::path
