#pragma once

#include <QtGlobal>

namespace quillo {

/**
 * The main window's options as the user's settings keep them, with the states the controls have
 * before anything is restored. The value names are those of the settings (DelSplit, …).
 */
struct StoredOptions
{
    static constexpr qint32 kMinCacheSize = 1;  ///< mebibytes
    static constexpr qint32 kMaxCacheSize = 16; ///< mebibytes

    bool delSplit = false;  ///< DelSplit: delete the source after a split
    bool selfMerge = true;  ///< SelfMerge: write the self-merge batch file
    bool srcFolder = false; ///< SrcFolder: the pieces go beside the source
    bool newFolder = true;  ///< NewFolder: create a missing destination folder
    bool autoCache = false; ///< AutoCache: transfer a whole piece at a time
    bool checksum = true;   ///< Checksum: a split writes N.sha256 beside the pieces
    qint32 cacheSize = 2;   ///< CacheSize: the transfer buffer in mebibytes, 1 to 16
};

} // namespace quillo
