#include "ByteMover.h"

#include "EngineError.h"
#include "File.h"
#include "SystemErrors.h"

#include <algorithm>
#include <limits>
#include <new>

namespace quillo {

namespace {

// One system call moves at most this much; the kernel caps a single transfer near 2 GiB anyway.
constexpr std::uint64_t kLargestCall = std::uint64_t{1} << 30;

std::size_t callSize(std::uint64_t n)
{
    return static_cast<std::size_t>(std::min(n, kLargestCall));
}

// A failing call should leave a code; a file that reports none still failed.
int codeOf(const File& file)
{
    return file.lastError() != 0 ? file.lastError() : syscode::kIoError;
}

} // namespace

ByteMover::ByteMover(std::uint64_t bufferSize) : m_bufferSize(bufferSize) {}

bool ByteMover::move(File& source, File& target, std::uint64_t n)
{
    while (n > 0 && m_kernelCopy) {
        const auto moved = source.copyTo(target, callSize(n));
        if (moved > 0) {
            n -= static_cast<std::uint64_t>(moved);
            continue;
        }
        // Refused, stopped short, or failed: a kernel copy's error does not say which file it
        // concerns, and nothing of this call has moved, so the plain path takes over for the rest
        // of the piece. It tells a real early end or failure from a kernel that cannot copy, and
        // names the side that failed.
        m_kernelCopy = false;
    }
    return n == 0 || moveThroughBuffer(source, target, n);
}

bool ByteMover::moveThroughBuffer(File& source, File& target, std::uint64_t n)
{
    if (!m_buffer) {
        if (m_bufferSize == 0 || m_bufferSize > std::numeric_limits<std::size_t>::max())
            return fail(Failure::Side::Memory, syscode::kNoMemory);
        m_buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(m_bufferSize)]);
        if (!m_buffer)
            return fail(Failure::Side::Memory, syscode::kNoMemory);
    }
    while (n > 0) {
        const auto got = source.read(m_buffer.get(), callSize(std::min(n, m_bufferSize)));
        if (got < 0)
            return fail(Failure::Side::Source, codeOf(source));
        if (got == 0)
            return fail(Failure::Side::Source, EngineError::kEndedEarly);
        if (!writeAll(target, m_buffer.get(), static_cast<std::uint64_t>(got)))
            return false;
        n -= static_cast<std::uint64_t>(got);
    }
    return true;
}

bool ByteMover::writeAll(File& target, const char* data, std::uint64_t n)
{
    while (n > 0) {
        const auto written = target.write(data, callSize(n));
        if (written <= 0)
            return fail(Failure::Side::Target, codeOf(target));
        data += written;
        n -= static_cast<std::uint64_t>(written);
    }
    return true;
}

bool ByteMover::fail(Failure::Side side, int code)
{
    m_failure = {side, code};
    return false;
}

} // namespace quillo
