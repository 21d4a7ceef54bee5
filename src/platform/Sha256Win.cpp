#include "Sha256.h"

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
    if (status == kNoMemory)
        throw std::bad_alloc();
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error(what);
}

} // namespace

struct Sha256::State
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    State()
    {
        check(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
              "SHA-256 is not available");
    }
    ~State()
    {
        if (hash != nullptr)
            ::BCryptDestroyHash(hash);
        ::BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // A finished hash cannot take more bytes; the next input gets a new one. CNG holds the hash
    // object's memory itself.
    void start()
    {
        if (hash != nullptr) {
            ::BCryptDestroyHash(hash);
            hash = nullptr;
        }
        check(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0),
              "SHA-256 cannot start");
    }
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    m_state->start();
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(const void* data, std::size_t size)
{
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        const auto count = std::min(size, kLargestUpdate);
        check(::BCryptHashData(m_state->hash, bytes, static_cast<ULONG>(count), 0),
              "SHA-256 cannot take more bytes");
        bytes += count;
        size -= count;
    }
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    check(::BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0),
          "SHA-256 cannot finish");
    m_state->start();
    return digest;
}

} // namespace quillo
