#include "SystemDigest.h"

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

} // namespace

struct SystemDigest::State
{
    LPCWSTR id = nullptr;
    const char* name = nullptr;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    State(LPCWSTR id, const char* name) : id(id), name(name)
    {
        check(::BCryptOpenAlgorithmProvider(&algorithm, id, nullptr, 0), "is not available");
    }
    ~State()
    {
        if (hash != nullptr)
            ::BCryptDestroyHash(hash);
        if (algorithm != nullptr)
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
        check(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0), "cannot start");
    }

    void check(NTSTATUS status, const char* what) const
    {
        if (status == kNoMemory)
            throw std::bad_alloc();
        if (!BCRYPT_SUCCESS(status))
            throw std::runtime_error(std::string(name) + ' ' + what);
    }
};

SystemDigest::SystemDigest(Algorithm algorithm)
    : m_state(algorithm == Algorithm::Md5
                  ? std::make_unique<State>(BCRYPT_MD5_ALGORITHM, "MD5")
                  : std::make_unique<State>(BCRYPT_SHA256_ALGORITHM, "SHA-256"))
{
    m_state->start();
}

SystemDigest::SystemDigest(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SystemDigest::~SystemDigest() = default;
SystemDigest::SystemDigest(SystemDigest&&) noexcept = default;
SystemDigest& SystemDigest::operator=(SystemDigest&&) noexcept = default;

void SystemDigest::update(const void* data, std::size_t size)
{
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        const auto count = std::min(size, kLargestUpdate);
        m_state->check(::BCryptHashData(m_state->hash, bytes, static_cast<ULONG>(count), 0),
                       "cannot take more bytes");
        bytes += count;
        size -= count;
    }
}

SystemDigest SystemDigest::copy() const
{
    // The copy opens its own provider, so that each object closes what it opened.
    auto state = std::make_unique<State>(m_state->id, m_state->name);
    m_state->check(::BCryptDuplicateHash(m_state->hash, &state->hash, nullptr, 0, 0),
                   "cannot be copied");
    return SystemDigest(std::move(state));
}

void SystemDigest::finish(std::uint8_t* digest, std::size_t size)
{
    m_state->check(::BCryptFinishHash(m_state->hash, digest, static_cast<ULONG>(size), 0),
                   "cannot finish");
    m_state->start();
}

} // namespace quillo
