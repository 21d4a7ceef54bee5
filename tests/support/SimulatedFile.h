#pragma once

#include "File.h"
#include "SimulatedFileSystem.h"

#include <atomic>
#include <memory>
#include <string>

namespace quillo::test {

/**
 * An open file of the simulated file system. It keeps its entry after a rename or deletion, as a
 * descriptor does, and applies the file system's planted read, write and sync faults.
 *
 * As a page cache would, the file remembers how far it has been read from its start, by read(),
 * copyTo() or readAt(): only bytes past that point come off the disk and count against
 * failReadsAfter()'s budget, so a second reader that trails a transfer changes neither where nor
 * whether the budget runs out. failReadAt() faults stop every kind of read at their offset.
 *
 * readAt() may run on another thread while this thread reads, writes or copies the same file,
 * as a hasher reads back the joined file that a merge writes.
 */
class SimulatedFile final : public File
{
public:
    /// `path` is the name it was opened by, which write faults match; `writable` tells a file
    /// created for writing from one opened for reading; `fromMedium` one whose reads show what
    /// the medium holds rather than what was written (see setFakeCapacity()).
    SimulatedFile(SimulatedFileSystem& fs, std::shared_ptr<SimulatedFileSystem::Node> node,
                  std::shared_ptr<SimulatedFileSystem::Volume> volume, std::string path,
                  bool writable, bool fromMedium = false);
    ~SimulatedFile() override;

    std::int64_t size() override;
    std::int64_t read(void* buffer, std::size_t n) override;
    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override;
    std::int64_t write(const void* buffer, std::size_t n) override;
    std::int64_t copyTo(File& target, std::size_t n) override;
    std::optional<FileIdentity> identity() override;
    bool sync() override;
    bool close() override;
    int lastError() const override { return m_lastError; }

private:
    /// Bytes that may be read from `offset` before a planted fault; 0 with `error` set at one.
    std::uint64_t readable(std::uint64_t offset, int& error) const;
    /// Bytes that may be written now before a planted fault or a full disk; 0 with `error` set.
    std::uint64_t writable(int& error) const;
    /// Counts n bytes read at `offset` against the read budget, unless they were read before.
    void noteRead(std::uint64_t offset, std::uint64_t n);
    void consumeRead(std::uint64_t n);
    void consumeWrite(std::uint64_t n);
    std::int64_t copySlice(SimulatedFile& into, std::uint64_t count);
    std::int64_t fail(int error);

    SimulatedFileSystem& m_fs;
    std::shared_ptr<SimulatedFileSystem::Node> m_node;
    std::shared_ptr<SimulatedFileSystem::Volume> m_volume;
    std::string m_path;
    bool m_writable;
    bool m_fromMedium;
    std::uint64_t m_position = 0;
    std::uint64_t m_readUpTo = 0; ///< every byte before it has been read
    bool m_closed = false;
    std::atomic<int> m_lastError = 0;
};

} // namespace quillo::test
