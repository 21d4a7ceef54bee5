// The hashing of every system but Windows, which has its own in SystemDigestWin.cpp.
#ifndef _WIN32

#include "SystemDigest.h"

#include <new>
#include <openssl/evp.h>
#include <stdexcept>

namespace quillo {

// Owns the EVP context of one running digest; the method and name are kept so that copy() can
// build a like state and errors can name the algorithm.
struct SystemDigest::State
{
    const EVP_MD* method = nullptr;
    const char* name = nullptr;
    EVP_MD_CTX* context = nullptr;

    State(const EVP_MD* method, const char* name)
        : method(method), name(name), context(EVP_MD_CTX_new())
    {
        // A null context is reported as std::bad_alloc, the error the header gives for a shortage
        // of memory.
        if (context == nullptr)
            throw std::bad_alloc();
    }
    ~State() { EVP_MD_CTX_free(context); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void start()
    {
        if (EVP_DigestInit_ex(context, method, nullptr) != 1)
            fail("cannot start");
    }

    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string(name) + ' ' + what);
    }
};

SystemDigest::SystemDigest(Algorithm algorithm)
    : m_state(algorithm == Algorithm::Md5 ? std::make_unique<State>(EVP_md5(), "MD5")
                                          : std::make_unique<State>(EVP_sha256(), "SHA-256"))
{
    m_state->start();
}

SystemDigest::SystemDigest(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SystemDigest::~SystemDigest() = default;
SystemDigest::SystemDigest(SystemDigest&&) noexcept = default;
SystemDigest& SystemDigest::operator=(SystemDigest&&) noexcept = default;

void SystemDigest::update(const void* data, std::size_t size)
{
    // An empty update skips the library call, so a null data pointer with size 0 is never passed
    // on.
    if (size > 0 && EVP_DigestUpdate(m_state->context, data, size) != 1)
        m_state->fail("cannot take more bytes");
}

SystemDigest SystemDigest::copy() const
{
    // The copy gets its own context, so each object frees only the one it holds.
    auto state = std::make_unique<State>(m_state->method, m_state->name);
    if (EVP_MD_CTX_copy_ex(state->context, m_state->context) != 1)
        m_state->fail("cannot be copied");
    return SystemDigest(std::move(state));
}

void SystemDigest::finish(std::uint8_t* digest, std::size_t size)
{
    unsigned int length = 0;
    // The caller's size must equal the algorithm's length, 16 for MD5 and 32 for SHA-256; a
    // mismatch throws before anything is written to `digest`.
    if (static_cast<std::size_t>(EVP_MD_get_size(m_state->method)) != size ||
        EVP_DigestFinal_ex(m_state->context, digest, &length) != 1 || length != size)
        m_state->fail("cannot finish");
    // Restarting lets the same object hash the next input, as the header promises.
    m_state->start();
}

} // namespace quillo

#endif // _WIN32
