// The questions' input: a signal that came before the read ends it as surely as one during it.
#include "TerminalInput.h"

#include <gtest/gtest.h>
#include <istream>
#include <optional>
#include <string>
#include <unistd.h>

namespace quillo::cli::test {
namespace {

// A pipe whose ends close with it.
struct Pipe
{
    // On success pipe sets ends to the read and write descriptors; if it fails they stay -1 and
    // the destructor closes nothing.
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe()
    {
        for (const int end : ends) {
            if (end >= 0)
                ::close(end);
        }
    }
    void write(const std::string& text)
    {
        EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeWriter()
    {
        ::close(ends[1]);
        // Setting -1 stops the destructor from closing this descriptor a second time.
        ends[1] = -1;
    }

    int ends[2] = {-1, -1};
};

TEST(TerminalInput, ASignalEndsTheInputEvenWithAnAnswerTyped)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool signalled;
        bool inputEnded;
        std::optional<std::string> line;
    };
    // In the signalled case "yes\n" is already waiting, yet no line comes back: the wake byte has
    // to win over typed input. Closing the writer with nothing typed gives end of file.
    const Case cases[] = {
        {"an answer", "yes\nno\n", false, false, "yes"},
        {"a signal before the read", "yes\n", true, false, std::nullopt},
        {"input ended", "", false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe input;
        Pipe wake;
        // Everything is written before the buffer exists, so the first read finds the input and
        // any wake byte already waiting.
        input.write(c.typed);
        if (c.signalled)
            wake.write("s");
        if (c.inputEnded)
            input.closeWriter();
        TerminalInput buffer(input.ends[0], wake.ends[0]);
        std::istream in(&buffer);
        std::string line;
        // A failed getline gives nullopt; with "yes\nno\n" only the first line is taken.
        const auto got = std::getline(in, line) ? std::optional(line) : std::nullopt;
        EXPECT_EQ(got, c.line);
    }
}

} // namespace
} // namespace quillo::cli::test
