/*
 * Checks the path helpers against one table per platform. On Windows both slash and backslash
 * separate, and a drive prefix such as "C:" forms a folder part. Elsewhere only '/' separates, and
 * a backslash is an ordinary name character. Each row gives every split result, so one path
 * exercises all seven functions.
 */
#include "Paths.h"

#include <gtest/gtest.h>
#include <string_view>

namespace quillo {
namespace {

struct PathCase
{
    std::string_view path;
    std::string_view folder;
    std::string_view name;
    std::string_view ext;
    std::string_view stem; // withoutExtension
    std::string_view trailing;
    bool absolute;
};

// Across the rows, the extension starts at the last dot of the file name, so a dot in a folder
// name gives none, and ".1" is all extension. withTrailingSeparator adds a separator only when one
// is missing, and turns the empty path into a lone separator.
constexpr PathCase kPathCases[] = {
#ifdef _WIN32
    {"C:\\a\\b.avi.1", "C:\\a\\", "b.avi.1", ".1", "C:\\a\\b.avi", "C:\\a\\b.avi.1\\", true},
    {"C:x.avi", "C:", "x.avi", ".avi", "C:x", "C:x.avi\\", false},
    {"C:", "C:", "", "", "C:", "C:\\", false},
    {"C:\\", "C:\\", "", "", "C:\\", "C:\\", true},
    {"a/b\\c.d", "a/b\\", "c.d", ".d", "a/b\\c", "a/b\\c.d\\", false},
    {"a\\b/", "a\\b/", "", "", "a\\b/", "a\\b/", false},
    {"\\\\server\\share\\f.2", "\\\\server\\share\\", "f.2", ".2", "\\\\server\\share\\f",
     "\\\\server\\share\\f.2\\", true},
    {"\\a.b\\c", "\\a.b\\", "c", "", "\\a.b\\c", "\\a.b\\c\\", false},
    // UTF-8, whose bytes a double-byte code page would pair across the separator.
    {"C:\\中\\文.bin", "C:\\中\\", "文.bin", ".bin", "C:\\中\\文", "C:\\中\\文.bin\\", true},
    {"中\\", "中\\", "", "", "中\\", "中\\", false},
    {"", "", "", "", "", "\\", false},
#else
    {"/a/b.avi.1", "/a/", "b.avi.1", ".1", "/a/b.avi", "/a/b.avi.1/", true},
    {"README", "", "README", "", "README", "README/", false},
    {"/a.b/c", "/a.b/", "c", "", "/a.b/c", "/a.b/c/", true},
    {"a.b/", "a.b/", "", "", "a.b/", "a.b/", false},
    {"/", "/", "", "", "/", "/", true},
    {"", "", "", "", "", "/", false},
    {".1", "", ".1", ".1", "", ".1/", false},
    {"dir/x.", "dir/", "x.", ".", "dir/x", "dir/x./", false},
    {"x.tar.gz", "", "x.tar.gz", ".gz", "x.tar", "x.tar.gz/", false},
    // A backslash is an ordinary name character here.
    {"a\\b.c", "", "a\\b.c", ".c", "a\\b", "a\\b.c/", false},
    {"//srv//f.2", "//srv//", "f.2", ".2", "//srv//f", "//srv//f.2/", true},
#endif
};

TEST(PathsTest, SplitsPathsByThePlatformRules)
{
    for (const auto& c : kPathCases) {
        SCOPED_TRACE(::testing::Message() << "path \"" << c.path << '"');
        EXPECT_EQ(path::folderPart(c.path), c.folder);
        EXPECT_EQ(path::fileName(c.path), c.name);
        EXPECT_EQ(path::extension(c.path), c.ext);
        EXPECT_EQ(path::withoutExtension(c.path), c.stem);
        EXPECT_EQ(path::withTrailingSeparator(c.path), c.trailing);
        // Expected true exactly when adding a separator leaves the path unchanged. For "" that
        // adds one, so the expectation is false.
        EXPECT_EQ(path::endsWithSeparator(c.path), c.trailing == c.path);
        EXPECT_EQ(path::isAbsolute(c.path), c.absolute);
    }
}

TEST(PathsTest, FindsTheFirstSeparator)
{
    // On Windows "中\\x" expects 3 because "中" takes three bytes in UTF-8, and positions count
    // bytes.
    constexpr auto none = std::string_view::npos;
    const struct
    {
        std::string_view path;
        std::size_t at;
    } cases[] = {
#ifdef _WIN32
        {"a\\b\\c", 1},     {"ab/c\\d", 2}, {"\\\\srv", 0},
        {"name.avi", none}, {"C:x", none},  {"中\\x", 3},
#else
        {"a/b/c", 1}, {"a\\b/c", 3}, {"/", 0}, {"name.avi", none}, {"a\\b", none},
#endif
        {"", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "path \"" << c.path << '"');
        EXPECT_EQ(path::firstSeparator(c.path), c.at);
    }
}

} // namespace
} // namespace quillo
