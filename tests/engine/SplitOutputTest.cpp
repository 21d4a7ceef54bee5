// What a split leaves under the pieces' names, on a simulated disk: only regular files are
// replaced, names are checked before the first byte, and a refused or failed output leaves no
// trace.
#include "EasySplit.h"
#include "EngineErrorPrinting.h"
#include "SimulatedFileSystem.h"
#include "SystemCodes.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillo {
namespace {

namespace code = test::code;
using test::SimulatedFileSystem;
using Call = SimulatedFileSystem::Call;

// A 3500-byte source split into four 1000-byte pieces in /out; the default overwrite handler
// records each name asked about and leaves the answer untouched.
class SplitOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs.addFolder("/src");
        fs.addFolder("/out");
        fs.addFolder("/media/floppy");
        sourceBytes = test::patternBytes(3500);
        fs.addFile("/src/data", sourceBytes);
        split.setSourceFN("/src/data");
        split.setDestFolder("/out/");
        split.setSplitSize(1000);
        split.setOnOverWrite([this](const std::string& name, bool&) { asked.push_back(name); });
    }

    // The journal's lines that created or renamed anything.
    std::vector<std::string> writes() const
    {
        // Keeps only lines that create or rename an entry, to show whether anything was written.
        std::vector<std::string> lines;
        for (const auto& line : fs.journal()) {
            if (line.starts_with("create ") || line.starts_with("rename "))
                lines.push_back(line);
        }
        return lines;
    }

    SimulatedFileSystem fs;
    EasySplit split{fs};
    std::string sourceBytes;
    std::vector<std::string> asked;
};

// An entry that is not a regular file, planted under a piece's name, with the kind it must still
// have after the refusal.
struct Planted
{
    const char* what;
    void (*plant)(SimulatedFileSystem&, const std::string& name);
    EntryKind kind;
};

// Links are refused whatever they point at: a file, nothing, or a folder.
const Planted kNotFiles[] = {
    {"folder", [](SimulatedFileSystem& disk, const std::string& name) { disk.addFolder(name); },
     EntryKind::Folder},
    {"link to a file",
     [](SimulatedFileSystem& disk, const std::string& name) { disk.addLink(name, "/src/data"); },
     EntryKind::Link},
    {"dangling link",
     [](SimulatedFileSystem& disk, const std::string& name) { disk.addLink(name, "gone"); },
     EntryKind::Link},
    {"link to a folder",
     [](SimulatedFileSystem& disk, const std::string& name) { disk.addLink(name, "/src"); },
     EntryKind::Link},
    {"pipe", [](SimulatedFileSystem& disk, const std::string& name) { disk.addOther(name); },
     EntryKind::Other},
};

TEST_F(SplitOutputTest, FixedSizeChecksEveryPieceNameBeforeTheFirstByte)
{
    for (const auto& c : kNotFiles) {
        SCOPED_TRACE(c.what);
        SimulatedFileSystem disk;
        disk.addFolder("/src");
        disk.addFolder("/out");
        disk.addFile("/src/data", sourceBytes);
        // Planted under the last of the four names, so a refusal before data.1 exists shows that
        // every name is checked up front.
        c.plant(disk, "/out/data.4");
        EasySplit engine(disk);
        engine.setSourceFN("/src/data");
        engine.setDestFolder("/out/");
        engine.setSplitSize(1000);
        bool questioned = false;
        // A refused name must not reach the overwrite question.
        engine.setOnOverWrite([&](const std::string&, bool&) { questioned = true; });

        EXPECT_EQ(engine.split(), srFailed);
        EXPECT_EQ(engine.lastFailure(), (EngineError{"/out/data.4", EngineError::kNotAFile}));
        EXPECT_FALSE(questioned);
        EXPECT_EQ(disk.entryKind("/out/data.4"), c.kind);
        EXPECT_EQ(disk.listFolder("/out"), std::vector<std::string>{"data.4"})
            << "not one piece before the refusal";
        EXPECT_EQ(disk.content("/src/data"), sourceBytes);
    }
}

TEST_F(SplitOutputTest, FreeSpaceSplitChecksEachNameBeforeItsPiece)
{
    // The free-space method fills each 2000-byte floppy, so data.1 takes the first disk, and
    // data.2 would start the second, where the handler plants a link under that name.
    fs.insertMedium("/media/floppy", DriveKind::Removable, 2000);
    split.setDestFolder("/media/floppy/");
    split.setSplitMethod(smFreeSpace);
    split.setOnNeedDisk([&](std::uint32_t, bool&) {
        fs.insertMedium("/media/floppy", DriveKind::Removable, 2000);
        fs.addLink("/media/floppy/data.2", "/src/data"); // waiting on the second disk
    });

    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/media/floppy/data.2", EngineError::kNotAFile}));
    EXPECT_TRUE(asked.empty());
    // The fresh medium holds only the planted link.
    EXPECT_EQ(fs.listFolder("/media/floppy"), std::vector<std::string>{"data.2"});
    EXPECT_EQ(fs.content("/src/data"), sourceBytes) << "not written through the link";
}

TEST_F(SplitOutputTest, OverwriteQuestionConcernsTheFinalNameAndPrecedesTheFirstByte)
{
    // A regular file under piece 2's name is the only name that gets the overwrite question.
    fs.addFile("/out/data.2", "old two");
    std::vector<std::uint32_t> progress;
    std::vector<std::uint32_t> progressWhenAsked;
    split.setOnProgress([&](std::uint32_t percent) { progress.push_back(percent); });
    split.setOnOverWrite([&](const std::string& name, bool&) {
        asked.push_back(name);
        progressWhenAsked = progress;
    });
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(asked, std::vector<std::string>{"/out/data.2"});
    EXPECT_TRUE(progressWhenAsked.empty()) << "a fixed size knows every name at the start";
    // Piece 2 is bytes 1000 to 1999 of the source.
    EXPECT_EQ(fs.content("/out/data.2"), sourceBytes.substr(1000, 1000));
    // Removed just before its new piece, which then takes a free name.
    const auto& journal = fs.journal();
    const auto removed = std::find(journal.begin(), journal.end(), "delete /out/data.2");
    ASSERT_NE(removed, journal.end());
    // No journal line ends in data.2's path before its deletion, so no create or rename targeted
    // the old file.
    EXPECT_TRUE(std::none_of(journal.begin(), removed, [](const std::string& line) {
        return line.ends_with(" /out/data.2");
    })) << "nothing renamed onto the old piece";
}

TEST_F(SplitOutputTest, NameTooLongIsRefusedBeforeAnyPieceIsWritten)
{
    const std::string name = "a-rather-long-file-name"; // 23 bytes
    fs.addFile("/src/" + name, test::patternBytes(9500));
    split.setSourceFN("/src/" + name);
    // With a 26-byte limit, 9500 bytes make ten pieces, and the longest name, the 23 bytes plus
    // .10, is exactly 26.
    fs.setNameLimit(name.size() + 3);
    EXPECT_EQ(split.split(), srComplete) << "ten pieces: the longest name just fits";

    // At 25, the names ending .1 to .9 reach 25 bytes and fit, but the one ending .10 needs 26,
    // and the fixed-size split refuses it before writing.
    fs.setNameLimit(name.size() + 2); // pieces 1 to 9 would fit
    fs.clearJournal();
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/out/" + name + ".10", code::kNameTooLong}));
    EXPECT_TRUE(writes().empty()) << "refused before the first piece";

    split.setSplitMethod(smFreeSpace);
    // The free-space method checks each name before its piece, so at a limit of 24 the very first
    // name, ending .1 at 25 bytes, fails.
    fs.setNameLimit(name.size() + 1);
    EXPECT_EQ(split.split(), srFailed);
    EXPECT_EQ(split.lastFailure(), (EngineError{"/out/" + name + ".1", code::kNameTooLong}));
    EXPECT_TRUE(writes().empty());
}

TEST_F(SplitOutputTest, DestinationThatRefusesNewFilesIsABadDestination)
{
    // Denied, not permitted and read-only creation count as a bad destination; an I/O error does
    // not.
    for (const int code : {code::kAccessDenied, code::kNotPermitted, code::kReadOnly}) {
        SCOPED_TRACE(code);
        fs.clearFaults();
        fs.failOn(Call::Create, "/out/", code);
        EXPECT_EQ(split.split(), srBadDestination);
        EXPECT_EQ(split.lastFailure(), (EngineError{"/out/", code}));
        EXPECT_TRUE(fs.listFolder("/out").empty());
    }
    fs.clearFaults();
    fs.failOn(Call::Create, "/out/", code::kIoError);
    EXPECT_EQ(split.split(), srFailed) << "a broken disk is no refusal";

    fs.clearFaults();
    ASSERT_EQ(split.split(), srComplete);
    EXPECT_EQ(split.lastFailure(), EngineError{}) << "a new run starts without the old failure";
}

TEST_F(SplitOutputTest, UnexpectedErrorsEndTheSplitWithoutATemporaryFile)
{
    using Throw = SimulatedFileSystem::Throw;
    // A bad_alloc on renaming piece 2 is expected as kNoMemory with no path, while a runtime_error
    // leaves lastFailure() empty even though the split fails.
    const struct
    {
        Call call;
        const char* path;
        Throw what;
        EngineError failure;
    } cases[] = {
        {Call::Rename, "/out/data.2", Throw::BadAlloc, {"", code::kNoMemory}},
        {Call::Rename, "/out/data.2", Throw::RuntimeError, {}},
        {Call::Create, "/out/", Throw::RuntimeError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SimulatedFileSystem disk;
        disk.addFolder("/out");
        disk.addFile("/out/data", sourceBytes);
        disk.throwOn(c.call, c.path, c.what);
        EasySplit engine(disk);
        engine.setSourceFN("/out/data");
        engine.setDestFolder("/out/");
        engine.setSplitSize(1000);
        EXPECT_EQ(engine.split(), srFailed);
        EXPECT_EQ(engine.lastFailure(), c.failure);
        // Whichever call threw, no dot-prefixed name may be left in the folder and no handle open.
        for (const auto& name : disk.listFolder("/out"))
            EXPECT_FALSE(name.starts_with(".")) << name;
        EXPECT_EQ(disk.openFiles(), 0);
    }
}

TEST_F(SplitOutputTest, RecordsWhichFilesItReadAndWrote)
{
    ASSERT_EQ(split.split(), srComplete);
    ASSERT_TRUE(split.sourceIdentity());
    // For the unchanged source, the recorded identity equals the one the disk reports now.
    EXPECT_EQ(*split.sourceIdentity(), *fs.identityOf("/src/data"));
    EXPECT_FALSE(split.sourceChanged());
    for (std::uint32_t number = 1; number <= 4; ++number) {
        const auto name = "/out/data." + std::to_string(number);
        ASSERT_TRUE(split.pieceIdentity(number)) << number;
        // Each recorded piece identity must be the file now under its name; there is none for a
        // fifth piece, and pieces 1 and 2 are different files.
        EXPECT_TRUE(split.pieceIdentity(number)->sameFile(*fs.identityOf(name))) << number;
    }
    EXPECT_FALSE(split.pieceIdentity(5));
    EXPECT_FALSE(split.pieceIdentity(1)->sameFile(*split.pieceIdentity(2)));

    // Appending at every progress report changes the source under the split, and this run ends in
    // srFailed with sourceChanged() set.
    split.setOnProgress([&](std::uint32_t) { fs.appendTo("/src/data", "x"); });
    EXPECT_EQ(split.split(), srFailed) << "the pieces would lack what was added";
    EXPECT_TRUE(split.sourceChanged());
}

} // namespace
} // namespace quillo
