#include "ParityRecovery.h"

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

ParityRecovery::ParityRecovery(std::optional<std::uint64_t> sliceSize) : m_knownSlice(sliceSize) {}

ParityRecovery::~ParityRecovery() = default;

bool ParityRecovery::start()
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

void ParityRecovery::take(const char* data, std::size_t size)
{
    m_crc.update(data, size);
    growRecovery(roundedToFour(m_length + size));
    xorInto(reinterpret_cast<char*>(m_recovery.get() + m_length), data, size);
    m_length += size;
}

void ParityRecovery::endPiece()
{
    Pending piece{m_length, m_crc};
    m_crc = Crc32();
    m_length = 0;
    if (m_knownSlice)
        pad(piece, *m_knownSlice);
    m_pieces.push_back(piece);
}

std::vector<std::uint32_t> ParityRecovery::finish(std::uint64_t sliceSize)
{
    // A recovery slice is never empty, even for pieces that are.
    growRecovery(std::max<std::uint64_t>(sliceSize, 4));
    std::vector<std::uint32_t> crcs;
    crcs.reserve(m_pieces.size());
    for (auto& piece : m_pieces) {
        pad(piece, sliceSize);
        crcs.push_back(piece.crc.value());
    }
    return crcs;
}

void ParityRecovery::pad(Pending& piece, std::uint64_t sliceSize)
{
    if (piece.padded)
        return;
    piece.crc.updateZeros(sliceSize - piece.length);
    piece.padded = true;
}

// Zeros beyond what was XORed so far: a slice shorter than the largest is padded with them.
void ParityRecovery::growRecovery(std::uint64_t size)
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
