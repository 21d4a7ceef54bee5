/*
 * Keeps an in-memory disk: a map from mount points to stacks of volumes, where each volume maps
 * paths relative to its root (the root itself is "") to shared nodes. Paths go through absolute()
 * and locate(), which choose the longest mount point that contains the path and the top volume of
 * its stack. Set-up calls build entries with no faults. Changing FileSystem calls first run
 * matching beforeCall actions, then check planted faults, then act and record a line. Open files
 * and locks keep shared_ptrs to their nodes, so they survive a rename or a delete.
 */
#include "SimulatedFileSystem.h"

#include "SimulatedFile.h"
#include "SimulatedNode.h"
#include "SystemCodes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace quillo::test {

namespace {

std::string parentOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    // A top-level name gives "", which is the key of the volume root.
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string lastPart(const std::string& path)
{
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

/** A lock of the simulated disk: lets go through the disk when destroyed. */
class HeldLock final : public FileLock
{
public:
    // The release runs once, when the lock object is destroyed; copying is deleted so it cannot
    // run twice.
    explicit HeldLock(std::function<void()> release) : m_release(std::move(release)) {}
    ~HeldLock() override { m_release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    std::function<void()> m_release;
};

} // namespace

SimulatedFileSystem::SimulatedFileSystem()
{
    auto root = std::make_shared<Volume>();
    root->device = m_nextDevice++;
    root->nodes[""] = newNode(EntryKind::Folder);
    // The root volume gets the first device number and a folder node under key "", and heads the
    // stack at "/", which locate() picks when no other mount contains a path.
    m_mounts["/"] = {root};
}

char SimulatedFileSystem::patternByte(std::uint64_t offset)
{
    // Varies with every byte of the offset, so a shift by any count of bytes shows.
    const auto mixed = offset ^ (offset >> 8) * 7 ^ (offset >> 16) * 13 ^ (offset >> 24) * 29 ^
                       (offset >> 32) * 53;
    return static_cast<char>(mixed * 31 + 7);
}

// ---- paths and entries

std::string SimulatedFileSystem::absolute(const std::string& given) const
{
#ifdef _WIN32
    // The engines join names with '\' there, and full paths start with a drive; the simulated disk
    // knows only '/' and has no drives.
    auto path = given.size() >= 2 && given[1] == ':' ? given.substr(2) : given;
    std::replace(path.begin(), path.end(), '\\', '/');
#else
    const auto& path = given;
#endif
    // A relative path is joined to m_currentDirectory and then split on '/'. Empty and "." parts
    // are dropped, and ".." removes one part but never goes above the root. Example: current "/a"
    // and given "b/../../c" give "/c".
    const auto full = !path.empty() && path.front() == '/' ? path : m_currentDirectory + "/" + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs once more after the last slash (start may equal the size), so the final part
    // is taken.
    while (start <= full.size()) {
        auto end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const auto part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts)
        result += "/" + part;
    // When no parts are left, as for "/..", the result is the root.
    return result.empty() ? "/" : result;
}

SimulatedFileSystem::Location SimulatedFileSystem::locate(const std::string& path) const
{
    const auto full = absolute(path);
    std::string best = "/";
    for (const auto& [mountPoint, stack] : m_mounts) {
        // A mount counts only if it is the path itself or a folder above it, so "/mnt" does not
        // claim "/mnt2". Among those with a non-empty stack, the longest mount point wins.
        const bool inside =
            mountPoint == "/" || full == mountPoint || full.starts_with(mountPoint + "/");
        if (inside && !stack.empty() && mountPoint.size() > best.size())
            best = mountPoint;
    }
    // The relative path drops the mount point and its slash, and is "" for the mount point itself.
    // Example: mount "/mnt/usb" and path "/mnt/usb/a/b" give "a/b".
    auto relative =
        best == "/" ? full.substr(1) : full.substr(std::min(full.size(), best.size() + 1));
    return {m_mounts.at(best).back(), relative};
}

std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::node(const std::string& path) const
{
    const auto location = locate(path);
    const auto found = location.volume->nodes.find(location.relative);
    return found == location.volume->nodes.end() ? nullptr : found->second;
}

std::optional<std::string> SimulatedFileSystem::followLinks(const std::string& path) const
{
    auto current = absolute(path);
    // At most 16 links are followed; a longer chain or a loop gives nullopt, which callers report
    // as kLoop.
    for (int hop = 0; hop < 16; ++hop) {
        const auto found = node(current);
        if (!found || found->kind != EntryKind::Link)
            return current;
        const auto& target = found->linkTarget;
        // A relative target is taken from the link's own folder. Example: a link "/d/l" to "x"
        // resolves to "/d/x".
        current = absolute(target.starts_with('/') ? target : parentOf(current) + "/" + target);
    }
    return std::nullopt;
}

std::shared_ptr<SimulatedFileSystem::Node>
SimulatedFileSystem::resolvedNode(const std::string& path) const
{
    const auto target = followLinks(path);
    return target ? node(*target) : nullptr;
}

std::shared_ptr<SimulatedFileSystem::Node>
SimulatedFileSystem::parentFolder(const Location& location) const
{
    // The volume root has no parent; any other entry's parent must exist as a folder, not as a
    // file or link.
    if (location.relative.empty())
        return nullptr;
    const auto found = location.volume->nodes.find(parentOf(location.relative));
    return found != location.volume->nodes.end() && found->second->kind == EntryKind::Folder
               ? found->second
               : nullptr;
}

std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::requireFile(const std::string& path)
{
    auto found = node(path);
    // Unlike the FileSystem calls, which report kNotFound, set-up and inspection throw logic_error
    // for a path that is not a plain file.
    if (!found || found->kind != EntryKind::File)
        throw std::logic_error("no simulated file " + path);
    return found;
}

std::optional<std::string> SimulatedFileSystem::nameOf(const Node& wanted) const
{
    // Searches the top volume of each mount for the node by address, so it finds the current name
    // after renames and returns nullopt once the node is deleted or its medium is gone.
    for (const auto& [mountPoint, stack] : m_mounts) {
        if (stack.empty())
            continue;
        for (const auto& [relative, entry] : stack.back()->nodes) {
            if (entry.get() == &wanted)
                return mountPoint == "/" ? "/" + relative : mountPoint + "/" + relative;
        }
    }
    return std::nullopt;
}

std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::newNode(EntryKind kind)
{
    auto made = std::make_shared<Node>();
    made->kind = kind;
    // Each node gets a new number, which identities pair with the volume's device.
    made->number = m_nextNumber++;
    touch(*made);
    return made;
}

// Set-up: no faults, no journal.
std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::makeEntry(const std::string& path,
                                                                          EntryKind kind)
{
    // Throws when the parent folder is missing or the name is already taken, rather than returning
    // an error.
    const auto location = locate(path);
    if (!parentFolder(location) || location.volume->nodes.count(location.relative) != 0)
        throw std::logic_error("cannot add simulated entry " + path);
    auto made = newNode(kind);
    location.volume->nodes[location.relative] = made;
    return made;
}

void SimulatedFileSystem::touch(Node& node)
{
    // m_clock is one counter for every time, so each touch or change is strictly later than the
    // last. touch sets both times, while markChanged sets only the change time, as rename and
    // makeExecutable do here.
    node.modified = ++m_clock;
    node.changed = node.modified;
}

void SimulatedFileSystem::markChanged(Node& node)
{
    node.changed = ++m_clock;
}

bool SimulatedFileSystem::nameTooLong(const std::string& path) const
{
    // Only the last part is measured, and with no limit set nothing is too long.
    return m_nameLimit && lastPart(absolute(path)).size() > *m_nameLimit;
}

bool SimulatedFileSystem::fail(int error)
{
    // Stores the error in m_lastError and returns false, so a question can end with fail(code).
    failure(error);
    return false;
}

SystemError SimulatedFileSystem::failure(int error)
{
    m_lastError = error;
    return {error};
}

// ---- set-up

void SimulatedFileSystem::addFolder(const std::string& path)
{
    // Creates each missing folder along the path by checking every prefix in turn. Example: "/a/b"
    // checks "/a" and then "/a/b".
    const auto full = absolute(path);
    std::string prefix;
    std::size_t start = 1;
    while (start <= full.size()) {
        auto end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        prefix = full.substr(0, end);
        if (!folderExists(prefix))
            makeEntry(prefix, EntryKind::Folder);
        start = end + 1;
    }
}

// Set-up: a file replaced by add… stays the same file, as when a program rewrites it.
std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::makeFile(const std::string& path)
{
    auto found = node(path);
    if (!found || found->kind != EntryKind::File)
        return makeEntry(path, EntryKind::File);
    // An existing file is truncated in place, with what truncate() returns given back to the
    // volume, and touched, so it keeps its node number.
    locate(path).volume->free += found->truncate();
    touch(*found);
    return found;
}

void SimulatedFileSystem::addFile(const std::string& path, std::string content)
{
    auto added = makeFile(path);
    auto& volume = *locate(path).volume;
    // The volume's free space drops by the content size but never below zero.
    volume.free -= std::min(volume.free, std::uint64_t{content.size()});
    added->data = std::move(content);
}

void SimulatedFileSystem::addPatternFile(const std::string& path, std::uint64_t size)
{
    auto added = makeFile(path);
    // A pattern file holds no bytes: it is the slice of the pattern that starts at offset 0 and is
    // `size` bytes long.
    added->slice = true;
    added->sliceStart = 0;
    added->size = size;
}

void SimulatedFileSystem::addLink(const std::string& path, const std::string& target)
{
    makeEntry(path, EntryKind::Link)->linkTarget = target;
}

void SimulatedFileSystem::addOther(const std::string& path)
{
    makeEntry(path, EntryKind::Other);
}

void SimulatedFileSystem::appendTo(const std::string& path, std::string_view bytes)
{
    auto file = requireFile(path);
    // Appends past the end and touches the file; the volume's free space stays as it is.
    file->writeAt(file->length(), bytes.data(), bytes.size());
    touch(*file);
}

void SimulatedFileSystem::rewriteInPlace(const std::string& path, std::uint64_t offset,
                                         std::string_view bytes)
{
    auto file = requireFile(path);
    // The check uses a subtraction, so offset plus size cannot overflow.
    if (offset > file->length() || bytes.size() > file->length() - offset)
        throw std::logic_error("a rewrite in place past the end of " + path);
    file->writeAt(offset, bytes.data(), bytes.size());
    // On a coarse-time volume the change time stays the same, so an in-place rewrite does not show
    // in the times.
    if (!locate(path).volume->coarseTimes)
        markChanged(*file);
}

void SimulatedFileSystem::insertMedium(const std::string& mountPoint, DriveKind kind,
                                       std::uint64_t free)
{
    if (!folderExists(mountPoint))
        throw std::logic_error("no mount folder " + mountPoint);
    auto volume = std::make_shared<Volume>();
    volume->kind = kind;
    volume->free = free;
    volume->device = m_nextDevice++;
    volume->nodes[""] = newNode(EntryKind::Folder);
    auto& stack = m_mounts[absolute(mountPoint)];
    // A drive holds one medium: a new one replaces the one in it.
    const bool driveHoldsMedium = !stack.empty() && absolute(mountPoint) != "/";
    // Any mount point other than "/" holds a single medium that a new one replaces. At "/", each
    // insert pushes a new volume, and the newest one hides the earlier ones.
    if (driveHoldsMedium)
        stack.back() = volume;
    else
        stack.push_back(volume);
}

void SimulatedFileSystem::ejectMedium(const std::string& mountPoint)
{
    // Ejecting drops the whole stack, so locate() then resolves the mount folder's paths in the
    // volume above it, while open files keep their old volume through their shared pointers.
    m_mounts.erase(absolute(mountPoint));
}

void SimulatedFileSystem::setFreeSpace(const std::string& path, std::uint64_t free)
{
    locate(path).volume->free = free;
}

void SimulatedFileSystem::setFakeCapacity(const std::string& path, std::uint64_t realBytes)
{
    if (realBytes == 0)
        throw std::logic_error("a medium keeps at least one byte");
    auto& volume = *locate(path).volume;
    volume.realCapacity = realBytes;
    // cells holds one byte for each real byte of the medium, and placed starts again from 0.
    volume.cells.assign(static_cast<std::size_t>(realBytes), '\0');
    volume.placed = 0;
}

void SimulatedFileSystem::setCoarseTimes(const std::string& path, bool coarse)
{
    locate(path).volume->coarseTimes = coarse;
}

void SimulatedFileSystem::holdByOtherProgram(const std::string& path)
{
    // Opening the file then fails with kBusy, just as for a file that is held open here.
    requireFile(path)->heldByOther = true;
}

void SimulatedFileSystem::holdLock(const std::string& path)
{
    if (!node(path))
        makeEntry(path, EntryKind::File);
    // A missing path is first created as an empty file; lockFile then refuses this path with
    // kBusy.
    m_locked.insert(absolute(path));
}

// ---- faults

void SimulatedFileSystem::failWritesAfter(std::uint64_t bytes, int error, std::string nameContains)
{
    // Only one write fault exists at a time, and a new one replaces it; matching writes spend
    // `bytes` before `error` is returned.
    m_writeFault = {bytes, error, std::move(nameContains)};
}

void SimulatedFileSystem::failReadAt(const std::string& path, std::uint64_t offset, int error)
{
    // Read faults are tied to the node, so they follow the file through renames.
    m_readFaults.push_back({requireFile(path), offset, error});
}

void SimulatedFileSystem::rewriteAfterRead(const std::string& path, std::uint64_t offset,
                                           std::string bytes)
{
    auto file = requireFile(path);
    if (offset > file->length() || bytes.size() > file->length() - offset)
        throw std::logic_error("a rewrite after a read past the end of " + path);
    // The bytes are applied later by rewriteRead, once a read through an open file covers offset.
    m_lateRewrites.push_back({std::move(file), offset, std::move(bytes)});
}

void SimulatedFileSystem::rewriteRead(const Node& node, std::uint64_t offset, std::uint64_t n)
{
    for (auto it = m_lateRewrites.begin(); it != m_lateRewrites.end();) {
        // A rewrite fires when its offset lies in [offset, offset + n), and it is applied once and
        // then removed. Example: a rewrite at 100 fires for a read of 50 bytes at 80 but not for a
        // read of 20 bytes at 80.
        if (it->node.get() != &node || it->offset < offset || it->offset - offset >= n) {
            ++it;
            continue;
        }
        it->node->writeAt(it->offset, it->bytes.data(), it->bytes.size());
        markChanged(*it->node);
        it = m_lateRewrites.erase(it);
    }
}

void SimulatedFileSystem::failCreate(const std::string& path)
{
    // Refusing both creation and renames onto the path covers the two ways a file can appear
    // there.
    failOn(Call::Create, path, code::kAccessDenied);
    failOn(Call::Rename, path, code::kAccessDenied);
}

std::string SimulatedFileSystem::pattern(const std::string& path) const
{
    // absolute() strips a trailing '/', so it is put back to mark a folder pattern, which
    // matches() applies to the folder itself and everything below it.
    const auto folder = !path.empty() && path.back() == '/';
    return absolute(path) + (folder ? "/" : "");
}

bool SimulatedFileSystem::matches(const std::string& pattern, const std::string& path) const
{
    const auto full = absolute(path);
    return pattern == full || (pattern.ends_with('/') && (full + "/").starts_with(pattern));
}

void SimulatedFileSystem::failOn(Call call, const std::string& path, int error)
{
    m_faults.push_back({call, pattern(path), error, std::nullopt});
}

void SimulatedFileSystem::throwOn(Call call, const std::string& path, Throw what)
{
    // A throwing fault carries error 0; plantedFault throws before it would return that value.
    failOn(call, path, 0);
    m_faults.back().toThrow = what;
}

void SimulatedFileSystem::clearFaults()
{
    m_faults.clear();
    m_readFaults.clear();
    m_lateRewrites.clear();
    m_writeFault = {};
    // Clears planted faults, late rewrites and both budgets, but leaves beforeCall actions and
    // other settings in place.
    m_readBudget = kUnlimited;
}

void SimulatedFileSystem::beforeCall(Call call, const std::string& path,
                                     std::function<void()> action)
{
    m_hooks.push_back({call, pattern(path), std::move(action)});
}

void SimulatedFileSystem::runActions(Call call, const std::string& path)
{
    // Each action leaves the list before it runs: it may add actions or make this call itself.
    for (std::size_t i = 0; i < m_hooks.size();) {
        if (m_hooks[i].call != call || !matches(m_hooks[i].path, path)) {
            ++i;
            continue;
        }
        // Moving the action out before the erase keeps it alive while it runs; the index stays the
        // same because erase shifts the next hook into this place.
        const auto action = std::move(m_hooks[i].action);
        m_hooks.erase(m_hooks.begin() + static_cast<std::ptrdiff_t>(i));
        action();
    }
}

int SimulatedFileSystem::plantedFault(Call call, const std::string& path) const
{
    // The first matching fault wins, in the order the faults were planted.
    for (const auto& fault : m_faults) {
        if (fault.call != call || !matches(fault.path, path))
            continue;
        if (fault.toThrow == Throw::BadAlloc)
            throw std::bad_alloc();
        if (fault.toThrow == Throw::RuntimeError)
            throw std::runtime_error("simulated failure");
        return fault.error;
    }
    return 0;
}

// ---- inspection

bool SimulatedFileSystem::exists(const std::string& path)
{
    return node(path) != nullptr;
}

bool SimulatedFileSystem::isExecutable(const std::string& path)
{
    // Links are followed, so a link to an executable file counts as executable.
    const auto found = resolvedNode(path);
    return found && found->executable;
}

std::uint64_t SimulatedFileSystem::fileSize(const std::string& path)
{
    return requireFile(path)->length();
}

std::string SimulatedFileSystem::content(const std::string& path)
{
    auto file = requireFile(path);
    if (!file->slice)
        return file->data;
    // A pattern file is materialised only up to kLargestMaterialised bytes.
    std::string bytes(static_cast<std::size_t>(std::min(file->size, Node::kLargestMaterialised)),
                      '\0');
    file->readAt(0, bytes.data(), bytes.size());
    return bytes;
}

std::optional<std::uint64_t> SimulatedFileSystem::sliceStart(const std::string& path)
{
    auto file = requireFile(path);
    return file->slice ? std::optional(file->sliceStart) : std::nullopt;
}

std::uint64_t SimulatedFileSystem::freeSpaceOf(const std::string& path)
{
    return locate(path).volume->free;
}

bool SimulatedFileSystem::isLocked(const std::string& path) const
{
    return m_locked.count(absolute(path)) != 0;
}

// ---- FileSystem: questions

bool SimulatedFileSystem::fileExists(const std::string& path)
{
    const auto found = resolvedNode(path);
    // These questions follow links and set m_lastError to kNotFound whenever the answer is no,
    // including for an entry of the wrong kind.
    return found && found->kind == EntryKind::File ? true : fail(code::kNotFound);
}

bool SimulatedFileSystem::folderExists(const std::string& path)
{
    const auto found = resolvedNode(path);
    return found && found->kind == EntryKind::Folder ? true : fail(code::kNotFound);
}

bool SimulatedFileSystem::pathExists(const std::string& path)
{
    return resolvedNode(path) != nullptr || fail(code::kNotFound);
}

std::optional<std::uint64_t> SimulatedFileSystem::sizeOfFile(const std::string& path)
{
    const auto found = resolvedNode(path);
    if (!found) {
        fail(code::kNotFound);
        return std::nullopt;
    }
    // An entry that exists but is not a file gives nullopt without setting an error.
    return found->kind == EntryKind::File ? std::optional(found->length()) : std::nullopt;
}

EntryKind SimulatedFileSystem::entryKind(const std::string& path)
{
    // No links are followed, so a link reports EntryKind::Link.
    const auto found = node(path);
    return found ? found->kind : EntryKind::None;
}

std::optional<FileIdentity> SimulatedFileSystem::identityOf(const std::string& path)
{
    // No links are followed: the identity is that of the entry at the path itself.
    const auto found = node(path);
    if (!found) {
        fail(code::kNotFound);
        return std::nullopt;
    }
    return FileIdentity{locate(path).volume->device, found->number, found->length(),
                        found->modified, found->changed};
}

std::vector<std::string> SimulatedFileSystem::listFolder(const std::string& folder)
{
    const auto target = followLinks(folder);
    if (!target || !folderExists(*target))
        return {};
    const auto location = locate(*target);
    std::vector<std::string> names;
    for (const auto& [relative, entry] : location.volume->nodes) {
        // Children are the keys whose parent is the folder's relative path; the folder itself and
        // the root key are skipped. Example: folder "a" lists "a/x" but not "a/x/y".
        if (!relative.empty() && relative != location.relative &&
            parentOf(relative) == location.relative)
            names.push_back(lastPart("/" + relative));
    }
    return names;
}

std::optional<std::size_t> SimulatedFileSystem::nameLimit(const std::string&)
{
    return m_nameLimit;
}

DriveKind SimulatedFileSystem::driveKind(const std::string& folder)
{
    // Once folderExists has succeeded, following the links again gives the folder whose volume
    // kind is reported.
    return folderExists(folder) ? locate(*followLinks(folder)).volume->kind : DriveKind::NoRoot;
}

std::vector<std::string> SimulatedFileSystem::removableMounts()
{
    std::vector<std::string> points;
#ifdef _WIN32
    // Windows gives each disk its drive letter, so the real file system there reports no mount
    // points to follow, and neither does this one.
    return points;
#endif
    // Only mounts whose current top volume is removable are reported.
    for (const auto& [point, stack] : m_mounts) {
        if (!stack.empty() && stack.back()->kind == DriveKind::Removable)
            points.push_back(point);
    }
    return points;
}

std::optional<std::uint64_t> SimulatedFileSystem::freeSpace(const std::string& folder)
{
    // While m_freeSpaceFails is set, every query fails without touching m_lastError.
    if (m_freeSpaceFails)
        return std::nullopt;
    const auto target = followLinks(folder);
    if (!target || !node(*target)) {
        // An unresolvable chain reports kLoop, and a missing target reports kNotFound.
        fail(target ? code::kNotFound : code::kLoop);
        return std::nullopt;
    }
    return locate(*target).volume->free;
}

bool SimulatedFileSystem::coarseTimes(const std::string& folder)
{
    const auto target = followLinks(folder);
    return target && locate(*target).volume->coarseTimes;
}

// ---- FileSystem: changes

Status SimulatedFileSystem::createFolder(const std::string& path)
{
    const auto location = locate(path);
    // The checks run in order, so a taken name reports kExists, then a missing parent kNotFound,
    // then a long name kNameTooLong.
    if (location.volume->nodes.count(location.relative) != 0)
        return failure(code::kExists);
    if (!parentFolder(location))
        return failure(code::kNotFound);
    if (nameTooLong(path))
        return failure(code::kNameTooLong);
    location.volume->nodes[location.relative] = newNode(EntryKind::Folder);
    return {};
}

Status SimulatedFileSystem::removeFolder(const std::string& path)
{
    const auto location = locate(path);
    const auto found = location.volume->nodes.find(location.relative);
    if (found == location.volume->nodes.end())
        return failure(code::kNotFound);
    // The volume root and anything that is not a folder are refused with kInvalid.
    if (found->second->kind != EntryKind::Folder || location.relative.empty())
        return failure(code::kInvalid);
    if (!listFolder(path).empty())
        return failure(code::kExists); // "not empty"
    location.volume->nodes.erase(found);
    record("removeFolder " + absolute(path));
    return {};
}

bool SimulatedFileSystem::setCurrentDirectory(const std::string& path)
{
    if (!folderExists(path))
        return false;
    m_currentDirectory = absolute(path);
    // Each successful change is logged in m_directoryChanges, including the return to "/" made by
    // leaveCurrentDirectory.
    m_directoryChanges.push_back(m_currentDirectory);
    return true;
}

void SimulatedFileSystem::leaveCurrentDirectory()
{
    setCurrentDirectory("/");
}

Status SimulatedFileSystem::deleteFile(const std::string& path)
{
    runActions(Call::Delete, path);
    if (const int error = plantedFault(Call::Delete, path))
        return failure(error);
    // The delete itself follows no links, so it removes a link and not its target.
    const auto location = locate(path);
    const auto found = location.volume->nodes.find(location.relative);
    if (found == location.volume->nodes.end())
        return failure(code::kNotFound);
    if (found->second->kind == EntryKind::Folder)
        return failure(code::kIsFolder);
    // The entry's length goes back to the volume's free space, and open files keep the node.
    location.volume->free += found->second->length();
    location.volume->nodes.erase(found);
    record("delete " + absolute(path));
    return {};
}

Status SimulatedFileSystem::syncFolder(const std::string& folder)
{
    runActions(Call::SyncFolder, folder);
    if (const int error = plantedFault(Call::SyncFolder, folder))
        return failure(error);
    // A missing folder returns the kNotFound that folderExists has just stored in m_lastError.
    if (!folderExists(folder))
        return SystemError{m_lastError};
    record("syncFolder " + absolute(folder));
    return {};
}

Result<std::unique_ptr<File>> SimulatedFileSystem::openRead(const std::string& path)
{
    return openExisting(path, false);
}

Result<std::unique_ptr<File>> SimulatedFileSystem::openReadFromMedium(const std::string& path)
{
    auto opened = openExisting(path, true);
    // Only successful opens are noted in m_mediumReads.
    if (opened)
        m_mediumReads.push_back(absolute(path));
    return opened;
}

std::string SimulatedFileSystem::mediumOf(const std::string& folder)
{
    // Finds the mount point whose top volume is the one that holds folder.
    const auto volume = locate(folder).volume;
    for (const auto& [point, stack] : m_mounts) {
        if (!stack.empty() && stack.back() == volume)
            return point;
    }
    return {};
}

Result<std::unique_ptr<File>> SimulatedFileSystem::openExisting(const std::string& path,
                                                                bool fromMedium)
{
    runActions(Call::OpenRead, path);
    if (const int error = plantedFault(Call::OpenRead, path)) {
        return failure(error);
    }
    const auto target = followLinks(path);
    const auto found = target ? node(*target) : nullptr;
    if (!found || found->kind != EntryKind::File) {
        // Planted faults see the path as given, and the rest see the link target. An unresolvable
        // chain is kLoop, nothing there is kNotFound, a folder is kIsFolder, and any other entry
        // is kInvalid.
        return failure(!target                            ? code::kLoop
                       : !found                           ? code::kNotFound
                       : found->kind == EntryKind::Folder ? code::kIsFolder
                                                          : code::kInvalid);
    }
    // A file that is open here or held by another program cannot be opened again, as under
    // exclusive sharing.
    if (found->held || found->heldByOther) {
        return failure(code::kBusy);
    }
    // The file keeps the path as given, which write faults match, together with the target's
    // volume.
    return std::unique_ptr<File>(std::make_unique<SimulatedFile>(
        *this, found, locate(*target).volume, absolute(path), false, fromMedium));
}

// The reason a new entry cannot be made at `path`, 0 when it can.
int SimulatedFileSystem::creationRefusal(const std::string& path, const Location& location)
{
    if (const int error = plantedFault(Call::Create, path))
        return error;
    if (!parentFolder(location))
        return code::kNotFound;
    return nameTooLong(path) ? code::kNameTooLong : 0;
}

std::unique_ptr<File> SimulatedFileSystem::openFile(const Location& location,
                                                    std::shared_ptr<Node> found,
                                                    const std::string& path)
{
    // Every file opened for writing is recorded as a create, whether it is new or truncated.
    record("create " + absolute(path));
    return std::make_unique<SimulatedFile>(*this, std::move(found), location.volume, absolute(path),
                                           true);
}

Result<std::unique_ptr<File>> SimulatedFileSystem::createFile(const std::string& path)
{
    runActions(Call::Create, path);
    // Like O_CREAT, a link at the name is followed, and a dangling one makes its target.
    const auto target = followLinks(path);
    if (!target) {
        return failure(code::kLoop);
    }
    const auto location = locate(*target);
    auto found = node(*target);
    // An existing plain file at the target is reused, but not one that is held, a folder, or an
    // other entry.
    if (found && (found->kind != EntryKind::File || found->held || found->heldByOther)) {
        return failure(found->kind == EntryKind::Folder ? code::kIsFolder
                       : found->kind != EntryKind::File ? code::kInvalid
                                                        : code::kBusy);
    }
    // An existing file meets only the planted Create faults on the path as given. A new name is
    // checked against the link target for a Create fault, a parent folder and the name length.
    if (const int error =
            found ? plantedFault(Call::Create, path) : creationRefusal(*target, location)) {
        return failure(error);
    }
    if (!found) {
        found = newNode(EntryKind::File);
        location.volume->nodes[location.relative] = found;
    }
    // The node is truncated in place and keeps its number, so handles that are already open see it
    // emptied.
    location.volume->free += found->truncate();
    touch(*found);
    return openFile(location, found, *target);
}

Result<std::unique_ptr<File>> SimulatedFileSystem::createNewFile(const std::string& path)
{
    runActions(Call::Create, path);
    const auto location = locate(path);
    // No links are followed here, so any entry at the name, even a dangling link, gives kExists.
    const int error = location.volume->nodes.count(location.relative) != 0
                          ? code::kExists
                          : creationRefusal(path, location);
    if (error != 0) {
        return failure(error);
    }
    auto made = newNode(EntryKind::File);
    location.volume->nodes[location.relative] = made;
    return openFile(location, made, path);
}

Status SimulatedFileSystem::renameFile(const std::string& from, const std::string& to)
{
    return rename(from, to, true);
}

Status SimulatedFileSystem::renameNoReplace(const std::string& from, const std::string& to)
{
    return rename(from, to, false);
}

Status SimulatedFileSystem::rename(const std::string& from, const std::string& to, bool replace)
{
    // Actions and faults are keyed on the destination, so failCreate also stops a file from being
    // renamed into place.
    runActions(Call::Rename, to);
    if (const int error = plantedFault(Call::Rename, to))
        return failure(error);
    const auto source = locate(from);
    const auto target = locate(to);
    const auto moving = source.volume->nodes.find(source.relative);
    if (moving == source.volume->nodes.end() || !parentFolder(target))
        return failure(code::kNotFound);
    // A rename between two different volumes fails with kCrossDevice.
    if (source.volume != target.volume)
        return failure(code::kCrossDevice);
    if (moving->second->kind == EntryKind::Folder)
        return failure(code::kIsFolder); // the simulation moves no folders
    if (nameTooLong(to))
        return failure(code::kNameTooLong);
    auto& nodes = target.volume->nodes;
    const auto replaced = nodes.find(target.relative);
    if (replaced != nodes.end() && !replace)
        return failure(code::kExists);
    if (replaced != nodes.end() && replaced->second->kind == EntryKind::Folder)
        return failure(code::kIsFolder);
    auto entry = moving->second;
    // Replacing another file gives its length back to the volume, while renaming a file onto
    // itself frees nothing.
    if (replaced != nodes.end() && replaced->second != entry)
        target.volume->free += replaced->second->length();
    // A rename changes only the change time.
    markChanged(*entry);
    // The source key is erased before the target is set, so a rename onto the same name keeps the
    // entry.
    nodes.erase(source.relative);
    nodes[target.relative] = std::move(entry);
    record("rename " + absolute(from) + " " + absolute(to));
    return {};
}

int SimulatedFileSystem::lockRefusal(const std::string& path, const Node* found) const
{
    // A path that is already locked is busy; a missing one can be locked wherever it could be
    // created.
    if (m_locked.count(path) != 0)
        return code::kBusy;
    if (!found) {
        if (!parentFolder(locate(path)))
            return code::kNotFound;
        return nameTooLong(path) ? code::kNameTooLong : 0;
    }
    if (found->kind != EntryKind::File)
        return found->kind == EntryKind::Folder ? code::kIsFolder : code::kInvalid;
    // An open file is locked already (POSIX) or shared with no one (Windows).
    return found->held || found->heldByOther ? code::kBusy : 0;
}

Result<std::unique_ptr<FileLock>> SimulatedFileSystem::lockFile(const std::string& path)
{
    runActions(Call::Lock, path);
    const auto target = followLinks(path);
    // Lock faults are keyed on the path as given, and the target is checked afterwards.
    const int error = plantedFault(Call::Lock, path);
    if (error != 0 || !target) {
        return failure(error != 0 ? error : code::kLoop);
    }
    auto found = node(*target);
    if (const int refusal = lockRefusal(*target, found.get())) {
        return failure(refusal);
    }
    std::shared_ptr<Node> made;
    if (!found) {
        // Making the lock file is a creation like any other: a folder that refuses files
        // refuses it.
        if (const int refusal = plantedFault(Call::Create, *target)) {
            return failure(refusal);
        }
        const auto location = locate(*target);
        made = newNode(EntryKind::File);
        location.volume->nodes[location.relative] = made;
        record("create " + *target);
    }
    m_locked.insert(*target);
    // The lock object owns the release: destroying it unlocks the path and, if this call made the
    // file, deletes that file.
    return std::unique_ptr<FileLock>(
        std::make_unique<HeldLock>([this, at = *target, made] { unlock(at, made); }));
}

void SimulatedFileSystem::unlock(const std::string& path, const std::shared_ptr<Node>& made)
{
    m_locked.erase(path);
    // A file made for the lock is deleted only if the same node is still at the path, so one that
    // was renamed or replaced in the meantime is left.
    if (!made || node(path) != made)
        return;
    const auto location = locate(path);
    location.volume->nodes.erase(location.relative);
    record("delete " + path);
}

bool SimulatedFileSystem::makeExecutable(const std::string& path)
{
    const auto found = resolvedNode(path);
    if (!found || found->kind != EntryKind::File)
        return fail(ENOENT);
    // Links are followed, and the target is marked executable with only its change time updated.
    found->executable = true;
    markChanged(*found);
    record("executable " + absolute(path));
    return true;
}

} // namespace quillo::test
