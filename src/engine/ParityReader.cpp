#include "ParityReader.h"

#include "File.h"
#include "FileSystem.h"
#include "ParityPackets.h"
#include "PieceNames.h"
#include "SystemErrors.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace quillo {

namespace {

using namespace parity;

// A description packet is small (a name, a few digests); anything larger is passed over unread,
// so that a damaged length cannot make the reader take gigabytes into memory.
constexpr std::uint64_t kLargestDescription = std::uint64_t{1} << 20;
constexpr std::size_t kMainFixedSize = 12;
constexpr std::size_t kFileFixedSize = 56;

std::uint64_t numberAt(std::string_view bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

Md5::Digest digestAt(std::string_view bytes, std::size_t at)
{
    Md5::Digest digest{};
    std::memcpy(digest.data(), bytes.data() + at, digest.size());
    return digest;
}

/** The packets of both files, each kept by the set ID it names. */
struct Packets
{
    struct Recovery
    {
        std::string volume;
        std::uint64_t offset = 0; ///< of the exponent
        std::uint64_t length = 0; ///< of the data after the exponent
    };
    std::map<Md5::Digest, std::string> mains;                         ///< set ID: body
    std::map<std::pair<Md5::Digest, Md5::Digest>, std::string> files; ///< set and file ID: body
    std::map<Md5::Digest, Recovery> recoveries; ///< set ID: the exponent 0 slice
};

// Reads the packets one after another until the file ends or holds no packet where one should
// start. Returns the system's code when the file cannot be read at all.
int scanPackets(FileSystem& fileSystem, const std::string& path, Packets& packets)
{
    auto opened = fileSystem.openRead(path);
    if (!opened)
        return opened.error();
    File& file = *opened.value();
    const auto size = file.size();
    if (size < 0)
        return file.lastError();
    const auto end = static_cast<std::uint64_t>(size);
    std::string header(kHeaderSize, '\0');
    for (std::uint64_t at = 0; end - at >= kHeaderSize;) {
        if (readExactly(file, header.data(), kHeaderSize, at) != 0 ||
            std::string_view(header).substr(0, kMagic.size()) != kMagic)
            break;
        const auto length = numberAt(header, 8, 8);
        if (length < kHeaderSize || length % 4 != 0 || length > end - at)
            break;
        const auto type = std::string_view(header).substr(48, 16);
        const auto setId = digestAt(header, 32);
        const auto bodySize = length - kHeaderSize;
        if (type == kRecoveryType) {
            std::string exponent(4, '\0');
            if (bodySize >= 4 && readExactly(file, exponent.data(), 4, at + kHeaderSize) == 0 &&
                numberAt(exponent, 0, 4) == 0)
                packets.recoveries.try_emplace(
                    setId, Packets::Recovery{path, at + kHeaderSize + 4, bodySize - 4});
        } else if ((type == kMainType || type == kFileType) && bodySize <= kLargestDescription) {
            std::string body(static_cast<std::size_t>(bodySize), '\0');
            if (readExactly(file, body.data(), body.size(), at + kHeaderSize) != 0)
                break;
            // The packet's MD5 covers the set ID, the type and the body.
            Md5 md5;
            md5.update(header.data() + 32, 32);
            md5.update(body.data(), body.size());
            if (md5.finish() == digestAt(header, 16)) {
                if (type == kMainType)
                    packets.mains.try_emplace(setId, std::move(body));
                else if (body.size() >= kFileFixedSize)
                    packets.files.try_emplace({setId, digestAt(body, 0)}, std::move(body));
            }
        }
        at += length;
    }
    return 0;
}

// A bare file name: a description must not lead the rebuild to files outside the set's folder.
bool isBareName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<ParityPiece> pieceFrom(std::string_view body)
{
    ParityPiece piece;
    piece.fileMd5 = digestAt(body, 16);
    piece.headMd5 = digestAt(body, 32);
    piece.length = numberAt(body, 48, 8);
    auto name = body.substr(kFileFixedSize);
    // The name is padded with zeros to a multiple of 4 bytes.
    name = name.substr(0, name.find('\0'));
    if (!isBareName(name))
        return std::nullopt;
    piece.name = std::string(name);
    return piece;
}

// The set whose main packet is intact, whose every file is described and which has a recovery
// slice of exponent 0 that is one slice long.
std::optional<ParityLayout> layoutOf(const Packets& packets)
{
    for (const auto& [setId, main] : packets.mains) {
        if (main.size() < kMainFixedSize || Md5::of(main.data(), main.size()) != setId)
            continue;
        const auto recovery = packets.recoveries.find(setId);
        if (recovery == packets.recoveries.end())
            continue;
        ParityLayout layout;
        layout.sliceSize = numberAt(main, 0, 8);
        const auto count = numberAt(main, 8, 4);
        if (layout.sliceSize == 0 || layout.sliceSize % 4 != 0 ||
            recovery->second.length != layout.sliceSize ||
            main.size() < kMainFixedSize + count * 16)
            continue;
        bool usable = true;
        for (std::uint64_t i = 0; i < count && usable; ++i) {
            const auto id = digestAt(main, kMainFixedSize + static_cast<std::size_t>(i) * 16);
            const auto file = packets.files.find({setId, id});
            auto piece = file == packets.files.end() ? std::nullopt : pieceFrom(file->second);
            usable = piece && piece->length <= layout.sliceSize && !layout.find(piece->name);
            if (usable)
                layout.pieces.push_back(std::move(*piece));
        }
        if (!usable)
            continue;
        layout.volumePath = recovery->second.volume;
        layout.recoveryOffset = recovery->second.offset;
        return layout;
    }
    return std::nullopt;
}

} // namespace

int readExactly(File& file, char* buffer, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        const auto got = file.readAt(buffer, size, offset);
        if (got < 0)
            return file.lastError();
        if (got == 0)
            return EngineError::kEndedEarly;
        buffer += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return 0;
}

const ParityPiece* ParityLayout::find(std::string_view name) const
{
    const auto found = std::find_if(pieces.begin(), pieces.end(),
                                    [&](const ParityPiece& piece) { return piece.name == name; });
    return found == pieces.end() ? nullptr : &*found;
}

std::optional<ParityLayout> readParity(FileSystem& fileSystem, const std::string& base,
                                       EngineError& failure)
{
    const auto index = base + std::string(kParitySuffix);
    const auto volume = base + std::string(kParityVolumeSuffix);
    Packets packets;
    // The index may be lost or damaged: the volume repeats its description.
    scanPackets(fileSystem, index, packets);
    if (const int code = scanPackets(fileSystem, volume, packets)) {
        failure = {volume, code};
        return std::nullopt;
    }
    auto layout = layoutOf(packets);
    if (!layout)
        failure = {volume, EngineError::kParityInvalid};
    return layout;
}

} // namespace quillo
