/*
 * Builds and writes a split's two parity files: an index holding the critical packets, and a
 * volume holding the exponent-0 recovery packet followed by the same critical packets.
 * criticalPackets() derives each piece's file ID, sorts by it, and hashes the main body into the
 * set ID that every packet header then carries. write() creates and fills both outputs before
 * committing either, and removes the committed index when the volume's commit fails.
 */
#include "ParityFiles.h"

#include "File.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "ParityPackets.h"
#include "Paths.h"
#include "PieceNames.h"
#include "SystemErrors.h"

#include <algorithm>
#include <memory>

namespace quillo {

namespace {

using namespace parity;

constexpr std::string_view kCreator = "Quillo";

// Numbers are little-endian throughout.
void appendNumber(std::string& out, std::uint64_t value, int bytes)
{
    // For example, value 0x0102 with bytes 2 appends 0x02 and then 0x01.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void appendDigest(std::string& out, const Md5::Digest& digest)
{
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Texts are padded with zeros to a multiple of 4 bytes.
void appendPadded(std::string& out, std::string_view text)
{
    out += text;
    // A 5-byte text gets 3 zeros; the outer % 4 keeps an 8-byte text at 0 added bytes rather than
    // 4.
    out.append((4 - text.size() % 4) % 4, '\0');
}

// The header of a packet whose body has `bodySize` bytes; `packetMd5` covers the set ID, the type
// and the body.
std::string header(std::uint64_t bodySize, const Md5::Digest& packetMd5, const Md5::Digest& setId,
                   std::string_view type)
{
    // The magic (8), length (8), packet MD5 (16), set ID (16) and type (16) make up the 64 header
    // bytes, so the length field counts the header plus the body.
    std::string out(kMagic);
    appendNumber(out, kHeaderSize + bodySize, 8);
    appendDigest(out, packetMd5);
    appendDigest(out, setId);
    out += type;
    return out;
}

std::string packet(const Md5::Digest& setId, std::string_view type, std::string_view body)
{
    Md5 md5;
    md5.update(setId.data(), setId.size());
    md5.update(type.data(), type.size());
    md5.update(body.data(), body.size());
    return header(body.size(), md5.finish(), setId, type) + std::string(body);
}

Md5::Digest fileId(const ParityPiece& piece)
{
    // The ID depends only on the head MD5, the length and the name, not on the rest of the piece's
    // content.
    std::string input;
    appendDigest(input, piece.headMd5);
    appendNumber(input, piece.length, 8);
    input += piece.name;
    return Md5::of(input.data(), input.size());
}

// IDs compare as 16-byte little-endian numbers, the format's order of the files.
bool idBefore(const Md5::Digest& a, const Md5::Digest& b)
{
    // Comparing from the last byte puts the most significant byte first, so an ID ending in 01
    // sorts before one ending in 02 whatever their first bytes.
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

std::string pathWithSuffix(std::string_view destFolder, std::string_view sourceFN,
                           std::string_view suffix)
{
    std::string result(destFolder);
    result += path::fileName(sourceFN);
    result += suffix;
    return result;
}

} // namespace

std::string ParityFiles::indexPath(std::string_view destFolder, std::string_view sourceFN)
{
    return pathWithSuffix(destFolder, sourceFN, kParitySuffix);
}

std::string ParityFiles::volumePath(std::string_view destFolder, std::string_view sourceFN)
{
    return pathWithSuffix(destFolder, sourceFN, kParityVolumeSuffix);
}

std::string ParityFiles::criticalPackets(const std::vector<ParityPiece>& pieces,
                                         std::uint64_t sliceSize, Md5::Digest& setId)
{
    std::vector<std::pair<Md5::Digest, const ParityPiece*>> files;
    files.reserve(pieces.size());
    for (const auto& piece : pieces)
        files.emplace_back(fileId(piece), &piece);
    // The sort fixes the order of the IDs in the main body and of the description and checksum
    // packets that follow.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return idBefore(a.first, b.first); });

    std::string main;
    // The main body is the slice size in 8 bytes, the file count in 4, then each 16-byte ID; its
    // MD5 is the set ID, so it must be computed before any packet, since each packet carries it.
    appendNumber(main, sliceSize, 8);
    appendNumber(main, files.size(), 4);
    for (const auto& file : files)
        appendDigest(main, file.first);
    setId = Md5::of(main.data(), main.size());

    std::string out = packet(setId, kMainType, main);
    for (const auto& [id, piece] : files) {
        std::string body;
        appendDigest(body, id);
        appendDigest(body, piece->fileMd5);
        appendDigest(body, piece->headMd5);
        appendNumber(body, piece->length, 8);
        appendPadded(body, piece->name);
        out += packet(setId, kFileType, body);
    }
    for (const auto& [id, piece] : files) {
        std::string body;
        appendDigest(body, id);
        // An empty piece has no slice.
        if (piece->length > 0) {
            appendDigest(body, piece->sliceMd5);
            appendNumber(body, piece->sliceCrc, 4);
        }
        out += packet(setId, kSliceSumsType, body);
    }
    std::string creator;
    appendPadded(creator, kCreator);
    out += packet(setId, kCreatorType, creator);
    return out;
}

std::string ParityFiles::recoveryPacketHead(const Md5::Digest& setId, const unsigned char* data,
                                            std::uint64_t size)
{
    // The exponent is 4 zero bytes; the MD5 covers them and the data, but only the header and the
    // exponent are returned, and the caller writes the data right after them.
    std::string exponent;
    appendNumber(exponent, 0, 4);
    Md5 md5;
    md5.update(setId.data(), setId.size());
    md5.update(kRecoveryType.data(), kRecoveryType.size());
    md5.update(exponent.data(), exponent.size());
    md5.update(data, static_cast<std::size_t>(size));
    return header(exponent.size() + size, md5.finish(), setId, kRecoveryType) + exponent;
}

EngineError ParityFiles::write(const std::string& folder, const std::string& sourceFN,
                               const std::vector<ParityPiece>& pieces, std::uint64_t sliceSize,
                               const unsigned char* recovery,
                               const std::set<std::string>& agreed) const
{
    Md5::Digest setId{};
    const auto critical = criticalPackets(pieces, sliceSize, setId);
    const auto index = indexPath(folder, sourceFN);
    const auto volume = volumePath(folder, sourceFN);
    // Lets the create loop and the commit loop reach the same file by index: 0 is the index file,
    // 1 the volume.
    const std::string* paths[] = {&index, &volume};
    // The recovery packet comes first in the volume: it is most of the file.
    const auto recoveryHead = recoveryPacketHead(setId, recovery, sliceSize);
    const std::string_view recoveryData(reinterpret_cast<const char*>(recovery),
                                        static_cast<std::size_t>(sliceSize));
    std::unique_ptr<OutputFile> outputs[2];
    for (int i = 0; i < 2; ++i) {
        const auto& path = *paths[i];
        EngineError error;
        outputs[i] = OutputFile::create(m_fileSystem, path, error);
        if (!outputs[i])
            return {path, error.code};
        auto& output = *outputs[i];
        const bool written = i == 0
                                 ? output.writeText(critical)
                                 : output.writeText(recoveryHead) &&
                                       output.writeText(recoveryData) && output.writeText(critical);
        // A failed write or sync whose file reports no error code is still returned as a failure,
        // with kIoError.
        if (!written || (m_sync && !output.file().sync())) {
            const int code = output.file().lastError();
            return {path, code != 0 ? code : syscode::kIoError};
        }
    }
    // Committing starts only after both files were written, so a write failure returns before
    // either file is committed.
    for (int i = 0; i < 2; ++i) {
        const auto& path = *paths[i];
        EngineError error;
        // A file already at the path is replaced only when that path is in agreed.
        const auto existing =
            agreed.contains(path) ? OutputFile::Existing::Replace : OutputFile::Existing::Keep;
        if (!outputs[i]->commit(error, existing)) {
            // The index alone would promise a recovery slice that is not there.
            if (i == 1)
                m_fileSystem.deleteFile(index);
            return error;
        }
    }
    return {};
}

} // namespace quillo
