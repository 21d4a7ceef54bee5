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

const MediaPreset* findMediaPreset(std::string_view name)
{
    for (const auto& preset : kMediaPresets) {
        if (text::equalIgnoringCase(name, preset.name))
            return &preset;
    }
    return nullptr;
}

} // namespace quillo
