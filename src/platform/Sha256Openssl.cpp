// The hashing of every system but Windows, which has its own in Sha256Win.cpp.
#ifndef _WIN32

#include "Sha256.h"

#include <new>
#include <openssl/evp.h>
#include <stdexcept>

namespace quillo {

// Owns one EVP_MD_CTX, freed in the destructor. Copying is deleted so the context is freed only
// once; Sha256 moves it by moving its pointer.
struct Sha256::State
{
    EVP_MD_CTX* context = nullptr;

    State() : context(EVP_MD_CTX_new())
    {
        if (context == nullptr)
            throw std::bad_alloc();
    }
    ~State() { EVP_MD_CTX_free(context); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Resets the context to fresh SHA-256. It runs on construction and after every finish, so the
    // object always stands ready for new input.
    void start()
    {
        if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 cannot start");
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
    // A zero-length update makes no library call.
    if (size > 0 && EVP_DigestUpdate(m_state->context, data, size) != 1)
        throw std::runtime_error("SHA-256 cannot take more bytes");
}

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    unsigned int length = 0;
    // The length check confirms that all 32 bytes of the digest were written.
    if (EVP_DigestFinal_ex(m_state->context, digest.data(), &length) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 cannot finish");
    m_state->start();
    return digest;
}

} // namespace quillo

#endif // _WIN32
