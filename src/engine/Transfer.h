#pragma once

#include "ByteMover.h"
#include "DriveKind.h"
#include "EngineError.h"
#include "EngineEvents.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillo {

class FileLock;
class FileSystem;

/**
 * What the split and the merge share: the destination folder, how the bytes travel to it, the
 * check of the destination each makes before writing anything, and the record of the last
 * failure.
 */
class Transfer
{
public:
    const std::string& destFolder() const { return m_destFolder; }
    /// Stored with a trailing separator; an empty value becomes the root unless empty already.
    void setDestFolder(const std::string& destFolder);

    /// Bytes per transfer step, at least 1.
    std::uint32_t cacheSize() const { return m_cacheSize; }
    void setCacheSize(std::uint32_t size) { m_cacheSize = size; }

    /// Create a missing destination folder (one level only) before the work starts.
    bool newFolder() const { return m_newFolder; }
    void setNewFolder(bool create) { m_newFolder = create; }

    /// Transfer a whole piece per step (at most 4,294,967,295 bytes) instead of CacheSize bytes.
    bool autoCache() const { return m_autoCache; }
    void setAutoCache(bool autoCache) { m_autoCache = autoCache; }

    /**
     * Why the last run failed: the file concerned (a source or piece being read, an output by its
     * final name, a folder that refused a new file) and the system's code or one of
     * EngineError's own. Cleared when a run starts; empty after a success and after an end with
     * no file behind it (a declined question, a handler's error, a missing source).
     */
    const EngineError& lastFailure() const { return m_lastFailure; }

    /**
     * Asks the run in progress to stop at its next step; it then cleans up and ends with its
     * cancelled result. Safe from any thread, including a signal handler. A request stays until
     * the run it stopped ends, so one made just before a run starts stops that run at once.
     */
    void requestCancel() { m_cancelRequested.store(true, std::memory_order_relaxed); }

    /// Told the bytes moved after every transfer step of a run (beside the share done).
    void setOnByteProgress(ByteProgressEvent handler) { m_onByteProgress = std::move(handler); }

protected:
    /// Tells the byte progress handler, when there is one, that `bytesDone` bytes have moved.
    void reportBytes(std::uint64_t bytesDone) const
    {
        if (m_onByteProgress)
            m_onByteProgress(bytesDone);
    }

    bool cancelRequested() const { return m_cancelRequested.load(std::memory_order_relaxed); }
    /// Forgets a request once the run it stopped has ended.
    void clearCancel() { m_cancelRequested.store(false, std::memory_order_relaxed); }

    /// Whether an output may be written under its final name.
    enum class Clearance
    {
        Granted,  ///< nothing stands there
        Agreed,   ///< a regular file stands there that may be replaced
        Declined, ///< the overwrite question kept the file there
        NotAFile, ///< something other than a regular file stands there (lastFailure says so)
    };

    explicit Transfer(std::uint32_t cacheSize);
    ~Transfer();

    /**
     * Creates the destination folder when it is missing and NewFolder is set. Returns the kind of
     * drive the destination lies on when it exists on a drive that may be written to, nothing
     * otherwise.
     */
    std::optional<DriveKind> prepareDestination(FileSystem& fileSystem) const;

    /// Only a regular file is ever replaced, and only after `ask` (when set) allowed it. A link,
    /// folder, pipe or device is neither asked about nor touched.
    Clearance clearOutput(FileSystem& fileSystem, const std::string& finalPath,
                          const OverWriteEvent& ask);

    /**
     * Takes the lock that lets one run at a time write the set `setName` (the bare file name of
     * the set) in the destination folder: a hidden file beside the set, held until
     * releaseSet() or the process's end. Doubles as the first test that the folder takes new
     * files. False when another run holds it (lastFailure: the folder, kSetBusy) or the lock file
     * cannot be made (lastFailure: the folder and the system's reason).
     */
    bool lockSet(FileSystem& fileSystem, std::string_view setName);
    void releaseSet();

    /// Records a failed move: a read failure names `sourcePath`, a write failure `targetPath`; a
    /// move its step handler stopped keeps what the handler recorded.
    void recordMoveFailure(const ByteMover::Failure& failure, const std::string& sourcePath,
                           const std::string& targetPath);

    void recordFailure(EngineError failure) { m_lastFailure = std::move(failure); }
    void clearFailure() { m_lastFailure = {}; }

private:
    std::string m_destFolder;
    std::uint32_t m_cacheSize;
    bool m_newFolder = false;
    bool m_autoCache = false;
    EngineError m_lastFailure;
    ByteProgressEvent m_onByteProgress;
    std::unique_ptr<FileLock> m_setLock;
    std::atomic<bool> m_cancelRequested{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");
};

} // namespace quillo
