#include "DiskRequester.h"

#include "FileSystem.h"
#include "Paths.h"

#include <algorithm>
#include <string_view>

namespace quillo {

namespace {

bool lies(std::string_view folder, std::string_view mountPoint)
{
    const auto point = path::withTrailingSeparator(mountPoint);
    return folder.starts_with(point) || path::withTrailingSeparator(folder) == point;
}

} // namespace

DiskAnswer DiskRequester::ask(std::uint32_t piece, std::string& folder, bool mayEndSet)
{
    const auto before = m_fileSystem.removableMounts();
    m_seen.insert(before.begin(), before.end());
    DiskRequest request{piece, folder, mayEndSet};
    if (m_onNeedDiskAt) {
        m_onNeedDiskAt(request);
    } else if (m_onNeedDisk) {
        bool cont = true;
        m_onNeedDisk(piece, cont);
        request.answer = cont ? DiskAnswer::Inserted : DiskAnswer::GiveUp;
    }
    if (request.answer == DiskAnswer::SetEnds && !mayEndSet)
        request.answer = DiskAnswer::GiveUp;
    if (request.answer != DiskAnswer::Inserted)
        return request.answer;
    if (!request.folder.empty() && request.folder != folder)
        folder = path::withTrailingSeparator(request.folder);
    else
        folder = movedFolder(folder, before);
    return DiskAnswer::Inserted;
}

// Where `folder` lies on the medium that came, when exactly one came.
std::string DiskRequester::movedFolder(const std::string& folder,
                                       const std::vector<std::string>& before)
{
    auto after = m_fileSystem.removableMounts();
    m_seen.insert(after.begin(), after.end());
    std::erase_if(after, [&](const std::string& point) {
        return std::find(before.begin(), before.end(), point) != before.end();
    });
    // A medium at the folder's own mount point (taken out before the question) keeps it.
    if (after.size() != 1 || lies(folder, after.front()))
        return folder;
    // The folder's place below the mount point of the medium it lay on, if it lay on one.
    std::string_view below;
    std::size_t longest = 0;
    for (const auto& point : m_seen) {
        const auto withSeparator = path::withTrailingSeparator(point);
        if (lies(folder, point) && withSeparator.size() > longest) {
            longest = withSeparator.size();
            below = std::string_view(folder).substr(std::min(longest, folder.size()));
        }
    }
    return path::withTrailingSeparator(path::withTrailingSeparator(after.front()) +
                                       std::string(below));
}

} // namespace quillo
