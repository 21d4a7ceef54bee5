#include "SimulatedFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quillo::test {

namespace {

// Pattern slices are materialised only for files a test can hold in memory.
constexpr std::uint64_t kLargestMaterialised = std::uint64_t{256} << 20;

std::string parentOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

} // namespace

struct SimulatedFileSystem::Node
{
    bool folder = false;
    std::string data;
    bool slice = false; // the bytes are patternByte(sliceStart + i) for i < size
    std::uint64_t sliceStart = 0;
    std::uint64_t size = 0;
    bool held = false;
    bool heldByOther = false;

    std::uint64_t length() const { return slice ? size : data.size(); }

    void materialise()
    {
        if (!slice)
            return;
        if (size > kLargestMaterialised)
            throw std::logic_error("a test mixed data into a huge pattern slice");
        data.resize(static_cast<std::size_t>(size));
        for (std::uint64_t i = 0; i < size; ++i)
            data[static_cast<std::size_t>(i)] = patternByte(sliceStart + i);
        slice = false;
    }

    // Writes bytes at a position, growing the file; returns the growth in bytes.
    std::uint64_t writeAt(std::uint64_t position, const char* bytes, std::uint64_t n)
    {
        materialise();
        const auto before = data.size();
        const auto end = static_cast<std::size_t>(position + n);
        if (end > data.size())
            data.resize(end);
        std::copy(bytes, bytes + n, data.begin() + static_cast<std::ptrdiff_t>(position));
        return data.size() - before;
    }

    void readAt(std::uint64_t position, char* bytes, std::uint64_t n) const
    {
        for (std::uint64_t i = 0; i < n; ++i)
            bytes[i] = slice ? patternByte(sliceStart + position + i)
                             : data[static_cast<std::size_t>(position + i)];
    }
};

namespace {

std::shared_ptr<SimulatedFileSystem::Node> folderNode()
{
    auto folder = std::make_shared<SimulatedFileSystem::Node>();
    folder->folder = true;
    return folder;
}

} // namespace

struct SimulatedFileSystem::Volume
{
    DriveKind kind = DriveKind::Fixed;
    std::uint64_t free = kUnlimited;
    std::map<std::string, std::shared_ptr<Node>> nodes; // path inside the volume → node
};

/** An open file of the simulated file system. */
class SimulatedFile final : public File
{
public:
    SimulatedFile(SimulatedFileSystem& fs, std::shared_ptr<SimulatedFileSystem::Node> node,
                  std::shared_ptr<SimulatedFileSystem::Volume> volume)
        : m_fs(fs), m_node(std::move(node)), m_volume(std::move(volume))
    {
        m_node->held = true;
        ++m_fs.m_openFiles;
    }
    ~SimulatedFile() override { close(); }

    std::int64_t size() override { return static_cast<std::int64_t>(m_node->length()); }

    std::int64_t read(void* buffer, std::size_t n) override
    {
        ++m_fs.m_readCalls;
        if (m_closed)
            return fail(EBADF);
        if (m_fs.m_readBudget == 0)
            return fail(EIO);
        const auto count = std::min({std::uint64_t{n}, m_fs.m_largestTransfer, m_fs.m_readBudget,
                                     m_node->length() - std::min(m_position, m_node->length())});
        m_node->readAt(m_position, static_cast<char*>(buffer), count);
        m_position += count;
        m_fs.m_readBudget -= count;
        return static_cast<std::int64_t>(count);
    }

    std::int64_t write(const void* buffer, std::size_t n) override
    {
        if (m_closed)
            return fail(EBADF);
        if (m_fs.m_writeBudget == 0)
            return fail(EIO);
        if (m_volume->free == 0)
            return fail(ENOSPC);
        const auto count = std::min({std::uint64_t{n}, m_fs.m_writeBudget, m_volume->free});
        m_volume->free -= m_node->writeAt(m_position, static_cast<const char*>(buffer), count);
        m_position += count;
        m_fs.m_writeBudget -= count;
        return static_cast<std::int64_t>(count);
    }

    std::int64_t copyTo(File& target, std::size_t n) override
    {
        auto* other = dynamic_cast<SimulatedFile*>(&target);
        if (!m_fs.m_kernelCopy || other == nullptr)
            return kCopyUnsupported;
        ++m_fs.m_kernelCopyCalls;
        if (m_closed || other->m_closed)
            return fail(EBADF);
        if (m_fs.m_readBudget == 0 || m_fs.m_writeBudget == 0)
            return fail(EIO);
        if (other->m_volume->free == 0)
            return fail(ENOSPC);
        const auto available = m_node->length() - std::min(m_position, m_node->length());
        const auto count = std::min({std::uint64_t{n}, m_fs.m_largestTransfer, m_fs.m_readBudget,
                                     m_fs.m_writeBudget, other->m_volume->free, available});
        if (count == 0)
            return 0;
        auto& into = *other->m_node;
        const auto from = m_node->sliceStart + m_position;
        if (m_node->slice && into.length() == 0 && other->m_position == 0) {
            into.data.clear();
            into.slice = true;
            into.sliceStart = from;
            into.size = count;
            other->m_volume->free -= count;
        } else if (m_node->slice && into.slice && other->m_position == into.size &&
                   into.sliceStart + into.size == from) {
            into.size += count;
            other->m_volume->free -= count;
        } else {
            if (count > kLargestMaterialised)
                throw std::logic_error("a test copied a huge stretch that is no pattern slice");
            std::string bytes(static_cast<std::size_t>(count), '\0');
            m_node->readAt(m_position, bytes.data(), count);
            other->m_volume->free -= into.writeAt(other->m_position, bytes.data(), count);
        }
        m_position += count;
        other->m_position += count;
        m_fs.m_readBudget -= count;
        m_fs.m_writeBudget -= count;
        return static_cast<std::int64_t>(count);
    }

    bool sync() override { return !m_closed; }

    bool close() override
    {
        if (!m_closed) {
            m_closed = true;
            m_node->held = false;
            --m_fs.m_openFiles;
        }
        return true;
    }

    int lastError() const override { return m_lastError; }

private:
    std::int64_t fail(int error)
    {
        m_lastError = error;
        return -1;
    }

    SimulatedFileSystem& m_fs;
    std::shared_ptr<SimulatedFileSystem::Node> m_node;
    std::shared_ptr<SimulatedFileSystem::Volume> m_volume;
    std::uint64_t m_position = 0;
    bool m_closed = false;
    int m_lastError = 0;
};

SimulatedFileSystem::SimulatedFileSystem()
{
    auto root = std::make_shared<Volume>();
    root->nodes[""] = folderNode();
    m_mounts["/"] = {root};
}

char SimulatedFileSystem::patternByte(std::uint64_t offset)
{
    // Varies with every byte of the offset, so a shift by any count of bytes shows.
    const auto mixed = offset ^ (offset >> 8) * 7 ^ (offset >> 16) * 13 ^ (offset >> 24) * 29 ^
                       (offset >> 32) * 53;
    return static_cast<char>(mixed * 31 + 7);
}

std::string SimulatedFileSystem::absolute(const std::string& path) const
{
    const auto full = !path.empty() && path.front() == '/' ? path : m_currentDirectory + "/" + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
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
    return result.empty() ? "/" : result;
}

SimulatedFileSystem::Location SimulatedFileSystem::locate(const std::string& path) const
{
    const auto full = absolute(path);
    std::string best = "/";
    for (const auto& [mountPoint, stack] : m_mounts) {
        const bool inside =
            mountPoint == "/" || full == mountPoint || full.starts_with(mountPoint + "/");
        if (inside && !stack.empty() && mountPoint.size() > best.size())
            best = mountPoint;
    }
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

std::shared_ptr<SimulatedFileSystem::Node>
SimulatedFileSystem::parentFolder(const Location& location) const
{
    if (location.relative.empty())
        return nullptr;
    const auto found = location.volume->nodes.find(parentOf(location.relative));
    return found != location.volume->nodes.end() && found->second->folder ? found->second : nullptr;
}

std::shared_ptr<SimulatedFileSystem::Node> SimulatedFileSystem::requireFile(const std::string& path)
{
    auto found = node(path);
    if (!found || found->folder)
        throw std::logic_error("no simulated file " + path);
    return found;
}

bool SimulatedFileSystem::fail(int error)
{
    m_lastError = error;
    return false;
}

void SimulatedFileSystem::addFolder(const std::string& path)
{
    const auto full = absolute(path);
    std::string prefix;
    std::size_t start = 1;
    while (start <= full.size()) {
        auto end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        prefix = full.substr(0, end);
        if (!folderExists(prefix) && !createFolder(prefix))
            throw std::logic_error("cannot add simulated folder " + prefix);
        start = end + 1;
    }
}

void SimulatedFileSystem::addFile(const std::string& path, std::string content)
{
    auto file = createFile(path);
    if (!file)
        throw std::logic_error("cannot add simulated file " + path);
    file.reset();
    auto added = node(path);
    locate(path).volume->free -= std::min(locate(path).volume->free, std::uint64_t{content.size()});
    added->data = std::move(content);
}

void SimulatedFileSystem::addPatternFile(const std::string& path, std::uint64_t size)
{
    if (!createFile(path))
        throw std::logic_error("cannot add simulated file " + path);
    auto added = node(path);
    added->slice = true;
    added->sliceStart = 0;
    added->size = size;
}

void SimulatedFileSystem::insertMedium(const std::string& mountPoint, DriveKind kind,
                                       std::uint64_t free)
{
    if (!folderExists(mountPoint))
        throw std::logic_error("no mount folder " + mountPoint);
    auto volume = std::make_shared<Volume>();
    volume->kind = kind;
    volume->free = free;
    volume->nodes[""] = folderNode();
    auto& stack = m_mounts[absolute(mountPoint)];
    // A drive holds one medium: a new one replaces the one in it.
    const bool driveHoldsMedium = !stack.empty() && absolute(mountPoint) != "/";
    if (driveHoldsMedium)
        stack.back() = volume;
    else
        stack.push_back(volume);
}

void SimulatedFileSystem::ejectMedium(const std::string& mountPoint)
{
    m_mounts.erase(absolute(mountPoint));
}

void SimulatedFileSystem::setFreeSpace(const std::string& path, std::uint64_t free)
{
    locate(path).volume->free = free;
}

void SimulatedFileSystem::holdByOtherProgram(const std::string& path)
{
    requireFile(path)->heldByOther = true;
}

void SimulatedFileSystem::failCreate(const std::string& path)
{
    m_failingCreates.push_back(absolute(path));
}

bool SimulatedFileSystem::exists(const std::string& path)
{
    return node(path) != nullptr;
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
    std::string bytes(static_cast<std::size_t>(std::min(file->size, kLargestMaterialised)), '\0');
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

bool SimulatedFileSystem::fileExists(const std::string& path)
{
    const auto found = node(path);
    return found && !found->folder ? true : fail(ENOENT);
}

bool SimulatedFileSystem::folderExists(const std::string& path)
{
    const auto found = node(path);
    return found && found->folder ? true : fail(ENOENT);
}

bool SimulatedFileSystem::pathExists(const std::string& path)
{
    return exists(path) || fail(ENOENT);
}

std::optional<std::uint64_t> SimulatedFileSystem::sizeOfFile(const std::string& path)
{
    const auto found = node(path);
    if (!found) {
        fail(ENOENT);
        return std::nullopt;
    }
    return found->folder ? std::nullopt : std::optional(found->length());
}

bool SimulatedFileSystem::createFolder(const std::string& path)
{
    const auto location = locate(path);
    if (location.volume->nodes.count(location.relative) != 0)
        return fail(EEXIST);
    if (!parentFolder(location))
        return fail(ENOENT);
    location.volume->nodes[location.relative] = folderNode();
    return true;
}

bool SimulatedFileSystem::setCurrentDirectory(const std::string& path)
{
    if (!folderExists(path))
        return false;
    m_currentDirectory = absolute(path);
    m_directoryChanges.push_back(m_currentDirectory);
    return true;
}

void SimulatedFileSystem::leaveCurrentDirectory()
{
    setCurrentDirectory("/");
}

DriveKind SimulatedFileSystem::driveKind(const std::string& folder)
{
    return folderExists(folder) ? locate(folder).volume->kind : DriveKind::NoRoot;
}

std::optional<std::uint64_t> SimulatedFileSystem::freeSpace()
{
    if (m_freeSpaceFails)
        return std::nullopt;
    return locate(m_currentDirectory).volume->free;
}

bool SimulatedFileSystem::deleteFile(const std::string& path)
{
    const auto location = locate(path);
    const auto found = location.volume->nodes.find(location.relative);
    if (found == location.volume->nodes.end() || found->second->folder)
        return fail(ENOENT);
    location.volume->free += found->second->length();
    location.volume->nodes.erase(found);
    return true;
}

std::unique_ptr<File> SimulatedFileSystem::openRead(const std::string& path)
{
    const auto location = locate(path);
    const auto found = node(path);
    if (!found || found->folder) {
        fail(found ? EISDIR : ENOENT);
        return nullptr;
    }
    if (found->held || found->heldByOther) {
        fail(EBUSY);
        return nullptr;
    }
    return std::make_unique<SimulatedFile>(*this, found, location.volume);
}

std::unique_ptr<File> SimulatedFileSystem::createFile(const std::string& path)
{
    const auto location = locate(path);
    if (std::find(m_failingCreates.begin(), m_failingCreates.end(), absolute(path)) !=
        m_failingCreates.end()) {
        fail(EACCES);
        return nullptr;
    }
    auto found = node(path);
    if (found && (found->folder || found->held || found->heldByOther)) {
        fail(found->folder ? EISDIR : EBUSY);
        return nullptr;
    }
    if (!found) {
        if (!parentFolder(location)) {
            fail(ENOENT);
            return nullptr;
        }
        found = std::make_shared<Node>();
        location.volume->nodes[location.relative] = found;
    }
    location.volume->free += found->length();
    *found = Node{};
    return std::make_unique<SimulatedFile>(*this, found, location.volume);
}

} // namespace quillo::test
