/*
 * Hashes again, on a worker thread, the stretches a copy has written. The copying thread queues
 * stretches with add() and piece ends with endPiece(). run() takes them in order under m_mutex
 * and, with the lock released, rereads each stretch into the one buffer, feeding the piece digest,
 * the whole digest and the sink. Waiters in pieceDigest and wholeDigest sleep on m_done, which the
 * worker signals after each piece end, after a failure and when the queue drains. start() must
 * come first, since without the thread wholeDigest waits on a queue nothing empties.
 */
#include "BackgroundHasher.h"

#include "File.h"
#include "StretchSink.h"
#include "SystemErrors.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace quillo {

namespace {

// For a catch block on the hashing thread, where nothing may escape: the digest's own refusal
// reads as an input/output error.
int codeOfCurrentError()
{
    try {
        // This rethrows the exception in flight to sort it, so it must be called only inside a
        // catch block.
        throw;
    } catch (const std::bad_alloc&) {
        return syscode::kNoMemory;
    } catch (...) {
        return syscode::kIoError;
    }
}

} // namespace

BackgroundHasher::BackgroundHasher(bool wholeDigest, bool pieceDigests, StretchSink* sink)
    : m_keepWhole(wholeDigest), m_keepPieces(pieceDigests), m_sink(sink)
{}

BackgroundHasher::~BackgroundHasher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundHasher::start()
{
    // With nothrow new, a lack of memory becomes failure() instead of an exception.
    m_buffer.reset(new (std::nothrow) char[kBufferSize]);
    if (!m_buffer) {
        fail({{}, syscode::kNoMemory});
        return false;
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        fail({{}, error.code().value()});
        return false;
    }
    return true;
}

void BackgroundHasher::add(File& file, const std::string& path, std::uint64_t offset,
                           std::uint64_t length)
{
    // m_failed is atomic, so this check needs no lock.
    if (length == 0 || m_failed)
        return;
    {
        const std::lock_guard lock(m_mutex);
        // A hasher that lags behind finds one long stretch instead of many steps.
        if (!m_queue.empty()) {
            auto& last = m_queue.back();
            // A contiguous stretch of the same file extends the last task: offset 0 length 1 MiB
            // plus offset 1 MiB length 1 MiB make one 2 MiB task. A piece-end marker has a null
            // file, so stretches never merge across pieces.
            if (last.file == &file && last.offset + last.length == offset) {
                last.length += length;
                return;
            }
        }
        m_queue.push_back({&file, path, offset, length});
    }
    m_work.notify_one();
}

void BackgroundHasher::endPiece()
{
    {
        const std::lock_guard lock(m_mutex);
        // An empty Task, with its null file, marks the end of a piece.
        m_queue.push_back({});
    }
    m_work.notify_one();
}

std::optional<Sha256::Digest> BackgroundHasher::pieceDigest(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_failed || index < m_digests.size() || !m_thread.joinable(); });
    if (index < m_digests.size())
        return m_digests[index];
    return std::nullopt;
}

std::optional<Sha256::Digest> BackgroundHasher::wholeDigest()
{
    std::unique_lock lock(m_mutex);
    // m_busy matters because the queue is already empty while the worker still hashes its last
    // stretch.
    m_done.wait(lock, [&] { return m_failed || (m_queue.empty() && !m_busy); });
    // The thread waits for work now, so the whole digest is this thread's to finish.
    if (m_failed || !m_keepWhole || !m_thread.joinable())
        return std::nullopt;
    return m_whole.finish();
}

EngineError BackgroundHasher::failure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void BackgroundHasher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stopping || (!m_queue.empty() && !m_failed); });
        if (m_stopping)
            return;
        // The task leaves the queue before the lock is released, so add() can append meanwhile.
        const Task task = std::move(m_queue.front());
        m_queue.pop_front();
        finishTask(lock, task);
    }
}

// Runs one task with the lock released while it reads and hashes.
void BackgroundHasher::finishTask(std::unique_lock<std::mutex>& lock, const Task& task)
{
    if (task.file == nullptr) {
        try {
            if (m_sink != nullptr)
                m_sink->endPiece();
            // An empty digest is still pushed when piece digests are off, so that index i stays
            // the i-th endPiece().
            m_digests.push_back(m_keepPieces ? m_piece.finish() : Sha256::Digest{});
        } catch (...) {
            failLocked({{}, codeOfCurrentError()});
        }
        m_done.notify_all();
        return;
    }
    // m_busy is set before unlocking, so wholeDigest cannot see an idle hasher mid-read.
    m_busy = true;
    lock.unlock();
    const int code = hashStretch(task);
    lock.lock();
    m_busy = false;
    // A failure seen while stopping is not recorded.
    if (code != 0 && !m_stopping)
        failLocked({task.path, code});
    if (m_failed || m_queue.empty())
        m_done.notify_all();
}

// 0, or the code of the failed read (kEndedEarly when the file had become shorter).
int BackgroundHasher::hashStretch(const Task& task)
{
    auto offset = task.offset;
    auto left = task.length;
    try {
        // m_stopping is checked between reads so that the destructor's join does not wait out a
        // long stretch.
        while (left > 0 && !m_stopping) {
            // Each read is at most kBufferSize: 2.5 MiB goes as 1 MiB, 1 MiB and 0.5 MiB.
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBufferSize));
            const auto got = task.file->readAt(m_buffer.get(), n, offset);
            if (got < 0)
                return task.file->lastError() != 0 ? task.file->lastError() : syscode::kIoError;
            if (got == 0)
                return EngineError::kEndedEarly;
            const auto count = static_cast<std::size_t>(got);
            if (m_keepPieces)
                m_piece.update(m_buffer.get(), count);
            if (m_keepWhole)
                m_whole.update(m_buffer.get(), count);
            if (m_sink != nullptr)
                m_sink->take(m_buffer.get(), count);
            offset += count;
            left -= count;
        }
    } catch (...) {
        return codeOfCurrentError();
    }
    return 0;
}

void BackgroundHasher::fail(EngineError failure)
{
    const std::lock_guard lock(m_mutex);
    failLocked(std::move(failure));
}

void BackgroundHasher::failLocked(EngineError failure)
{
    m_failure = std::move(failure);
    m_failed = true;
    // Dropping the queue stops further work; m_failed stays set for good.
    m_queue.clear();
}

} // namespace quillo
