#pragma once

#include "DriveKind.h"
#include "File.h"
#include "Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillo {

/// What stands at a name, without following a symbolic link.
enum class EntryKind
{
    None,   ///< nothing
    File,   ///< a regular file
    Folder, ///< a directory
    Link,   ///< a symbolic link, whatever it points to (or nothing)
    Other,  ///< a pipe, socket or device
};

/** An exclusive lock taken by FileSystem::lockFile(); let go when the object is destroyed. */
class FileLock
{
public:
    virtual ~FileLock() = default;
};

/**
 * The file-system operations the engines need. One real implementation talks to the operating
 * system (SystemFileSystem); tests give the engines a simulated disk instead. Paths are UTF-8 on
 * Windows and the names' own bytes on Linux. The calls whose failure a caller explains (opening,
 * creating, renaming, removing, syncing, locking) return the system's code with their result;
 * queries whose failure callers ignore return false or nothing. An implementation may be used from
 * several threads at once (the hashers read while the copy writes).
 */
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    /// True for an existing file; false for a folder or a missing name.
    virtual bool fileExists(const std::string& path) = 0;

    /// True only for an existing folder.
    virtual bool folderExists(const std::string& path) = 0;

    /// True when anything at all has that name, following a symbolic link: a file, a folder, or
    /// something else such as a device or a pipe. The default knows only files and folders.
    virtual bool pathExists(const std::string& path)
    {
        return fileExists(path) || folderExists(path);
    }

    /// The size of an existing file, following a symbolic link; empty for anything else. The
    /// default opens the file, so it fails while another program holds it.
    virtual std::optional<std::uint64_t> sizeOfFile(const std::string& path)
    {
        const auto file = openRead(path);
        const auto size = file ? file.value()->size() : -1;
        return size < 0 ? std::nullopt : std::optional<std::uint64_t>(size);
    }

    /// What stands at `path` itself: a symbolic link counts as a link, not as what it names.
    virtual EntryKind entryKind(const std::string& path) = 0;

    /// The identity of what stands at `path` itself (a link is not followed); empty when nothing
    /// does or it cannot be read.
    virtual std::optional<FileIdentity> identityOf(const std::string& path) = 0;

    /// The names in a folder, without "." and ".."; empty when it cannot be listed.
    virtual std::vector<std::string> listFolder(const std::string& folder) = 0;

    /// The longest file name, in bytes, that the folder's file system takes; empty when unknown.
    virtual std::optional<std::size_t> nameLimit(const std::string& folder) = 0;

    /// Creates one level of folder.
    virtual Status createFolder(const std::string& path) = 0;

    /// Removes a folder that is empty; fails, changing nothing, for any other.
    virtual Status removeFolder(const std::string& path) = 0;

    /// The process's current directory, against which relative names are taken; empty when it
    /// cannot be read.
    virtual std::string currentDirectory() = 0;

    /// Moves the current directory off any removable medium, so that the medium can be taken out.
    virtual void leaveCurrentDirectory() = 0;

    /// The kind of drive that holds the folder; DriveKind::NoRoot when there is no such folder.
    virtual DriveKind driveKind(const std::string& folder) = 0;

    /// The folders where removable media are mounted now; a medium that mounts at a folder of
    /// its own (a USB stick at /media/<user>/<label>) shows up here when it comes. Empty where
    /// media keep their place (a drive letter) or the table cannot be read.
    virtual std::vector<std::string> removableMounts() { return {}; }

    /// Bytes available to this user on the file system that holds `folder`; empty when the query
    /// fails (callers then count the space as unlimited).
    virtual std::optional<std::uint64_t> freeSpace(const std::string& folder) = 0;

    /// True when the file system that holds `folder` keeps file times too coarse to show that a
    /// file was rewritten (FAT's two seconds, exFAT): its identity alone proves nothing there.
    virtual bool coarseTimes(const std::string& folder) = 0;

    virtual Status deleteFile(const std::string& path) = 0;

    /// Forces the folder's entries onto the disk (file systems that cannot do it count as done).
    virtual Status syncFolder(const std::string& folder) = 0;

    /// Opens an existing file for reading that no other program may open until it is closed.
    /// Fails while another program holds the file.
    virtual Result<std::unique_ptr<File>> openRead(const std::string& path) = 0;

    /**
     * Opens an existing file, held like openRead(), whose reads come from the medium itself rather
     * than from the system's cache of it: a check that the medium keeps what was written to it.
     * The file's data must have been synced (File::sync()) first. The default reads as openRead()
     * does, for a file system that keeps no cache of its own.
     */
    virtual Result<std::unique_ptr<File>> openReadFromMedium(const std::string& path)
    {
        return openRead(path);
    }

    /// The folder the medium that holds `folder` is mounted at (a drive's root on Windows), to
    /// name that medium to the user; empty when it cannot be told.
    virtual std::string mediumOf(const std::string& folder)
    {
        (void)folder;
        return {};
    }

    /// Creates a file for writing, replacing an existing one, held like openRead().
    virtual Result<std::unique_ptr<File>> createFile(const std::string& path) = 0;

    /// Creates a file that must not exist yet (nor a link of that name), held like openRead().
    /// Fails with the "file exists" code when the name is taken.
    virtual Result<std::unique_ptr<File>> createNewFile(const std::string& path) = 0;

    /// Gives a file in a folder another name in the same folder, replacing a file of that name in
    /// one step (no moment without either).
    virtual Status renameFile(const std::string& from, const std::string& to) = 0;

    /// Gives a file in a folder another name in the same folder only while nothing stands at that
    /// name: fails with the "file exists" code when anything does, even when it appeared an
    /// instant before. Nothing is ever replaced.
    virtual Status renameNoReplace(const std::string& from, const std::string& to) = 0;

    /**
     * Takes an exclusive lock on `path`, creating that file when missing, without waiting. The
     * lock holds until the returned object is gone, and the system drops it when the process
     * dies. Fails when another holder has it (the code then means "held by another program")
     * or the file cannot be created. The file is removed when the lock is let go, unless it was
     * there before.
     */
    virtual Result<std::unique_ptr<FileLock>> lockFile(const std::string& path) = 0;

    /// Lets everyone who may read the file also run it, as a script needs. False when the file
    /// system refuses; one that keeps no such right (FAT) decides by how it is mounted.
    virtual bool makeExecutable(const std::string& path) = 0;

    /// The code of the calling thread's last failed call, also of the calls that return false or
    /// nothing; 0 before any. Results carry their own code: prefer that.
    virtual int lastError() const = 0;
};

} // namespace quillo
