/*
 * Sends each trace line to the attached debugger as wide text through OutputDebugStringW.
 */
#include "win32/platform/debug_output.h"

#include <windows.h>

#include <string>

#include "win32/platform/text.h"

namespace keltarn::win32 {

void DebuggerOutput::debugOutput(std::u16string_view text) {
    const std::wstring wide = toWide(text);
    OutputDebugStringW(wide.c_str());
}

}  // namespace keltarn::win32
