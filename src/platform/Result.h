#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace quillo {

/// The system's code for a failed call (errno on POSIX, GetLastError on Windows).
struct SystemError
{
    int code = 0;
};

/**
 * What a file-system call gives back: its value, or the system's code for why it failed. The
 * reason travels with the result, so that a thread never reads another thread's failure. A failed
 * result has no value; value() must not be called on it.
 */
template <class T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(SystemError error) : m_error(error.code) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    /// The system's code of the failure; 0 for a result that holds a value.
    int error() const { return m_error; }

    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    // A result that holds a pointer acts as that pointer: * and -> reach what it points at.
    decltype(auto) operator*() { return star(*m_value); }
    decltype(auto) operator*() const { return star(*m_value); }
    decltype(auto) operator->() { return arrow(*m_value); }
    decltype(auto) operator->() const { return arrow(*m_value); }

    /// A failed result, or a held pointer that is null, compares equal to nullptr.
    friend bool operator==(const Result& result, std::nullptr_t) requires requires(const T& value)
    {
        value == nullptr;
    }
    {
        return !result.m_value || *result.m_value == nullptr;
    }

private:
    template <class V>
    static decltype(auto) star(V& value)
    {
        if constexpr (requires { value.operator->(); })
            return *value;
        else
            return (value);
    }
    template <class V>
    static decltype(auto) arrow(V& value)
    {
        if constexpr (requires { value.operator->(); })
            return (value);
        else
            return &value;
    }

    std::optional<T> m_value;
    int m_error = 0;
};

/** The result of a call that gives back nothing but whether it worked, and why not. */
template <>
class Result<void>
{
public:
    Result() = default;
    Result(SystemError error) : m_error(error.code == 0 ? kUnknown : error.code) {}

    bool ok() const { return m_error == 0; }
    explicit operator bool() const { return ok(); }

    /// The system's code of the failure; 0 for success.
    int error() const { return m_error == kUnknown ? 0 : m_error; }

private:
    /// A failure the system gave no code for still counts as one.
    static constexpr int kUnknown = -1;
    int m_error = 0;
};

using Status = Result<void>;

} // namespace quillo
