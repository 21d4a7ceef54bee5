/*
 * Gives a file its final name only once it is complete: create() makes an exclusive temporary file
 * in the final file's folder, writeText() fills it, and commit() closes and renames it. The
 * destructor removes the temporary file unless commit() succeeded, so every early return or
 * exception cleans up.
 */
#include "OutputFile.h"

#include "File.h"
#include "FileSystem.h"
#include "Paths.h"
#include "PieceNames.h"

#include <cstdio>
#include <random>

namespace quillo {

namespace {

// Short and fixed in length, so that it fits wherever the final name fits; hidden on Linux.
std::string temporaryName(std::uint32_t tag)
{
    char name[16];
    // Tag 0x1a2b gives "00001a2b.part", 13 characters plus the terminator, so the 16-byte buffer
    // never truncates.
    std::snprintf(name, sizeof name, "%08x.part", tag);
    return std::string(kTemporaryPrefix) + name;
}

// Runs write files at once from several threads: each draws from a generator of its own.
std::uint32_t randomTag()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator());
}

} // namespace

std::unique_ptr<OutputFile> OutputFile::create(FileSystem& fileSystem, const std::string& finalPath,
                                               EngineError& error)
{
    const std::string folder(path::folderPart(finalPath));
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Up to 16 random names are tried; only a name that already exists earns another try.
        auto temporaryPath = folder + temporaryName(randomTag());
        auto file = fileSystem.createNewFile(temporaryPath);
        if (file)
            return std::unique_ptr<OutputFile>(new OutputFile(
                fileSystem, finalPath, std::move(temporaryPath), std::move(file).value()));
        // A path with no folder part reports the final path instead of an empty folder.
        error = {folder.empty() ? finalPath : folder, file.error()};
        // Another run's temporary file has that name: draw another one.
        if (fileSystem.entryKind(temporaryPath) == EntryKind::None)
            return nullptr;
    }
    return nullptr;
}

OutputFile::OutputFile(FileSystem& fileSystem, std::string finalPath, std::string temporaryPath,
                       std::unique_ptr<File> file)
    : m_fileSystem(fileSystem), m_finalPath(std::move(finalPath)),
      m_temporaryPath(std::move(temporaryPath)), m_file(std::move(file))
{}

OutputFile::~OutputFile()
{
    if (m_committed)
        return;
    // The file is released before its deletion is attempted.
    m_file.reset();
    m_fileSystem.deleteFile(m_temporaryPath);
}

bool OutputFile::writeText(std::string_view text)
{
    while (!text.empty()) {
        const auto written = m_file->write(text.data(), text.size());
        // A write that takes nothing would otherwise loop forever.
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool OutputFile::commit(EngineError& error, Existing existing)
{
    // Closing first reports a late write failure before anything is renamed.
    if (!m_file->close()) {
        error = {m_finalPath, m_file->lastError()};
        return false;
    }
    const auto renamed = existing == Existing::Replace
                             ? m_fileSystem.renameFile(m_temporaryPath, m_finalPath)
                             : m_fileSystem.renameNoReplace(m_temporaryPath, m_finalPath);
    if (!renamed) {
        error = {m_finalPath, renamed.error()};
        return false;
    }
    // Set only after the rename, so the destructor leaves the renamed file alone.
    m_committed = true;
    return true;
}

} // namespace quillo
