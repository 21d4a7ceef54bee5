#pragma once

#include "File.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quillo {

/**
 * Reads a file opened past the system's cache (O_DIRECT on Linux, FILE_FLAG_NO_BUFFERING on
 * Windows) at any offset and length. Such a file takes only reads of whole blocks into memory
 * aligned to the block size, so this one reads the blocks that cover a request into an aligned
 * buffer of its own and hands out the bytes asked for. For reading only: writes and copies fail.
 */
class AlignedFile final : public File
{
public:
    /// A block size every disk's sector size divides.
    static constexpr std::size_t kBlock = 4096;

    explicit AlignedFile(std::unique_ptr<File> file);
    ~AlignedFile() override;

    std::int64_t size() override { return m_file->size(); }
    std::int64_t read(void* buffer, std::size_t n) override;
    std::int64_t readAt(void* buffer, std::size_t n, std::uint64_t offset) override;
    std::int64_t write(const void* buffer, std::size_t n) override;
    std::optional<FileIdentity> identity() override { return m_file->identity(); }
    bool sync() override { return m_file->sync(); }
    bool close() override { return m_file->close(); }
    int lastError() const override { return m_lastError != 0 ? m_lastError : m_file->lastError(); }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    struct FreeAligned
    {
        void operator()(char* memory) const;
    };

    std::unique_ptr<File> m_file;
    std::unique_ptr<char, FreeAligned> m_buffer;
    std::uint64_t m_position = 0;
    int m_lastError = 0;
};

} // namespace quillo
