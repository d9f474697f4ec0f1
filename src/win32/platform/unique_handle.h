#pragma once

// One owner type for every kind of Win32 handle: the handle type, the function that closes it and
// the value that means "no handle" are template arguments, so each kind is a one-line alias.

#include <windows.h>

#include <shlobj.h>

#include <utility>

namespace keltarn::win32 {

template <class T>
constexpr T nullHandleValue() noexcept {
    return T{};
}

// File and some kernel handles use INVALID_HANDLE_VALUE rather than null for "none".
inline HANDLE invalidHandleValue() noexcept { return INVALID_HANDLE_VALUE; }

// Owns one handle and closes it with Close when it goes out of scope or is replaced. Invalid is a
// function that answers the "no handle" value (a function because values such as
// INVALID_HANDLE_VALUE are not constant expressions).
template <class T, auto Close, auto Invalid = &nullHandleValue<T>>
class UniqueAny {
public:
    using Handle = T;

    UniqueAny() noexcept = default;
    explicit UniqueAny(T handle) noexcept : m_handle(handle) {}
    ~UniqueAny() { reset(); }

    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : m_handle(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    static T invalid() noexcept { return Invalid(); }

    T get() const noexcept { return m_handle; }
    bool valid() const noexcept { return m_handle != invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    // Gives up ownership without closing.
    T release() noexcept { return std::exchange(m_handle, invalid()); }

    // Closes the current handle (if any) and takes ownership of the new one.
    void reset(T handle = invalid()) noexcept {
        const T old = std::exchange(m_handle, handle);
        if (old != invalid()) {
            Close(old);
        }
    }

    // For APIs that hand a new handle back through an out parameter: closes the current one first.
    T* put() noexcept {
        reset();
        return &m_handle;
    }

private:
    T m_handle = invalid();
};

// The shell allocates item id lists with the task allocator, the same one SHGetMalloc answers.
inline void freeItemIdList(PIDLIST_ABSOLUTE list) noexcept { CoTaskMemFree(list); }

using UniqueHandle = UniqueAny<HANDLE, &CloseHandle>;
using UniqueFileHandle = UniqueAny<HANDLE, &CloseHandle, &invalidHandleValue>;
using UniqueHook = UniqueAny<HHOOK, &UnhookWindowsHookEx>;
using UniqueItemIdList = UniqueAny<PIDLIST_ABSOLUTE, &freeItemIdList>;

}  // namespace keltarn::win32
