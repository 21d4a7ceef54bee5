#pragma once

#include "InOutError.h"

#include <string>
#include <string_view>

namespace quillo {

class EasySplit;
class FileSystem;

/** A receiver script that could not be written: why, as InOutError tells it, and which file. */
class ScriptError : public InOutError
{
public:
    ScriptError(std::string path, const InOutError& cause)
        : InOutError(cause), m_path(std::move(path))
    {}

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/**
 * Writes the receiver scripts N.bat and N.sh beside the pieces of the last complete `split`, which
 * must have run with setReceiverScripts(true) so that their names were settled with the pieces':
 * a file at either name is replaced only where the user agreed then. Throws ScriptError naming
 * the script that could not be written; the one before it stays written.
 */
void writeReceiverScripts(FileSystem& fileSystem, const EasySplit& split, std::string_view title,
                          std::string_view webAddress);

} // namespace quillo
