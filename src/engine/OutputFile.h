#pragma once

#include "EngineError.h"

#include <memory>
#include <string>
#include <string_view>

namespace quillo {

class File;
class FileSystem;

/**
 * A file that appears under its final name only when it is complete. It is written under a
 * temporary name in the same folder (created exclusively, unique to this run), and commit()
 * closes it and renames it over the final name. Until then, and whenever anything fails, the
 * final name is untouched and the temporary file is removed, so that a failed or killed run can
 * leave a temporary name but never a short file under a final one.
 *
 * The caller decides beforehand whether an existing file at the final name may be replaced, and
 * that only a regular file stands there. A name nobody agreed to replace is never replaced, even
 * by a file that another program put there while this one was written.
 */
class OutputFile
{
public:
    /// Creates the temporary file beside `finalPath`. On failure returns null and sets `error`
    /// to the folder's path and the system's code.
    static std::unique_ptr<OutputFile> create(FileSystem& fileSystem, const std::string& finalPath,
                                              EngineError& error);

    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    File& file() { return *m_file; }
    const std::string& finalPath() const { return m_finalPath; }
    const std::string& temporaryPath() const { return m_temporaryPath; }

    /// Writes all of `text`. False when a write fails or takes nothing; file().lastError() then
    /// says why, or is 0 when the system gave no reason.
    bool writeText(std::string_view text);

    /// What commit() does with a file that stands at the final name by then.
    enum class Existing
    {
        Keep,    ///< the rename fails: nobody agreed to replace a file of that name
        Replace, ///< replaced in one step, as the user agreed
    };

    /// Closes the file and renames it to its final name. False (the temporary file removed, the
    /// final name untouched) when either fails, or when a file stands at the final name and
    /// `existing` keeps it; `error` then names the file and the reason.
    bool commit(EngineError& error, Existing existing);

private:
    OutputFile(FileSystem& fileSystem, std::string finalPath, std::string temporaryPath,
               std::unique_ptr<File> file);

    FileSystem& m_fileSystem;
    std::string m_finalPath;
    std::string m_temporaryPath;
    std::unique_ptr<File> m_file;
    bool m_committed = false;
};

} // namespace quillo
