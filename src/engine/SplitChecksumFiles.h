#pragma once

#include "ChecksumFile.h"
#include "EngineError.h"

#include <set>
#include <string>
#include <vector>

namespace quillo {

class FileSystem;

/**
 * Writes the checksum files of a split beside its last pieces: N.sha256, a line per piece, and
 * N.whole.sha256, the line of the whole file. Each is written under a temporary name and named
 * only when complete; with `sync` each is forced onto the medium first, as the pieces are, since
 * it leaves with the last disk. A file that stands at either name is replaced only when the user
 * agreed to it; the caller has made sure only a regular file stands there.
 */
class SplitChecksumFiles
{
public:
    SplitChecksumFiles(FileSystem& fileSystem, bool sync) : m_fileSystem(fileSystem), m_sync(sync)
    {}

    /// Writes both files for `sourceFN` into `folder` (which ends in a separator), replacing the
    /// names in `agreed`. The failure, naming the file, or nothing.
    EngineError write(const std::string& folder, const std::string& sourceFN,
                      const std::vector<ChecksumLine>& pieces, const ChecksumLine& whole,
                      const std::set<std::string>& agreed) const;

private:
    EngineError writeFile(const std::string& path, const std::vector<ChecksumLine>& lines,
                          const std::set<std::string>& agreed) const;

    FileSystem& m_fileSystem;
    bool m_sync;
};

} // namespace quillo
