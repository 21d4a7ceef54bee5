/*
 * Makes a uniquely named folder under the system temporary folder for a test and deletes it with
 * its contents on destruction, plus helpers that write or read whole files and make repeatable
 * pseudo-random bytes. The stored path ends in a separator, so operator/ only appends a name,
 * turning each '/' in that name into the platform separator.
 */
#include "TempFolder.h"

#include "Paths.h"
#include "StdPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quillo::test {

TempFolder::TempFolder()
{
#ifdef _WIN32
    // No mkdtemp here: draw names until one is free; creating a folder fails when it exists.
    std::random_device random;
    // Up to 100 random names are tried, and the loop ends at the first folder created.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "quillo-test-%08x", random());
        const auto folder = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
            m_path = path::fromStdPath(folder) + path::kSeparator;
    }
    if (m_path.empty())
        throw std::runtime_error("cannot create a temporary folder");
#else
    // mkdtemp replaces the trailing XXXXXX in place, which the writable data() of a std::string
    // allows.
    auto pattern = (std::filesystem::temp_directory_path() / "quillo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern + "/";
#endif
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path::toStdPath(m_path), ignored);
}

std::string TempFolder::operator/(std::string_view name) const
{
    auto result = m_path + std::string(name);
    // Only the appended name is changed, so m_path itself is never rewritten: on Windows "a/b.txt"
    // becomes "a\b.txt".
    std::replace(result.begin() + static_cast<std::ptrdiff_t>(m_path.size()), result.end(), '/',
                 path::kSeparator);
    return result;
}

void writeFile(const std::string& path, std::string_view content)
{
    std::ofstream stream(path::toStdPath(path), std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream stream(path::toStdPath(path), std::ios::binary);
    // When the file cannot be opened, the iterator starts at end and the result is empty.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string patternBytes(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    // A seed of 0 gives a starting state of 1.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // Only the top 8 bits are kept, since the low bits of this step repeat quickly.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace quillo::test
