#pragma once

// The comparison quillo-bench makes: which commands run in each phase, the checks around them
// and the report.

#include "BenchSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillo::bench {

constexpr std::uint64_t kDefaultPieceSize = 100000000;
constexpr const char* kSourceName = "source.bin";
constexpr const char* kChecksumName = "source.bin.sha256"; // what a split writes beside the pieces
constexpr const char* kWholeChecksumName = "source.bin.whole.sha256"; // and for the whole file
constexpr const char* kParityName = "source.bin.par2"; // the parity files of --parity
constexpr const char* kParityVolumeName = "source.bin.vol0+1.par2";

struct Options
{
    std::uint64_t size = 2 * kGiB;
    std::uint64_t pieceSize = kDefaultPieceSize;
    int rounds = 5;
    std::string root; // the work folder is created inside it
    std::string cli;
    unsigned cacheMiB = 0; // 0: leave it to quillo-cli
    bool autoCache = false;
    bool keep = false;
};

struct Command
{
    std::string label; // for the table
    std::string tag;   // for the per-round lines
    std::vector<std::string> argv;
    std::string outFolder;                // emptied after every run
    std::uint64_t expectFiles;            // what a correct run leaves in outFolder ...
    std::uint64_t expectBytes;            // ... holding this much
    std::string stdoutPath{};             // the output file for cat and sha256sum, else empty
    std::vector<std::string> sideFiles{}; // the checksum files, also expected in outFolder; not
                                          // counted above
    // Run untimed before every timed run; what it leaves in outFolder (expectFiles holding
    // expectBytes) is where the timed run starts. Empty: the run starts from an empty folder.
    std::vector<std::string> setup{};
    std::vector<double> seconds{};
    std::vector<double> extraBytes{}; // free space lost by each run, its output still there
    std::uint64_t peakBytes = 0;
};

// Where each command sits in a phase; the ratios read them by position.
enum Slot : std::size_t
{
    kOurs = 0,
    kChecked = 1, // the split that writes the checksum file, the merge that checks it
    kTool = 2,
    kCopy = 3,
    kPlainCopy = 4,
    kHash = 5,      // split phase only
    kReplacing = 6, // split phase only: the split over the set the same split left
    kParity = 7     // split phase only: the checksum split that also writes the parity files
};

class Bench
{
public:
    Bench(Options options, std::string cli);
    ~Bench();

    int run();

private:
    bool prepare();
    bool makeFolders();
    bool writeSource();
    bool checkRun();
    bool checkSplit();
    bool linkPlainPieces();
    bool checkMerge(const std::string& pieceDir, const char* what, bool& identical);
    bool checkChecksumFile();
    bool timePhase(const char* title, std::vector<Command>& commands);
    bool runAndCheck(Command& command, ChildRun& result);
    bool runSetup(const Command& command);
    std::vector<Command> splitCommands() const;
    std::vector<Command> mergeCommands() const;
    void report(const std::vector<Command>& split, const std::vector<Command>& merge) const;
    void printTable(const std::vector<Command>& split, const std::vector<Command>& merge) const;
    void printMemoryMarks(const std::vector<Command>& split,
                          const std::vector<Command>& merge) const;

    std::vector<std::string> cliArgs(const char* verb) const;
    Command ourSplit(const std::string& dest, bool checksum, bool parity = false) const;
    Command ourResplit(const std::string& dest) const;
    Command ourMerge(const std::string& pieceDir, bool checked) const;
    Command kernelCopy(const std::string& dest) const;
    Command plainCopy(const std::string& dest) const;
    std::string piece(const std::string& pieceDir, std::uint64_t number) const;

    Options m_options;
    std::string m_cli;
    std::uint64_t m_pieces = 0;
    std::string m_work;
    std::string m_source;
    std::string m_splitOut;
    std::string m_pieceDir;   // pieces alone: the plain merges read them
    std::string m_checkedDir; // the same pieces (hard links) with the checksum file
    std::string m_mergeOut;
    std::string m_log;
    std::uint64_t m_floorBytes = 0;
    bool m_identical = false;
    bool m_checkedIdentical = false;
    bool m_sumsAgree = false;
};

} // namespace quillo::bench
