/*
 * Checks the merge script that mergescript::text builds and mergescript::write saves. The text is
 * a POSIX shell script with LF line ends, in which the source's bare name appears once,
 * single-quoted in an n= line followed by count. write puts that text beside the pieces as an
 * executable file named after the source plus .sh, and replaces an older file there. A directory
 * or symlink at that name is refused with InOutError and is left in place.
 */
#include "MergeScript.h"

#include "InOutError.h"
#include "SimulatedFileSystem.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillo {
namespace {

namespace stdfs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Three pieces, so every script built from this set must carry count=3 right after the name line.
const PieceSet kSet{3, {1000, 1000, 500}};

TEST(MergeScriptTest, PutsAnyNameInOnceInSingleQuotes)
{
    struct
    {
        const char* label;
        std::string sourceFN;
        std::string assignment;
    } const cases[] = {
        {"plain", "/films/holiday.avi", "n='holiday.avi'"},
        {"single quotes", "it's Ann's.bin", R"(n='it'\''s Ann'\''s.bin')"},
#ifdef _WIN32
        // A backslash ends a folder there.
        {"what double quotes would expand", "$HOME `id` $(id) \"q\".bin",
         R"(n='$HOME `id` $(id) "q".bin')"},
#else
        {"what double quotes would expand", "$HOME `id` $(id) \"q\" \\.bin",
         R"(n='$HOME `id` $(id) "q" \.bin')"},
#endif
        {"a line break", "line\nbreak.bin", "n='line\nbreak.bin'"},
        {"Chinese", "假期 影片.avi", "n='假期 影片.avi'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto text = mergescript::text(c.sourceFN, kSet);
        EXPECT_TRUE(text.starts_with("#!/bin/sh\n"));
        EXPECT_EQ(text.find('\r'), std::string::npos) << "LF only";
        // The assignment must stand on its own line and be followed at once by count=3. For
        // "it's", the quote closes, an escaped quote follows, and the quote reopens: 'it'\''s.
        const auto at = text.find("\n" + c.assignment + "\ncount=3\n");
        ASSERT_NE(at, std::string::npos) << text;
        // Nowhere else, least of all in a comment, where a line break would end it.
        const auto name = c.sourceFN.substr(c.sourceFN.rfind('/') + 1);
        // The name is searched for with its folder cut off; for "line\nbreak.bin" rfind gives
        // npos, and npos + 1 wraps to 0, so the whole string is used.
        EXPECT_EQ(text.substr(0, at).find(name), std::string::npos);
        EXPECT_EQ(text.find(name, at + 1 + c.assignment.size()), std::string::npos);
    }
}

TEST(MergeScriptTest, TellsInItsHeadHowToRunItWhenTheNameStartsWithADash)
{
    // "sh -x.bin.sh" would take the name for options.
    const auto text = mergescript::text("-x.bin", kSet);
    // The head is everything before the first n= line, where the instructions for running the
    // script are.
    const auto head = text.substr(0, text.find("\nn="));
    EXPECT_NE(head.find("\"sh ./NAME.sh\""), std::string::npos) << head;
}

#ifndef _WIN32
TEST(MergeScriptTest, WritesAnExecutableScriptBesideThePieces)
{
    TempFolder tf;
    SystemFileSystem fs;
    // An older script of that name, of whatever rights, is replaced.
    writeFile(tf / "holiday.avi.sh", "old");
    ::chmod((tf / "holiday.avi.sh").c_str(), 0600);

    // Both masks run in turn, so the second pass replaces the script the first one wrote.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The umask is restored at once so the process mask is unchanged for later tests.
        const auto previous = ::umask(mask);
        mergescript::write(fs, "/films/holiday.avi", tf.path(), kSet,
                           OutputFile::Existing::Replace);
        ::umask(previous);

        EXPECT_EQ(readFile(tf / "holiday.avi.sh"), mergescript::text("holiday.avi", kSet));
        struct stat info
        {
        };
        ASSERT_EQ(::stat((tf / "holiday.avi.sh").c_str(), &info), 0);
        // Run by whoever may read it, as the user's umask has it.
        EXPECT_EQ(info.st_mode & 0777, mask == 022 ? 0755u : 0700u);
        // Only the script remains, so no temporary file was left behind.
        EXPECT_EQ(std::distance(stdfs::directory_iterator(tf.path()), {}), 1);
    }
}
#endif

TEST(MergeScriptTest, IsMadeExecutableBeforeItGetsItsName)
{
    test::SimulatedFileSystem disk;
    disk.addFolder("/out");
    mergescript::write(disk, "holiday.avi", "/out", kSet);

    EXPECT_TRUE(disk.isExecutable("/out/holiday.avi.sh"));
    const auto& journal = disk.journal();
    const auto rename = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
        return line.starts_with("rename ") && line.ends_with(" /out/holiday.avi.sh");
    });
    ASSERT_NE(rename, journal.end());
    // The journal line reads "rename TEMP TARGET". Skipping the 7 characters of "rename " up to
    // the next space gives the temporary path.
    const auto temporary = rename->substr(7, rename->find(' ', 7) - 7);
    // The executable mark must come before the rename, so the final name never shows a file that
    // cannot be run.
    EXPECT_NE(std::find(journal.begin(), rename, "executable " + temporary), rename);
}

TEST(MergeScriptTest, LeavesAnythingButAFileAtItsNameAlone)
{
    TempFolder tf;
    SystemFileSystem fs;
    std::vector<std::string> names = {"a.bin"};
    stdfs::create_directory(tf / "a.bin.sh");
#ifndef _WIN32
    names.push_back("b.bin");
    stdfs::create_symlink("nowhere", tf / "b.bin.sh");
#endif
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        try {
            mergescript::write(fs, name, tf.path(), kSet);
            ADD_FAILURE() << "no InOutError thrown";
        } catch (const InOutError& error) {
            // Both a directory and a symlink give code 5.
            EXPECT_EQ(error.code(), 5);
        }
    }
    EXPECT_TRUE(stdfs::is_directory(tf / "a.bin.sh"));
#ifndef _WIN32
    EXPECT_TRUE(stdfs::is_symlink(tf / "b.bin.sh"));
#endif
    // The entry count equals the blockers made above: one, or two where symlinks are built.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(tf.path()), {}), names.size())
        << "no temporary file";
}

} // namespace
} // namespace quillo
