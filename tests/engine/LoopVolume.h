#pragma once

#include "TempFolder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillo::test {

/**
 * A file system of a given type on an image file of its own, for tests that measure what only a
 * real one does (sharing extents, say): the sparse image in a temporary folder, formatted by
 * mkfs.<type>, attached to a loop device and mounted. It needs root and the type's mkfs; when
 * anything is missing or refused, ready() is false and whyNot() says what. Whatever it set up is
 * undone when it goes (unmounted, detached, removed), however the test ended; the current
 * directory must not lie inside it by then.
 */
class LoopVolume
{
public:
    LoopVolume(const std::string& type, std::uint64_t imageBytes);
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    bool ready() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }

    /// The mounted folder, with a trailing separator.
    const std::string& path() const { return m_mountPoint; }

    /// The image file the volume lives in: writing to it changes the medium behind the file
    /// system's back.
    std::string imagePath() const { return m_folder / "volume.img"; }

    /// The bytes available on the volume once everything written is on it; empty on a failure.
    std::optional<std::uint64_t> syncedFreeSpace() const;

private:
    bool setUp(const std::string& type, std::uint64_t imageBytes);
    bool refuse(std::string why);

    TempFolder m_folder;
    std::string m_mountPoint;
    std::string m_device; ///< the loop device, once attached
    bool m_mounted = false;
    std::string m_whyNot;
};

} // namespace quillo::test
