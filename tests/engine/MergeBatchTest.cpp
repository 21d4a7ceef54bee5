/*
 * Exercises the generator of a Windows batch script that rebuilds a file from its numbered pieces.
 * mergebatch::text builds the script, mergebatch::write stores it through a FileSystem, and
 * nameProblem and checkName judge a source name before either runs. The tests rebuild the expected
 * fragments here: the head, the presence, size and digest checks, the copy lines and the renaming
 * tail. They compare those with the generated text after readable() has brought it to UTF-8.
 * Refusals are checked as InOutError codes and messages. ScriptedFileSystem and ScriptedFile
 * inject create, write, sync, close and rename failures. They show the script goes to a temporary
 * name first, is renamed only when complete, and is deleted by that name on any failure.
 */
#include "MergeBatch.h"

#include "ChecksumTesting.h"
#include "FileSystem.h"
#include "HeldFile.h"
#include "InOutError.h"
#include "QuilloConfig.h"
#include "SystemCodes.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include "WinText.h"

#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillo {
namespace {

namespace code = test::code;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// The banner title most cases pass to text and write.
constexpr std::string_view kTitle = "QuilloXP";
// The second banner line; EscapesOperatorsInTheBanner passes a different one.
constexpr std::string_view kWeb = "https://quillo.example/";

// The first lines: the code-page line where it belongs, then the interpreter's settings made
// local and the script's own folder entered, then the banner and the pause.
std::string expectedHead(std::string_view title, bool codePageLine)
{
    // Every line ends in CR LF, and linesOf splits on exactly that pair.
    std::string text = "@Echo Off\r\n";
#ifndef _WIN32
    // Off Windows, the code-page line is expected wherever the case asks for it. On Windows,
    // readable() strips that line, so the expected head never carries it.
    if (codePageLine)
        text += "chcp 65001>nul\r\n";
#else
    (void)codePageLine;
#endif
    // setlocal keeps the script's variables from leaking out, and the three are emptied so values
    // from the calling environment cannot leak in. pushd enters the script's own folder, so the
    // relative piece names resolve there. If that fails, the script jumps to outside.
    text += "setlocal DisableDelayedExpansion\r\nset \"qtmp=\"\r\nset \"qsum=\"\r\n"
            "set \"qcert=\"\r\npushd \"%~dp0\"\r\nif errorlevel 1 goto outside\r\n";
    // cls, a dash line, then the title with the program version.
    text += "cls\r\necho -\r\necho ";
    text.append(title).append(" ").append(config::kVersion).append("\r\necho ").append(kWeb);
    return text + "\r\necho -\r\npause\r\n";
}

#ifdef _WIN32
std::string fromOemCodePage(const std::string& text)
{
    // The first call, with no buffer, returns the length in UTF-16 units. The second fills a
    // string of that length, which is then turned into UTF-8.
    const int size =
        ::MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wintext::toUtf8(wide);
}
#endif

// The text in UTF-8, without the code-page line that says it is UTF-8: written on Windows, it is
// in the console's code page where that holds it.
std::string readable(const std::string& text)
{
#ifdef _WIN32
    const std::string utf8Head = "@Echo Off\r\nchcp 65001>nul\r\n";
    // A script headed by the UTF-8 code-page line is already UTF-8, so only that line is dropped.
    // Any other script is in the console's OEM code page and is converted whole.
    if (text.starts_with(utf8Head))
        return "@Echo Off\r\n" + text.substr(utf8Head.size());
    return fromOemCodePage(text);
#else
    // Elsewhere the text is already UTF-8 and is returned with its code-page line intact.
    return text;
#endif
}

// Splits a batch text into its lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // Splits on CR LF. Whatever follows the last pair, even nothing, becomes the last line. So
    // "a\r\nb" gives {"a", "b"}, and a text ending in CR LF gives a final empty line.
    for (std::size_t start = 0;;) {
        const auto end = text.find("\r\n", start);
        // When end is npos, the count end - start is huge, and substr takes the rest of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// The copy lines, in order.
std::vector<std::string> copyLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (const auto& line : linesOf(text)) {
        // Only lines that begin a binary copy count; banner and check lines are skipped.
        if (line.starts_with("copy /b "))
            lines.push_back(line);
    }
    return lines;
}

// The copy lines of a set short enough for one.
std::string copyPart(const std::string& text)
{
    const auto lines = copyLinesOf(text);
    // A set spread over several copy lines yields an empty string, so comparing it with one
    // expected line fails.
    return lines.size() == 1 ? lines.front() : "";
}

bool folderIsEmpty(const std::string& folder)
{
    return std::filesystem::is_empty(folder);
}

// Listed by the platform layer, so that names come in the code page the engines use.
std::vector<std::string> namesIn(const std::string& folder)
{
    // Sorted so the comparisons do not depend on the order the platform lists entries in.
    auto names = SystemFileSystem().listFolder(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `action` and returns the InOutError it throws; fails the test when it throws none.
template <typename Action>
InOutError thrownBy(Action action)
{
    // Only InOutError is caught. Any other exception escapes and googletest reports it as a
    // failure of the test.
    try {
        action();
    } catch (const InOutError& error) {
        return error;
    }
    ADD_FAILURE() << "no InOutError thrown";
    // After recording the failure, a code-0 error is returned so the caller's own checks still
    // have a value to read.
    return InOutError(0);
}

struct BatchCase
{
    // Shown by SCOPED_TRACE.
    const char* label;
    std::string_view sourceFN;
    // Passed as a PieceSet holding only the count, so no sizes or digests are checked.
    std::uint32_t pieces;
    std::string_view title;
    // Whether the head must carry the UTF-8 code-page line, which non-ASCII names and titles bring
    // in.
    bool codePageLine;
    // The one copy line expected, with the name escaped as the script writes it.
    std::string_view copyLine;
    // The file name write must leave in the destination, with % left single.
    std::string_view batchName;
};

// Only the bare file name reaches the script, so a source in another folder yields the same lines.
const BatchCase kBatchCases[] = {
    {"one piece", "holiday.avi", 1, kTitle, false, R"(copy /b "holiday.avi.1" "%qtmp%">>nul)",
     "holiday.avi.bat"},
    {"three pieces", "holiday.avi", 3, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2"+"holiday.avi.3" "%qtmp%">>nul)", "holiday.avi.bat"},
    {"twelve pieces", "holiday.avi", 12, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2"+"holiday.avi.3"+"holiday.avi.4"+)"
     R"("holiday.avi.5"+"holiday.avi.6"+"holiday.avi.7"+"holiday.avi.8"+"holiday.avi.9"+)"
     R"("holiday.avi.10"+"holiday.avi.11"+"holiday.avi.12" "%qtmp%">>nul)",
     "holiday.avi.bat"},
    {"source in another folder", "/home/ann/films/holiday.avi", 2, kTitle, false,
     R"(copy /b "holiday.avi.1"+"holiday.avi.2" "%qtmp%">>nul)", "holiday.avi.bat"},
    {"spaces", "my file.avi", 2, kTitle, false,
     R"(copy /b "my file.avi.1"+"my file.avi.2" "%qtmp%">>nul)", "my file.avi.bat"},
    {"percent doubled inside, not in the file name", "100% fun.avi", 2, kTitle, false,
     R"(copy /b "100%% fun.avi.1"+"100%% fun.avi.2" "%qtmp%">>nul)", "100% fun.avi.bat"},
    {"no extension", "README", 2, kTitle, false, R"(copy /b "README.1"+"README.2" "%qtmp%">>nul)",
     "README.bat"},
    {"characters the interpreter would read as operators", "a&b^c(d).avi", 1, kTitle, false,
     R"(copy /b "a&b^c(d).avi.1" "%qtmp%">>nul)", "a&b^c(d).avi.bat"},
    {"Chinese name", "假期.avi", 2, kTitle, true,
     R"(copy /b "假期.avi.1"+"假期.avi.2" "%qtmp%">>nul)", "假期.avi.bat"},
    {"non-ASCII title", "holiday.avi", 1, "Quillo Überall", true,
     R"(copy /b "holiday.avi.1" "%qtmp%">>nul)", "holiday.avi.bat"},
};

TEST(MergeBatchTest, KeepsTheBannerAndTheCopyLine)
{
    for (const auto& c : kBatchCases) {
        SCOPED_TRACE(c.label);
        // The text is written in whatever encoding the platform needs; readable brings it to UTF-8
        // for comparison.
        const auto written = mergebatch::text(c.sourceFN, {c.pieces}, c.title, kWeb);
        const auto text = readable(written);
        EXPECT_TRUE(text.starts_with(expectedHead(c.title, c.codePageLine))) << text;
        EXPECT_EQ(copyPart(text), c.copyLine);
        // The joined file takes its name at the end, and only a free one.
        const auto firstPiece = c.copyLine.substr(8, c.copyLine.find('"', 9) - 7);
        // Dropping the last three characters, `.1"`, and closing the quote gives the joined file's
        // quoted name: `"holiday.avi"`. For the percent case, this is `"100%% fun.avi"`.
        const auto name = std::string(firstPiece.substr(0, firstPiece.size() - 3)) + '"';
        // The script refuses to rename when that name already exists, renames the temporary file,
        // and fails if it is still there. It deletes the checksum scratch file if one was named,
        // reports the piece count in singular or plural, and leaves the folder with exit code 0.
        EXPECT_TRUE(text.ends_with(
            "\r\nif exist " + name + " goto failed\r\nren \"%qtmp%\" " + name +
            "\r\nif exist \"%qtmp%\" echo \"%qtmp%\" could not be renamed to " + name +
            ".\r\nif exist \"%qtmp%\" goto failed\r\nif defined qsum del \"%qsum%\" "
            "2>nul\r\necho Rebuilt " +
            name + " from " + std::to_string(c.pieces) + (c.pieces == 1 ? " piece." : " pieces.") +
            "\r\npopd\r\nexit /b 0"))
            << text;

        TempFolder tf;
        SystemFileSystem fs;
        // write must store exactly the bytes text returned. It must leave only the batch file
        // behind, with no temporary name.
        mergebatch::write(fs, c.sourceFN, tf.path(), {c.pieces}, c.title, kWeb);
        EXPECT_EQ(readFile(tf / c.batchName), written);
        EXPECT_EQ(namesIn(tf.path()), std::vector<std::string>{std::string(c.batchName)});
    }
}

// The checks of a text: what stands between the pause and the jump to the join.
std::string checksOf(const std::string& text)
{
    // Adding 9 skips "\r\npause\r\n". The checks run from there up to the jump to the join, just
    // before the :badpiece label.
    const auto from = text.find("\r\npause\r\n") + 9;
    return text.substr(from, text.find("goto join\r\n:badpiece\r\n") - from);
}

// An existing N, file or folder, stops the run before anything else.
std::string existingCheck(const std::string& escapedName)
{
    // One condition serves two lines: the first names the problem, the second jumps to failed. It
    // catches a folder at the name as well as a file.
    const auto condition = "if exist \"" + escapedName + "\" ";
    return condition + "echo \"" + escapedName + "\" already exists; it is left as it is.\r\n" +
           condition + "goto failed\r\n";
}

TEST(MergeBatchTest, ChecksThePiecesBeforeTheCopy)
{
    struct
    {
        const char* label;
        std::string sourceFN;
        // A PieceSet: the count, then the sizes when known. In the zero-padded case, its last
        // value, 3, is the width.
        PieceSet set;
        bool codePageLine;
        // Adjacent pieces of one size share a line, so {1000, 1000, 500} needs two pairs of size
        // lines. Pieces 1 and 3 of {7, 9, 7} get separate pairs because piece 2 stands between
        // them.
        std::string checks; ///< after the check for an existing N
    } const cases[] = {
        {"sizes not known: presence only",
         "a.b",
         {1},
         false,
         R"(for /L %%k in (1,1,1) do if not exist "a.b.%%k" echo Piece "a.b.%%k" is missing.)"
         "\r\n"
         R"(for /L %%k in (1,1,1) do if not exist "a.b.%%k" goto badpiece)"
         "\r\n"
         R"(for /L %%k in (1,1,1) do if exist "a.b.%%k\*" echo Piece "a.b.%%k" is a folder, not a file.)"
         "\r\n"
         R"(for /L %%k in (1,1,1) do if exist "a.b.%%k\*" goto failed)"
         "\r\n"},
        // Sizes are checked whether or not a checksum file was written.
        {"sizes of a set cut in one size, without checksums",
         "holiday.avi",
         {3, {1000, 1000, 500}},
         false,
         R"(for /L %%k in (1,1,3) do if not exist "holiday.avi.%%k" echo Piece "holiday.avi.%%k" is missing.)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if not exist "holiday.avi.%%k" goto badpiece)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if exist "holiday.avi.%%k\*" echo Piece "holiday.avi.%%k" is a folder, not a file.)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if exist "holiday.avi.%%k\*" goto failed)"
         "\r\n"
         R"(for %%k in ("holiday.avi.1" "holiday.avi.2") do if not "%%~zk"=="1000" echo Piece %%k has %%~zk bytes, 1000 expected.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.1" "holiday.avi.2") do if not "%%~zk"=="1000" goto badpiece)"
         "\r\n"
         R"(for %%k in ("holiday.avi.3") do if not "%%~zk"=="500" echo Piece %%k has %%~zk bytes, 500 expected.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.3") do if not "%%~zk"=="500" goto badpiece)"
         "\r\n"},
        {"sizes of a set over several disks, a Chinese name",
         "假期.avi",
         {3, {7, 9, 7}},
         true,
         R"(for /L %%k in (1,1,3) do if not exist "假期.avi.%%k" echo Piece "假期.avi.%%k" is missing.)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if not exist "假期.avi.%%k" goto badpiece)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if exist "假期.avi.%%k\*" echo Piece "假期.avi.%%k" is a folder, not a file.)"
         "\r\n"
         R"(for /L %%k in (1,1,3) do if exist "假期.avi.%%k\*" goto failed)"
         "\r\n"
         R"(for %%k in ("假期.avi.1") do if not "%%~zk"=="7" echo Piece %%k has %%~zk bytes, 7 expected.)"
         "\r\n"
         R"(for %%k in ("假期.avi.1") do if not "%%~zk"=="7" goto badpiece)"
         "\r\n"
         R"(for %%k in ("假期.avi.2") do if not "%%~zk"=="9" echo Piece %%k has %%~zk bytes, 9 expected.)"
         "\r\n"
         R"(for %%k in ("假期.avi.2") do if not "%%~zk"=="9" goto badpiece)"
         "\r\n"
         R"(for %%k in ("假期.avi.3") do if not "%%~zk"=="7" echo Piece %%k has %%~zk bytes, 7 expected.)"
         "\r\n"
         R"(for %%k in ("假期.avi.3") do if not "%%~zk"=="7" goto badpiece)"
         "\r\n"},
        // A counting loop cannot pad its numbers: zero-padded names are listed.
        {"zero-padded names",
         "holiday.avi",
         {3, {1000, 1000, 500}, {}, {}, 3},
         false,
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002" "holiday.avi.003") do if not exist %%k echo Piece %%k is missing.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002" "holiday.avi.003") do if not exist %%k goto badpiece)"
         "\r\n"
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002" "holiday.avi.003") do if exist "%%~k\*" echo Piece %%k is a folder, not a file.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002" "holiday.avi.003") do if exist "%%~k\*" goto failed)"
         "\r\n"
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002") do if not "%%~zk"=="1000" echo Piece %%k has %%~zk bytes, 1000 expected.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.001" "holiday.avi.002") do if not "%%~zk"=="1000" goto badpiece)"
         "\r\n"
         R"(for %%k in ("holiday.avi.003") do if not "%%~zk"=="500" echo Piece %%k has %%~zk bytes, 500 expected.)"
         "\r\n"
         R"(for %%k in ("holiday.avi.003") do if not "%%~zk"=="500" goto badpiece)"
         "\r\n"},
        // The interpreter would read "%ki" as the loop variable k once it has put the name in.
        {"a name with % gets a loop letter it does not hold",
         "1%kid.x",
         {1, {4}},
         false,
         R"(for /L %%j in (1,1,1) do if not exist "1%%kid.x.%%j" echo Piece "1%%kid.x.%%j" is missing.)"
         "\r\n"
         R"(for /L %%j in (1,1,1) do if not exist "1%%kid.x.%%j" goto badpiece)"
         "\r\n"
         R"(for /L %%j in (1,1,1) do if exist "1%%kid.x.%%j\*" echo Piece "1%%kid.x.%%j" is a folder, not a file.)"
         "\r\n"
         R"(for /L %%j in (1,1,1) do if exist "1%%kid.x.%%j\*" goto failed)"
         "\r\n"
         R"(for %%j in ("1%%kid.x.1") do if not "%%~zj"=="4" echo Piece %%j has %%~zj bytes, 4 expected.)"
         "\r\n"
         R"(for %%j in ("1%%kid.x.1") do if not "%%~zj"=="4" goto badpiece)"
         "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto text = readable(mergebatch::text(c.sourceFN, c.set, kTitle, kWeb));
        EXPECT_TRUE(text.starts_with(expectedHead(kTitle, c.codePageLine))) << text;
        // Only the name with a % has to be doubled inside the script; every other case's name
        // stands as given.
        const auto escaped = c.sourceFN == "1%kid.x" ? std::string("1%%kid.x") : c.sourceFN;
        EXPECT_EQ(checksOf(text), existingCheck(escaped) + c.checks);
        // None of these sets carries digests, so no certutil line may appear.
        EXPECT_EQ(text.find("certutil"), std::string::npos) << "no digests, no content checks";
    }
}

// The lines that hash `file` with certutil into %qgot%.
std::string hashLines(const std::string& file)
{
    // certutil's output goes to the scratch file named by qsum. The first line after its header
    // becomes qgot, or "-" when there is none. Spaces are then stripped, so the value compares
    // with an unbroken hex digest.
    return "certutil -hashfile " + file +
           " SHA256 >\"%qsum%\" 2>nul\r\n"
           "set \"qgot=\"\r\n"
           "for /f \"usebackq skip=1 delims=\" %%h in (\"%qsum%\") do if not defined qgot set "
           "\"qgot=%%h\"\r\n"
           "if not defined qgot set \"qgot=-\"\r\n"
           "set \"qgot=%qgot: =%\"\r\n";
}

// Those lines and the start of a comparison of what certutil printed with `digest`.
std::string digestLines(const std::string& file, const Sha256::Digest& digest,
                        std::string_view between = "")
{
    // /i makes the comparison ignore the case of the hex digits. The trailing space leaves room
    // for the action the caller appends.
    return hashLines(file) + std::string(between) + "if /i not \"%qgot%\"==\"" +
           Sha256::hex(digest) + "\" ";
}

TEST(MergeBatchTest, ChecksContentWhereTheDigestsAreKnown)
{
    const std::vector<std::string> pieces = {"first piece", "second piece", "third"};
    // The sizes are the byte lengths of the three strings: 11, 12 and 5. Their total, 28, is the
    // joined size checked below.
    PieceSet set{3, {11, 12, 5}};
    for (const auto& piece : pieces)
        set.digests.push_back(test::digestOf(piece));
    set.whole = test::digestOf(pieces[0] + pieces[1] + pieces[2]);

    // No readable() here: the name is plain ASCII. The & stays bare because it sits inside quotes.
    const auto text = mergebatch::text("a&b.bin", set, kTitle, kWeb);
    // certutil proves that it computes SHA-256 on a file of known content, or only sizes count.
    const auto probe = text.find(digestLines("\"%qsum%.txt\"", test::digestOf("quillo\r\n"),
                                             "del \"%qsum%.txt\" 2>nul\r\n") +
                                 "echo certutil cannot compute checksums here, so the pieces' "
                                 "sizes were checked but not their content.\r\n");
    ASSERT_NE(probe, std::string::npos) << text;
    // Every size check must come before the probe.
    EXPECT_LT(text.find(R"(for %%k in ("a&b.bin.3") do if not "%%~zk"=="5" goto badpiece)"), probe)
        << "sizes come first";

    // Each piece against its own digest, every failing piece named before the run stops.
    auto at = probe;
    // Each search starts where the last match was found, so the pieces must appear in order.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto piece = "\"a&b.bin." + std::to_string(i + 1) + '"';
        const auto lines = digestLines(piece, set.digests[i]);
        // The comparison appears twice: once to name the piece and once to set qbad. Every
        // mismatching piece is therefore named before the single jump to badpiece.
        const auto found =
            text.find(lines + "echo Piece " + piece + " does not match its checksum.\r\n" +
                          lines.substr(lines.rfind("if /i")) + "set \"qbad=1\"\r\n",
                      at);
        ASSERT_NE(found, std::string::npos) << "piece " << i + 1 << '\n' << text;
        at = found;
    }
    // qcert is set only after all pieces match. It tells the join below that certutil works.
    EXPECT_NE(text.find("if defined qbad goto badpiece\r\nset \"qcert=1\"\r\n", at),
              std::string::npos);

    // The joined file, once its size is right, against the whole file's digest.
    const auto whole =
        text.find("if not defined qcert goto named\r\n" + digestLines("\"%qtmp%\"", *set.whole) +
                  "echo The joined file does not match its checksum.\r\n");
    ASSERT_NE(whole, std::string::npos) << text;
    // The joined size, 28, is checked before the joined digest, and the digest before the rename.
    EXPECT_LT(text.find(R"(if not "%qsize%"=="28" goto failed)"), whole);
    EXPECT_LT(whole, text.find("\r\nren \"%qtmp%\" \"a&b.bin\"\r\n"));
}

TEST(MergeBatchTest, ChecksTheSizesOfALongSetInLinesUnderTheLimit)
{
    // 100,000 pieces of one size, then a short last one: the run of equal sizes is too long for
    // one line and must be spread over several.
    std::vector<std::uint64_t> oneSize(100000, 1457664);
    oneSize.back() = 12;
    // 3000 distinct sizes: each piece needs its own pair of size lines.
    std::vector<std::uint64_t> allDiffer(3000);
    for (std::size_t i = 0; i < allDiffer.size(); ++i)
        allDiffer[i] = 1000000 + i;
    for (const auto& sizes : {oneSize, allDiffer}) {
        SCOPED_TRACE(sizes.size());
        const auto count = static_cast<std::uint32_t>(sizes.size());
        const auto text = mergebatch::text("holiday.avi", {count, sizes}, kTitle, kWeb);

        // Piece by piece, the size its lines check it for.
        std::vector<std::uint64_t> checked(sizes.size(), 0);
        const auto lines = linesOf(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            // Every line of the script counts, not only the size lines.
            EXPECT_LT(line.size(), mergebatch::kLineLimit);
            // Only list-form size lines have both this opening and an echo. The presence and
            // folder checks here use the counting form.
            if (!line.starts_with("for %%k in (") || line.find(" echo ") == std::string::npos)
                continue;
            // The stopping line repeats the naming one.
            const auto condition = line.substr(0, line.find(" echo "));
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], condition + " goto badpiece");

            // The size sits between `=="` and a closing quote; stoull stops at that quote.
            const auto sizeAt = condition.find("==\"") + 3;
            const auto size = std::stoull(condition.substr(sizeAt));
            // 12 is the length of "for %%k in (". The names split on spaces because
            // "holiday.avi.N" contains none.
            std::istringstream names(condition.substr(12, condition.find(") do ") - 12));
            std::string piece;
            while (names >> piece) {
                ASSERT_TRUE(piece.starts_with("\"holiday.avi.")) << piece;
                // 13 is the length of `"holiday.avi.`; stoul stops at the closing quote.
                const auto number = std::stoul(piece.substr(13));
                ASSERT_GE(number, 1u);
                ASSERT_LE(number, sizes.size());
                EXPECT_EQ(checked[number - 1], 0u) << "piece " << number << " twice";
                checked[number - 1] = size;
            }
        }
        // Every piece must be checked exactly once, against its own size.
        EXPECT_EQ(checked, sizes);
    }
}

// The set in one copy line, as a short set has it; `name` is escaped.
std::string singleCopyLine(const std::string& name, std::uint32_t pieces)
{
    // The line a short set would get. The test below derives the length expected and the layout of
    // split lines from it.
    std::string line = "copy /b ";
    for (std::uint32_t number = 1; number <= pieces; ++number)
        line += (number > 1 ? "+\"" : "\"") + name + '.' + std::to_string(number) + '"';
    return line + " \"%qtmp%\">>nul";
}

TEST(MergeBatchTest, CopiesALongSetInSeveralLinesUnderTheLimit)
{
    struct
    {
        const char* label;
        std::string sourceFN;
        std::string escapedName;
        std::uint32_t pieces;
        // For film.x, 622 pieces give 8 + 7356 bytes of names + 621 plus signs + 14 = 7999. Piece
        // 623 adds 13 more bytes, making 8012.
        std::size_t singleLineLength; ///< checked when not 0: the case sits by the limit
        bool codePageLine;
    } const cases[] = {
        {"one byte under the limit", "film.x", "film.x", 622, 7999, false},
        {"one piece past it", "film.x", "film.x", 623, 8012, false},
        {"just past the limit once % is doubled", "5%.x", "5%%.x", 674, 8001, false},
        {"737 pieces", "/films/data.bin", "data.bin", 737, 0, false},
        {"100,000 pieces", "holiday.avi", "holiday.avi", 100000, 0, false},
        // counted in bytes, of which UTF-8 has more than characters
        {"Chinese name", "假期 影片.avi", "假期 影片.avi", 3000, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto single = singleCopyLine(c.escapedName, c.pieces);
        if (c.singleLineLength != 0) {
            ASSERT_EQ(single.size(), c.singleLineLength);
        }
        const auto text = readable(mergebatch::text(c.sourceFN, {c.pieces}, kTitle, kWeb));
        EXPECT_TRUE(text.starts_with(expectedHead(kTitle, c.codePageLine)));
        // A set whose single line fits must get exactly that line.
        if (single.size() < mergebatch::kLineLimit) {
            EXPECT_EQ(copyPart(text), single);
            continue;
        }

        const auto lines = copyLinesOf(text);
        ASSERT_GE(lines.size(), 2u);
        const std::string target = R"( "%qtmp%">>nul)";
        std::uint32_t next = 1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "line " << i + 1);
            const auto& line = lines[i];
            EXPECT_LT(line.size(), 8000u);
            // The first line creates N; the others append to it.
            const std::string head = i == 0 ? "copy /b " : R"(copy /b "%qtmp%"+)";
            ASSERT_EQ(line.substr(0, head.size()), head);
            ASSERT_GE(line.size(), head.size() + target.size());
            ASSERT_EQ(line.substr(line.size() - target.size()), target);

            // Its pieces follow on from the line before.
            std::string pieces;
            const auto firstInLine = next;
            // Rebuilds the names expected from the next unused number until they fill the line's
            // middle. Any gap, repeat or reordering then shows up in the comparison.
            do {
                pieces += (next > firstInLine ? "+\"" : "\"") + c.escapedName + '.' +
                          std::to_string(next) + '"';
                ++next;
            } while (pieces.size() < line.size() - head.size() - target.size() && next <= c.pieces);
            EXPECT_EQ(line.substr(head.size(), line.size() - head.size() - target.size()), pieces);

            // A line takes as many pieces as fit.
            if (i + 1 < lines.size()) {
                const auto nextPiece = "+\"" + c.escapedName + '.' + std::to_string(next) + '"';
                EXPECT_GE(line.size() + nextPiece.size(), 8000u);
            }
        }
        EXPECT_EQ(next, c.pieces + 1) << "every piece once, in order";
    }
}

// Zero-padded names, too many for one line: the presence checks and the copy lines list every
// piece once, in order, in lines under the limit.
TEST(MergeBatchTest, ListsALongZeroPaddedSetInLinesUnderTheLimit)
{
    constexpr std::uint32_t kPieces = 2000;
    std::vector<std::string> names;
    for (std::uint32_t number = 1; number <= kPieces; ++number) {
        auto digits = std::to_string(number);
        // Width 4 pads to film.x.0001 through film.x.2000.
        names.push_back("\"film.x." + std::string(4 - digits.size(), '0') + digits + '"');
    }
    // Only the count is given, so only presence checks and copy lines list names.
    PieceSet set{kPieces};
    set.width = 4;
    const auto text = readable(mergebatch::text("film.x", set, kTitle, kWeb));
    std::vector<std::string> present;
    std::vector<std::string> copied;
    for (const auto& line : linesOf(text)) {
        EXPECT_LT(line.size(), 8000u);
        // Splits the list between from and to on the separator. It skips the temporary file that
        // heads each copy line after the first.
        const auto cut = [&](std::size_t from, std::size_t to, char separator,
                             std::vector<std::string>& into) {
            std::istringstream list(line.substr(from, to - from));
            std::string piece;
            while (std::getline(list, piece, separator)) {
                if (piece != "\"%qtmp%\"")
                    into.push_back(piece);
            }
        };
        // Only the naming line of each presence pair is read, so each piece is collected once.
        if (line.starts_with("for %%k in (") && line.ends_with(" is missing."))
            cut(12, line.find(") do "), ' ', present);
        // 8 skips "copy /b "; the copy target is cut off the end.
        if (line.starts_with("copy /b "))
            cut(8, line.size() - std::string_view(R"( "%qtmp%">>nul)").size(), '+', copied);
    }
    EXPECT_EQ(present, names);
    EXPECT_EQ(copied, names);
    EXPECT_EQ(text.find("for /L"), std::string::npos) << "a counting loop cannot pad";
}

TEST(MergeBatchTest, WritesNamesInACodePageTheInterpreterReads)
{
    // No console code page but UTF-8 holds this one: after the code-page line, it is UTF-8.
    const std::string clapper = "take \xF0\x9F\x8E\xAC.avi";
    // Checked on the raw bytes, without readable(), so the line must be there on every platform.
    EXPECT_TRUE(mergebatch::text(clapper, {1}, kTitle, kWeb)
                    .starts_with("@Echo Off\r\nchcp 65001>nul\r\nsetlocal "))
        << "U+1F3AC is in no OEM code page";
    EXPECT_NE(mergebatch::text(clapper, {1}, kTitle, kWeb).find("\"" + clapper + ".1\""),
              std::string::npos);
#ifdef _WIN32
    // Where the console's code page holds the name, the file is in it, as the interpreter reads it.
    const auto oem = wintext::toOemCodePage("café.avi");
    // Skipped where the name cannot be converted or converts to itself. Then the OEM bytes could
    // not be told from UTF-8.
    if (!oem || *oem == "café.avi")
        GTEST_SKIP() << "this system's console code page holds no é of its own";
    const auto text = mergebatch::text("café.avi", {2}, kTitle, kWeb);
    EXPECT_TRUE(text.starts_with("@Echo Off\r\nsetlocal ")) << "no code-page line";
    EXPECT_NE(text.find("\"" + *oem + ".2\""), std::string::npos);
    EXPECT_EQ(text.find("café"), std::string::npos) << "no UTF-8 left";
#else
    // A UTF-8 system writes every name that is not plain ASCII so.
    EXPECT_TRUE(mergebatch::text("café.avi", {2}, kTitle, kWeb)
                    .starts_with("@Echo Off\r\nchcp 65001>nul\r\n"));
#endif
}

TEST(MergeBatchTest, EscapesOperatorsInTheBanner)
{
    const auto text = mergebatch::text("x.avi", {1}, "Q & <Co>", "https://q.example/?a=1&b=50%|^");
    // &, < and > are prefixed with ^, so the interpreter prints them.
    EXPECT_NE(text.find(std::string("\r\necho Q ^& ^<Co^> ") + config::kVersion + "\r\n"),
              std::string::npos)
        << text;
    // In the second line, % is doubled and ^ and | are escaped too. So "50%|^" becomes "50%%^|^^".
    EXPECT_NE(text.find("\r\necho https://q.example/?a=1^&b=50%%^|^^\r\n"), std::string::npos)
        << text;
}

TEST(MergeBatchTest, ReplacesAnExistingBatchFileOnlyWhenTold)
{
    TempFolder tf;
    SystemFileSystem fs;
    // The existing file's bytes must survive a write that is not allowed to replace it.
    const std::string users(10000, 'x');
    writeFile(tf / "holiday.avi.bat", users);

    // A destination without a trailing separator gets one.
    auto folder = tf.path();
    // The trailing separator is removed to show write adds one before the name.
    folder.pop_back();
    EXPECT_EQ(
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", folder, {1}, kTitle, kWeb); }).code(),
        80)
        << "nobody agreed to replace it: 'File exists'";
    EXPECT_EQ(readFile(tf / "holiday.avi.bat"), users);

    // Told to replace, write puts exactly the generated text over the old file.
    mergebatch::write(fs, "holiday.avi", folder, {1}, kTitle, kWeb, OutputFile::Existing::Replace);
    EXPECT_EQ(readFile(tf / "holiday.avi.bat"), mergebatch::text("holiday.avi", {1}, kTitle, kWeb));
}

// Every way in refuses `name` with "Invalid filename" for `problem`, and nothing is written.
void expectRefused(std::string_view name, mergebatch::NameProblem problem)
{
    // nameProblem only classifies. Each of checkName, text and write must throw code 3, and write
    // must do so before it creates anything.
    EXPECT_EQ(mergebatch::nameProblem(name), problem);
    TempFolder tf;
    SystemFileSystem fs;
    for (const auto& error :
         {thrownBy([&] { mergebatch::checkName(name); }),
          thrownBy([&] { mergebatch::text(name, {2}, kTitle, kWeb); }),
          thrownBy([&] { mergebatch::write(fs, name, tf.path(), {2}, kTitle, kWeb); })}) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_STREQ(error.what(), "Invalid filename");
    }
    EXPECT_TRUE(folderIsEmpty(tf.path()));
}

TEST(MergeBatchTest, RefusesNamesThatCannotStandInABatchLine)
{
    // A double quote, CR, LF, tab, BEL and DEL each make a name unusable inside the script's
    // quoted lines. A path ending in a separator has no name at all.
    const std::string_view badNames[] = {
        "say \"hi\".avi", "a\rb.avi",    "a\nb.avi", "a\tb.avi",
        "bell\x07.avi",   "del\x7f.avi", "/films/", // no name at all
    };
    for (const auto name : badNames) {
        SCOPED_TRACE(::testing::Message() << "name \"" << name << '"');
        expectRefused(name, mergebatch::NameProblem::Unsafe);
    }

    // Only the bare name goes into the file; the source's folder may hold anything.
    EXPECT_NO_THROW(mergebatch::checkName("/odd\"folder/holiday.avi"));
}

TEST(MergeBatchTest, RefusesANameThatWouldDefeatTheChecks)
{
    // With a % in the name, every letter a loop could use would be read as the loop's variable.
    const std::string every = "kijlmoqruvwybceghKIJLMOQRUVWYBCEGH";
    expectRefused("%" + every, mergebatch::NameProblem::DefeatsChecks);
    // Without the k, one letter is still free, as in the 1%kid.x case where j takes k's place.
    EXPECT_NO_THROW(mergebatch::checkName("%" + every.substr(1)));
    // Without a %, no letter can be read as a loop variable, so the name is accepted.
    EXPECT_NO_THROW(mergebatch::checkName("100 " + every));
}

TEST(MergeBatchTest, RefusesNamesWindowsCannotHold)
{
    const std::string_view badNames[] = {
#ifndef _WIN32
        // characters (Windows keeps them out of names; '\\' and ':' end a folder there)
        "back\\slash.avi",
        "time 10:30.avi",
        "star*.avi",
        "why?.avi",
        "a<b.avi",
        "a>b.avi",
        "a|b.avi",
#endif
        // Windows would drop these, rebuilding another name
        "trailing space.avi ",
        "trailing dot.",
        "..",
        // devices, bare or with any extension, in any case
        "CON",
        "con.txt",
        "Com1.tar.gz",
        "prn.doc",
        "AUX",
        "nul",
        "nUl.avi",
        "lpt9",
        "LPT1.bin",
        "COM9",
        "con .txt",
    };
    for (const auto name : badNames) {
        SCOPED_TRACE(::testing::Message() << "name \"" << name << '"');
        expectRefused(name, mergebatch::NameProblem::NotForWindows);
    }

    // Device names are refused only bare or before a dot. Longer words, higher numbers, a missing
    // digit or a device name used as the extension all pass.
    const std::string_view nearMisses[] = {
        "console.txt", "com10",         "a.b",     "lpt",    "COM",       "nulled.avi",
        "x.con",       "aux-files.zip", ".hidden", "a .avi", "lpt1x.bin", "Com1a",
    };
    for (const auto name : nearMisses) {
        SCOPED_TRACE(::testing::Message() << "name \"" << name << '"');
        EXPECT_NO_THROW(mergebatch::checkName(name));
        EXPECT_NO_THROW(mergebatch::text(name, {2}, kTitle, kWeb));
    }
}

TEST(MergeBatchTest, RefusesANameLongerThanTheLimitAllows)
{
    // 251 bytes plus ".bat" make exactly 255.
    const std::string name251(251, 'n');
    struct
    {
        const char* label;
        std::string sourceFN;
        // The byte length a name may have; nullopt means unknown, and then no length is refused.
        std::optional<std::size_t> limit;
        bool refused;
    } const cases[] = {
        {"N.bat just fits", "/films/" + name251, 255, false},
        {"N.bat one byte over", "/films/" + name251 + "x", 255, true},
        {"no limit known", std::string(1000, 'n'), std::nullopt, false},
        // bytes count, not characters: 10 bytes, 6 characters
        {"UTF-8 name", "假期.avi", 14, false},
        {"UTF-8 name one byte over", "假期.avi", 13, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(mergebatch::nameProblem(c.sourceFN, c.limit),
                  c.refused ? mergebatch::NameProblem::TooLong : mergebatch::NameProblem::None);
        if (c.refused)
            EXPECT_EQ(thrownBy([&] { mergebatch::checkName(c.sourceFN, c.limit); }).code(), 3);
        else
            EXPECT_NO_THROW(mergebatch::checkName(c.sourceFN, c.limit));
    }
    // The one-argument form knows no limit.
    EXPECT_NO_THROW(mergebatch::checkName(std::string(1000, 'n')));
}

TEST(MergeBatchTest, ReportsADestinationThatCannotBeWritten)
{
    TempFolder tf;
    SystemFileSystem fs;

    // A destination folder that does not exist.
    const auto missing =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf / "missing", {2}, kTitle, kWeb); });
#ifdef _WIN32
    // Windows reports the path, not the file, as missing.
    EXPECT_EQ(missing.code(), 3);
    EXPECT_STREQ(missing.what(), "Invalid filename");
#else
    EXPECT_EQ(missing.code(), 2);
    EXPECT_STREQ(missing.what(), "File not found");
#endif

    // Another program has the old batch file open: it keeps its bytes.
    writeFile(tf / "holiday.avi.bat", "old");
    // The old batch file is kept open by another handle while write tries to replace it.
    test::HeldFile other(tf / "holiday.avi.bat");
    ASSERT_TRUE(other.held());
    const auto held =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf.path(), {2}, kTitle, kWeb); });
    // Released before the checks below read the file.
    other.release();
    EXPECT_EQ(held.code(), 5);
    EXPECT_STREQ(held.what(), "File access denied");
    EXPECT_EQ(readFile(tf / "holiday.avi.bat"), "old");
}

TEST(MergeBatchTest, ReportsAReadOnlyDestination)
{
#ifdef _WIN32
    GTEST_SKIP() << "the read-only attribute of a Windows folder does not stop new files in it";
#else
    // Root is not stopped by folder permissions, so the write would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempFolder tf;
    SystemFileSystem fs;
    // Mode 0555 leaves the folder readable but not writable.
    ASSERT_EQ(::mkdir((tf / "ro").c_str(), 0555), 0);

    const auto error =
        thrownBy([&] { mergebatch::write(fs, "holiday.avi", tf / "ro", {2}, kTitle, kWeb); });
    EXPECT_EQ(error.code(), 5);
    EXPECT_STREQ(error.what(), "File access denied");
    ::chmod((tf / "ro").c_str(), 0755);
#endif
}

/** How the one file a ScriptedFileSystem hands out behaves. */
struct FileScript
{
    std::size_t maxPerWrite = SIZE_MAX; ///< short writes
    std::size_t capacity = SIZE_MAX;    ///< bytes accepted before writes fail
    int writeError = 0;                 ///< errno once full; 0: writes return 0 instead
    // errno reported by sync; 0 lets it succeed.
    int syncError = 0;
    // errno reported by close; 0 lets it succeed.
    int closeError = 0;
};

// A write-only file whose bytes go into a string owned by the file system. The test can read them
// after the file is gone. Reads always report end of file.
class ScriptedFile final : public File
{
public:
    ScriptedFile(const FileScript& script, std::string& bytes) : m_script(script), m_bytes(bytes) {}

    std::int64_t size() override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t read(void*, std::size_t) override { return 0; }
    std::int64_t readAt(void*, std::size_t, std::uint64_t) override { return 0; }
    std::int64_t write(const void* buffer, std::size_t n) override
    {
        // Writes never take more than the room left, so the stored bytes never exceed capacity and
        // this subtraction cannot wrap. SIZE_MAX acts as no limit.
        const auto room = m_script.capacity - m_bytes.size();
        // Once full, with no errno scripted, writes keep returning 0. That is the "write returns
        // nothing" case.
        if (room == 0 && m_script.writeError != 0) {
            m_error = m_script.writeError;
            return -1;
        }
        // For example, maxPerWrite 7 with 20 bytes asked accepts 7, and the caller must ask again
        // for the rest.
        const auto count = std::min({n, room, m_script.maxPerWrite});
        m_bytes.append(static_cast<const char*>(buffer), count);
        return static_cast<std::int64_t>(count);
    }
    std::optional<FileIdentity> identity() override { return std::nullopt; }
    bool sync() override
    {
        // Recorded as lastError, where callers look for the cause of a false return.
        m_error = m_script.syncError;
        return m_error == 0;
    }
    bool close() override
    {
        m_error = m_script.closeError;
        return m_error == 0;
    }
    int lastError() const override { return m_error; }

private:
    FileScript m_script;
    // Refers to ScriptedFileSystem::bytes, so this file must not outlive the file system that made
    // it.
    std::string& m_bytes;
    int m_error = 0;
};

/**
 * A disk whose one created file follows a script: createNewFile fails with `createError`,
 * renameFile with `renameError`. Nothing stands at any name beforehand.
 */
class ScriptedFileSystem final : public FileSystem
{
public:
    FileScript script;
    int createError = 0;
    int renameError = 0;
    // Returned by nameLimit for any folder.
    std::optional<std::size_t> limit;
    // The temporary name write chose; rename must start from it.
    std::string createdPath;
    // Stays empty unless a rename succeeded.
    std::string renamedTo;
    // Every path write deleted, in order.
    std::vector<std::string> deleted;
    std::vector<std::string> madeExecutable;
    std::string bytes;

    // Nothing stands at any name, so only scripted failures can stop a write.
    bool fileExists(const std::string&) override { return false; }
    bool folderExists(const std::string&) override { return true; }
    EntryKind entryKind(const std::string&) override { return EntryKind::None; }
    std::optional<FileIdentity> identityOf(const std::string&) override { return std::nullopt; }
    std::vector<std::string> listFolder(const std::string&) override { return {}; }
    std::optional<std::size_t> nameLimit(const std::string&) override { return limit; }
    Status createFolder(const std::string&) override { return {}; }
    Status removeFolder(const std::string&) override { return SystemError{ENOTEMPTY}; }
    std::string currentDirectory() override { return "/"; }
    void leaveCurrentDirectory() override {}
    DriveKind driveKind(const std::string&) override { return DriveKind::Fixed; }
    std::optional<std::uint64_t> freeSpace(const std::string&) override { return std::nullopt; }
    bool coarseTimes(const std::string&) override { return false; }
    Status deleteFile(const std::string& path) override
    {
        deleted.push_back(path);
        return {};
    }
    Status syncFolder(const std::string&) override { return {}; }
    Result<std::unique_ptr<File>> openRead(const std::string&) override
    {
        return SystemError{ENOENT};
    }
    // Fails the test at once: the batch file must be created under a fresh temporary name, never
    // opened over an existing one.
    Result<std::unique_ptr<File>> createFile(const std::string&) override
    {
        ADD_FAILURE() << "the batch file is written under a temporary name";
        return SystemError{EACCES};
    }
    Result<std::unique_ptr<File>> createNewFile(const std::string& path) override
    {
        createdPath = path;
        // Set before returning, so lastError reports the cause of this failure or 0 on success.
        m_error = createError;
        if (createError != 0)
            return SystemError{createError};
        // The new file shares this object's bytes.
        return std::unique_ptr<File>(std::make_unique<ScriptedFile>(script, bytes));
    }
    bool makeExecutable(const std::string& path) override
    {
        madeExecutable.push_back(path);
        return true;
    }
    Status renameFile(const std::string& from, const std::string& to) override
    {
        // Only the file just created may be renamed into place.
        EXPECT_EQ(from, createdPath);
        m_error = renameError;
        if (renameError != 0)
            return SystemError{renameError};
        renamedTo = to;
        return {};
    }
    // Both rename paths behave alike and are recorded alike.
    Status renameNoReplace(const std::string& from, const std::string& to) override
    {
        return renameFile(from, to);
    }
    Result<std::unique_ptr<FileLock>> lockFile(const std::string&) override
    {
        return std::make_unique<FileLock>();
    }
    int lastError() const override { return m_error; }

private:
    int m_error = 0;
};

TEST(MergeBatchTest, KeepsWritingAfterShortWrites)
{
    ScriptedFileSystem fs;
    fs.script.maxPerWrite = 7;
    mergebatch::write(fs, "holiday.avi", "/dest/", {3}, kTitle, kWeb);
    // The temporary file is created in the destination folder itself.
    EXPECT_EQ(fs.createdPath.substr(0, 6), "/dest/");
    EXPECT_EQ(fs.renamedTo, "/dest/holiday.avi.bat");
    EXPECT_EQ(fs.bytes, mergebatch::text("holiday.avi", {3}, kTitle, kWeb));
    // A successful write deletes nothing.
    EXPECT_TRUE(fs.deleted.empty());
}

TEST(MergeBatchTest, TurnsWriteFailuresIntoInOutErrors)
{
    struct
    {
        const char* label;
        int createError;
        FileScript script;
        int expectedCode;
        std::string expectedText;
        // Last, with a default, so the rows that need no rename failure can leave it out.
        int renameError = 0;
    } const cases[] = {
        {"no more handles", code::kTooManyFiles, {}, 4, "Too many open files"},
        {"write returns nothing", 0, {.capacity = 20}, 101, "Disk full"},
        {"write reports a full disk",
         0,
         {.capacity = 20, .writeError = code::kNoSpace},
         101,
         "Disk full"},
        {"write fails",
         0,
         {.capacity = 20, .writeError = code::kIoError},
         InOutError::codeForSystemError(code::kIoError),
         "I/O error " + std::to_string(InOutError::codeForSystemError(code::kIoError))},
        {"close reports a full disk", 0, {.closeError = code::kNoSpace}, 101, "Disk full"},
        {"sync fails",
         0,
         {.syncError = code::kIoError},
         InOutError::codeForSystemError(code::kIoError),
         "I/O error " + std::to_string(InOutError::codeForSystemError(code::kIoError))},
        {"rename refused", 0, {}, 5, "File access denied", code::kAccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedFileSystem fs;
        fs.createError = c.createError;
        fs.renameError = c.renameError;
        fs.script = c.script;
        const auto error =
            thrownBy([&] { mergebatch::write(fs, "holiday.avi", "/dest/", {3}, kTitle, kWeb); });
        EXPECT_EQ(error.code(), c.expectedCode);
        EXPECT_EQ(error.what(), c.expectedText);

        // Nothing half written ever stands at the batch file's name.
        EXPECT_EQ(fs.renamedTo, "");
        // Once the temporary file was created, write deletes it exactly once, by the name it was
        // created under.
        if (c.createError == 0) {
            EXPECT_EQ(fs.deleted, std::vector<std::string>{fs.createdPath});
        }
    }
}

TEST(MergeBatchTest, RefusesANameLongerThanTheDestinationTakes)
{
    ScriptedFileSystem fs;
    // "holiday.avi.bat" is exactly 15 bytes, so it fits.
    fs.limit = 15; // "holiday.avi.bat"
    mergebatch::write(fs, "holiday.avi", "/dest/", {3}, kTitle, kWeb);
    EXPECT_EQ(fs.renamedTo, "/dest/holiday.avi.bat");

    ScriptedFileSystem tight;
    // One byte short: the name is refused with code 3 before any temporary file is created.
    tight.limit = 14;
    EXPECT_EQ(thrownBy([&] {
                  mergebatch::write(tight, "holiday.avi", "/dest/", {3}, kTitle, kWeb);
              }).code(),
              3);
    EXPECT_EQ(tight.createdPath, "");
}

TEST(MergeBatchTest, LeavesAnythingButAFileAtTheBatchNameAlone)
{
    TempFolder tf;
    SystemFileSystem fs;
    writeFile(tf / "target", "kept");
    struct
    {
        const char* label;
        // A folder, a link, a link to nothing or a pipe stands at the batch file's name.
        const char* name; ///< its batch file's name holds something else
        std::function<bool(const std::string&)> make;
    } const cases[] = {
        {"folder", "a.avi",
         [](const std::string& p) { return std::filesystem::create_directory(p); }},
#ifndef _WIN32
        // Windows lets only administrators make links; pipes are not files there.
        {"link to a file", "b.avi",
         [&](const std::string& p) { return ::symlink((tf / "target").c_str(), p.c_str()) == 0; }},
        {"dangling link", "c.avi",
         [&](const std::string& p) { return ::symlink((tf / "gone").c_str(), p.c_str()) == 0; }},
        {"pipe", "d.avi", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto batch = tf / (std::string(c.name) + ".bat");
        // The entry at the batch name is made before write runs.
        ASSERT_TRUE(c.make(batch));
        const auto before = namesIn(tf.path());

        const auto error =
            thrownBy([&] { mergebatch::write(fs, c.name, tf.path(), {2}, kTitle, kWeb); });
        // write must refuse with code 5 rather than replace or follow the entry.
        EXPECT_EQ(error.code(), 5);
        EXPECT_STREQ(error.what(), "File access denied");
        EXPECT_EQ(namesIn(tf.path()), before) << "no temporary file stays";
        // A link's target must be left untouched.
        EXPECT_EQ(readFile(tf / "target"), "kept");
    }
    // After all cases, the folder and the link still stand where the batch file would have gone.
    EXPECT_TRUE(std::filesystem::is_directory(tf / "a.avi.bat"));
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_symlink(tf / "b.avi.bat"));
#endif
}

} // namespace
} // namespace quillo
