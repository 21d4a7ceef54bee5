#pragma once

#include "EngineEvents.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quillo {

class FileSystem;

/**
 * Asks the front end for another disk and works out where it appeared. The folder the answer
 * names wins; when it names none, and exactly one removable medium was mounted at a new place
 * while the question waited (a stick that mounts at /media/<user>/<label>), the run goes on at the
 * same folder below that medium's mount point. Otherwise the folder stays: a drive whose media
 * all mount at one place.
 */
class DiskRequester
{
public:
    explicit DiskRequester(FileSystem& fileSystem) : m_fileSystem(fileSystem) {}

    /// The plain question: the disk is in, or the run stops.
    void setOnNeedDisk(NeedDiskEvent handler) { m_onNeedDisk = std::move(handler); }
    /// The question whose answer may name the new disk's folder; asked instead of the plain one.
    void setOnNeedDiskAt(NeedDiskAtEvent handler) { m_onNeedDiskAt = std::move(handler); }

    /// True when someone can be asked.
    bool canAsk() const { return m_onNeedDisk || m_onNeedDiskAt; }

    /**
     * Asks for the disk of piece `piece`. `folder` (ending in a separator) is where the run works
     * now; on Inserted it is where the run goes on. SetEnds comes back only when `mayEndSet`.
     */
    DiskAnswer ask(std::uint32_t piece, std::string& folder, bool mayEndSet);

private:
    std::string movedFolder(const std::string& folder, const std::vector<std::string>& before);

    FileSystem& m_fileSystem;
    NeedDiskEvent m_onNeedDisk;
    NeedDiskAtEvent m_onNeedDiskAt;
    std::set<std::string> m_seen; ///< every removable mount point seen while asking
};

} // namespace quillo
