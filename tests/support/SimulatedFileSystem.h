#pragma once

#include "FileSystem.h"
#include "SystemCodes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillo::test {

/**
 * A file system in memory for the engines' and front ends' tests: volumes of any drive kind
 * mounted on folders, media that fill up and can be swapped, folders, files, symbolic links
 * (dangling or not) and other things (pipes, devices), file identities, planted faults, and a
 * journal of what changed on the disk.
 *
 * Large files need no memory: a pattern file of any size yields byte patternByte(offset), and a
 * file filled by kernel copies of a contiguous stretch of a pattern file stays a "slice" of it, so
 * tests can check pieces of many gigabytes by their first offset and size.
 *
 * Paths are absolute Linux paths (on Windows a '\' counts as '/', and a drive such as "C:" in front
 * is passed over); a relative path is resolved against the current directory.
 * A link is followed where the system follows one (fileExists, folderExists, pathExists,
 * sizeOfFile, openRead, createFile, listFolder, lockFile) and only as the last part of a path;
 * entryKind, identityOf, createNewFile, renameFile, renameNoReplace and deleteFile act on the link
 * itself.
 *
 * Identities: every entry gets a number of its own when it is made, kept through renames and
 * truncation; each volume is a device. A write, a truncation or appendTo() moves a file's
 * modification time forward (a counter, not a clock). Its change time moves with every one of
 * those and also with a rename of the file, makeExecutable() and rewriteInPlace(), which keeps
 * the modification time, as a program that puts the old time back does (on a coarse-time volume
 * it keeps the change time as well).
 *
 * Locks: lockFile() keeps a set of locked paths. A second lock on a locked path fails with
 * code::kBusy, as does a lock on a file that is open or held by another program; holdLock() plays
 * another process that holds a lock. The lock file appears as an empty file while held and goes
 * with the lock when the lock made it (journalled "create" and "delete").
 *
 * Faults stay planted until clearFaults(). Set-up calls (add…) never hit them and are not
 * journalled. Engines write their outputs under a temporary name in the output's folder and rename
 * them at the end: a fault meant for an output's bytes matches its folder, one meant for its name
 * matches the rename.
 */
class SimulatedFileSystem final : public FileSystem
{
public:
    static constexpr std::uint64_t kUnlimited = std::uint64_t{1} << 50;

    /// The calls that failOn() and throwOn() plant faults on.
    enum class Call
    {
        OpenRead,   ///< openRead()
        Create,     ///< createFile() and createNewFile()
        Rename,     ///< renameFile() and renameNoReplace(), matched by the new name
        Delete,     ///< deleteFile()
        Sync,       ///< File::sync(), matched by the file's name at that moment
        SyncFolder, ///< syncFolder()
        Lock,       ///< lockFile()
    };

    /// What throwOn() throws.
    enum class Throw
    {
        BadAlloc,     ///< std::bad_alloc, as when memory runs out
        RuntimeError, ///< std::runtime_error("simulated failure")
    };

    SimulatedFileSystem(); ///< a fixed root volume with room to spare and the folder "/"

    // ---- set-up
    /// A folder with any missing parents.
    void addFolder(const std::string& path);
    /// A file, or new content for the file already there (which stays the same file).
    void addFile(const std::string& path, std::string content);
    void addPatternFile(const std::string& path, std::uint64_t size);
    /// A symbolic link at `path` to `target` (absolute, or relative to the link's folder), which
    /// need not exist.
    void addLink(const std::string& path, const std::string& target);
    /// Something that is neither file, folder nor link: a pipe, socket or device.
    void addOther(const std::string& path);
    /// Another program appends to the file: its size and modification time change, its number not.
    void appendTo(const std::string& path, std::string_view bytes);
    /// Another program overwrites bytes of the file at `offset` (which must lie inside it) and
    /// puts its modification time back: size and modification time stay, only the change time
    /// moves; on a coarse-time volume not even that, as FAT keeps no change time on the medium
    /// (a rewrite made on another system shows nowhere).
    void rewriteInPlace(const std::string& path, std::uint64_t offset, std::string_view bytes);
    /// A new, empty medium of `kind` in the folder `mountPoint` (which must exist), holding `free`
    /// bytes; it hides what was there, including an earlier medium.
    void insertMedium(const std::string& mountPoint, DriveKind kind, std::uint64_t free);
    /// Takes the medium out of `mountPoint`; the folder then shows the volume beneath it again.
    void ejectMedium(const std::string& mountPoint);
    /// The free bytes of the volume that holds `path`.
    void setFreeSpace(const std::string& path, std::uint64_t free);
    void setFreeSpaceQueryFails(bool fails) { m_freeSpaceFails = fails; }
    /// Whether the volume that holds `path` keeps coarse file times (FAT, exFAT); false at first,
    /// and for every medium inserted later.
    void setCoarseTimes(const std::string& path, bool coarse);
    /// Another program holds the file, so that opening it fails (code::kBusy).
    void holdByOtherProgram(const std::string& path);
    /// Another process holds the lock on `path` (its empty lock file is made when missing), so
    /// that lockFile() fails there with code::kBusy.
    void holdLock(const std::string& path);
    /// The longest name nameLimit() reports, and that creating and renaming take (longer names
    /// fail with code::kNameTooLong); empty: unknown and unlimited. 255 at first.
    void setNameLimit(std::optional<std::size_t> limit) { m_nameLimit = limit; }
    /**
     * The medium that holds `path` claims more room than it has, as a fake-capacity USB stick
     * does: it keeps only `realBytes`, and every byte written to it past them wraps around over
     * the bytes it stored first. Opens other than openReadFromMedium() keep showing what was
     * written, as a system's cache does until it drops the file.
     */
    void setFakeCapacity(const std::string& path, std::uint64_t realBytes);
    /// As on Windows, File::sync() fails (code::kAccessDenied) on a file opened only for reading.
    void setSyncOnlyWritableFiles(bool only) { m_syncOnlyWritableFiles = only; }

    // ---- faults (each stays until clearFaults())
    /// Writes fail with `error` once this many more bytes have been written to files whose path
    /// when opened contains `nameContains` (every file when empty). code::kNoSpace makes a disk
    /// that is full after `bytes` more, whatever its free space says.
    void failWritesAfter(std::uint64_t bytes, int error = code::kIoError,
                         std::string nameContains = {});
    /// Reads and kernel copies fail (code::kIoError) once this many more bytes have been read, in
    /// any file. Bytes an open file has read already (see SimulatedFile) do not count again.
    void failReadsAfter(std::uint64_t bytes) { m_readBudget = bytes; }
    /// Reading the file now at `path` yields its bytes up to `offset`, then fails with `error`.
    void failReadAt(const std::string& path, std::uint64_t offset, int error = code::kIoError);
    /// Another program puts `bytes` at `offset` into the file now at `path` (inside it) just after
    /// a read() or kernel copy has taken the byte at `offset`, once: whoever reads that stretch
    /// again with readAt(), as a hasher trailing a copy does, finds other bytes than the copy
    /// moved.
    void rewriteAfterRead(const std::string& path, std::uint64_t offset, std::string bytes);
    /// No file can be made under this name (code::kAccessDenied): creating it fails, and so does
    /// renaming a file onto it.
    void failCreate(const std::string& path);
    /// `call` fails with `error` on `path`: a full path, or a folder's path ending in "/" for
    /// everything in it and below it.
    void failOn(Call call, const std::string& path, int error);
    /// `call` on `path` (matched as for failOn) throws, for the callers' unexpected-error paths.
    void throwOn(Call call, const std::string& path, Throw what);
    void clearFaults();
    /**
     * Runs `action` once, just before the next call of `call` on `path` (matched as for failOn)
     * looks at the disk, so that "another program" can change the disk while a run works: for
     * example create a file at a name just before a rename to it. Set-up calls made by the action
     * see no faults, and the action is gone before it runs, so it may make the same call itself.
     * Unlike faults, clearFaults() keeps actions that have not run yet.
     */
    void beforeCall(Call call, const std::string& path, std::function<void()> action);
    void setKernelCopySupported(bool supported) { m_kernelCopy = supported; }
    /// Every write and kernel copy takes at least this long: a slow disk, for work that must
    /// leave the window alive.
    void setTransferDelay(std::chrono::milliseconds delay) { m_transferDelay = delay; }
    /// The most bytes one kernel copy or read call moves (to simulate short transfers).
    void setLargestTransfer(std::uint64_t bytes) { m_largestTransfer = bytes; }

    // ---- inspection
    /// True when anything stands at `path` (a link is not followed).
    bool exists(const std::string& path);
    std::uint64_t fileSize(const std::string& path);
    /// True for a file that makeExecutable() was called on (a link is followed).
    bool isExecutable(const std::string& path);
    /// The bytes of a file (materialising a pattern slice; for small files only).
    std::string content(const std::string& path);
    /// The pattern offset a slice file starts at; empty when the file is not a pattern slice.
    std::optional<std::uint64_t> sliceStart(const std::string& path);
    std::uint64_t freeSpaceOf(const std::string& path);
    /// True while a lock taken by lockFile() or holdLock() holds `path`.
    bool isLocked(const std::string& path) const;
    /// A kernel copy as asked for: the files by the names they were opened by, where it started
    /// in each, and the bytes asked for (a short transfer may have moved fewer).
    struct KernelCopy
    {
        std::string source;
        std::string target;
        std::uint64_t sourceOffset = 0;
        std::uint64_t targetOffset = 0;
        std::uint64_t length = 0;
    };
    /// Every kernel copy asked for while the simulated kernel could copy, in order.
    const std::vector<KernelCopy>& kernelCopies() const { return m_kernelCopies; }
    std::uint64_t readCalls() const { return m_readCalls; }
    /// Every file opened by openReadFromMedium(), by full path, in order.
    const std::vector<std::string>& mediumReads() const { return m_mediumReads; }
    /// Makes an existing folder the current directory, as the folder a program was started in.
    bool setCurrentDirectory(const std::string& path);
    /// Every folder that became the current directory, in order ("/" for leaving).
    const std::vector<std::string>& directoryChanges() const { return m_directoryChanges; }
    int openFiles() const { return m_openFiles; }
    /**
     * What changed on the disk, in order, one line per successful call: "create <path>",
     * "rename <from> <to>" (renameNoReplace() too), "delete <path>", "sync <path>" (a file forced
     * onto the disk, named as it was then), "syncFolder <path>", "removeFolder <path>" and
     * "executable <path>". A lock that makes its file adds "create <path>", and "delete <path>"
     * when it removes it. Paths are absolute, without a trailing "/".
     */
    const std::vector<std::string>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

    static char patternByte(std::uint64_t offset);

    // ---- FileSystem
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    std::optional<std::uint64_t> sizeOfFile(const std::string& path) override;
    EntryKind entryKind(const std::string& path) override;
    std::optional<FileIdentity> identityOf(const std::string& path) override;
    std::vector<std::string> listFolder(const std::string& folder) override;
    std::optional<std::size_t> nameLimit(const std::string& folder) override;
    Status createFolder(const std::string& path) override;
    Status removeFolder(const std::string& path) override;
    std::string currentDirectory() override { return m_currentDirectory; }
    void leaveCurrentDirectory() override;
    DriveKind driveKind(const std::string& folder) override;
    std::optional<std::uint64_t> freeSpace(const std::string& folder) override;
    /// The mount points whose medium is removable, in name order.
    std::vector<std::string> removableMounts() override;
    bool coarseTimes(const std::string& folder) override;
    Status deleteFile(const std::string& path) override;
    Status syncFolder(const std::string& folder) override;
    Result<std::unique_ptr<File>> openRead(const std::string& path) override;
    /// Reads what the medium holds, which differs from what was written only on a medium of
    /// fake capacity; openRead()'s faults and holds apply.
    Result<std::unique_ptr<File>> openReadFromMedium(const std::string& path) override;
    /// The mount point of the medium that holds `folder`.
    std::string mediumOf(const std::string& folder) override;
    Result<std::unique_ptr<File>> createFile(const std::string& path) override;
    Result<std::unique_ptr<File>> createNewFile(const std::string& path) override;
    Status renameFile(const std::string& from, const std::string& to) override;
    Status renameNoReplace(const std::string& from, const std::string& to) override;
    Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) override;
    bool makeExecutable(const std::string& path) override;
    int lastError() const override { return m_lastError; }

    struct Node;
    struct Volume;

private:
    friend class SimulatedFile;

    struct Location
    {
        std::shared_ptr<Volume> volume;
        std::string relative; // "" for the volume's root
    };
    struct PlantedFault
    {
        Call call;
        std::string path; // absolute; ending in "/" for a whole folder
        int error = 0;
        std::optional<Throw> toThrow;
    };
    struct ReadFault
    {
        std::shared_ptr<Node> node;
        std::uint64_t offset = 0;
        int error = 0;
    };
    struct LateRewrite
    {
        std::shared_ptr<Node> node;
        std::uint64_t offset = 0;
        std::string bytes;
    };
    struct Hook
    {
        Call call;
        std::string path; // as for PlantedFault
        std::function<void()> action;
    };
    struct WriteFault
    {
        std::uint64_t budget = kUnlimited;
        int error = code::kIoError;
        std::string nameContains;
    };

    std::string absolute(const std::string& path) const;
    Location locate(const std::string& path) const;
    std::shared_ptr<Node> node(const std::string& path) const;
    /// The path with a link at its end followed (to a missing target too); empty on a loop.
    std::optional<std::string> followLinks(const std::string& path) const;
    std::shared_ptr<Node> resolvedNode(const std::string& path) const;
    std::shared_ptr<Node> parentFolder(const Location& location) const;
    std::shared_ptr<Node> requireFile(const std::string& path);
    std::optional<std::string> nameOf(const Node& node) const;
    std::shared_ptr<Node> newNode(EntryKind kind);
    std::shared_ptr<Node> makeEntry(const std::string& path, EntryKind kind);
    std::shared_ptr<Node> makeFile(const std::string& path);
    int creationRefusal(const std::string& path, const Location& location);
    Result<std::unique_ptr<File>> openExisting(const std::string& path, bool fromMedium);
    std::unique_ptr<File> openFile(const Location& location, std::shared_ptr<Node> found,
                                   const std::string& path);
    bool nameTooLong(const std::string& path) const;
    /// The path failOn() and beforeCall() match: absolute, with "/" kept at the end of a folder.
    std::string pattern(const std::string& path) const;
    /// True when a pattern of pattern() stands for `path`.
    bool matches(const std::string& pattern, const std::string& path) const;
    /// Runs the beforeCall() actions waiting for `call` on `path`; each call does first.
    void runActions(Call call, const std::string& path);
    /// The error planted for `call` on `path` (0 for none); throws a planted throw.
    int plantedFault(Call call, const std::string& path) const;
    Status rename(const std::string& from, const std::string& to, bool replace);
    /// A file was written to: its modification and change times move.
    void touch(Node& node);
    /// Only the file's record changed (a rename, its rights): its change time moves.
    void markChanged(Node& node);
    /// Carries out the rewrites planted inside the stretch of `node` that was just read.
    void rewriteRead(const Node& node, std::uint64_t offset, std::uint64_t n);
    /// The reason a lock cannot be taken on `path` (absolute, links followed), 0 when it can.
    int lockRefusal(const std::string& path, const Node* found) const;
    /// Lets go of a lock of lockFile(), removing `made` (the file the lock made, if any) when it
    /// still stands at `path`.
    void unlock(const std::string& path, const std::shared_ptr<Node>& made);
    void record(const std::string& line) { m_journal.push_back(line); }
    bool fail(int error);
    /// Records `error` for lastError() and returns it as a result's failure.
    SystemError failure(int error);

    std::map<std::string, std::vector<std::shared_ptr<Volume>>> m_mounts; // mount point → stack
    std::string m_currentDirectory = "/";
    std::vector<std::string> m_directoryChanges;
    std::vector<std::string> m_journal;
    std::vector<PlantedFault> m_faults;
    std::vector<Hook> m_hooks;
    std::set<std::string> m_locked; // absolute paths
    std::vector<ReadFault> m_readFaults;
    std::vector<LateRewrite> m_lateRewrites;
    WriteFault m_writeFault;
    std::optional<std::size_t> m_nameLimit = 255;
    bool m_freeSpaceFails = false;
    bool m_syncOnlyWritableFiles = false;
    bool m_kernelCopy = true;
    std::uint64_t m_largestTransfer = kUnlimited;
    std::uint64_t m_readBudget = kUnlimited;
    std::chrono::milliseconds m_transferDelay{0};
    /// Guards what reading changes (budget, counts, positions) against a second reading thread.
    std::mutex m_readLock;
    std::vector<KernelCopy> m_kernelCopies;
    std::uint64_t m_readCalls = 0;
    std::vector<std::string> m_mediumReads;
    std::uint64_t m_nextNumber = 1;
    std::uint64_t m_nextDevice = 1;
    std::int64_t m_clock = 0;
    int m_openFiles = 0;
    int m_lastError = 0;
};

} // namespace quillo::test
