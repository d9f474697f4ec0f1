#pragma once

// The few platform services the bridge core uses, named by role. The Windows shell implements
// them with the real system; tests use small recording doubles.

#include <cstdint>
#include <string>
#include <string_view>

namespace keltarn {

// Message box type codes: the low byte picks the icon, the high byte the buttons.
inline constexpr uint16_t kMessageBoxOkWarning = 0x108;

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows a box and waits for the user; answers the system's result code. No owner means the
    // desktop window owns the box.
    virtual int showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode,
                               void* owner) = 0;
};

// Where the trace lines go (the debugger output on Windows).
class DebugSink {
public:
    virtual ~DebugSink() = default;
    virtual void debugOutput(std::u16string_view text) = 0;
};

// Facts about the running system that the API description reports.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Full path of the running executable, as the system gives it.
    virtual std::u16string executablePath() const = 0;
    virtual int32_t primaryScreenWidth() const = 0;
    virtual int32_t primaryScreenHeight() const = 0;
    // A shell special folder by its CSIDL number, without a trailing backslash; empty when the
    // system has no path for it.
    virtual std::u16string specialFolderPath(int csidl) const = 0;
    // The system's temporary folder, ending with a backslash.
    virtual std::u16string temporaryFolderPath() const = 0;
};

}  // namespace keltarn
