#include "ChecksumHashers.h"

#include "ParitySlices.h"

namespace quillo {

// MD5 is the costliest sum per byte (about 2.5 times SHA-256 where the processor has SHA
// instructions) and one serial stream per piece, so it gets a thread to itself. The CRC-32 and
// XOR of the parity ride on the pieces' hasher, which reads every byte anyway: a thread of their
// own would read every byte once more, and with both processors busy that costs more than it wins.
ChecksumHashers::ChecksumHashers(bool digests, ParitySlices* parity)
{
    StretchSink* slices = parity != nullptr ? &parity->slices() : nullptr;
    if (digests) {
        m_pieces = std::make_unique<BackgroundHasher>(false, true, slices);
        m_whole = std::make_unique<BackgroundHasher>(true, false);
    } else if (slices != nullptr) {
        m_slices = std::make_unique<BackgroundHasher>(false, false, slices);
    }
    if (parity != nullptr)
        m_parity = std::make_unique<BackgroundHasher>(false, false, &parity->digests());
}

bool ChecksumHashers::start()
{
    for (auto* hasher : hashers()) {
        if (hasher != nullptr && !hasher->start())
            return false;
    }
    return true;
}

void ChecksumHashers::add(File& file, const std::string& path, std::uint64_t offset,
                          std::uint64_t length)
{
    for (auto* hasher : hashers()) {
        if (hasher != nullptr)
            hasher->add(file, path, offset, length);
    }
}

void ChecksumHashers::endPiece()
{
    for (auto* hasher : hashers()) {
        if (hasher != nullptr)
            hasher->endPiece();
    }
}

bool ChecksumHashers::failed() const
{
    for (const auto* hasher : hashers()) {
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
    for (auto* hasher : {m_whole.get(), m_parity.get(), m_slices.get()}) {
        if (hasher != nullptr && !hasher->pieceDigest(index))
            return std::nullopt;
    }
    return digest;
}

std::optional<Sha256::Digest> ChecksumHashers::wholeDigest()
{
    if (!m_whole)
        return std::nullopt;
    return m_whole->wholeDigest();
}

std::array<BackgroundHasher*, 4> ChecksumHashers::hashers() const
{
    return {m_pieces.get(), m_whole.get(), m_parity.get(), m_slices.get()};
}

EngineError ChecksumHashers::failure() const
{
    for (const auto* hasher : hashers()) {
        if (hasher != nullptr && hasher->failed())
            return hasher->failure();
    }
    return {};
}

} // namespace quillo
