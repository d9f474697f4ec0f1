#pragma once

// Trace lines go to the debugger output, where a debugger or a debug viewer shows them.

#include <string_view>

#include "core/bridge/platform_services.h"

namespace keltarn::win32 {

class DebuggerOutput : public DebugSink {
public:
    void debugOutput(std::u16string_view text) override;
};

}  // namespace keltarn::win32
