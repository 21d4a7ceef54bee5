/*
 * Holds the table of stored options and converts between StoredOptions members and their stored
 * 32-bit values. Each entry gives a key, a built-in value, an owning page and a member pointer: a
 * bool for a flag, a qint32 for a number. valueIn reads through that pointer and apply writes
 * through it. The constructor runs each entry's built-in value through apply, so a new object
 * matches the table.
 */
#include "StoredOptions.h"

#include "SplitSizes.h"

#include <algorithm>
#include <array>

namespace quillo {

namespace {

using Owner = OptionOwner;

constexpr auto kMinBuffer = static_cast<qint32>(kMinBufferMiB);
constexpr auto kMaxBuffer = static_cast<qint32>(kMaxBufferMiB);

constexpr std::array<OptionSetting, 10> kSettings{{
    {"DelSplit", 0, Owner::SplitPage, &StoredOptions::delSplit},
    {"SelfMerge", 1, Owner::SplitPage, &StoredOptions::selfMerge},
    {"SrcFolder", 0, Owner::OptionsPage, &StoredOptions::srcFolder},
    {"NewFolder", 1, Owner::OptionsPage, &StoredOptions::newFolder},
    {"AutoCache", 0, Owner::OptionsPage, &StoredOptions::autoCache},
    {"Checksum", 1, Owner::OptionsPage, &StoredOptions::checksum},
    {"PaddedNames", 0, Owner::OptionsPage, &StoredOptions::paddedNames},
    {"Parity", 0, Owner::OptionsPage, &StoredOptions::parity},
    {"CacheSize", static_cast<qint32>(kDefaultBufferMiB), Owner::OptionsPage, nullptr,
     &StoredOptions::cacheSize, kMinBuffer, kMaxBuffer},
    {"ReadBack", 0, Owner::OptionsPage, &StoredOptions::readBack},
}};

} // namespace

StoredOptions::StoredOptions()
{
    for (const auto& setting : kSettings)
        setting.apply(setting.builtIn, *this);
}

qint32 OptionSetting::valueIn(const StoredOptions& options) const
{
    if (flag != nullptr)
        return options.*flag ? 1 : 0;
    return options.*number;
}

void OptionSetting::apply(qint32 value, StoredOptions& options) const
{
    // A nonzero value sets a flag, so 2 reads as true. A number is clamped, so a stored CacheSize
    // above kMaxBuffer becomes kMaxBuffer.
    if (flag != nullptr)
        options.*flag = value != 0;
    else
        options.*number = std::clamp(value, minimum, maximum);
}

std::span<const OptionSetting> optionSettings()
{
    return kSettings;
}

} // namespace quillo
