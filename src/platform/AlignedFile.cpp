/*
 * Turns any read of an unbuffered file into reads of whole aligned blocks. The constructor
 * allocates a 1 MiB buffer aligned to kBlock, readAt() fills it and copies out the span asked for,
 * and read() keeps a position of its own.
 */
#include "AlignedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quillo {

namespace {

#ifdef _WIN32
constexpr int kNotForWriting = 5; // ERROR_ACCESS_DENIED
#else
constexpr int kNotForWriting = EBADF;
#endif

} // namespace

// Frees with the same alignment the constructor allocated with.
void AlignedFile::FreeAligned::operator()(char* memory) const
{
    ::operator delete[](memory, std::align_val_t{kBlock});
}

AlignedFile::AlignedFile(std::unique_ptr<File> file)
    : m_file(std::move(file)),
      m_buffer(static_cast<char*>(::operator new[](kBufferSize, std::align_val_t{kBlock})))
{}

AlignedFile::~AlignedFile() = default;

std::int64_t AlignedFile::read(void* buffer, std::size_t n)
{
    const auto count = readAt(buffer, n, m_position);
    if (count > 0)
        m_position += static_cast<std::uint64_t>(count);
    return count;
}

std::int64_t AlignedFile::readAt(void* buffer, std::size_t n, std::uint64_t offset)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const auto at = offset + done;
        // Example: offset 5000 and 100 bytes give blockStart 4096, skip 904 and wanted 4096, which
        // is one block.
        const auto blockStart = at - at % kBlock;
        const auto skip = static_cast<std::size_t>(at - blockStart);
        // Whole blocks up to the buffer's size, enough to cover what is still asked for.
        const auto wanted =
            std::min(kBufferSize, (skip + (n - done) + kBlock - 1) / kBlock * kBlock);
        const auto count = m_file->readAt(m_buffer.get(), wanted, blockStart);
        // When earlier rounds have already copied bytes, a failure returns them as a short count
        // rather than losing them.
        if (count < 0)
            return done > 0 ? static_cast<std::int64_t>(done) : -1;
        const auto got = static_cast<std::size_t>(count);
        if (got <= skip)
            break; // the end of the file
        const auto take = std::min(got - skip, n - done);
        std::memcpy(out + done, m_buffer.get() + skip, take);
        done += take;
        // A short block read marks the end of the file; looping again would only read nothing.
        if (got < wanted)
            break;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t AlignedFile::write(const void* buffer, std::size_t n)
{
    (void)buffer;
    (void)n;
    m_lastError = kNotForWriting;
    return -1;
}

} // namespace quillo
