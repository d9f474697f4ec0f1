#pragma once

// Drives real windows from a test: find a window, read its controls, press its buttons and wait
// for it to go away. Every wait is bounded; waits poll the condition in short steps.

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace keltarn::testing::win32 {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultWindowTimeout = 10s;
inline constexpr std::chrono::milliseconds kPollStep = 10ms;

// Polls condition until it holds or the timeout passes; answers whether it held.
template <class Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout = kDefaultWindowTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

inline std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

inline std::wstring windowClass(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

// A top-level window of the given class and caption, waiting up to timeout for it to appear and
// become visible; null when it does not.
inline HWND findWindow(std::wstring_view className, std::wstring_view caption,
                       std::chrono::milliseconds timeout = kDefaultWindowTimeout) {
    const std::wstring cls(className);
    const std::wstring title(caption);
    HWND found = nullptr;
    waitFor(
        [&] {
            found = FindWindowW(cls.c_str(), title.c_str());
            return found != nullptr && IsWindowVisible(found);
        },
        timeout);
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

// The window that is active on the thread that owns window, or null.
inline HWND activeWindowOfThread(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndActive;
}

// Waits until window is the active window of its thread, i.e. its activation has completed.
inline bool waitUntilActive(HWND window, std::chrono::milliseconds timeout = kDefaultWindowTimeout) {
    return waitFor([&] { return activeWindowOfThread(window) == window; }, timeout);
}

struct ChildControl {
    HWND window = nullptr;
    int id = 0;
    std::wstring className;
    std::wstring text;
    LONG style = 0;
    bool visible = false;
};

namespace detail {

// Enumeration callbacks use the system's calling convention, which lambdas cannot on 32-bit.
inline BOOL CALLBACK collectChild(HWND child, LPARAM param) {
    auto& list = *reinterpret_cast<std::vector<ChildControl>*>(param);
    list.push_back({child, GetDlgCtrlID(child), windowClass(child), windowText(child), GetWindowLongW(child, GWL_STYLE),
                    IsWindowVisible(child) != FALSE});
    return TRUE;
}

struct WindowSearch {
    std::wstring className;
    std::vector<HWND> found;
};

inline BOOL CALLBACK collectVisibleOfClass(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    if (IsWindowVisible(window) && windowClass(window) == search.className) {
        search.found.push_back(window);
    }
    return TRUE;
}

}  // namespace detail

inline std::vector<ChildControl> childControls(HWND parent) {
    std::vector<ChildControl> controls;
    EnumChildWindows(parent, &detail::collectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The texts of the visible buttons, in the order the window lists them.
inline std::vector<std::wstring> visibleButtonTexts(HWND parent) {
    std::vector<std::wstring> texts;
    for (const ChildControl& control : childControls(parent)) {
        if (control.visible && _wcsicmp(control.className.c_str(), L"Button") == 0) {
            texts.push_back(control.text);
        }
    }
    return texts;
}

// Presses the dialog's button with the given id as a click would; false when there is no such
// button or its window does not answer in time.
inline bool clickButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (!button) {
        return false;
    }
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

// Sends a key press and release to the window that has the keyboard focus on window's thread
// (or to window itself), through that thread's message queue.
inline bool pressKey(HWND window, WPARAM virtualKey) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    HWND target = window;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) {
        target = info.hwndFocus;
    }
    return PostMessageW(target, WM_KEYDOWN, virtualKey, 1) && PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
}

inline bool waitForWindowToClose(HWND window, std::chrono::milliseconds timeout = kDefaultWindowTimeout) {
    return waitFor([&] { return !IsWindow(window); }, timeout);
}

// The visible top-level windows of a thread with the given class, e.g. dialogs left open.
inline std::vector<HWND> threadWindows(DWORD threadId, std::wstring_view className) {
    detail::WindowSearch search{std::wstring(className), {}};
    EnumThreadWindows(threadId, &detail::collectVisibleOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace keltarn::testing::win32
