/*
 * Names why a path cannot be read as a file, testing for a regular file first, then a folder, then
 * any other entry.
 */
#include "FileKind.h"

#include "FileSystem.h"

namespace quillo {

EngineError whyNotAFile(FileSystem& fileSystem, const std::string& path)
{
    if (fileSystem.fileExists(path))
        return {};
    // The folder test comes before the broader test, so a folder is named as a folder.
    if (fileSystem.folderExists(path))
        return {path, EngineError::kIsFolder};
    if (fileSystem.pathExists(path))
        return {path, EngineError::kNotRegular};
    return {path, EngineError::kMissing};
}

} // namespace quillo
