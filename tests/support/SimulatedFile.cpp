/*
 * Implements File over a node of SimulatedFileSystem. readable() and writable() work out how many
 * bytes may move before a planted fault, a spent budget or a full disk. read, readAt, write and
 * copyTo clamp their counts to these limits and to m_largestTransfer, and consumeRead/consumeWrite
 * then advance the position and spend the budgets. Every transfer and close() holds the file
 * system's m_readLock while it touches the node, so a readAt on another thread sees a consistent
 * node.
 */
#include "SimulatedFile.h"

#include "SimulatedNode.h"
#include "SystemCodes.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace quillo::test {

SimulatedFile::SimulatedFile(SimulatedFileSystem& fs,
                             std::shared_ptr<SimulatedFileSystem::Node> node,
                             std::shared_ptr<SimulatedFileSystem::Volume> volume, std::string path,
                             bool writable, bool fromMedium)
    : m_fs(fs), m_node(std::move(node)), m_volume(std::move(volume)), m_path(std::move(path)),
      m_writable(writable), m_fromMedium(fromMedium)
{
    // Marks the node open, so openExisting, createFile and lockFile refuse it with kBusy until
    // close().
    m_node->held = true;
    ++m_fs.m_openFiles;
}

SimulatedFile::~SimulatedFile()
{
    close();
}

std::int64_t SimulatedFile::size()
{
    return static_cast<std::int64_t>(m_node->length());
}

std::uint64_t SimulatedFile::readable(std::uint64_t offset, int& error) const
{
    // Bytes between offset and m_readUpTo were read before and cost nothing, so the budget applies
    // only beyond them. Example: with m_readUpTo 100, offset 40 and budget 10, 60 + 10 = 70 bytes
    // are allowed.
    const auto readBefore = m_readUpTo > offset ? m_readUpTo - offset : 0;
    const auto budget = m_fs.m_readBudget;
    auto allowed = budget > UINT64_MAX - readBefore ? UINT64_MAX : readBefore + budget;
    // The budget's error is the default; a fault closer than the current limit replaces both the
    // count and the error, and a fault at or before offset gives 0.
    error = code::kIoError;
    for (const auto& fault : m_fs.m_readFaults) {
        if (fault.node != m_node)
            continue;
        const auto before = fault.offset > offset ? fault.offset - offset : 0;
        if (before < allowed) {
            allowed = before;
            error = fault.error;
        }
    }
    return allowed;
}

std::uint64_t SimulatedFile::writable(int& error) const
{
    const auto& fault = m_fs.m_writeFault;
    const bool matches =
        fault.nameContains.empty() || m_path.find(fault.nameContains) != std::string::npos;
    // A matching fault with no budget left fails with its own error. Otherwise the count is the
    // smaller of the fault budget (unlimited when the path does not match) and the volume's free
    // space, and running out at that point means kNoSpace.
    if (matches && fault.budget == 0) {
        error = fault.error;
        return 0;
    }
    error = code::kNoSpace;
    const auto allowed = matches ? fault.budget : SimulatedFileSystem::kUnlimited;
    return std::min(allowed, m_volume->free);
}

void SimulatedFile::noteRead(std::uint64_t offset, std::uint64_t n)
{
    const auto end = offset + n;
    // Only bytes past m_readUpTo spend the budget, and the subtraction is clamped so the budget
    // stops at zero. Example: with m_readUpTo 50, a read of 30 bytes at 40 spends 20.
    const auto freshFrom = std::max(offset, m_readUpTo);
    const auto fresh = end > freshFrom ? end - freshFrom : 0;
    m_fs.m_readBudget -= std::min(fresh, m_fs.m_readBudget);
    // Only an unbroken stretch from the start counts as read; bytes beyond a gap count again.
    if (offset <= m_readUpTo)
        m_readUpTo = std::max(m_readUpTo, end);
}

void SimulatedFile::consumeRead(std::uint64_t n)
{
    noteRead(m_position, n);
    // Pending rewriteAfterRead changes whose offset falls inside the bytes just read are applied
    // now, so later reads see content that this reader missed.
    m_fs.rewriteRead(*m_node, m_position, n);
    m_position += n;
}

void SimulatedFile::consumeWrite(std::uint64_t n)
{
    m_position += n;
    auto& fault = m_fs.m_writeFault;
    if (fault.nameContains.empty() || m_path.find(fault.nameContains) != std::string::npos)
        fault.budget -= std::min(n, fault.budget);
    m_fs.touch(*m_node);
}

std::int64_t SimulatedFile::read(void* buffer, std::size_t n)
{
    const std::lock_guard lock(m_fs.m_readLock);
    ++m_fs.m_readCalls;
    if (m_closed)
        return fail(code::kBadHandle);
    const auto left = m_node->length() - std::min(m_position, m_node->length());
    int error = 0;
    const auto allowed = readable(m_position, error);
    // A count of zero is an error only when bytes remain and some were asked for; at end of file,
    // or for n of 0, the call returns 0.
    if (allowed == 0 && left > 0 && n > 0)
        return fail(error);
    const auto count = std::min({std::uint64_t{n}, m_fs.m_largestTransfer, allowed, left});
    m_node->readAt(m_position, static_cast<char*>(buffer), count);
    if (m_fromMedium)
        m_volume->readMedium(*m_node, m_position, static_cast<char*>(buffer), count);
    consumeRead(count);
    return static_cast<std::int64_t>(count);
}

std::int64_t SimulatedFile::readAt(void* buffer, std::size_t n, std::uint64_t offset)
{
    const std::lock_guard lock(m_fs.m_readLock);
    if (m_closed)
        return fail(code::kBadHandle);
    const auto left = m_node->length() - std::min(offset, m_node->length());
    int error = 0;
    const auto allowed = readable(offset, error);
    if (allowed == 0 && left > 0 && n > 0)
        return fail(error);
    const auto count = std::min({std::uint64_t{n}, m_fs.m_largestTransfer, allowed, left});
    m_node->readAt(offset, static_cast<char*>(buffer), count);
    if (m_fromMedium)
        m_volume->readMedium(*m_node, offset, static_cast<char*>(buffer), count);
    noteRead(offset, count);
    return static_cast<std::int64_t>(count);
}

std::int64_t SimulatedFile::write(const void* buffer, std::size_t n)
{
    // The delay comes before the lock is taken, so a concurrent readAt is not held up by it.
    std::this_thread::sleep_for(m_fs.m_transferDelay);
    // A hasher may read what was written before while this write grows the file.
    const std::lock_guard lock(m_fs.m_readLock);
    if (m_closed)
        return fail(code::kBadHandle);
    int error = 0;
    const auto allowed = writable(error);
    if (allowed == 0)
        return fail(error);
    const auto count = std::min(std::uint64_t{n}, allowed);
    m_volume->free -= m_node->writeAt(m_position, static_cast<const char*>(buffer), count);
    m_volume->place(*m_node, m_position, count);
    consumeWrite(count);
    return static_cast<std::int64_t>(count);
}

std::int64_t SimulatedFile::copyTo(File& target, std::size_t n)
{
    auto* other = dynamic_cast<SimulatedFile*>(&target);
    if (!m_fs.m_kernelCopy || other == nullptr)
        return kCopyUnsupported;
    std::this_thread::sleep_for(m_fs.m_transferDelay);
    const std::lock_guard lock(m_fs.m_readLock);
    // Every attempt is logged with both positions as they stood, even one that then fails or
    // copies nothing.
    m_fs.m_kernelCopies.push_back({m_path, other->m_path, m_position, other->m_position, n});
    if (m_closed || other->m_closed)
        return fail(code::kBadHandle);
    const auto available = m_node->length() - std::min(m_position, m_node->length());
    // An exhausted source or a zero request returns 0 without consulting any fault.
    if (available == 0 || n == 0)
        return 0;
    int readError = 0;
    int writeError = 0;
    const auto readAllowed = readable(m_position, readError);
    const auto writeAllowed = other->writable(writeError);
    // As a kernel copy does, the failure is the source's, whichever side it came from.
    if (readAllowed == 0 || writeAllowed == 0)
        return fail(readAllowed == 0 ? readError : writeError);
    const auto count =
        std::min({std::uint64_t{n}, m_fs.m_largestTransfer, readAllowed, writeAllowed, available});
    return copySlice(*other, count);
}

std::int64_t SimulatedFile::copySlice(SimulatedFile& other, std::uint64_t count)
{
    auto& into = *other.m_node;
    const auto from = m_node->sliceStart + m_position;
    // Copying a pattern slice into an empty target at position 0 turns the target into the same
    // slice, with no bytes held, so large copies cost no memory.
    if (m_node->slice && into.length() == 0 && other.m_position == 0) {
        into.data.clear();
        into.slice = true;
        into.sliceStart = from;
        into.size = count;
        other.m_volume->free -= count;
    } else if (m_node->slice && into.slice && other.m_position == into.size &&
               into.sliceStart + into.size == from) {
        into.size += count;
        other.m_volume->free -= count;
    } else {
        // Any other copy moves real bytes, which is limited to kLargestMaterialised.
        if (count > SimulatedFileSystem::Node::kLargestMaterialised)
            throw std::logic_error("a test copied a huge stretch that is no pattern slice");
        std::string bytes(static_cast<std::size_t>(count), '\0');
        m_node->readAt(m_position, bytes.data(), count);
        other.m_volume->free -= into.writeAt(other.m_position, bytes.data(), count);
    }
    other.m_volume->place(into, other.m_position, count);
    consumeRead(count);
    other.consumeWrite(count);
    return static_cast<std::int64_t>(count);
}

std::optional<FileIdentity> SimulatedFile::identity()
{
    return FileIdentity{m_volume->device, m_node->number, m_node->length(), m_node->modified,
                        m_node->changed};
}

bool SimulatedFile::sync()
{
    const auto name = m_fs.nameOf(*m_node).value_or("?");
    // Before-call actions run first, even for a closed file.
    m_fs.runActions(SimulatedFileSystem::Call::Sync, name);
    // A closed file fails with kBadHandle before planted faults are checked; a read-only file
    // fails with kAccessDenied only when m_syncOnlyWritableFiles is set.
    int error =
        m_closed ? code::kBadHandle : m_fs.plantedFault(SimulatedFileSystem::Call::Sync, name);
    if (error == 0 && !m_writable && m_fs.m_syncOnlyWritableFiles)
        error = code::kAccessDenied;
    if (error != 0) {
        m_lastError = error;
        return false;
    }
    m_fs.record("sync " + name);
    return true;
}

bool SimulatedFile::close()
{
    const std::lock_guard lock(m_fs.m_readLock);
    // close() may run more than once, the destructor included; only the first call releases the
    // node and lowers the open-file count.
    if (!m_closed) {
        m_closed = true;
        m_node->held = false;
        --m_fs.m_openFiles;
    }
    return true;
}

std::int64_t SimulatedFile::fail(int error)
{
    m_lastError = error;
    return -1;
}

} // namespace quillo::test
