// The hashing of every system but Windows, which has its own in Md5Win.cpp.
#ifndef _WIN32

#include "Md5.h"

#include <new>
#include <openssl/evp.h>
#include <stdexcept>

namespace quillo {

// Owns one EVP digest context; copying is deleted so that only one State frees it.
struct Md5::State
{
    EVP_MD_CTX* context = nullptr;

    State() : context(EVP_MD_CTX_new())
    {
        // A null context is reported as out of memory.
        if (context == nullptr)
            throw std::bad_alloc();
    }
    ~State() { EVP_MD_CTX_free(context); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void start()
    {
        if (EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1)
            throw std::runtime_error("MD5 cannot start");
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
    // A zero-length update never reaches OpenSSL.
    if (size > 0 && EVP_DigestUpdate(m_state->context, data, size) != 1)
        throw std::runtime_error("MD5 cannot take more bytes");
}

Md5 Md5::copy() const
{
    auto state = std::make_unique<State>();
    // The copy gets its own fresh context and then this one's state, so the two objects go on
    // independently.
    if (EVP_MD_CTX_copy_ex(state->context, m_state->context) != 1)
        throw std::runtime_error("MD5 cannot be copied");
    return Md5(std::move(state));
}

Md5::Digest Md5::finish()
{
    Digest digest{};
    unsigned int length = 0;
    // A digest of any length but 16 counts as a failure.
    if (EVP_DigestFinal_ex(m_state->context, digest.data(), &length) != 1 ||
        length != digest.size())
        throw std::runtime_error("MD5 cannot finish");
    // Restarting makes the object ready to hash anew after finish().
    m_state->start();
    return digest;
}

} // namespace quillo

#endif // _WIN32
