/*
 * Tests formatMessage, which fills %s, %d and %u in a format string from a list of MessageArgument
 * values in order, and throws FormatError when format and arguments do not fit. One table checks
 * the output, including %% and arguments left over; the other checks each kind of mismatch and the
 * error's text.
 */
#include "MessageFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace quillo {
namespace {

using namespace Qt::StringLiterals;

struct FormatCase
{
    const char* what;
    QString format;
    QList<MessageArgument> args;
    QString expected;
};

TEST(MessageFormatTest, FillsPlaceholdersInOrder)
{
    // The largest 32-bit unsigned count must print in full under %d as under %u, not wrap to a
    // negative number.
    constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

    const FormatCase cases[] = {
        {"pieces",
         u"%s split into %u pieces"_s,
         {u"film.avi"_s, 7u},
         u"film.avi split into 7 pieces"_s},
        {"Chinese",
         u"%s 已分割为 %d 个文件"_s,
         {u"影片.avi"_s, 3},
         u"影片.avi 已分割为 3 个文件"_s},
        {"disk", u"Insert disk %d"_s, {2}, u"Insert disk 2"_s},
        {"no placeholders", u"Files merged"_s, {}, u"Files merged"_s},
        {"arguments left out", u"Done."_s, {u"film.avi"_s, 7u}, u"Done."_s},
        {"last argument left out", u"%s is split"_s, {u"film.avi"_s, 7u}, u"film.avi is split"_s},
        {"percent signs", u"%%%d%% of %%s"_s, {50}, u"%50% of %s"_s},
        {"placeholder at the end", u"%d"_s, {0}, u"0"_s},
        {"largest count, %u", u"%u"_s, {kMaxCount}, u"4294967295"_s},
        {"largest count, %d", u"%d"_s, {kMaxCount}, u"4294967295"_s},
        {"negative number", u"%d"_s, {-12}, u"-12"_s},
        {"64-bit number", u"%d"_s, {std::int64_t{-9'000'000'000}}, u"-9000000000"_s},
        {"text holding placeholders", u"[%s]"_s, {u"%d %s %"_s}, u"[%d %s %]"_s},
        {"empty text", u"<%s>"_s, {QString()}, u"<>"_s},
    };

    // Extra arguments are ignored, and text put in by %s is not scanned again for placeholders.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formatMessage(c.format, c.args), c.expected);
    }
}

TEST(MessageFormatTest, RejectsFormatsThatDoNotFitTheArguments)
{
    // Expected text is empty, as these rows only need a FormatError: a width, an unknown,
    // upper-case or non-ASCII letter, a trailing lone %, too few arguments, a wrong argument type
    // or a negative value for %u.
    const FormatCase cases[] = {
        {"text for a number", u"Disk %s"_s, {3}, {}},
        {"number for a text", u"%d split"_s, {u"film.avi"_s}, {}},
        {"number for a text, %u", u"%u"_s, {u"7"_s}, {}},
        {"swapped order", u"%d pieces of %s"_s, {u"film.avi"_s, 7u}, {}},
        {"no arguments", u"Disk %d"_s, {}, {}},
        {"one argument too few", u"%s: %u"_s, {u"film.avi"_s}, {}},
        {"unknown letter", u"Disk %x"_s, {3}, {}},
        {"upper-case letter", u"Disk %D"_s, {3}, {}},
        {"width", u"Disk %2d"_s, {3}, {}},
        {"non-ASCII after %", u"%个"_s, {3}, {}},
        {"lone % at the end", u"100%"_s, {}, {}},
        {"% at the end after a placeholder", u"%d%"_s, {3}, {}},
        {"negative number for %u", u"%u"_s, {-1}, {}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            formatMessage(c.format, c.args);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            // The error carries the rejected format and a fixed message that quotes it.
            EXPECT_EQ(error.format(), c.format);
            EXPECT_EQ(std::string(error.what()), "Format '" + c.format.toStdString() +
                                                     "' invalid or incompatible with argument");
        }
    }
}

} // namespace
} // namespace quillo
