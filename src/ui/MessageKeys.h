#pragma once

#include <array>

/**
 * The keys the windows look up in a language file's [Messages] section. Code names them through
 * these constants, and the test that keeps the shipped language files complete walks kAll, so a
 * new message cannot be forgotten there.
 */
namespace quillo::msg {

inline constexpr const char* InUse = "inuse";
inline constexpr const char* Bytes = "Byte(s)";
inline constexpr const char* NoFreeSpace = "NoFreeSpace";
inline constexpr const char* InsertDisk = "InsertDisk"; ///< format: the disk's number
inline constexpr const char* CustSizeEmpty = "CustSizeEmpty";
inline constexpr const char* CustSizeTooLarge = "CustSizeTooLarge";
inline constexpr const char* CustSizeNotNumber = "CustSizeNotNumber";
inline constexpr const char* SplitCompleted = "SplitCompleted";
inline constexpr const char* SplittedIntoPcs = "splittedintopcs"; ///< format: source, pieces
inline constexpr const char* SplitSourceInvalid = "SplitSourceInvalid";
inline constexpr const char* SplitDestInvalid = "SplitDestInvalid";
inline constexpr const char* SrcFileZero = "SrcFileZero";
inline constexpr const char* CanceledChangingDisk = "CanceledChangingDisk";
inline constexpr const char* SplitCanceled = "SplitCanceled";
inline constexpr const char* ErrorFileSystem = "ErrorFileSystem";
inline constexpr const char* MergeCompleted = "MergeCompleted";
inline constexpr const char* FilesMerged = "filesmerged"; ///< format: pieces
inline constexpr const char* MergeSourceInvalid = "MergeSourceInvalid";
inline constexpr const char* MergeDestInvalid = "MergeDestInvalid";
inline constexpr const char* OverWrite = "OverWrite";
inline constexpr const char* NotFirstPiece = "NotFirstPiece";
inline constexpr const char* SelDestFolder = "SelDestFolder";
inline constexpr const char* SourceKept = "SourceKept";
inline constexpr const char* PieceGap = "PieceGap";                 ///< format: the missing piece
inline constexpr const char* PiecesMissing = "PiecesMissing";       ///< format: the missing pieces
inline constexpr const char* ChecksumMismatch = "ChecksumMismatch"; ///< format: the bad file
inline constexpr const char* ChecksumFileInvalid = "ChecksumFileInvalid";
inline constexpr const char* Cancel = "Cancel"; ///< the command button's text during work
inline constexpr const char* AskCancel = "AskCancel";
inline constexpr const char* SplitStopped = "SplitStopped"; ///< format: pieces completed
inline constexpr const char* MergeStopped = "MergeStopped";
inline constexpr const char* TimeLeft = "TimeLeft";         ///< format: "m:ss"
inline constexpr const char* ProgressTip = "ProgressTip";   ///< format: done, total, speed
inline constexpr const char* OverWriteSet = "OverWriteSet"; ///< followed by the names
inline constexpr const char* SetBusy = "SetBusy";
inline constexpr const char* PiecesRemoved = "PiecesRemoved";
inline constexpr const char* PiecesOnEarlierDisks = "PiecesOnEarlierDisks"; ///< format: last piece
inline constexpr const char* ChecksumSkipped = "ChecksumSkipped";
inline constexpr const char* InsertPieceDisk = "InsertPieceDisk"; ///< format: the piece's number
inline constexpr const char* DiskFolder = "DiskFolder";           ///< a button of the disk question
inline constexpr const char* SetEnds = "SetEnds";                 ///< a button of the disk question
inline constexpr const char* NewDiskFolder = "NewDiskFolder";
inline constexpr const char* MergeDiskDeclined = "MergeDiskDeclined";
inline constexpr const char* FillFixedDisk = "FillFixedDisk"; ///< format: folder, free space
inline constexpr const char* FillDeclined = "FillDeclined";

/// Every key above.
inline constexpr std::array kAll{
    InUse,
    Bytes,
    NoFreeSpace,
    InsertDisk,
    CustSizeEmpty,
    CustSizeTooLarge,
    CustSizeNotNumber,
    SplitCompleted,
    SplittedIntoPcs,
    SplitSourceInvalid,
    SplitDestInvalid,
    SrcFileZero,
    CanceledChangingDisk,
    SplitCanceled,
    ErrorFileSystem,
    MergeCompleted,
    FilesMerged,
    MergeSourceInvalid,
    MergeDestInvalid,
    OverWrite,
    NotFirstPiece,
    SelDestFolder,
    SourceKept,
    PieceGap,
    PiecesMissing,
    ChecksumMismatch,
    ChecksumFileInvalid,
    Cancel,
    AskCancel,
    SplitStopped,
    MergeStopped,
    TimeLeft,
    ProgressTip,
    OverWriteSet,
    SetBusy,
    PiecesRemoved,
    PiecesOnEarlierDisks,
    ChecksumSkipped,
    InsertPieceDisk,
    DiskFolder,
    SetEnds,
    NewDiskFolder,
    MergeDiskDeclined,
    FillFixedDisk,
    FillDeclined,
};

} // namespace quillo::msg
