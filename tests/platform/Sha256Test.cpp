#include "Sha256.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillo {
namespace {

// Feeds `input` in pieces of the sizes given in turn (all of it at once when there are none).
void feed(Sha256& sha, std::string_view input, const std::vector<std::size_t>& sizes)
{
    std::size_t turn = 0;
    while (!input.empty()) {
        const auto n =
            sizes.empty() ? input.size() : std::min(sizes[turn++ % sizes.size()], input.size());
        sha.update(input.data(), n);
        input.remove_prefix(n);
    }
}

TEST(Sha256Test, GivesTheKnownDigestsInAnyChunks)
{
    const struct
    {
        const char* name;
        std::string input;
        const char* digest;
    } cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const std::vector<std::vector<std::size_t>> chunkings = {{}, {1}, {7}, {4093}, {1, 7, 4093}};
    // One object throughout: every finish() has to start the next input afresh.
    Sha256 sha;
    for (const auto& c : cases) {
        for (const auto& sizes : chunkings) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(sizes.size()) +
                         " sizes, first " + (sizes.empty() ? "all" : std::to_string(sizes[0])));
            feed(sha, c.input, sizes);
            EXPECT_EQ(Sha256::hex(sha.finish()), c.digest);
        }
    }
}

TEST(Sha256Test, FinishStartsOverAndAMoveKeepsWhatWasFed)
{
    const auto abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const auto empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    Sha256 first;
    first.update("abc", 3);
    EXPECT_EQ(Sha256::hex(first.finish()), abc);
    EXPECT_EQ(Sha256::hex(first.finish()), empty);
    first.update("xy", 2);
    first.finish();
    first.update("ab", 2);
    first.update(nullptr, 0);

    Sha256 second(std::move(first));
    second.update("c", 1);
    EXPECT_EQ(Sha256::hex(second.finish()), abc);

    Sha256 third;
    third.update("junk", 4);
    second.update("a", 1);
    third = std::move(second);
    third.update("bc", 2);
    EXPECT_EQ(Sha256::hex(third.finish()), abc);
}

TEST(Sha256Test, HexIsTwoLowercaseDigitsPerByte)
{
    Sha256::Digest digest{};
    digest[0] = 0x00;
    digest[1] = 0x0f;
    digest[2] = 0xa0;
    digest[31] = 0xff;
    EXPECT_EQ(Sha256::hex(digest), "000fa0" + std::string(56, '0') + "ff");
}

// A length kept in 32 bits wraps past 4 GiB of bytes (or 512 MiB of bits): an input just over
// 4 GiB, made as it is fed and never stored, shows either. Its digest is sha256sum's for the same
// bytes.
TEST(Sha256Test, GivesTheKnownDigestOfAnInputPastFourGibibytes)
{
    const std::uint64_t size = (std::uint64_t{4} << 30) + 1;
    std::vector<std::uint64_t> words((std::size_t{1} << 20) / 8);
    // Chunks of an odd size, so that no boundary meets a block's.
    const std::size_t chunk = (std::size_t{1} << 20) - 3;
    const std::vector<std::size_t> sizes = {1, 7, 4093, chunk};
    Sha256 sha;
    std::uint64_t state = 0;
    for (std::uint64_t done = 0; done < size;) {
        for (auto& word : words) {
            // splitmix64: quick, and no stretch of it repeats.
            state += 0x9e3779b97f4a7c15;
            auto z = state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
            z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
            word = z ^ (z >> 31);
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - done));
        feed(sha, std::string_view(reinterpret_cast<const char*>(words.data()), n), sizes);
        done += n;
    }
    EXPECT_EQ(Sha256::hex(sha.finish()),
              "99917f20ad4691c289d424f0cb21f4ec229b3ba2f8b97578e68dd2e641c5cc28");
}

} // namespace
} // namespace quillo
