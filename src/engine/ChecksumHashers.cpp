#include "ChecksumHashers.h"

namespace quillo {

ChecksumHashers::ChecksumHashers() : m_pieces(false, true), m_whole(true, false) {}

bool ChecksumHashers::start()
{
    return m_pieces.start() && m_whole.start();
}

void ChecksumHashers::add(File& file, const std::string& path, std::uint64_t offset,
                          std::uint64_t length)
{
    m_pieces.add(file, path, offset, length);
    m_whole.add(file, path, offset, length);
}

void ChecksumHashers::endPiece()
{
    m_pieces.endPiece();
    m_whole.endPiece();
}

// Both hashers must be past the piece: only then may the file it came from be closed.
std::optional<Sha256::Digest> ChecksumHashers::pieceDigest(std::size_t index)
{
    const auto digest = m_pieces.pieceDigest(index);
    if (!m_whole.pieceDigest(index))
        return std::nullopt;
    return digest;
}

std::optional<Sha256::Digest> ChecksumHashers::wholeDigest()
{
    return m_whole.wholeDigest();
}

EngineError ChecksumHashers::failure() const
{
    const auto pieces = m_pieces.failure();
    return pieces ? pieces : m_whole.failure();
}

} // namespace quillo
