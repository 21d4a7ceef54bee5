#include "SplitSizes.h"

#include "TextCase.h"

#include <limits>

namespace quillo {

std::optional<std::uint32_t> pieceBytes(std::uint64_t count, SizeUnit unit)
{
    const std::uint64_t unitBytes = std::uint64_t{1} << (10 * static_cast<unsigned>(unit));
    // Compared before multiplying: a huge count times its unit would wrap around 64 bits.
    if (count > std::numeric_limits<std::uint32_t>::max() / unitBytes)
        return std::nullopt;
    return static_cast<std::uint32_t>(count * unitBytes);
}

std::optional<std::uint32_t> equalPartBytes(std::uint64_t fileBytes, std::uint64_t parts)
{
    if (parts == 0 || fileBytes == 0)
        return std::nullopt;
    const auto bytes = fileBytes / parts + (fileBytes % parts != 0 ? 1 : 0);
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // Rounding up can leave the last parts empty: 10 bytes in 6 parts of 2 make only 5.
    if ((fileBytes - 1) / bytes + 1 != parts)
        return std::nullopt;
    return static_cast<std::uint32_t>(bytes);
}

const MediaPreset* findMediaPreset(std::string_view name)
{
    for (const auto& preset : kMediaPresets) {
        if (text::equalIgnoringCase(name, preset.name))
            return &preset;
    }
    return nullptr;
}

} // namespace quillo
