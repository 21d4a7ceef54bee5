#include "ScriptFile.h"

#include "EngineError.h"
#include "FileSystem.h"
#include "InOutError.h"
#include "OutputFile.h"

namespace quillo::scriptfile {

namespace {

constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

} // namespace

void write(FileSystem& fileSystem, const std::string& fileName, std::string_view content,
           bool executable, OutputFile::Existing existing)
{
    const auto kind = fileSystem.entryKind(fileName);
    if (kind == EntryKind::Folder || kind == EntryKind::Link || kind == EntryKind::Other)
        throw InOutError(kAccessDenied);

    EngineError error;
    const auto output = OutputFile::create(fileSystem, fileName, error);
    if (!output)
        throw InOutError(InOutError::codeForSystemError(error.code));
    auto& file = output->file();
    if (!output->writeText(content))
        throw InOutError(file.lastError() != 0 ? InOutError::codeForSystemError(file.lastError())
                                               : kDiskFull);
    if (!file.sync())
        throw InOutError(InOutError::codeForSystemError(file.lastError()));
    // A file system without such a right (FAT) leaves it to the mount; `sh N.sh` runs it anyway.
    if (executable)
        fileSystem.makeExecutable(output->temporaryPath());

    // The rename would replace a file that another program holds; leave that file alone.
    if (fileSystem.entryKind(fileName) == EntryKind::File) {
        if (const auto held = fileSystem.openRead(fileName); !held)
            throw InOutError(InOutError::codeForSystemError(held.error()));
    }
    if (!output->commit(error, existing))
        throw InOutError(InOutError::codeForSystemError(error.code));
}

} // namespace quillo::scriptfile
