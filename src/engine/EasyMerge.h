#pragma once

#include "EngineEvents.h"
#include "SplitSizes.h"
#include "Transfer.h"

#include <cstdint>
#include <string>

namespace quillo {

class File;
class FileSystem;

/// Results of EasyMerge::merge().
enum MergeResult : int
{
    mrComplete = 0,          ///< the joined file is complete
    mrNoSource = 1,          ///< there is no file named SourceFN
    mrBadDestination = 2,    ///< the destination is missing or on a drive of a refused kind
    mrFailed = 3,            ///< writing the joined file failed
    mrTargetNotReplaced = 4, ///< an existing joined file was kept; nothing was done
};

/**
 * Joins the pieces N.1, N.2, … made by EasySplit back into N in a destination folder, in one
 * synchronous call. The set is the run of consecutive numbers beside the first piece: a gap ends
 * it. Reports progress once per piece; every failure of the file work ends in a result code.
 *
 * While it works, SourceFN names the piece at hand, so after a complete merge it holds the last
 * piece joined. The current directory is left alone.
 */
class EasyMerge : public Transfer
{
public:
    /// The first transfer step.
    static constexpr std::uint32_t kDefaultCacheSize = kFloppyBytes;

    explicit EasyMerge(FileSystem& fileSystem);

    const std::string& sourceFN() const { return m_sourceFN; }
    /// Takes only a name whose extension is exactly ".1"; any other value is ignored.
    void setSourceFN(const std::string& sourceFN);

    /// Raised before an existing joined file is replaced. An error it throws reaches the caller.
    void setOnOverWrite(OverWriteEvent handler) { m_onOverWrite = std::move(handler); }
    void setOnProgress(ProgressEvent handler) { m_onProgress = std::move(handler); }

    /// Pieces found and joined by the merge in progress or the last one.
    std::uint32_t pieceCount() const { return m_pieceCount; }

    /// Runs the merge.
    [[nodiscard]] MergeResult merge();

private:
    std::uint32_t countPieces(const std::string& base);
    MergeResult join(const std::string& base, const std::string& target);
    bool appendPiece(const std::string& pieceName, File& joined);

    FileSystem& m_fileSystem;
    std::string m_sourceFN;
    OverWriteEvent m_onOverWrite;
    ProgressEvent m_onProgress;
    std::uint32_t m_pieceCount = 0;
};

} // namespace quillo
