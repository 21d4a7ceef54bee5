#include "Sha256.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillo {
namespace {

using test::TempFolder;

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

/** The system's sha256sum working on a file in a process of its own, meanwhile. */
class SystemDigest
{
public:
    explicit SystemDigest(const std::string& path)
        : m_pipe(::popen(("sha256sum '" + path + "'").c_str(), "r"))
    {}
    ~SystemDigest()
    {
        if (m_pipe != nullptr)
            ::pclose(m_pipe);
    }
    SystemDigest(const SystemDigest&) = delete;
    SystemDigest& operator=(const SystemDigest&) = delete;

    /// Its digest once it is done; empty when it could not run.
    std::string result()
    {
        if (m_pipe == nullptr)
            return {};
        char line[128] = {};
        const bool read = std::fgets(line, sizeof line, m_pipe) != nullptr;
        const int status = ::pclose(std::exchange(m_pipe, nullptr));
        if (!read || status != 0 || std::strlen(line) < 64)
            return {};
        return std::string(line, 64);
    }

private:
    std::FILE* m_pipe;
};

// A length kept in 32 bits, of bytes or of bits, shows only in an input of several gigabytes.
TEST(Sha256Test, AgreesWithTheSystemOnAnInputOfSeveralGigabytes)
{
    const std::uint64_t size = (std::uint64_t{2} << 30) + 1;
    TempFolder tf;
    std::error_code error;
    const auto space = std::filesystem::space(tf.path(), error);
    if (error || space.available < size + (std::uint64_t{64} << 20))
        GTEST_SKIP() << "the temporary folder " << tf.path() << " lacks room for " << size
                     << " bytes";

    const auto path = tf / "big";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Chunks of an odd size, so that no boundary meets a block's.
    std::vector<std::uint64_t> words((std::size_t{1} << 20) / 8);
    const std::size_t chunk = (std::size_t{1} << 20) - 3;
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
        ASSERT_EQ(std::fwrite(words.data(), 1, n, file), n);
        done += n;
    }
    ASSERT_EQ(std::fclose(file), 0);

    // The system hashes the file while this reads it back and feeds it in pieces of odd sizes.
#ifdef _WIN32
    // No sha256sum here: the digest it gives for this input on Linux stands in.
    const std::string expected = "756a2b6a9995c03392e7043ca5b230680892ac48248c416f48f709d9ee3c381f";
#else
    SystemDigest system(path);
#endif
    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Sha256 sha;
    const std::vector<std::size_t> sizes = {1, 7, 4093, 1'000'003};
    std::string buffer(sizes.back(), '\0');
    std::uint64_t fed = 0;
    for (std::size_t turn = 0;; ++turn) {
        const auto n = std::fread(buffer.data(), 1, sizes[turn % sizes.size()], file);
        if (n == 0)
            break;
        sha.update(buffer.data(), n);
        fed += n;
    }
    std::fclose(file);
    ASSERT_EQ(fed, size);

#ifndef _WIN32
    const auto expected = system.result();
    ASSERT_FALSE(expected.empty()) << "sha256sum cannot be run";
#endif
    EXPECT_EQ(Sha256::hex(sha.finish()), expected);
}

} // namespace
} // namespace quillo
