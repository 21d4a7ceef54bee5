/*
 * Writes both receiver scripts for a finished split, the batch file first and then the shell
 * script. Each one replaces an existing file only where the split recorded the user's agreement.
 */
#include "ReceiverScripts.h"

#include "EasySplit.h"
#include "MergeBatch.h"
#include "MergeScript.h"

namespace quillo {

namespace {

OutputFile::Existing existingFor(const EasySplit& split, const std::string& path)
{
    return split.replaceAgreed(path) ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
}

} // namespace

void writeReceiverScripts(FileSystem& fileSystem, const EasySplit& split, std::string_view title,
                          std::string_view webAddress)
{
    const auto& source = split.sourceFN();
    const auto& folder = split.destFolder();
    const auto set = split.pieceSet();
    auto path = mergebatch::filePath(folder, source);
    try {
        mergebatch::write(fileSystem, source, folder, set, title, webAddress,
                          existingFor(split, path));
        path = mergescript::filePath(folder, source);
        mergescript::write(fileSystem, source, folder, set, existingFor(split, path));
    } catch (const InOutError& error) {
        throw ScriptError(path, error);
    }
}

} // namespace quillo
