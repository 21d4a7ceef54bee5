#pragma once

#include "EngineError.h"
#include "ParityReader.h"
#include "Sha256.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillo {

class FileSystem;
class OutputFile;

/**
 * Rebuilds one piece of a set from the other pieces and the parity files beside them. With
 * exponent 0 the recovery slice is the XOR of every zero-padded piece, so its XOR with all the
 * others gives back the one lost: one read of the set, no arithmetic beyond that. The rebuilt
 * bytes go into a temporary file and count only when they match both the piece's MD5 in the
 * parity files and its line in the checksum file, so a second damaged piece or damaged recovery
 * data gives a failure, never a wrong piece.
 */
class PieceRebuilder
{
public:
    /// Called between reads; false stops the rebuild.
    using GoOn = std::function<bool()>;

    /// The set whose pieces are pieceName(base, 1, width) … pieceName(base, count, width).
    PieceRebuilder(FileSystem& fileSystem, std::string base, unsigned width, std::uint32_t count);
    ~PieceRebuilder();
    PieceRebuilder(const PieceRebuilder&) = delete;
    PieceRebuilder& operator=(const PieceRebuilder&) = delete;

    /// True when the parity volume, which repeats the index's description, stands beside the
    /// pieces of `base`; says nothing of what it holds.
    static bool available(FileSystem& fileSystem, const std::string& base);

    /// Piece `number` rebuilt into a temporary file beside `finalPath` (left uncommitted for the
    /// caller), checked against `expected`. Null when it cannot be rebuilt or the caller stopped
    /// it; failure() then says why, naming the file at fault.
    std::unique_ptr<OutputFile> rebuild(std::uint32_t number, const std::string& finalPath,
                                        const Sha256::Digest& expected, const GoOn& goOn = {});

    const EngineError& failure() const { return m_failure; }

    /// True when a checksum file and the parity volume stand beside the pieces of `base`: a
    /// piece found missing or bad there may be rebuilt, the first one included.
    static bool mayRebuild(FileSystem& fileSystem, const std::string& base);

    /// Rebuilds piece `piece` (a full name, N.3) of the checked set whose first piece is
    /// `firstPiece`, and puts it in its place, replacing a damaged file there. The failure, or
    /// nothing.
    static EngineError repair(FileSystem& fileSystem, const std::string& firstPiece,
                              const std::string& piece, const GoOn& goOn = {});

private:
    bool readLayout();
    bool addOtherPieces(char* accumulator, char* scratch, std::uint64_t offset, std::size_t size,
                        const std::string& skipped, const GoOn& goOn);

    FileSystem& m_fileSystem;
    const std::string m_base;
    const unsigned m_width;
    const std::uint32_t m_count;
    std::optional<ParityLayout> m_layout;
    EngineError m_failure;
};

} // namespace quillo
