#pragma once

#include "EngineError.h"
#include "Sha256.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillo {

class File;
class StretchSink;

/**
 * Hashes on a thread of its own the bytes that a copy has just moved, so that a copy with
 * checksums takes about as long as the slower of copying and hashing, not both together. The
 * copying thread hands it stretches of an open file with add() and goes on at once; the hasher
 * reads them again with File::readAt (from the page cache, as a rule) through one buffer. It
 * keeps a digest per piece, closed by endPiece(), and, when asked for, one over every byte it was
 * given.
 *
 * A StretchSink, when given, sees every stretch read and every end of a piece on the hasher's
 * thread, so that other sums can ride on the same read.
 *
 * A file handed to add() must stay open until the digest of its piece has been waited for or
 * the hasher is gone: the destructor drops the stretches still waiting and returns only when the
 * thread has stopped. A read that fails or finds the file shorter ends the hashing; failure()
 * then names the file.
 */
class BackgroundHasher
{
public:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    /// `pieceDigests` false: endPiece() still counts pieces, but their digests are not computed
    /// (pieceDigest() gives an empty digest), for a hasher that keeps only the whole.
    explicit BackgroundHasher(bool wholeDigest, bool pieceDigests = true,
                              StretchSink* sink = nullptr);
    ~BackgroundHasher();
    BackgroundHasher(const BackgroundHasher&) = delete;
    BackgroundHasher& operator=(const BackgroundHasher&) = delete;

    /// Takes the buffer and starts the thread; false when either is refused (failure() says why).
    bool start();

    /// Queues `length` bytes of `file` (named `path`) from `offset` for the current piece.
    void add(File& file, const std::string& path, std::uint64_t offset, std::uint64_t length);

    /// Closes the current piece: its digest covers what was queued for it.
    void endPiece();

    /// True once hashing failed; it does not wait.
    bool failed() const { return m_failed.load(); }

    /// Waits for the digest of piece `index` (0 for the first endPiece()); empty when the hashing
    /// failed before it.
    std::optional<Sha256::Digest> pieceDigest(std::size_t index);

    /// Waits for everything queued and gives the digest of all bytes handed over; empty after a
    /// failure or when the hasher keeps none. Call it once.
    std::optional<Sha256::Digest> wholeDigest();

    /// The file that could not be read and why; empty while nothing failed.
    EngineError failure() const;

private:
    /// A stretch to hash, or the end of a piece when `file` is null.
    struct Task
    {
        File* file = nullptr;
        std::string path;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    void run();
    void finishTask(std::unique_lock<std::mutex>& lock, const Task& task);
    int hashStretch(const Task& task);
    void fail(EngineError failure);
    void failLocked(EngineError failure); ///< with m_mutex held

    const bool m_keepWhole;
    const bool m_keepPieces;
    StretchSink* const m_sink;
    Sha256 m_piece;
    Sha256 m_whole;
    std::unique_ptr<char[]> m_buffer;

    mutable std::mutex m_mutex;
    std::condition_variable m_work; ///< a task or the stop for the thread
    std::condition_variable m_done; ///< a digest, a failure or the end of the queue for waiters
    std::deque<Task> m_queue;
    bool m_busy = false; ///< the thread holds a task taken from the queue
    std::vector<Sha256::Digest> m_digests;
    EngineError m_failure;
    std::atomic<bool> m_failed = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace quillo
