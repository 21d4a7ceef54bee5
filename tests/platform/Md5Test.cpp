/*
 * Checks the MD5 class against known digests, feeding inputs in pieces and also through the
 * one-shot Md5::of. It also checks that copy() forks a state that goes on independently, and that
 * updateZeros counts as that many zero bytes.
 */
#include "Md5.h"

#include <gtest/gtest.h>
#include <string>

namespace quillo {
namespace {

TEST(Md5Test, GivesTheKnownDigestsInAnyChunks)
{
    const struct
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1'000'000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    Md5 md5; // one object throughout: finish() starts the next input afresh
    for (const auto& c : cases) {
        // MD5 works on 64-byte blocks, and neither 7 nor 4093 divides 64, so pieces straddle block
        // boundaries. The million-byte input fed 1 byte at a time makes a million update calls.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4093}}) {
            SCOPED_TRACE(c.digest + std::string(" in chunks of ") + std::to_string(chunk));
            for (std::size_t at = 0; at < c.input.size(); at += chunk)
                md5.update(c.input.data() + at, std::min(chunk, c.input.size() - at));
            EXPECT_EQ(Md5::hex(md5.finish()), c.digest);
        }
        EXPECT_EQ(Md5::hex(Md5::of(c.input.data(), c.input.size())), c.digest);
    }
}

// A prefix's digest and the whole's come from one pass; zeros fed count as bytes.
TEST(Md5Test, ACopyGoesOnAloneAndZerosAreBytes)
{
    Md5 md5;
    md5.update("ab", 2);
    // The original and the copy are each fed "c" on their own, and both must give the digest of
    // "abc", so neither sees the other's later updates.
    auto prefix = md5.copy();
    md5.update("c", 1);
    EXPECT_EQ(Md5::hex(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
    prefix.update("c", 1);
    EXPECT_EQ(Md5::hex(prefix.finish()), "900150983cd24fb0d6963f7d28e17f72");

    const std::string zeros(10'000, '\0');
    md5.update("x", 1);
    md5.updateZeros(zeros.size());
    const auto fed = md5.finish();
    // The reference digest is of one stored string, "x" followed by 10000 zeros, which is 10001
    // bytes.
    const auto expected = Md5::of(("x" + zeros).data(), zeros.size() + 1);
    EXPECT_EQ(Md5::hex(fed), Md5::hex(expected));
}

} // namespace
} // namespace quillo
