#pragma once

#include <string>
#include <utility>
#include <variant>

namespace keltarn {

// Why an operation failed, in words meant for the person running the program.
struct Error {
    std::string message;
};

// A value or the reason it could not be produced. Used wherever an operation can fail on its
// input, so that failures travel as values rather than exceptions.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

// The result of an operation that yields nothing but success or a reason.
struct Ok {};
using Status = Result<Ok>;

}  // namespace keltarn
