#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo::test {

/** A fresh folder under the system's temporary folder, removed with everything in it. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's path with a trailing separator.
    const std::string& path() const { return m_path; }

    /// path() + name, where a '/' in `name` stands for the platform's separator.
    std::string operator/(std::string_view name) const;

private:
    std::string m_path;
};

/// Writes `content` to `path`, replacing the file.
void writeFile(const std::string& path, std::string_view content);

/// The whole content of `path`; empty when it cannot be read.
std::string readFile(const std::string& path);

/// `size` bytes of a pattern that repeats only after a long stretch, so that misplaced bytes show.
std::string patternBytes(std::size_t size, std::uint32_t seed = 1);

} // namespace quillo::test
