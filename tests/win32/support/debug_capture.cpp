#include "support/debug_capture.h"

#include <algorithm>
#include <utility>

#include "win32/platform/text.h"

namespace keltarn::testing::win32 {

using keltarn::win32::fromWide;
using keltarn::win32::UniqueFileHandle;
using keltarn::win32::UniqueHandle;

namespace {

using namespace std::chrono_literals;

// How often the debug thread looks up from waiting for events to see whether it is asked to stop.
constexpr DWORD kEventPollMilliseconds = 20;
// How long the debug thread waits for the exit event of a program it has terminated. Past that
// it gives up the loop; the system ends a debuggee whose debugger thread exits.
constexpr auto kTerminateGrace = 10s;

using WaitForDebugEventFunction = BOOL(WINAPI*)(DEBUG_EVENT*, DWORD);

// The extended wait hands over debugger texts in their UTF-16 form where the system keeps it
// (Windows 10 and later); the plain wait converts them to the ANSI code page first. Looked up at
// run time so the test programs also load where only the plain wait exists.
WaitForDebugEventFunction waitForDebugEventFunction() {
    if (const HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        if (const FARPROC found = GetProcAddress(kernel, "WaitForDebugEventEx")) {
            // Through the generic function pointer type, which converts to any other.
            return reinterpret_cast<WaitForDebugEventFunction>(reinterpret_cast<void (*)()>(found));
        }
    }
    return &WaitForDebugEvent;
}

// The system hands the debugger an open handle to the image file of the process and of each DLL
// it loads; the debugger owns it and must close it.
void closeHandedOverFile(HANDLE file) {
    if (file != nullptr) {
        UniqueFileHandle owned(file);
    }
}

std::u16string upToFirstNull(std::wstring text) {
    text.resize(std::min(text.find(L'\0'), text.size()));
    return fromWide(text);
}

// Reads one debugger text from the debuggee. The length counts characters (two bytes each in the
// UTF-16 form) including the terminating null; texts end at their first null either way.
std::optional<std::u16string> readDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    const std::size_t length = info.nDebugStringLength;
    if (info.lpDebugStringData == nullptr || length == 0) {
        return std::u16string();
    }
    SIZE_T read = 0;
    if (info.fUnicode != 0) {
        std::wstring buffer(length, L'\0');
        if (!ReadProcessMemory(process, info.lpDebugStringData, buffer.data(), length * sizeof(wchar_t), &read)) {
            return std::nullopt;
        }
        buffer.resize(read / sizeof(wchar_t));
        return upToFirstNull(std::move(buffer));
    }
    std::string bytes(length, '\0');
    if (!ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), length, &read)) {
        return std::nullopt;
    }
    bytes.resize(std::min(bytes.find('\0'), static_cast<std::size_t>(read)));
    if (bytes.empty()) {
        return std::u16string();
    }
    // The ANSI form is in the code page the debuggee and this program share.
    const int byteCount = static_cast<int>(bytes.size());
    const int wideCount = MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, nullptr, 0);
    if (wideCount <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideCount), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, wide.data(), wideCount);
    return fromWide(wide);
}

}  // namespace

DebugOutputCapture::~DebugOutputCapture() {
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        // The handle is set before start() returns and the thread never changes it afterwards.
        if (m_process && !m_exitCode && !m_loopEnded) {
            TerminateProcess(m_process.get(), kDebuggeeTerminatedExitCode);
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

Status DebugOutputCapture::start(std::wstring_view commandLine, std::wstring_view workingFolder) {
    std::unique_lock lock(m_mutex);
    if (m_startRequested) {
        return Error{"this capture has already started a program"};
    }
    m_startRequested = true;
    m_thread = std::thread(&DebugOutputCapture::run, this,
                           StartRequest{std::wstring(commandLine), std::wstring(workingFolder)});
    m_changed.wait(lock, [this] { return m_startAnswered; });
    if (m_startError) {
        return Error{*m_startError};
    }
    return Ok{};
}

void DebugOutputCapture::run(StartRequest request) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created = {};
    // CreateProcessW may write to the command line, so it gets a buffer of its own.
    std::wstring commandLine = std::move(request.commandLine);
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                       request.workingFolder.empty() ? nullptr : request.workingFolder.c_str(), &startup, &created);
    const DWORD startError = started ? ERROR_SUCCESS : GetLastError();
    {
        std::lock_guard lock(m_mutex);
        m_startAnswered = true;
        if (started) {
            m_process.reset(created.hProcess);
            m_processId = created.dwProcessId;
        } else {
            m_startError = "CreateProcessW failed with error " + std::to_string(startError);
            m_loopEnded = true;
        }
    }
    m_changed.notify_all();
    if (!started) {
        return;
    }
    // Not needed: each debug event names its thread.
    const UniqueHandle initialThread(created.hThread);
    debugLoop();
}

void DebugOutputCapture::debugLoop() {
    const WaitForDebugEventFunction waitForEvent = waitForDebugEventFunction();
    bool initialBreakpointSeen = false;
    std::optional<std::chrono::steady_clock::time_point> giveUpAt;
    std::optional<DWORD> exitCode;
    while (!exitCode) {
        DEBUG_EVENT event = {};
        if (!waitForEvent(&event, kEventPollMilliseconds)) {
            const DWORD error = GetLastError();
            {
                std::lock_guard lock(m_mutex);
                if (m_stopRequested && !giveUpAt) {
                    giveUpAt = std::chrono::steady_clock::now() + kTerminateGrace;
                }
            }
            if (giveUpAt && std::chrono::steady_clock::now() >= *giveUpAt) {
                break;
            }
            if (error != ERROR_SEM_TIMEOUT) {
                // Not a plain time-out: do not spin while the stop request is pending.
                Sleep(kEventPollMilliseconds);
            }
            continue;
        }
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // The process and thread handles of this event belong to the system.
                closeHandedOverFile(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                closeHandedOverFile(event.u.LoadDll.hFile);
                break;
            case OUTPUT_DEBUG_STRING_EVENT:
                recordText(event.u.DebugString);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // The loader stops once at a breakpoint for the debugger; that one is ours to
                // pass. Every other exception goes back to the program's own handlers.
                if (!initialBreakpointSeen && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
                    initialBreakpointSeen = true;
                } else {
                    continueStatus = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                exitCode = event.u.ExitProcess.dwExitCode;
                break;
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    }
    {
        std::lock_guard lock(m_mutex);
        m_exitCode = exitCode;
        m_loopEnded = true;
    }
    m_changed.notify_all();
}

void DebugOutputCapture::recordText(const OUTPUT_DEBUG_STRING_INFO& info) {
    std::optional<std::u16string> text = readDebugString(m_process.get(), info);
    if (!text) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_texts.push_back(std::move(*text));
        m_ansiTexts = m_ansiTexts || info.fUnicode == 0;
    }
    m_changed.notify_all();
}

std::optional<DWORD> DebugOutputCapture::waitForExit(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return finished(); });
    return m_exitCode;
}

std::vector<std::u16string> DebugOutputCapture::texts() const {
    std::lock_guard lock(m_mutex);
    return m_texts;
}

bool DebugOutputCapture::waitForText(const std::function<bool(std::u16string_view)>& condition,
                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    const auto found = [&] { return std::any_of(m_texts.begin(), m_texts.end(), condition); };
    m_changed.wait_for(lock, timeout, [&] { return finished() || found(); });
    return found();
}

bool DebugOutputCapture::waitForText(std::u16string_view part, std::chrono::milliseconds timeout) {
    return waitForText([part](std::u16string_view text) { return text.find(part) != std::u16string_view::npos; },
                       timeout);
}

bool DebugOutputCapture::receivedAnsiTexts() const {
    std::lock_guard lock(m_mutex);
    return m_ansiTexts;
}

DWORD DebugOutputCapture::processId() const {
    std::lock_guard lock(m_mutex);
    return m_processId;
}

std::wstring quoteArgument(std::wstring_view argument) {
    // Backslashes are literal except in front of a quote, where each pair stands for one and an
    // odd one escapes the quote; the closing quote counts as such a place.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring commandLineOf(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    // The program name is parsed by simpler rules: quotes only, no escapes (paths hold no quotes).
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L' ';
        line += quoteArgument(argument);
    }
    return line;
}

std::wstring pathBesideThisProgram(std::wstring_view fileName) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::wstring(fileName);
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    path.resize(separator == std::wstring::npos ? 0 : separator + 1);
    return path + std::wstring(fileName);
}

}  // namespace keltarn::testing::win32
