/*
 * Rebuilds one lost or damaged piece by XOR: the recovery slice in the parity volume, XORed with
 * the same stretch of every other piece, gives back the missing bytes. repair() reads the set's
 * checksums, finds the piece's number and builds a PieceRebuilder. rebuild() reads the parity
 * layout once through readLayout(). Then, window by window, it loads the recovery bytes, lets
 * addOtherPieces() XOR the other pieces in, and hashes and writes the result. The output is
 * returned only when both its MD5 and its SHA-256 match; otherwise m_failure names the file at
 * fault.
 */
#include "PieceRebuilder.h"

#include "File.h"
#include "FileSystem.h"
#include "Md5.h"
#include "OutputFile.h"
#include "Paths.h"
#include "PieceNames.h"
#include "SetChecksums.h"
#include "SystemErrors.h"

#include <algorithm>
#include <cstring>

namespace quillo {

namespace {

// Each window of the piece reads every other piece once, opening it anew: large windows keep the
// opens few, two of them bound the memory.
constexpr std::uint64_t kWindow = std::uint64_t{16} << 20;

} // namespace

PieceRebuilder::PieceRebuilder(FileSystem& fileSystem, std::string base, unsigned width,
                               std::uint32_t count)
    : m_fileSystem(fileSystem), m_base(std::move(base)), m_width(width), m_count(count)
{}

PieceRebuilder::~PieceRebuilder() = default;

bool PieceRebuilder::available(FileSystem& fileSystem, const std::string& base)
{
    return fileSystem.fileExists(base + std::string(kParityVolumeSuffix));
}

bool PieceRebuilder::mayRebuild(FileSystem& fileSystem, const std::string& base)
{
    // Both files must exist, because the checksum file supplies the SHA-256 that rebuild() checks
    // against.
    return fileSystem.fileExists(base + std::string(kChecksumSuffix)) &&
           available(fileSystem, base);
}

EngineError PieceRebuilder::repair(FileSystem& fileSystem, const std::string& firstPiece,
                                   const std::string& piece, const GoOn& goOn)
{
    // A name that gives no width falls back to width 1; for example, ".001" gives width 3.
    const auto width = firstPieceWidth(firstPiece).value_or(1);
    const std::string base(path::withoutExtension(firstPiece));
    const auto sums = readSetChecksums(fileSystem, base, width);
    // An absent checksum file becomes kMissing, naming that file; any other status that is not
    // Read passes on its own failure.
    if (sums.status != SetChecksums::Status::Read)
        return sums.status == SetChecksums::Status::Absent
                   ? EngineError{sums.path, EngineError::kMissing}
                   : sums.failure;
    const auto number = pieceNumberOf(path::fileName(piece), path::fileName(base), width);
    // The number must fall within the pieces the checksum file lists, so that index number − 1
    // holds its expected digest.
    if (!number || *number == 0 || *number > sums.pieces.size())
        return {piece, EngineError::kParityInvalid};
    PieceRebuilder rebuilder(fileSystem, base, width,
                             static_cast<std::uint32_t>(sums.pieces.size()));
    const auto rebuilt = rebuilder.rebuild(*number, piece, sums.pieces[*number - 1], goOn);
    if (!rebuilt)
        return rebuilder.failure();
    EngineError failure;
    // Replace is used because a damaged file may still stand at the piece's name.
    rebuilt->commit(failure, OutputFile::Existing::Replace);
    return failure;
}

// The parity files must describe exactly this set's pieces, by the names they have here.
bool PieceRebuilder::readLayout()
{
    // The layout is read only once; later rebuild() calls on the same object reuse it.
    if (m_layout)
        return true;
    auto layout = readParity(m_fileSystem, m_base, m_failure);
    if (!layout)
        return false;
    // The counts are equal and each of the m_count distinct expected names is found, so the layout
    // names exactly these pieces and no others.
    bool same = layout->pieces.size() == m_count;
    for (std::uint32_t number = 1; same && number <= m_count; ++number)
        same = layout->find(path::fileName(pieceName(m_base, number, m_width))) != nullptr;
    if (!same) {
        m_failure = {layout->volumePath, EngineError::kParityInvalid};
        return false;
    }
    m_layout = std::move(layout);
    return true;
}

std::unique_ptr<OutputFile> PieceRebuilder::rebuild(std::uint32_t number,
                                                    const std::string& finalPath,
                                                    const Sha256::Digest& expected,
                                                    const GoOn& goOn)
{
    // A rebuilder can be used more than once, so the failure from an earlier call must not linger.
    m_failure = {};
    if (!readLayout())
        return nullptr;
    const auto piecePath = pieceName(m_base, number, m_width);
    // readLayout() has checked that every name pieceName() gives for 1 to m_count is in the
    // layout.
    const auto& piece = *m_layout->find(path::fileName(piecePath));
    EngineError error;
    auto output = OutputFile::create(m_fileSystem, finalPath, error);
    if (!output) {
        m_failure = error;
        return nullptr;
    }
    auto volume = m_fileSystem.openRead(m_layout->volumePath);
    if (!volume) {
        m_failure = {m_layout->volumePath, volume.error()};
        return nullptr;
    }
    // The window is the piece's length, capped at 16 MiB and at least 1 so that an empty piece
    // still allocates. For example, a 40 MiB piece is rebuilt in windows of 16, 16 and 8 MiB.
    const auto window =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(piece.length, 1, kWindow));
    auto accumulator = std::make_unique<char[]>(window);
    auto scratch = std::make_unique<char[]>(window);
    Md5 md5;
    Sha256 sha256;
    for (std::uint64_t offset = 0; offset < piece.length;) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(window, piece.length - offset));
        // The recovery slice starts at recoveryOffset in the volume, and adding the piece offset
        // keeps the stretches aligned. If the volume is too short, this is reported as invalid
        // parity rather than as an early end of file.
        if (const int code = readExactly(*volume.value(), accumulator.get(), size,
                                         m_layout->recoveryOffset + offset)) {
            m_failure = {m_layout->volumePath,
                         code == EngineError::kEndedEarly ? EngineError::kParityInvalid : code};
            return nullptr;
        }
        // After this call the accumulator holds the lost piece's bytes for this stretch, because
        // every other piece has been XORed out of the recovery slice.
        if (!addOtherPieces(accumulator.get(), scratch.get(), offset, size, piece.name, goOn))
            return nullptr;
        md5.update(accumulator.get(), size);
        sha256.update(accumulator.get(), size);
        if (!output->writeText({accumulator.get(), size})) {
            const int code = output->file().lastError();
            // If the file reports no code, a generic I/O error is used so that the failure never
            // carries 0.
            m_failure = {output->temporaryPath(), code != 0 ? code : syscode::kIoError};
            return nullptr;
        }
        offset += size;
    }
    // A mismatch names the piece's path within the set rather than finalPath.
    if (md5.finish() != piece.fileMd5 || sha256.finish() != expected) {
        m_failure = {piecePath, EngineError::kRebuildMismatch};
        return nullptr;
    }
    return output;
}

// XORs the stretch [offset, offset + size) of every piece but `skipped` into `accumulator`,
// reading through `scratch` (as large); pieces end early, as their slices are padded with zeros.
bool PieceRebuilder::addOtherPieces(char* accumulator, char* scratch, std::uint64_t offset,
                                    std::size_t size, const std::string& skipped, const GoOn& goOn)
{
    // The piece names in the layout are bare, so each piece is opened in the base's folder.
    const std::string folder(path::folderPart(m_base));
    for (const auto& other : m_layout->pieces) {
        // A piece no longer than the offset contributes only zero padding to this stretch, which
        // XOR would leave unchanged, so it is skipped.
        if (other.name == skipped || other.length <= offset)
            continue;
        // goOn is asked once for each piece read. A stop leaves an empty failure, so the caller
        // can tell a stop from an error.
        if (goOn && !goOn()) {
            m_failure = {};
            return false;
        }
        const auto path = folder + other.name;
        auto file = m_fileSystem.openRead(path);
        if (!file) {
            m_failure = {path, file.error()};
            return false;
        }
        // A piece that ends inside the window gives only its remaining bytes. For example, at
        // offset 16 MiB with a 16 MiB window, a 20 MiB piece gives 4 MiB.
        const auto stretch =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, other.length - offset));
        if (const int code = readExactly(*file.value(), scratch, stretch, offset)) {
            // A piece shorter than described is damaged: the rebuild cannot be right.
            m_failure = code == EngineError::kEndedEarly
                            ? EngineError{path, EngineError::kRebuildMismatch}
                            : EngineError{path, code};
            return false;
        }
        // Only the first `stretch` bytes change; the rest of the accumulator stands as if XORed
        // with zero padding.
        xorInto(accumulator, scratch, stretch);
    }
    return true;
}

} // namespace quillo
