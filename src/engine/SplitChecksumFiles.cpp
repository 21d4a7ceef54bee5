/*
 * Writes the two checksum files of a split one after the other through OutputFile. write() commits
 * N.sha256 first and returns at its failure, so N.whole.sha256 is tried only once the piece list
 * stands under its final name.
 */
#include "SplitChecksumFiles.h"

#include "File.h"
#include "OutputFile.h"
#include "SystemErrors.h"

namespace quillo {

EngineError SplitChecksumFiles::write(const std::string& folder, const std::string& sourceFN,
                                      const std::vector<ChecksumLine>& pieces,
                                      const ChecksumLine& whole,
                                      const std::set<std::string>& agreed) const
{
    if (auto failure = writeFile(checksumPath(folder, sourceFN), pieces, agreed))
        return failure;
    return writeFile(wholeChecksumPath(folder, sourceFN), {whole}, agreed);
}

EngineError SplitChecksumFiles::writeFile(const std::string& path,
                                          const std::vector<ChecksumLine>& lines,
                                          const std::set<std::string>& agreed) const
{
    EngineError error;
    auto output = OutputFile::create(m_fileSystem, path, error);
    if (!output)
        return {path, error.code};
    auto& file = output->file();
    // A write or sync that failed without a system code is reported as kIoError, always naming the
    // file's final path.
    if (!output->writeText(checksumText(lines)) || (m_sync && !file.sync()))
        return {path, file.lastError() != 0 ? file.lastError() : syscode::kIoError};
    // A path missing from `agreed` is committed with Keep; commit's own error is returned
    // unchanged.
    const auto existing =
        agreed.contains(path) ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
    if (!output->commit(error, existing))
        return error;
    return {};
}

} // namespace quillo
