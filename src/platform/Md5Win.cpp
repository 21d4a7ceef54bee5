/*
 * Implements Md5 on Windows CNG: each State opens an MD5 provider and owns one hash object, and
 * check() turns failing NTSTATUS codes into exceptions. update() splits input to fit 32-bit
 * counts, copy() duplicates the hash into a fresh State, and finish() replaces the finished hash
 * so feeding can go on.
 */
#include "Md5.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <new>
#include <stdexcept>
#include <windows.h>
// After windows.h, whose types it takes.
#include <bcrypt.h>

namespace quillo {

namespace {

// STATUS_NO_MEMORY; ntstatus.h clashes with windows.h.
constexpr NTSTATUS kNoMemory = static_cast<NTSTATUS>(0xC0000017L);

// BCryptHashData takes 32-bit counts; larger inputs go in several calls.
constexpr std::size_t kLargestUpdate = 1u << 30;

void check(NTSTATUS status, const char* what)
{
    // Out of memory becomes std::bad_alloc; any other failure becomes a runtime_error with the
    // given text.
    if (status == kNoMemory)
        throw std::bad_alloc();
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error(what);
}

} // namespace

struct Md5::State
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    State()
    {
        check(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0),
              "MD5 is not available");
    }
    ~State()
    {
        // The hash stays null from construction until start() succeeds.
        if (hash != nullptr)
            ::BCryptDestroyHash(hash);
        ::BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // A finished hash cannot take more bytes; the next input gets a new one.
    void start()
    {
        if (hash != nullptr) {
            ::BCryptDestroyHash(hash);
            hash = nullptr;
        }
        check(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0), "MD5 cannot start");
    }
};

Md5::Md5() : m_state(std::make_unique<State>())
{
    m_state->start();
}

Md5::Md5(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::update(const void* data, std::size_t size)
{
    // BCryptHashData's input pointer is not const-qualified, hence the cast.
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        // Example: a 3 GiB input goes in three calls of 1 GiB each.
        const auto count = std::min(size, kLargestUpdate);
        check(::BCryptHashData(m_state->hash, bytes, static_cast<ULONG>(count), 0),
              "MD5 cannot take more bytes");
        bytes += count;
        size -= count;
    }
}

Md5 Md5::copy() const
{
    auto state = std::make_unique<State>();
    // The fresh State has no hash yet, so the duplicate goes straight into its empty handle.
    check(::BCryptDuplicateHash(m_state->hash, &state->hash, nullptr, 0, 0),
          "MD5 cannot be copied");
    return Md5(std::move(state));
}

Md5::Digest Md5::finish()
{
    Digest digest{};
    check(::BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0),
          "MD5 cannot finish");
    m_state->start();
    return digest;
}

} // namespace quillo
