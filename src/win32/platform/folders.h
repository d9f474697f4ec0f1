#pragma once

// The shell's special folders, the temporary folder and current directory, the shell's recursive
// delete, and the system facts the API description reports.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/bridge/platform_services.h"

namespace keltarn::win32 {

// A shell special folder by its CSIDL number, without a trailing backslash; empty when the shell
// has no file-system path for it.
std::u16string specialFolderPath(int csidl);

// The system's temporary folder, ending with a backslash; empty if the system cannot say.
std::u16string temporaryFolderPath();

// The process's current directory; empty if the system cannot say.
std::u16string currentDirectory();

// Deletes a file or folder with everything inside it, without confirmation or progress UI.
// Only a full path without wildcards is accepted; answers whether the shell reported success.
bool deleteTree(std::u16string_view path);

class WindowsSystemInfo : public SystemInfo {
public:
    std::u16string executablePath() const override;
    int32_t primaryScreenWidth() const override;
    int32_t primaryScreenHeight() const override;
    std::u16string specialFolderPath(int csidl) const override;
    std::u16string temporaryFolderPath() const override;
};

}  // namespace keltarn::win32
