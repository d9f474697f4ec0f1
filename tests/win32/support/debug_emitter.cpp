// A helper program for the debugger-output tests: writes each argument after the first as one
// debugger text, in order, through the product's DebuggerOutput, then ends.
//
//   keltarn_debug_emitter <exit code> [text ...]   exits with that code
//   keltarn_debug_emitter stay [text ...]          never exits on its own

#include <windows.h>

#include <cwchar>
#include <string_view>

#include "win32/platform/debug_output.h"
#include "win32/platform/text.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    keltarn::win32::DebuggerOutput output;
    for (int i = 2; i < argc; ++i) {
        output.debugOutput(keltarn::win32::fromWide(argv[i]));
    }
    if (std::wstring_view(argv[1]) == L"stay") {
        for (;;) {
            Sleep(INFINITE);
        }
    }
    // Parsed as unsigned so that codes such as 0xC0000005 come back as they were given.
    const unsigned long code = std::wcstoul(argv[1], nullptr, 0);
    ExitProcess(static_cast<UINT>(code));
}
