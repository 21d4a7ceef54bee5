#pragma once

#include "EngineError.h"

#include <string>

namespace quillo {

class FileSystem;

/**
 * Why `path` cannot be read as a file: it is missing (EngineError::kMissing; a dangling link
 * too), a folder (kIsFolder), or something else that is no regular file (kNotRegular). No failure
 * for a regular file, a link to one included. A run that reads a set names the file this way
 * rather than calling a folder "missing" or giving the system's word for a pipe.
 */
EngineError whyNotAFile(FileSystem& fileSystem, const std::string& path);

} // namespace quillo
