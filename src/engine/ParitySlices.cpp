/*
 * Runs a ParityDigests and a ParityRecovery with one shared slice size and merges their results
 * into one ParityPiece per piece, in order. The slice size is the largest piece rounded up to a
 * multiple of 4, fixed at construction when that piece is given, otherwise taken from the longest
 * piece seen.
 */
#include "ParitySlices.h"

namespace quillo {

namespace {

constexpr std::uint64_t roundedToFour(std::uint64_t size)
{
    // For example, 10 becomes 12 and 12 stays 12.
    return (size + 3) / 4 * 4;
}

std::optional<std::uint64_t> sliceOf(std::optional<std::uint64_t> largestPiece)
{
    if (!largestPiece)
        return std::nullopt;
    return roundedToFour(*largestPiece);
}

} // namespace

// Members initialize in declaration order, so m_knownSlice must be declared before m_digests and
// m_recovery.
ParitySlices::ParitySlices(std::optional<std::uint64_t> largestPiece)
    : m_knownSlice(sliceOf(largestPiece)), m_digests(m_knownSlice), m_recovery(m_knownSlice)
{}

std::uint64_t ParitySlices::sliceSize() const
{
    return m_knownSlice ? *m_knownSlice : roundedToFour(m_digests.largest());
}

std::vector<ParityPiece> ParitySlices::finish(const std::vector<std::string>& names)
{
    const auto size = sliceSize();
    const auto digests = m_digests.finish(size);
    const auto crcs = m_recovery.finish(size);
    std::vector<ParityPiece> pieces(digests.size());
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        auto& piece = pieces[index];
        // A piece with no matching name gets an empty name, and one with no matching CRC gets 0.
        piece.name = index < names.size() ? names[index] : std::string();
        piece.length = digests[index].length;
        piece.fileMd5 = digests[index].fileMd5;
        piece.headMd5 = digests[index].headMd5;
        piece.sliceMd5 = digests[index].sliceMd5;
        piece.sliceCrc = index < crcs.size() ? crcs[index] : 0;
    }
    return pieces;
}

} // namespace quillo
