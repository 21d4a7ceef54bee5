#pragma once

#include "EngineError.h"
#include "ParitySlices.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

class FileSystem;

/**
 * Writes the parity files of a split beside its last pieces, in the PAR 2.0 format that the
 * common parity tools read: N.par2, the index (the set's description and each slice's checksums,
 * no recovery data), and N.vol0+1.par2, the same description with the one recovery slice of
 * exponent 0. One slice per piece, named by the piece's bare name, so that the files describe the
 * pieces wherever they are copied together. Each file is written under a temporary name and
 * named only when both are complete, as the checksum files are; with `sync` forced onto the
 * medium first. A file at either name is replaced only when the user agreed to it.
 */
class ParityFiles
{
public:
    /// The most slices a set may have: the format gives each its own factor out of 32768.
    static constexpr std::uint32_t kMaxSlices = 32768;

    ParityFiles(FileSystem& fileSystem, bool sync) : m_fileSystem(fileSystem), m_sync(sync) {}

    /// N.par2 and N.vol0+1.par2 of `sourceFN` in `destFolder` (which ends in a separator).
    static std::string indexPath(std::string_view destFolder, std::string_view sourceFN);
    static std::string volumePath(std::string_view destFolder, std::string_view sourceFN);

    /// Writes both files for `sourceFN` into `folder`; `recovery` holds `sliceSize` bytes. The
    /// failure, naming the file, or nothing; on failure neither file is left.
    EngineError write(const std::string& folder, const std::string& sourceFN,
                      const std::vector<ParityPiece>& pieces, std::uint64_t sliceSize,
                      const unsigned char* recovery, const std::set<std::string>& agreed) const;

    /// The packets every file carries (main, file descriptions, slice checksums, creator), and
    /// the set's ID they share.
    static std::string criticalPackets(const std::vector<ParityPiece>& pieces,
                                       std::uint64_t sliceSize, Md5::Digest& setId);

    /// The recovery slice packet of exponent 0 over `size` bytes at `data`, up to the data.
    static std::string recoveryPacketHead(const Md5::Digest& setId, const unsigned char* data,
                                          std::uint64_t size);

private:
    FileSystem& m_fileSystem;
    bool m_sync;
};

} // namespace quillo
