#pragma once

// Message boxes driven by the system's compact type codes and answering its own result codes.
// Type code: the low byte picks the icon (1 question, 2 error, 4 information, 8 warning, else
// none); the code with its low byte cleared picks the buttons (0x100 OK, 0x200 OK/Cancel, 0x400
// Retry/Cancel, 0x800 Yes/No, 0x1000 Yes/No/Cancel, 0x2000 OK/Cancel shown as "&Abort"/"&Ignore",
// anything else OK).

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "core/bridge/platform_services.h"

namespace keltarn::win32 {

inline constexpr uint16_t kMessageBoxIconQuestion = 0x1;
inline constexpr uint16_t kMessageBoxIconError = 0x2;
inline constexpr uint16_t kMessageBoxIconInformation = 0x4;
inline constexpr uint16_t kMessageBoxIconWarning = 0x8;

inline constexpr uint16_t kMessageBoxOk = 0x100;
inline constexpr uint16_t kMessageBoxOkCancel = 0x200;
inline constexpr uint16_t kMessageBoxRetryCancel = 0x400;
inline constexpr uint16_t kMessageBoxYesNo = 0x800;
inline constexpr uint16_t kMessageBoxYesNoCancel = 0x1000;
inline constexpr uint16_t kMessageBoxAbortIgnore = 0x2000;

inline constexpr int kMessageBoxResultAbort = 1;
inline constexpr int kMessageBoxResultCancel = 2;
inline constexpr int kMessageBoxResultIgnore = 4;
inline constexpr int kMessageBoxResultNo = 8;
inline constexpr int kMessageBoxResultOk = 16;
inline constexpr int kMessageBoxResultRetry = 32;
inline constexpr int kMessageBoxResultYes = 64;
inline constexpr int kMessageBoxResultOther = 128;

// The MessageBoxW style (icon and buttons) for a type code.
UINT messageBoxStyle(uint16_t typeCode);

// The result code for MessageBoxW's answer; a relabelled box answers Abort for OK, Ignore for
// Cancel.
int messageBoxResult(int systemAnswer, bool relabelled);

// Shows a box on the calling thread and waits for the answer. A null owner means the desktop
// window owns the box.
int showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode, HWND owner);

// How many relabelling hooks are installed right now (zero whenever no relabelled box is open).
int relabelHooksInstalled();

class WindowsMessageBoxes : public MessageBoxService {
public:
    int showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode, void* owner) override;
};

}  // namespace keltarn::win32
