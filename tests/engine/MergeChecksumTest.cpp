// A merge checked against the checksum file beside the pieces, on a simulated disk.
#include "ChecksumTesting.h"
#include "EasyMerge.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

// Piece lines live in x.sha256 and the whole file's single line in x.whole.sha256; the earlier
// form, tested below, has no whole file and puts the whole line last in x.sha256.
const std::string kSumFile = "/pieces/x.sha256";
const std::string kWholeFile = "/pieces/x.whole.sha256";

// Piece numbers are not zero-padded: piece(3) is "/pieces/x.3".
std::string piece(std::size_t number)
{
    return "/pieces/x." + std::to_string(number);
}

// Lines as sha256sum -c takes them and this program never writes them: uppercase digits, CR LF,
// and no line end after the last one.
std::string sha256sumTakes(const std::vector<ChecksumLine>& lines)
{
    // Needs at least one line, since the final two characters are cut off unchecked.
    std::string text;
    for (const auto& line : lines) {
        auto hex = Sha256::hex(line.digest);
        // Each character is cast to unsigned char before toupper, which takes only values an
        // unsigned char can hold or EOF.
        std::transform(hex.begin(), hex.end(), hex.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Two spaces separate the digest from the name, as in the lines sha256sum writes.
        text += hex + "  " + line.name + "\r\n";
    }
    // Drops the last CR LF, so the text ends right after the last name.
    text.resize(text.size() - 2);
    return text;
}

/** Five pieces x.1 … x.5 of different sizes and their checksum files, and a merge of them. */
struct PieceSet
{
    // Piece i+1 holds 100*(i+1)+7 bytes with seed i: 107, 207, 307, 407 and 507, so `all` is 1535
    // bytes. Both checksum files start out matching, so an unchanged set merges completely.
    PieceSet()
    {
        fs.addFolder("/pieces");
        fs.addFolder("/out");
        for (std::size_t i = 0; i < 5; ++i) {
            pieces.push_back(test::patternBytes(100 * (i + 1) + 7, static_cast<std::uint32_t>(i)));
            fs.addFile(piece(i + 1), pieces.back());
            all += pieces.back();
        }
        fs.addFile(kSumFile, checksumText(test::pieceLinesFor("x", pieces)));
        fs.addFile(kWholeFile, checksumText({test::wholeLineFor("x", pieces)}));
        // Starts from the first piece and writes into /out/. The 64-byte cache is why the first
        // byte report in JoinsExactlyTheListedPieces is 64.
        merge.setSourceFN("/pieces/x.1");
        merge.setDestFolder("/out/");
        merge.setCacheSize(64);
        merge.setOnProgress([this](std::uint32_t percent) { progress.push_back(percent); });
        // Only counts the prompts and leaves the flag as given, so tests can assert the merge
        // never asked.
        merge.setOnOverWrite([this](const std::string&, bool&) { ++asked; });
    }

    // XOR with 0x20 always changes the byte, so the piece keeps its size but no longer matches its
    // digest; addFile replaces the content.
    void flipByte(std::size_t number, std::size_t at)
    {
        auto bytes = fs.content(piece(number));
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        fs.addFile(piece(number), bytes);
    }

    // Tests clear the journal after planting their faults, so a create or rename found here was
    // done by the merge itself.
    bool createdAnything() const
    {
        for (const auto& line : fs.journal()) {
            if (line.starts_with("create ") || line.starts_with("rename "))
                return true;
        }
        return false;
    }

    SimulatedFileSystem fs;
    // Declared after fs, so fs is constructed before it is handed to the merge.
    EasyMerge merge{fs};
    std::vector<std::string> pieces;
    std::string all;
    std::vector<std::uint32_t> progress;
    int asked = 0;
};

// Tests reach fs, merge and the records directly; those looping over cases build a fresh PieceSet
// each time, so no case sees another's damage.
class MergeChecksumTest : public ::testing::Test, protected PieceSet
{
};

TEST_F(MergeChecksumTest, JoinsExactlyTheListedPieces)
{
    // Pieces of an earlier, longer split of the same name.
    fs.addFile(piece(6), "stale six");
    // x.6 and x.7 exist on disk but are not listed, so joining them would make the output differ
    // from `all`.
    fs.addFile(piece(7), "stale seven");
    // Both passes use one fixture, so the second pass also runs with /out/x already there from the
    // first.
    for (const bool kernelCopy : {true, false}) {
        SCOPED_TRACE(kernelCopy);
        fs.setKernelCopySupported(kernelCopy);
        // With kernel copy, each transfer moves at most 37 bytes, so a piece takes several partial
        // transfers.
        fs.setLargestTransfer(kernelCopy ? 37 : SimulatedFileSystem::kUnlimited);
        progress.clear();
        // The source is set back to piece 1 so the second pass again starts from the first piece.
        merge.setSourceFN("/pieces/x.1");
        // The bytes copied are told as they go, also while the checks lag a piece behind.
        std::vector<std::uint64_t> bytes;
        merge.setOnByteProgress([&](std::uint64_t done) { bytes.push_back(done); });

        ASSERT_EQ(merge.merge(), mrComplete);
        EXPECT_TRUE(merge.checked());
        EXPECT_EQ(fs.content("/out/x"), all);
        EXPECT_EQ(merge.pieceCount(), 5u);
        // Five pieces give one report per piece, in steps of 20.
        EXPECT_EQ(progress, (std::vector<std::uint32_t>{20, 40, 60, 80, 100}));
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
        EXPECT_EQ(bytes.front(), 64u);
        // The last report equals all 1535 bytes of the joined file.
        EXPECT_EQ(bytes.back(), all.size());
        // Only the joined file remains: no temporary is left in /out.
        EXPECT_EQ(fs.listFolder("/out"), std::vector<std::string>{"x"});
        EXPECT_EQ(fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, ReadsTheFormOfEarlierVersions)
{
    // The whole file's line last in N.sha256, and no N.whole.sha256.
    fs.deleteFile(kWholeFile);
    // linesFor writes the piece lines followed by the whole line, all in the one file.
    fs.addFile(kSumFile, checksumText(test::linesFor("x", pieces)));
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(merge.checked());
    EXPECT_EQ(fs.content("/out/x"), all);

    auto lines = test::linesFor("x", pieces);
    // Only the last line is changed, so every piece passes and only the joined file fails, named
    // by its path.
    lines.back().digest = test::digestOf("another file");
    fs.addFile(kSumFile, checksumText(lines));
    merge.setSourceFN("/pieces/x.1");
    EXPECT_EQ(merge.merge(), mrChecksumMismatch) << "the last line is the whole file's";
    EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/x", EngineError::kChecksumMismatch}));
}

TEST_F(MergeChecksumTest, WithoutChecksumFilesTheGapRuleHolds)
{
    // With neither checksum file, there is no list to go by, so a missing x.4 is found as a gap in
    // the numbering.
    fs.deleteFile(kSumFile);
    fs.deleteFile(kWholeFile);
    fs.deleteFile(piece(4));
    fs.clearJournal();
    EXPECT_EQ(merge.merge(), mrPieceGap);
    EXPECT_FALSE(merge.checked());
    EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{piece(4)});
    EXPECT_FALSE(createdAnything());
}

TEST_F(MergeChecksumTest, BadPieceIsNamedAndNothingIsKept)
{
    const std::string old = "the joined file of an earlier merge";
    // `progress` is the percents reported before the bad piece stops the merge: piece 3 leaves 20
    // and 40, piece 1 none, piece 5 four steps.
    const struct
    {
        std::size_t number;
        std::size_t at;
        bool existing;
        std::vector<std::uint32_t> progress;
    } cases[] = {
        {3, 0, false, {20, 40}},
        {3, 306, true, {20, 40}}, // first and last byte
        {1, 50, true, {}},
        {5, 200, false, {20, 40, 60, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "piece " << c.number << " byte " << c.at);
        PieceSet set;
        auto& fs = set.fs;
        auto& merge = set.merge;
        // A file already at /out/x must come through a failed merge unchanged.
        if (c.existing)
            fs.addFile("/out/x", old);
        set.flipByte(c.number, c.at);

        EXPECT_EQ(merge.merge(), mrChecksumMismatch);
        EXPECT_EQ(merge.badPiece(), piece(c.number));
        EXPECT_EQ(merge.lastFailure(),
                  (EngineError{piece(c.number), EngineError::kChecksumMismatch}));
        EXPECT_EQ(merge.sourceFN(), piece(c.number));
        EXPECT_EQ(set.progress, c.progress) << "the merge stops at the bad piece";
        if (c.existing) {
            EXPECT_EQ(fs.content("/out/x"), old);
        }
        EXPECT_EQ(fs.listFolder("/out"),
                  c.existing ? std::vector<std::string>{"x"} : std::vector<std::string>{})
            << "no joined file, no temporary";
        EXPECT_EQ(fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, DigestsAreOfTheBytesWrittenNotOfASecondRead)
{
    // Piece 3 holds a bad byte when the copy takes it, and the good one again right after: a
    // hasher that read the piece a second time would pass a joined file that differs from it.
    for (const bool kernelCopy : {true, false}) {
        SCOPED_TRACE(kernelCopy);
        PieceSet set;
        set.fs.setKernelCopySupported(kernelCopy);
        // The copy reads the flipped byte, then rewriteAfterRead puts the good byte back, so only
        // digests of the bytes as copied catch it.
        set.flipByte(3, 100);
        set.fs.rewriteAfterRead(piece(3), 100, set.pieces[2].substr(100, 1));

        EXPECT_EQ(set.merge.merge(), mrChecksumMismatch);
        EXPECT_EQ(set.merge.badPiece(), piece(3));
        EXPECT_EQ(set.fs.content(piece(3)), set.pieces[2]) << "the piece is whole again";
        EXPECT_EQ(set.fs.listFolder("/out"), std::vector<std::string>{});
    }
}

TEST_F(MergeChecksumTest, MissingListedPiecesAreNamedBeforeAnythingIsWritten)
{
    fs.deleteFile(piece(2));
    fs.deleteFile(piece(4));
    // A link that leads nowhere counts as missing, like x.2.
    fs.addLink(piece(4), "/nowhere"); // no file either
    fs.clearJournal();
    EXPECT_EQ(merge.merge(), mrPiecesMissing);
    EXPECT_EQ(merge.missingPieces(), (std::vector<std::string>{piece(2), piece(4)}));
    EXPECT_TRUE(merge.checked());
    EXPECT_FALSE(createdAnything());
    EXPECT_EQ(asked, 0) << "not asked to replace a file it cannot make";
    EXPECT_TRUE(progress.empty());

    // Repairs both pieces; the link at x.4 is deleted before the real file takes its place.
    fs.addFile(piece(2), pieces[1]);
    fs.deleteFile(piece(4));
    fs.addFile(piece(4), pieces[3]);
    merge.setSourceFN("/pieces/x.1");
    ASSERT_EQ(merge.merge(), mrComplete);
    // The earlier run's list of x.2 and x.4 must not carry over into a successful run.
    EXPECT_TRUE(merge.missingPieces().empty()) << "a new run forgets the old list";
}

TEST_F(MergeChecksumTest, ListedPieceThatIsNoFileIsNamedNotMissing)
{
    // Each case puts something other than a regular file at x.3; a link to a folder is reported as
    // a folder, a pipe as not regular.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        int code;
    } cases[] = {
        {"folder", [](SimulatedFileSystem& disk) { disk.addFolder(piece(3)); },
         EngineError::kIsFolder},
        {"link to a folder", [](SimulatedFileSystem& disk) { disk.addLink(piece(3), "/out"); },
         EngineError::kIsFolder},
        {"pipe", [](SimulatedFileSystem& disk) { disk.addOther(piece(3)); },
         EngineError::kNotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PieceSet set;
        set.fs.deleteFile(piece(3));
        c.plant(set.fs);
        set.fs.clearJournal();
        EXPECT_EQ(set.merge.merge(), mrFailed);
        EXPECT_EQ(set.merge.lastFailure(), (EngineError{piece(3), c.code}));
        EXPECT_TRUE(set.merge.missingPieces().empty());
        EXPECT_FALSE(set.createdAnything());
        EXPECT_EQ(set.asked, 0);
    }
}

TEST_F(MergeChecksumTest, JoinedFileMustMatchTheWholeFilesLine)
{
    // The whole line names "x" but carries the digest of other bytes, so every piece matches and
    // only the joined result fails.
    fs.addFile(kWholeFile, checksumText({{"x", test::digestOf("something else")}}));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        if (existing)
            fs.addFile("/out/x", "keep me");
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), mrChecksumMismatch);
        EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/x", EngineError::kChecksumMismatch}));
        // With no piece at fault, badPiece stays empty and the failure names /out/x.
        EXPECT_TRUE(merge.badPiece().empty()) << "every piece matched";
        EXPECT_EQ(fs.listFolder("/out"),
                  existing ? std::vector<std::string>{"x"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(fs.content("/out/x"), "keep me");
        }
    }
}

TEST_F(MergeChecksumTest, ListThatLostItsLastLineIsCaughtByTheWhole)
{
    // Every listed piece matches; only the whole file's digest shows that x.5 belongs in.
    auto lines = test::pieceLinesFor("x", pieces);
    // Dropping x.5's line leaves x.1 to x.4 all valid; the joined four pieces are shorter than the
    // whole line's file.
    lines.pop_back();
    fs.addFile(kSumFile, checksumText(lines));
    EXPECT_EQ(merge.merge(), mrChecksumMismatch);
    EXPECT_EQ(merge.lastFailure(), (EngineError{"/out/x", EngineError::kChecksumMismatch}));
    EXPECT_EQ(fs.listFolder("/out"), std::vector<std::string>{});
}

TEST_F(MergeChecksumTest, ReadsChecksumFilesAsSha256sumDoes)
{
    // Uppercase digits, CR LF line ends and no final line end in both files.
    fs.addFile(kSumFile, sha256sumTakes(test::pieceLinesFor("x", pieces)));
    // Both files in sha256sum's accepted form must parse as well as this program's own output.
    fs.addFile(kWholeFile, sha256sumTakes({test::wholeLineFor("x", pieces)}));
    ASSERT_EQ(merge.merge(), mrComplete);
    EXPECT_TRUE(merge.checked());
    EXPECT_EQ(fs.content("/out/x"), all);
}

TEST_F(MergeChecksumTest, InvalidChecksumFilesStopTheMergeBeforeAnything)
{
    const auto good = checksumText(test::pieceLinesFor("x", pieces));
    // A six-line list whose digests come from the strings "1" to "6"; only x.6 is absent on disk.
    const auto sixPieces = test::pieceLinesFor("x", {"1", "2", "3", "4", "5", "6"});
    auto skipping = test::pieceLinesFor("x", pieces);
    // The second line names x.3, so the list reads x.1, x.3, x.3, x.4, x.5 and skips a number.
    skipping[1].name = "x.3";
    const auto wholeLine = checksumText({test::wholeLineFor("x", pieces)});
    // Each helper returns a lambda that captures path and text by value, to plant the fault on
    // whichever PieceSet a case builds.
    const auto file = [](const std::string& path, std::string text) {
        return [=](SimulatedFileSystem& disk) { disk.addFile(path, text); };
    };
    const auto folder = [](const std::string& path) {
        return [=](SimulatedFileSystem& disk) {
            disk.deleteFile(path);
            disk.addFolder(path);
        };
    };
    const auto pipe = [](const std::string& path) {
        return [=](SimulatedFileSystem& disk) {
            disk.deleteFile(path);
            disk.addOther(path);
        };
    };
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        std::string path; ///< the file the failure names
        int code;
    } cases[] = {
        {"not checksum lines", file(kSumFile, "made by hand\n"), kSumFile,
         EngineError::kChecksumFileInvalid},
        {"empty", file(kSumFile, ""), kSumFile, EngineError::kChecksumFileInvalid},
        {"a number skipped", file(kSumFile, checksumText(skipping)), kSumFile,
         EngineError::kChecksumFileInvalid},
        {"another set's names", file(kSumFile, checksumText(test::linesFor("y", {"a", "b"}))),
         kSumFile, EngineError::kChecksumFileInvalid},
        {"the whole line first",
         [&](SimulatedFileSystem& disk) {
             auto lines = test::linesFor("x", {"a", "b"});
             // Rotating right by one moves the whole file's line, last in linesFor's output, to
             // the front.
             std::rotate(lines.begin(), lines.end() - 1, lines.end());
             disk.addFile(kSumFile, checksumText(lines));
         },
         kSumFile, EngineError::kChecksumFileInvalid},
        {"the whole line between the pieces'", file(kSumFile, wholeLine + good), kSumFile,
         EngineError::kChecksumFileInvalid},
        {"too many pieces listed is still valid: they are missing",
         file(kSumFile, checksumText(sixPieces)), kSumFile, 0},
        {"held by another program",
         [](SimulatedFileSystem& disk) { disk.holdByOtherProgram(kSumFile); }, kSumFile,
         code::kBusy},
        {"no permission",
         [](SimulatedFileSystem& disk) {
             // Opening the piece list for reading fails with access denied, while other files
             // still open.
             disk.failOn(Call::OpenRead, kSumFile, code::kAccessDenied);
         },
         kSumFile, code::kAccessDenied},
        {"read error", [](SimulatedFileSystem& disk) { disk.failReadAt(kSumFile, 70); }, kSumFile,
         code::kIoError},
        {"folder", folder(kSumFile), kSumFile, EngineError::kIsFolder},
        {"pipe", pipe(kSumFile), kSumFile, EngineError::kNotRegular},
        {"no whole file", [](SimulatedFileSystem& disk) { disk.deleteFile(kWholeFile); },
         kWholeFile, EngineError::kMissing},
        {"whole file names another file", file(kWholeFile, checksumText({{"y", {}}})), kWholeFile,
         EngineError::kChecksumFileInvalid},
        {"whole file names a piece", file(kWholeFile, good), kWholeFile,
         EngineError::kChecksumFileInvalid},
        {"whole file of two lines", file(kWholeFile, wholeLine + wholeLine), kWholeFile,
         EngineError::kChecksumFileInvalid},
        {"whole file empty", file(kWholeFile, ""), kWholeFile, EngineError::kChecksumFileInvalid},
        {"whole file held", [](SimulatedFileSystem& disk) { disk.holdByOtherProgram(kWholeFile); },
         kWholeFile, code::kBusy},
        {"whole file a folder", folder(kWholeFile), kWholeFile, EngineError::kIsFolder},
        {"whole file a pipe", pipe(kWholeFile), kWholeFile, EngineError::kNotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PieceSet set;
        auto& merge = set.merge;
        c.plant(set.fs);
        set.fs.clearJournal();
        const auto result = merge.merge();
        // A code of 0 marks the one valid file: its six-piece list makes x.6 missing instead of
        // invalid.
        if (c.code == 0) {
            EXPECT_EQ(result, mrPiecesMissing);
            EXPECT_EQ(merge.missingPieces(), std::vector<std::string>{piece(6)});
            continue;
        }
        EXPECT_EQ(result, mrChecksumFileInvalid);
        EXPECT_EQ(merge.lastFailure(), (EngineError{c.path, c.code}));
        EXPECT_FALSE(merge.checked());
        EXPECT_FALSE(set.createdAnything());
        EXPECT_EQ(set.asked, 0);
        EXPECT_EQ(set.fs.openFiles(), 0);
    }
}

TEST_F(MergeChecksumTest, UnexpectedErrorReadingTheChecksumFileEndsTheMerge)
{
    using Throw = SimulatedFileSystem::Throw;
    const struct
    {
        Throw what;
        EngineError failure;
    } cases[] = {{Throw::BadAlloc, {"", code::kNoMemory}}, {Throw::RuntimeError, {}}};
    for (const auto& c : cases) {
        // Removes the previous case's throw so that only this case's fault applies.
        fs.clearFaults();
        fs.throwOn(Call::OpenRead, kSumFile, c.what);
        merge.setSourceFN("/pieces/x.1");
        EXPECT_EQ(merge.merge(), mrFailed);
        EXPECT_EQ(merge.lastFailure(), c.failure);
        EXPECT_FALSE(createdAnything());
    }
}

} // namespace
} // namespace quillo
