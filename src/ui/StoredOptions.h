#pragma once

#include <QtGlobal>
#include <cstdint>
#include <span>

namespace quillo {

/**
 * The main window's options as the user's settings keep them. A default-made one holds the
 * built-in states of the settings table (optionSettings()), which the controls show before
 * anything is restored.
 */
struct StoredOptions
{
    StoredOptions();

    bool delSplit;    ///< delete the source after a split
    bool selfMerge;   ///< write the receiver scripts
    bool srcFolder;   ///< the pieces go beside the source
    bool newFolder;   ///< create a missing destination folder
    bool autoCache;   ///< transfer a whole piece at a time
    bool checksum;    ///< a split writes N.sha256 beside the pieces
    bool paddedNames; ///< a split writes N.001, N.002, … instead of N.1, N.2, …
    bool readBack;    ///< a split reads each piece back from its disk
    bool parity;      ///< a split writes N.par2 and N.vol0+1.par2 beside the pieces
    qint32 cacheSize; ///< the transfer buffer in mebibytes
};

/// The page of the main window whose controls show a stored option.
enum class OptionOwner : std::uint8_t
{
    SplitPage,
    OptionsPage,
};

/**
 * One stored option: its key in the settings, its built-in value, the page that shows it and
 * where StoredOptions holds it. Every option is stored as a 32-bit integer: a flag as 0 or 1 (any
 * other value reads as set), a number kept within [minimum, maximum].
 */
struct OptionSetting
{
    const char* key;
    qint32 builtIn;
    OptionOwner owner;
    bool StoredOptions::*flag = nullptr;     ///< set for a flag
    qint32 StoredOptions::*number = nullptr; ///< set for a number
    qint32 minimum = 0;
    qint32 maximum = 1;

    /// The option's value in `options`, as it is stored.
    qint32 valueIn(const StoredOptions& options) const;
    /// Puts a stored value into `options`, read as the option's kind and kept within its range.
    void apply(qint32 value, StoredOptions& options) const;
};

/// Every stored option, in the order they are read and written.
std::span<const OptionSetting> optionSettings();

} // namespace quillo
