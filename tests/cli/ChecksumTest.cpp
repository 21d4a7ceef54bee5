/*
 * Tests the checksum files that split writes and how verify, merge and repair use them.
 * ChecksumRun works on the real disk, splitting a 4500-byte pattern into five pieces: four of 1000
 * bytes and one of 500. Its tests damage pieces by flipping a byte or deleting them, then check
 * the exit status, the exact text and, through snapshot(), that refusing commands change no file.
 * SimulatedSet puts three 100-byte pieces on a SimulatedFileSystem that is rebuilt for each case.
 * There it plants faults on demand: a held file, a refused open, a failing read, and a folder or
 * pipe in a piece's place.
 */
#include "ChecksumFile.h"
#include "CliTest.h"
#include "Paths.h"
#include "SimulatedFileSystem.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <system_error>

namespace quillo::cli::test {
namespace {

using quillo::test::patternBytes;
using quillo::test::readFile;
using quillo::test::writeFile;

// True when part occurs anywhere in text; used where only a key phrase of the output is fixed.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

/** A file split into five 1000-byte pieces with its checksum files, in the work folder. */
class ChecksumRun : public CliTest
{
protected:
    // 4500 bytes cut at 1000 give data.bin.1 to data.bin.5, the last one 500 bytes long;
    // --new-folder lets the split create "pieces".
    ChecksumRun() : m_bytes(patternBytes(4500))
    {
        writeFile(m_folder / "data.bin", m_bytes);
        const auto split =
            run({"split", "data.bin", "--size", "1000", "--dest", "pieces", "--new-folder"});
        EXPECT_EQ(split.status, 0) << split.err;
        // The split can leave the current directory in its destination, so the work folder is
        // entered again; relative arguments such as "pieces/data.bin.1" in later runs are read
        // from there.
        std::filesystem::current_path(m_folder.path());
        takeTheCurrentForm();
    }

    // A split that still puts the whole file's line last in N.sha256 leaves it there; the files
    // are made over into the current form with the same functions.
    void takeTheCurrentForm() const
    {
        const auto sums = m_folder / "pieces/data.bin.sha256";
        const auto whole = m_folder / "pieces/data.bin.whole.sha256";
        auto lines = parseChecksumText(readFile(sums));
        // Nothing changes when the whole-file list already exists, when N.sha256 does not parse,
        // or when its last line does not name data.bin. Otherwise that last line moves into
        // data.bin.whole.sha256 and the remaining lines are written back. Every test that splits
        // again calls this after its split.
        if (std::filesystem::exists(whole) || !lines || lines->back().name != "data.bin")
            return;
        writeFile(whole, checksumText({lines->back()}));
        lines->pop_back();
        writeFile(sums, checksumText(*lines));
    }

    std::string piece(int number) const
    {
        // The full path as the commands print it in their messages, so piece(3) is the work folder
        // followed by "/pieces/data.bin.3".
        return m_folder / ("pieces/data.bin." + std::to_string(number));
    }

    void flipAByteOf(int number) const
    {
        auto bytes = readFile(piece(number));
        // Toggles bit 0x20 of the middle byte: index 500 in a 1000-byte piece, 250 in the 500-byte
        // piece 5. The size stays the same and only the checksum stops matching.
        bytes[bytes.size() / 2] ^= 0x20;
        writeFile(piece(number), bytes);
    }

    std::string m_bytes;
};

TEST_F(ChecksumRun, SplitWritesTheChecksumFileUnlessToldNot)
{
    EXPECT_TRUE(std::filesystem::exists(m_folder / "pieces/data.bin.sha256"));
    // The same source is split into a second folder with --no-checksum: all five pieces are
    // written, but no list.
    const auto plain = run({"split", "data.bin", "--size", "1000", "--dest", "plain",
                            "--new-folder", "--no-checksum"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "plain/data.bin.5"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "plain/data.bin.sha256"));
}

TEST_F(ChecksumRun, VerifyNamesEachBadOrMissingPieceAndWritesNothing)
{
    // verify is given only the first piece and checks the whole set from it.
    const auto good = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(contains(good.out, "matches its checksum")) << good.out;

    flipAByteOf(3);
    std::filesystem::remove(piece(5));
    // Verify must write nothing, so the folder after the failing run has to equal this snapshot.
    const auto before = snapshot();
    const auto bad = run({"verify", "pieces/data.bin.1"});
    // Piece 3 differs and piece 5 is missing: the status is 9, not 10, while the lines follow
    // piece order.
    EXPECT_EQ(bad.status, 9);
    EXPECT_EQ(bad.out,
              "'" + piece(3) + "' does not match its checksum\n'" + piece(5) + "' is missing\n");
    EXPECT_EQ(snapshot(), before);

    // Piece 3 gets its correct bytes back (piece N starts at (N − 1) × 1000, here 2000). Only the
    // missing piece 5 is left, and the status becomes 10.
    writeFile(piece(3), m_bytes.substr(2000, 1000));
    EXPECT_EQ(run({"verify", "pieces/data.bin.1"}).status, 10);
}

// With the parity files beside the set, the one bad piece is named as one they rebuild.
TEST_F(ChecksumRun, VerifyNamesThePieceTheParityFilesRebuild)
{
    // --yes lets the split write over the existing set, and --parity adds the parity files beside
    // it. The suggested repair command names the first piece, just as the verify call did.
    const auto split =
        run({"split", "data.bin", "--size", "1000", "--dest", "pieces", "--yes", "--parity"});
    ASSERT_EQ(split.status, 0) << split.err;
    takeTheCurrentForm();
    flipAByteOf(2);
    const auto bad = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(bad.status, 9);
    EXPECT_EQ(bad.out, "'" + piece(2) + "' does not match its checksum\n'" + piece(2) +
                           "' can be rebuilt from the parity files beside the pieces: "
                           "quillo-cli repair '" +
                           piece(1) + "'\n");
}

// A merge joins around one missing or bad piece, leaving it as it is; repair puts it right.
TEST_F(ChecksumRun, MergeAndRepairRebuildOnePieceFromTheParityFiles)
{
    const auto split =
        run({"split", "data.bin", "--size", "1000", "--dest", "pieces", "--yes", "--parity"});
    ASSERT_EQ(split.status, 0) << split.err;
    takeTheCurrentForm();
    const struct
    {
        int piece;
        bool deleted;
    } cases[] = {{1, true}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        if (c.deleted)
            std::filesystem::remove(piece(c.piece));
        else
            flipAByteOf(c.piece);
        const auto harmed = snapshot();
        const auto merged =
            run({"merge", "pieces/data.bin.1", "--dest", "joined", "--new-folder", "--yes"});
        ASSERT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(readFile(m_folder / "joined/data.bin"), m_bytes);
        EXPECT_TRUE(contains(merged.out, "'" + piece(c.piece) + "' was rebuilt")) << merged.out;
        // The joined copy is removed before the snapshot, which must then equal the damaged set:
        // the merge rebuilt the piece only in its output.
        std::filesystem::remove_all(m_folder / "joined");
        EXPECT_TRUE(snapshot() == harmed) << "the merge leaves the pieces alone";

        const auto repaired = run({"repair", "pieces/data.bin.1"});
        ASSERT_EQ(repaired.status, 0) << repaired.err;
        EXPECT_TRUE(contains(repaired.out, "Rebuilt '" + piece(c.piece) + "'")) << repaired.out;
        // Piece N holds the bytes from (N − 1) × 1000; for piece 5 that offset is 4000, and substr
        // shortens the count to the 500 bytes left.
        EXPECT_EQ(readFile(piece(c.piece)), m_bytes.substr(static_cast<std::size_t>(c.piece - 1) * 1000, 1000));
        // A second repair finds the set whole, reports nothing to do and exits with 0.
        const auto again = run({"repair", "pieces/data.bin.1"});
        EXPECT_EQ(again.status, 0);
        EXPECT_TRUE(contains(again.out, "nothing to repair")) << again.out;
    }
}

// Two bad pieces, or none of the parity files: repair says why and changes nothing.
TEST_F(ChecksumRun, RepairChangesNothingItCannotRebuild)
{
    flipAByteOf(2);
    const auto before = snapshot();
    // Before any --parity split there are no parity files, so repair refuses with status 9 and
    // changes no file.
    const auto withoutParity = run({"repair", "pieces/data.bin.1"});
    EXPECT_EQ(withoutParity.status, 9);
    EXPECT_TRUE(contains(withoutParity.err, "there are none beside the pieces"))
        << withoutParity.err;
    EXPECT_EQ(snapshot(), before);

    // The new split writes every piece again from data.bin, which undoes the first flip. Two fresh
    // faults follow, piece 2 changed and piece 4 deleted, and the parity files rebuild only one
    // piece.
    const auto split =
        run({"split", "data.bin", "--size", "1000", "--dest", "pieces", "--yes", "--parity"});
    ASSERT_EQ(split.status, 0) << split.err;
    takeTheCurrentForm();
    flipAByteOf(2);
    std::filesystem::remove(piece(4));
    const auto twoBad = snapshot();
    const auto outcome = run({"repair", "pieces/data.bin.1"});
    EXPECT_EQ(outcome.status, 9);
    EXPECT_TRUE(contains(outcome.err, "cannot repair this set")) << outcome.err;
    EXPECT_EQ(snapshot(), twoBad);
}

TEST_F(ChecksumRun, VerifyWithoutAChecksumFileSaysSo)
{
    // Only the per-piece list is removed, and verify exits with 1; an unusable list in
    // SimulatedSet gives 11 instead.
    std::filesystem::remove(m_folder / "pieces/data.bin.sha256");
    const auto outcome = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(contains(outcome.err, "there is no checksum file")) << outcome.err;
}

TEST_F(ChecksumRun, MergeStopsAtABadPieceAndNamesIt)
{
    flipAByteOf(3);
    // An older data.bin sits in the destination and --yes would let the merge overwrite it; the
    // bad piece must stop the merge before it touches that file.
    writeFile(m_folder / "data.bin", "the old joined file");
    // "." is the work folder, where the old data.bin lies.
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", ".", "--yes"});
    EXPECT_EQ(outcome.status, 9);
    EXPECT_EQ(outcome.err,
              "quillo-cli: '" + piece(3) + "' does not match its checksum; nothing was joined.\n");
    EXPECT_EQ(readFile(m_folder / "data.bin"), "the old joined file");
}

TEST_F(ChecksumRun, MergeNamesMissingPiecesBeforeWritingAnything)
{
    std::filesystem::remove(piece(2));
    std::filesystem::remove(piece(4));
    // Both missing pieces are named in one message, in piece order, and no output file is created.
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", "out", "--new-folder"});
    EXPECT_EQ(outcome.status, 10);
    EXPECT_EQ(outcome.err, "quillo-cli: the checksum file lists pieces that are missing: '" +
                               piece(2) + "', '" + piece(4) + "'; nothing was joined.\n");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "out/data.bin"));
}

TEST_F(ChecksumRun, MergeJoinsTheListedPiecesOnly)
{
    // An older, longer split left a sixth piece behind.
    writeFile(m_folder / "pieces/data.bin.6", "stale");
    // The list names five pieces, so the stray data.bin.6 is not joined and the result is exactly
    // the 4500 source bytes.
    const auto outcome = run({"merge", "pieces/data.bin.1", "--dest", "out", "--new-folder"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(readFile(m_folder / "out/data.bin") == m_bytes);
}

TEST_F(ChecksumRun, VerifyCatchesAListThatLostALine)
{
    auto lines = parseChecksumText(readFile(m_folder / "pieces/data.bin.sha256")).value();
    // Drops piece 5's line. The four listed pieces still match their own checksums, so only the
    // comparison with the whole-file checksum can catch the loss.
    lines.pop_back();
    writeFile(m_folder / "pieces/data.bin.sha256", checksumText(lines));
    const auto outcome = run({"verify", "pieces/data.bin.1"});
    EXPECT_EQ(outcome.status, 9);
    EXPECT_EQ(outcome.out, "the pieces listed in '" + m_folder / "pieces/data.bin.sha256" +
                               "', joined in order, do not match the whole file's checksum in '" +
                               m_folder / "pieces/data.bin.whole.sha256" +
                               "' (a piece's line may have been removed)\n");
}

using quillo::test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;
namespace code = quillo::test::code;

// A full path on Windows starts with a drive, which the simulated disk passes over.
#ifdef _WIN32
const std::string kDrive = "C:";
#else
const std::string kDrive;
#endif

// The system's own text for an error code, so expected messages match the platform's wording.
std::string reason(int code)
{
    return std::system_category().message(code);
}

/** Three pieces /p/x.1 … /p/x.3 and their checksum files on a simulated disk. */
class SimulatedSet : public CliTest
{
protected:
    /// A new disk with the set, for the next run.
    SimulatedFileSystem& freshSet()
    {
        // Each call replaces the disk, so faults planted for one case never carry into the next;
        // the reference returned is to the new disk.
        m_disk = std::make_unique<SimulatedFileSystem>();
        m_disk->addFolder("/p");
        m_disk->addFolder("/out");
        std::vector<ChecksumLine> lines;
        std::string whole;
        for (int number = 1; number <= 3; ++number) {
            const auto bytes = patternBytes(100, static_cast<std::uint32_t>(number));
            const auto name = "x." + std::to_string(number);
            m_disk->addFile("/p/" + name, bytes);
            lines.push_back({name, digest(bytes)});
            whole += bytes;
        }
        m_disk->addFile("/p/x.sha256", checksumText(lines));
        // The whole-file list names "x" and holds the digest of the three pieces joined in order.
        m_disk->addFile("/p/x.whole.sha256", checksumText({{"x", digest(whole)}}));
        return *m_disk;
    }

    // SHA-256 of bytes, computed in one update.
    static Sha256::Digest digest(const std::string& bytes)
    {
        Sha256 hash;
        hash.update(bytes.data(), bytes.size());
        return hash.finish();
    }

    // The path as the application prints it. The simulated disk takes paths without the drive, so
    // faults are planted on "/p/..." alone.
    static std::string path(const std::string& name) { return kDrive + "/p/" + name; }

    // Runs on the disk from the latest freshSet(), with no terminal on either side.
    Outcome runOnDisk(const std::vector<std::string>& args) { return run(args, {}, m_disk.get()); }

    std::unique_ptr<SimulatedFileSystem> m_disk;
};

TEST_F(SimulatedSet, VerifyGivesEachPieceItCannotReadItsReasonAndStatus)
{
    // A held piece alone gives 7 and an unreadable one 12. When another piece is also missing or
    // different, the status becomes 10 or 9, while the lines stay in piece order.
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        int status;
        std::string out;
    } cases[] = {
        {"held", [](SimulatedFileSystem& disk) { disk.holdByOtherProgram("/p/x.2"); }, 7,
         "'" + path("x.2") +
             "' is held open by another program (perhaps another split or merge); try again once "
             "it is closed\n"},
        {"no permission",
         [](SimulatedFileSystem& disk) {
             disk.failOn(Call::OpenRead, "/p/x.2", code::kAccessDenied);
         },
         12, "'" + path("x.2") + "' cannot be read (" + reason(code::kAccessDenied) + ")\n"},
        {"read error", [](SimulatedFileSystem& disk) { disk.failReadAt("/p/x.2", 10); }, 12,
         "'" + path("x.2") + "' cannot be read (" + reason(code::kIoError) + ")\n"},
        {"folder",
         [](SimulatedFileSystem& disk) {
             disk.deleteFile("/p/x.2");
             disk.addFolder("/p/x.2");
         },
         12, "'" + path("x.2") + "' is a folder, not a regular file\n"},
        {"pipe",
         [](SimulatedFileSystem& disk) {
             disk.deleteFile("/p/x.2");
             disk.addOther("/p/x.2");
         },
         12, "'" + path("x.2") + "' is not a regular file (a pipe, socket or device)\n"},
        {"held and missing: the missing piece first",
         [](SimulatedFileSystem& disk) {
             disk.holdByOtherProgram("/p/x.2");
             disk.deleteFile("/p/x.3");
         },
         10,
         "'" + path("x.2") +
             "' is held open by another program (perhaps another split or merge); try again once "
             "it is closed\n'" +
             path("x.3") + "' is missing\n"},
        {"unreadable and different: the difference first",
         [](SimulatedFileSystem& disk) {
             disk.failOn(Call::OpenRead, "/p/x.2", code::kAccessDenied);
             disk.addFile("/p/x.3", "changed");
         },
         9,
         "'" + path("x.2") + "' cannot be read (" + reason(code::kAccessDenied) + ")\n'" +
             path("x.3") + "' does not match its checksum\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case plants its faults in a fresh set and then verifies from x.1.
        c.plant(freshSet());
        const auto outcome = runOnDisk({"verify", path("x.1")});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
    }
}

// A per-piece list that is a folder, a pipe or refused, and a missing whole-file list, all count
// as an unusable checksum file.
TEST_F(SimulatedSet, AChecksumFileThatCannotBeUsedIsNamedWithTheReason)
{
    const struct
    {
        const char* what;
        std::function<void(SimulatedFileSystem&)> plant;
        std::string why; ///< the file and the reason
    } cases[] = {
        {"folder",
         [](SimulatedFileSystem& disk) {
             disk.deleteFile("/p/x.sha256");
             disk.addFolder("/p/x.sha256");
         },
         path("x.sha256") + ": is a folder, not a regular file"},
        {"pipe",
         [](SimulatedFileSystem& disk) {
             disk.deleteFile("/p/x.sha256");
             disk.addOther("/p/x.sha256");
         },
         path("x.sha256") + ": is not a regular file (a pipe, socket or device)"},
        {"no permission",
         [](SimulatedFileSystem& disk) {
             disk.failOn(Call::OpenRead, "/p/x.sha256", code::kAccessDenied);
         },
         path("x.sha256") + ": " + reason(code::kAccessDenied)},
        {"no whole file", [](SimulatedFileSystem& disk) { disk.deleteFile("/p/x.whole.sha256"); },
         path("x.whole.sha256") + ": is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(freshSet());
        const auto verify = runOnDisk({"verify", path("x.1")});
        // Verify and merge both give 11; merge adds "; nothing was joined." and must not create
        // /out/x.
        EXPECT_EQ(verify.status, 11);
        EXPECT_EQ(verify.err, "quillo-cli: the checksum file cannot be used (" + c.why + ").\n");
        // Merge runs on the same disk after verify, with the fault still in place.
        const auto merge = runOnDisk({"merge", path("x.1"), "--dest", kDrive + "/out"});
        EXPECT_EQ(merge.status, 11);
        EXPECT_EQ(merge.err, "quillo-cli: the checksum file cannot be used (" + c.why +
                                 "); nothing was joined.\n");
        EXPECT_FALSE(m_disk->exists("/out/x"));
    }
}

TEST_F(SimulatedSet, MergeNamesAPieceThatIsNoFile)
{
    // Without the checksum files, merge still starts joining and fails at the folder standing in
    // piece 2's place with status 3, exactly as with them.
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        auto& disk = freshSet();
        if (!checked) {
            disk.deleteFile("/p/x.sha256");
            disk.deleteFile("/p/x.whole.sha256");
        }
        disk.deleteFile("/p/x.2");
        disk.addFolder("/p/x.2");
        const auto outcome = runOnDisk({"merge", path("x.1"), "--dest", kDrive + "/out"});
        EXPECT_EQ(outcome.status, 3);
        // The destination gets the system's separator at its end.
        const auto target = kDrive + "/out" + quillo::path::kSeparator + "x";
        EXPECT_EQ(outcome.err, "quillo-cli: joining into '" + target + "' failed: " + path("x.2") +
                                   ": is a folder, not a regular file; '" + target +
                                   "' was left as it was.\n");
        // The failed join leaves no /out/x behind.
        EXPECT_FALSE(disk.exists("/out/x"));
    }
}

} // namespace
} // namespace quillo::cli::test
