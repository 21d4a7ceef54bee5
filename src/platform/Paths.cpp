#include "Paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillo::path {

namespace {

#ifdef _WIN32
bool isFolderEnd(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

// Position just past the last folder end, scanning forward so that the trail byte of a
// double-byte character is never taken for a separator.
std::size_t folderPartLength(std::string_view path)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (isFolderEnd(path[i]))
            length = i + 1;
    }
    return length;
}

std::size_t firstSeparatorIn(std::string_view path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < path.size())
            ++i;
        else if (path[i] == '\\' || path[i] == '/')
            return i;
    }
    return std::string_view::npos;
}

bool lastCharIsSeparator(std::string_view path)
{
    bool last = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < path.size()) {
            ++i;
            last = false;
            continue;
        }
        last = path[i] == '\\' || path[i] == '/';
    }
    return last;
}
#else
std::size_t folderPartLength(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t firstSeparatorIn(std::string_view path)
{
    return path.find('/');
}

bool lastCharIsSeparator(std::string_view path)
{
    return !path.empty() && path.back() == '/';
}
#endif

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
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view withoutExtension(std::string_view path)
{
    return path.substr(0, path.size() - extension(path).size());
}

std::size_t firstSeparator(std::string_view path)
{
    return firstSeparatorIn(path);
}

bool endsWithSeparator(std::string_view path)
{
    return lastCharIsSeparator(path);
}

std::string withTrailingSeparator(std::string_view path)
{
    std::string result(path);
    if (!endsWithSeparator(path))
        result += kSeparator;
    return result;
}

bool isAbsolute(std::string_view path)
{
#ifdef _WIN32
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/'))
        return true;
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
#else
    return !path.empty() && path.front() == '/';
#endif
}

} // namespace quillo::path
