/*
 * Splits and tests paths by searching characters alone, without touching the file system.
 * kSeparators are the component separators, and kFolderEnds adds the Windows drive colon. So the
 * folder and file parts split at the last folder end, while separator tests ignore the colon.
 */
#include "Paths.h"

namespace quillo::path {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kFolderEnds = "\\/:";
#else
constexpr std::string_view kSeparators = "/";
constexpr std::string_view kFolderEnds = "/";
#endif

// Position just past the last folder end.
std::size_t folderPartLength(std::string_view path)
{
    // "/a/b.txt" gives 3. On Windows "C:x.txt" gives 2, so the folder part is "C:".
    const auto end = path.find_last_of(kFolderEnds);
    return end == std::string_view::npos ? 0 : end + 1;
}

} // namespace

std::string_view folderPart(std::string_view path)
{
    return path.substr(0, folderPartLength(path));
}

std::string_view fileName(std::string_view path)
{
    return path.substr(folderPartLength(path));
}

std::string_view extension(std::string_view path)
{
    const auto name = fileName(path);
    // The dot is searched in the file name only, so "a.b/c" has no extension. ".bashrc" is all
    // extension, and withoutExtension("/home/.bashrc") gives "/home/".
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view withoutExtension(std::string_view path)
{
    return path.substr(0, path.size() - extension(path).size());
}

std::size_t firstSeparator(std::string_view path)
{
    return path.find_first_of(kSeparators);
}

bool endsWithSeparator(std::string_view path)
{
    return !path.empty() && kSeparators.find(path.back()) != std::string_view::npos;
}

std::string withTrailingSeparator(std::string_view path)
{
    // An empty path has no last character, so it becomes just kSeparator.
    std::string result(path);
    if (!endsWithSeparator(path))
        result += kSeparator;
    return result;
}

bool isAbsolute(std::string_view path)
{
#ifdef _WIN32
    // Two leading separators mark a network path. "C:\x" is absolute, while "C:x" and "\x" are
    // not.
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/'))
        return true;
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
#else
    return !path.empty() && path.front() == '/';
#endif
}

} // namespace quillo::path
