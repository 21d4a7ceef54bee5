#pragma once

#include "DriveKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillo {

class FileSystem;

/**
 * What the split and the merge share: the destination folder, how the bytes travel to it, and
 * the check of the destination each makes before writing anything.
 */
class Transfer
{
public:
    const std::string& destFolder() const { return m_destFolder; }
    /// Stored with a trailing separator; an empty value becomes the root unless empty already.
    void setDestFolder(const std::string& destFolder);

    /// Bytes per transfer step, at least 1.
    std::uint32_t cacheSize() const { return m_cacheSize; }
    void setCacheSize(std::uint32_t size) { m_cacheSize = size; }

    /// Create a missing destination folder (one level only) before the work starts.
    bool newFolder() const { return m_newFolder; }
    void setNewFolder(bool create) { m_newFolder = create; }

    /// Transfer a whole piece per step (at most 4,294,967,295 bytes) instead of CacheSize bytes.
    bool autoCache() const { return m_autoCache; }
    void setAutoCache(bool autoCache) { m_autoCache = autoCache; }

protected:
    explicit Transfer(std::uint32_t cacheSize) : m_cacheSize(cacheSize) {}
    ~Transfer() = default;

    /**
     * Creates the destination folder when it is missing and NewFolder is set. Returns the kind of
     * drive the destination lies on when it exists on a drive that may be written to, nothing
     * otherwise.
     */
    std::optional<DriveKind> prepareDestination(FileSystem& fileSystem) const;

private:
    std::string m_destFolder;
    std::uint32_t m_cacheSize;
    bool m_newFolder = false;
    bool m_autoCache = false;
};

} // namespace quillo
