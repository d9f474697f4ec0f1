#pragma once

// A minimal debugger for tests: runs a program under it and collects every text the program
// writes to the debugger output. Wine does not show that text in its own logs, so a test that
// checks trace lines has to read them the way a debugger does.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/result.h"
#include "win32/platform/unique_handle.h"

namespace keltarn::testing::win32 {

// The exit code a debugged program gets when its DebugOutputCapture ends it.
inline constexpr UINT kDebuggeeTerminatedExitCode = 0xDEADu;

// Runs one program as the debuggee of a private thread. That thread creates the process and
// runs the debug event loop, because only the thread that started a debuggee may wait for its
// events. Everything the program passes to OutputDebugString is kept, in order.
//
// All waits are bounded. Destroying the capture ends the program if it still runs and waits for
// the debug thread, so no process outlives it.
class DebugOutputCapture {
public:
    DebugOutputCapture() = default;
    ~DebugOutputCapture();

    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;
    DebugOutputCapture(DebugOutputCapture&&) = delete;
    DebugOutputCapture& operator=(DebugOutputCapture&&) = delete;

    // Starts the program that commandLine names (its first argument, see commandLineOf) in
    // workingFolder, or in the current folder when that is empty. Answers once the process exists
    // or has failed to start; a capture starts at most one program.
    Status start(std::wstring_view commandLine, std::wstring_view workingFolder = {});

    // The program's exit code once it has ended, or nothing if it still runs after timeout (or
    // never started).
    std::optional<DWORD> waitForExit(std::chrono::milliseconds timeout);

    // The debugger texts received so far, in the order the program wrote them.
    std::vector<std::u16string> texts() const;

    // Waits until some received text satisfies condition. Answers false when the timeout passes
    // or the program has ended without such a text.
    bool waitForText(const std::function<bool(std::u16string_view)>& condition, std::chrono::milliseconds timeout);
    // Waits until some received text contains part.
    bool waitForText(std::u16string_view part, std::chrono::milliseconds timeout);

    // Whether some text arrived only in the ANSI code page form, which has lost any character
    // that code page lacks. The system hands over the UTF-16 form only where it keeps one
    // (Windows 10 and later; not Wine 8, whose OutputDebugStringW converts to ANSI).
    bool receivedAnsiTexts() const;

    // The debuggee's process id; 0 before a successful start.
    DWORD processId() const;

private:
    struct StartRequest {
        std::wstring commandLine;
        std::wstring workingFolder;
    };

    void run(StartRequest request);
    void debugLoop();
    void recordText(const OUTPUT_DEBUG_STRING_INFO& info);
    // Nothing more can arrive: no program was started, or its debug loop has ended. Needs m_mutex.
    bool finished() const { return !m_startRequested || m_loopEnded; }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;

    // Written by the debug thread before it answers the start request; read-only afterwards.
    keltarn::win32::UniqueHandle m_process;
    DWORD m_processId = 0;

    // Guarded by m_mutex.
    bool m_startRequested = false;
    bool m_startAnswered = false;
    std::optional<std::string> m_startError;
    bool m_stopRequested = false;
    bool m_loopEnded = false;
    std::optional<DWORD> m_exitCode;
    std::vector<std::u16string> m_texts;
    bool m_ansiTexts = false;
};

// One argument quoted so that the program's argument parser gives it back unchanged, whatever
// spaces, quotes, backslashes or line breaks it holds.
std::wstring quoteArgument(std::wstring_view argument);

// A command line made of the program path followed by the arguments, each quoted.
std::wstring commandLineOf(std::wstring_view program, const std::vector<std::wstring>& arguments);

// The full path of fileName in the folder that holds the running test program, where helper
// programs built for the tests are placed.
std::wstring pathBesideThisProgram(std::wstring_view fileName);

}  // namespace keltarn::testing::win32
