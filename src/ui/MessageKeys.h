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
inline constexpr const char* InvalidDataType = "InvalidDataType"; ///< format: the value's name
inline constexpr const char* GetDataFailed = "GetDataFailed";     ///< format: the value's name
inline constexpr const char* SetDataFailed = "SetDataFailed";     ///< format: the value's name
inline constexpr const char* UnexpectedError = "UnexpectedError";
inline constexpr const char* FormatInvalid = "FormatInvalid"; ///< format: the faulty format text
// Why the engines' own failures happened, after a file's name.
inline constexpr const char* ReasonNotAFile = "ReasonNotAFile";
inline constexpr const char* ReasonSourceChanged = "ReasonSourceChanged";
inline constexpr const char* ReasonPieceChanged = "ReasonPieceChanged";
inline constexpr const char* ReasonEndedEarly = "ReasonEndedEarly";
inline constexpr const char* ReasonIncomplete = "ReasonIncomplete";
inline constexpr const char* ReasonChecksumMismatch = "ReasonChecksumMismatch";
inline constexpr const char* ReasonChecksumFileInvalid = "ReasonChecksumFileInvalid";
inline constexpr const char* ReasonTooManyPieces = "ReasonTooManyPieces"; ///< format: the limit
inline constexpr const char* ReasonSetBusy = "ReasonSetBusy";
inline constexpr const char* ReasonIsFolder = "ReasonIsFolder";
inline constexpr const char* ReasonNotRegular = "ReasonNotRegular";
inline constexpr const char* ReasonMissing = "ReasonMissing";
inline constexpr const char* ReasonTooManyParitySlices =
    "ReasonTooManyParitySlices"; ///< format: the limit
inline constexpr const char* OpenPiecesFolder = "OpenPiecesFolder";
inline constexpr const char* OpenJoinedFolder = "OpenJoinedFolder";
inline constexpr const char* JoinedFile = "JoinedFile"; ///< format: the joined file
inline constexpr const char* MergeChecked = "MergeChecked";
inline constexpr const char* MergeNotChecked = "MergeNotChecked";
inline constexpr const char* CheckNoChecksumFile = "CheckNoChecksumFile"; ///< format: its name
inline constexpr const char* CheckPassed = "CheckPassed"; ///< format: the pieces checked
inline constexpr const char* CheckJoinedMatches = "CheckJoinedMatches";
inline constexpr const char* CheckMismatch = "CheckMismatch";     ///< format: the files
inline constexpr const char* CheckUnreadable = "CheckUnreadable"; ///< format: files and reasons
inline constexpr const char* CheckWholeMismatch = "CheckWholeMismatch";
inline constexpr const char* CheckStopped = "CheckStopped";
inline constexpr const char* CheckRebuildable = "CheckRebuildable"; ///< format: the piece
// The forms of counted texts for a count of 1; a language file without them uses the others.
inline constexpr const char* SplittedIntoPcs1 = "splittedintopcs1"; ///< format: source, pieces
inline constexpr const char* FilesMerged1 = "filesmerged1";         ///< format: pieces
inline constexpr const char* SplitStopped1 = "SplitStopped1";       ///< format: pieces completed
inline constexpr const char* PiecesOnEarlierDisks1 =
    "PiecesOnEarlierDisks1"; ///< format: last piece
// The line under the Split page's options that tells what the split will make.
inline constexpr const char* SplitPreview = "SplitPreview";   ///< format: pieces, piece size
inline constexpr const char* SplitPreview1 = "SplitPreview1"; ///< format: pieces, piece size
inline constexpr const char* SplitPreviewTooMany = "SplitPreviewTooMany"; ///< format: pieces, most
inline constexpr const char* PartsTooLarge = "PartsTooLarge";
inline constexpr const char* PartsNotEqual = "PartsNotEqual";     ///< format: pieces
inline constexpr const char* InsertPieceDisk = "InsertPieceDisk"; ///< format: the piece's number
inline constexpr const char* DiskFolder = "DiskFolder";           ///< a button of the disk question
inline constexpr const char* SetEnds = "SetEnds";                 ///< a button of the disk question
inline constexpr const char* NewDiskFolder = "NewDiskFolder";
inline constexpr const char* MergeDiskDeclined = "MergeDiskDeclined";
inline constexpr const char* FillFixedDisk = "FillFixedDisk"; ///< format: folder, free space
inline constexpr const char* FillDeclined = "FillDeclined";
// A piece read back from its disk differs from what was written. Format: the piece, the disk.
inline constexpr const char* ReadBackDiffers = "ReadBackDiffers";
// A set without a checksum file has a piece before the last of another size than the first.
// Format: the piece, its size, the first piece's size (in bytes).
inline constexpr const char* IrregularPiece = "IrregularPiece";
// One piece of a checked set is missing or bad, and the parity files can rebuild it. Format: the
// piece.
inline constexpr const char* RebuildMissing = "RebuildMissing";
inline constexpr const char* RebuildDamaged = "RebuildDamaged";
inline constexpr const char* PieceRebuilt = "PieceRebuilt";   ///< format: the piece
inline constexpr const char* RebuildFailed = "RebuildFailed"; ///< format: the reason
inline constexpr const char* ReasonParityInvalid = "ReasonParityInvalid";
inline constexpr const char* ReasonRebuildMismatch = "ReasonRebuildMismatch";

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
    InvalidDataType,
    GetDataFailed,
    SetDataFailed,
    UnexpectedError,
    FormatInvalid,
    ReasonNotAFile,
    ReasonSourceChanged,
    ReasonPieceChanged,
    ReasonEndedEarly,
    ReasonIncomplete,
    ReasonChecksumMismatch,
    ReasonChecksumFileInvalid,
    ReasonTooManyPieces,
    ReasonSetBusy,
    ReasonIsFolder,
    ReasonNotRegular,
    ReasonMissing,
    ReasonTooManyParitySlices,
    OpenPiecesFolder,
    OpenJoinedFolder,
    JoinedFile,
    MergeChecked,
    MergeNotChecked,
    CheckNoChecksumFile,
    CheckPassed,
    CheckJoinedMatches,
    CheckMismatch,
    CheckUnreadable,
    CheckWholeMismatch,
    CheckStopped,
    CheckRebuildable,
    SplittedIntoPcs1,
    FilesMerged1,
    SplitStopped1,
    PiecesOnEarlierDisks1,
    SplitPreview,
    SplitPreview1,
    SplitPreviewTooMany,
    PartsTooLarge,
    PartsNotEqual,
    InsertPieceDisk,
    DiskFolder,
    SetEnds,
    NewDiskFolder,
    MergeDiskDeclined,
    FillFixedDisk,
    FillDeclined,
    ReadBackDiffers,
    IrregularPiece,
    RebuildMissing,
    RebuildDamaged,
    PieceRebuilt,
    RebuildFailed,
    ReasonParityInvalid,
    ReasonRebuildMismatch,
};

} // namespace quillo::msg
