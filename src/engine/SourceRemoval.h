#pragma once

#include "EngineError.h"

namespace quillo {

class EasySplit;
class FileSystem;

/**
 * Deletes the source of a complete split once its pieces are safe, so that the pieces become the
 * only copy only when they are a whole one. A split whose source is to go should run with
 * setSyncPieces(true): its pieces are then synced through the handles that wrote them, before
 * each disk change. Pieces it did not sync are reopened to be synced here, which a system that
 * syncs only files open for writing (Windows) refuses. The source is deleted only when
 * - the split completed and its source did not change while it was split;
 * - the source's name (a link is not followed) still stands for a regular file, the one the split
 *   opened, with the same size, modification time and change time;
 * - where the source's file system keeps coarse times (FAT, exFAT), which a rewrite can keep as
 *   they were, the source still holds exactly the bytes the split wrote into its pieces
 *   (EasySplit::writtenDigest(); a split without that digest keeps its source there);
 * - every piece from firstPieceOnThisDisk() on is still the file the split wrote;
 * - those pieces and their folder are on the disk (earlier disks' pieces are gone with their
 *   disks).
 *
 * Returns an empty error when the source was deleted. Otherwise the source stays and the error
 * names the file that stopped it with the reason: EngineError::kIncomplete, kSourceChanged or
 * kNotAFile for the source, kPieceChanged for a piece, or the system's code of a failed sync
 * (piece or folder), read (source on coarse times) or deletion (source).
 */
EngineError deleteSplitSource(FileSystem& fileSystem, const EasySplit& split);

} // namespace quillo
