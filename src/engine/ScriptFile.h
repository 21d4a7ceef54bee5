#pragma once

#include "OutputFile.h"

#include <string>
#include <string_view>

namespace quillo {

class FileSystem;

/** Writing a merge script (N.bat, N.sh) beside the pieces. */
namespace scriptfile {

/**
 * Writes `content` to `fileName`. The text goes to a temporary file in the same folder that is
 * renamed to `fileName` only when complete; on any failure the old file stays as it was and the
 * temporary file is removed. A file at `fileName` is replaced only when `existing` says so
 * (the user agreed); otherwise the write fails (InOutError 80, "file exists"). An `executable` file
 * may be run by everyone who may read it. Throws InOutError: 5 when something other than a regular
 * file (a folder, link, pipe or device) or a file another program holds stands at `fileName`, and
 * the system's mapped code when the file cannot be created, written or renamed.
 */
void write(FileSystem& fileSystem, const std::string& fileName, std::string_view content,
           bool executable, OutputFile::Existing existing);

} // namespace scriptfile

} // namespace quillo
