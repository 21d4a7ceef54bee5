#include "ChecksumHashers.h"

namespace quillo {

ChecksumHashers::ChecksumHashers(bool digests, StretchSink* parity)
{
    if (digests) {
        m_pieces = std::make_unique<BackgroundHasher>(false, true);
        m_whole = std::make_unique<BackgroundHasher>(true, false);
    }
    if (parity != nullptr)
        m_parity = std::make_unique<BackgroundHasher>(false, false, parity);
}

bool ChecksumHashers::start()
{
    for (auto* hasher : {m_pieces.get(), m_whole.get(), m_parity.get()}) {
        if (hasher != nullptr && !hasher->start())
            return false;
    }
    return true;
}

void ChecksumHashers::add(File& file, const std::string& path, std::uint64_t offset,
                          std::uint64_t length)
{
    for (auto* hasher : {m_pieces.get(), m_whole.get(), m_parity.get()}) {
        if (hasher != nullptr)
            hasher->add(file, path, offset, length);
    }
}

void ChecksumHashers::endPiece()
{
    for (auto* hasher : {m_pieces.get(), m_whole.get(), m_parity.get()}) {
        if (hasher != nullptr)
            hasher->endPiece();
    }
}

bool ChecksumHashers::failed() const
{
    for (const auto* hasher : {m_pieces.get(), m_whole.get(), m_parity.get()}) {
        if (hasher != nullptr && hasher->failed())
            return true;
    }
    return false;
}

// Every hasher must be past the piece: only then may the file it came from be closed.
std::optional<Sha256::Digest> ChecksumHashers::pieceDigest(std::size_t index)
{
    std::optional<Sha256::Digest> digest = Sha256::Digest{};
    if (m_pieces)
        digest = m_pieces->pieceDigest(index);
    if (m_whole && !m_whole->pieceDigest(index))
        return std::nullopt;
    if (m_parity && !m_parity->pieceDigest(index))
        return std::nullopt;
    return digest;
}

std::optional<Sha256::Digest> ChecksumHashers::wholeDigest()
{
    if (!m_whole)
        return std::nullopt;
    return m_whole->wholeDigest();
}

EngineError ChecksumHashers::failure() const
{
    for (const auto* hasher : {m_pieces.get(), m_whole.get(), m_parity.get()}) {
        if (hasher != nullptr && hasher->failed())
            return hasher->failure();
    }
    return {};
}

} // namespace quillo
