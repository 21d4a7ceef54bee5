#include "ParitySlices.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quillo {

namespace {

constexpr std::uint64_t roundedToFour(std::uint64_t size)
{
    return (size + 3) / 4 * 4;
}

} // namespace

// Eight bytes at a time; the compiler widens it further where the processor allows.
void xorInto(char* target, const char* data, std::size_t size)
{
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, target + at, 8);
        std::memcpy(&b, data + at, 8);
        a ^= b;
        std::memcpy(target + at, &a, 8);
    }
    for (; at < size; ++at)
        target[at] = static_cast<char>(target[at] ^ data[at]);
}

ParitySlices::ParitySlices(std::optional<std::uint64_t> largestPiece)
    : m_knownSlice(largestPiece ? std::optional(roundedToFour(*largestPiece)) : std::nullopt)
{}

ParitySlices::~ParitySlices() = default;

bool ParitySlices::start()
{
    if (!m_knownSlice)
        return true;
    try {
        growRecovery(*m_knownSlice);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ParitySlices::take(const char* data, std::size_t size)
{
    if (m_length < kHeadBytes)
        m_head.update(
            data, static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes - m_length)));
    m_file.update(data, size);
    m_crc.update(data, size);
    growRecovery(roundedToFour(m_length + size));
    xorInto(reinterpret_cast<char*>(m_recovery.get() + m_length), data, size);
    m_length += size;
}

void ParitySlices::endPiece()
{
    Pending piece;
    piece.sums.length = m_length;
    piece.sums.headMd5 = m_head.finish();
    piece.sums.fileMd5 = m_file.copy().finish();
    piece.crc = m_crc;
    piece.slice = std::move(m_file);
    m_file = Md5();
    m_crc = Crc32();
    m_largest = std::max(m_largest, m_length);
    m_length = 0;
    // With the slice size known, the state is padded at once rather than kept for every piece.
    if (m_knownSlice)
        finishSlice(piece, *m_knownSlice);
    m_pieces.push_back(std::move(piece));
}

std::uint64_t ParitySlices::sliceSize() const
{
    return m_knownSlice ? *m_knownSlice : roundedToFour(m_largest);
}

std::vector<ParityPiece> ParitySlices::finish(const std::vector<std::string>& names)
{
    const auto size = sliceSize();
    // A recovery slice is never empty, even for pieces that are.
    growRecovery(std::max<std::uint64_t>(size, 4));
    std::vector<ParityPiece> pieces;
    pieces.reserve(m_pieces.size());
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        auto& piece = m_pieces[index];
        finishSlice(piece, size);
        piece.sums.name = index < names.size() ? names[index] : std::string();
        pieces.push_back(piece.sums);
    }
    return pieces;
}

void ParitySlices::finishSlice(Pending& piece, std::uint64_t sliceSize) const
{
    if (!piece.slice)
        return;
    const auto padding = sliceSize - piece.sums.length;
    piece.slice->updateZeros(padding);
    piece.crc.updateZeros(padding);
    piece.sums.sliceMd5 = piece.slice->finish();
    piece.sums.sliceCrc = piece.crc.value();
    piece.slice.reset();
}

// Zeros beyond what was XORed so far: a slice shorter than the largest is padded with them.
void ParitySlices::growRecovery(std::uint64_t size)
{
    if (size <= m_recoverySize)
        return;
    if (size > SIZE_MAX)
        throw std::bad_alloc();
    const auto bytes = static_cast<std::size_t>(size);
    unsigned char* block = nullptr;
    if (!m_recovery) {
        // calloc: the system hands out zeroed pages as they are touched.
        block = static_cast<unsigned char*>(std::calloc(bytes, 1));
    } else {
        block = static_cast<unsigned char*>(std::realloc(m_recovery.get(), bytes));
        if (block != nullptr)
            std::memset(block + m_recoverySize, 0,
                        bytes - static_cast<std::size_t>(m_recoverySize));
    }
    if (block == nullptr)
        throw std::bad_alloc();
    // realloc has freed the old block when it moved it.
    (void)m_recovery.release();
    m_recovery.reset(block);
    m_recoverySize = size;
}

} // namespace quillo
