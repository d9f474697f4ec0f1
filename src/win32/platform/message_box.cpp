/*
 * Shows Win32 message boxes from the compact type codes and turns their answers into the result
 * codes. showMessageBox gets the MessageBoxW style from messageBoxStyle. For the Abort/Ignore
 * buttons code it shows an OK/Cancel box, and a RelabelHook, alive only for the MessageBoxW call,
 * renames the two buttons. messageBoxResult then maps the system answer back, reading OK as Abort
 * and Cancel as Ignore for that code. g_relabelHooks counts the hooks in place, so
 * relabelHooksInstalled can tell whether each one was removed.
 */
#include "win32/platform/message_box.h"

#include <atomic>
#include <string>

#include "win32/platform/text.h"
#include "win32/platform/unique_handle.h"

namespace keltarn::win32 {

namespace {

// Icon and buttons are read separately: the low byte must equal one icon code exactly, and the
// rest must equal one buttons code exactly.
constexpr uint16_t kIconMask = 0x00FF;
constexpr uint16_t kButtonsMask = 0xFF00;

// Atomic because showMessageBox may run on several threads at once, each with its own hook; it
// rises only when SetWindowsHookExW succeeds.
std::atomic<int> g_relabelHooks{0};

// Renames the OK and Cancel buttons of the box as it is activated. Every notification, this one
// included, goes on to the next hook; the hook handle argument of CallNextHookEx is ignored by the
// system, so the procedure needs no shared state.
LRESULT CALLBACK relabelHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // For HCBT_ACTIVATE, wParam is the window being activated; the two buttons of a MessageBoxW
    // OK/Cancel box have the ids IDOK and IDCANCEL.
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        if (const HWND ok = GetDlgItem(box, IDOK)) {
            SetWindowTextW(ok, L"&Abort");
        }
        if (const HWND cancel = GetDlgItem(box, IDCANCEL)) {
            SetWindowTextW(cancel, L"&Ignore");
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The relabelling hook of one box, installed on the calling thread for as long as the box is
// open and removed on every way out.
class RelabelHook {
public:
    // Hooks only the calling thread, the one that runs the box's message loop; a failed install
    // leaves m_hook invalid, and then neither the count nor the destructor changes anything.
    RelabelHook() : m_hook(SetWindowsHookExW(WH_CBT, &relabelHookProc, nullptr, GetCurrentThreadId())) {
        if (m_hook) {
            ++g_relabelHooks;
        }
    }
    ~RelabelHook() {
        if (m_hook) {
            m_hook.reset();
            --g_relabelHooks;
        }
    }
    RelabelHook(const RelabelHook&) = delete;
    RelabelHook& operator=(const RelabelHook&) = delete;

private:
    UniqueHook m_hook;
};

}  // namespace

UINT messageBoxStyle(uint16_t typeCode) {
    UINT icon = 0;
    // Example: 0x2002 gives MB_ICONERROR here and MB_OKCANCEL below; 0x0003 matches no icon case,
    // so the box has no icon.
    switch (typeCode & kIconMask) {
        case kMessageBoxIconQuestion:
            icon = MB_ICONQUESTION;
            break;
        case kMessageBoxIconError:
            icon = MB_ICONERROR;
            break;
        case kMessageBoxIconInformation:
            icon = MB_ICONINFORMATION;
            break;
        case kMessageBoxIconWarning:
            icon = MB_ICONWARNING;
            break;
        default:
            break;
    }
    // kMessageBoxOk and every unknown buttons code fall to the default MB_OK.
    UINT buttons = MB_OK;
    switch (typeCode & kButtonsMask) {
        case kMessageBoxOkCancel:
        case kMessageBoxAbortIgnore:
            buttons = MB_OKCANCEL;
            break;
        case kMessageBoxRetryCancel:
            buttons = MB_RETRYCANCEL;
            break;
        case kMessageBoxYesNo:
            buttons = MB_YESNO;
            break;
        case kMessageBoxYesNoCancel:
            buttons = MB_YESNOCANCEL;
            break;
        default:
            break;
    }
    return icon | buttons;
}

int messageBoxResult(int systemAnswer, bool relabelled) {
    // Checked before the switch because a relabelled box answers IDOK or IDCANCEL, which the
    // switch would read as Ok and Cancel.
    if (relabelled) {
        if (systemAnswer == IDOK) {
            return kMessageBoxResultAbort;
        }
        if (systemAnswer == IDCANCEL) {
            return kMessageBoxResultIgnore;
        }
    }
    switch (systemAnswer) {
        case IDOK:
            return kMessageBoxResultOk;
        case IDCANCEL:
            return kMessageBoxResultCancel;
        case IDABORT:
            return kMessageBoxResultAbort;
        case IDRETRY:
            return kMessageBoxResultRetry;
        case IDIGNORE:
            return kMessageBoxResultIgnore;
        case IDYES:
            return kMessageBoxResultYes;
        case IDNO:
            return kMessageBoxResultNo;
        default:
            return kMessageBoxResultOther;
    }
}

int showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode, HWND owner) {
    const bool relabelled = (typeCode & kButtonsMask) == kMessageBoxAbortIgnore;
    const std::wstring wideText = toWide(text);
    const std::wstring wideCaption = toWide(caption);
    const HWND boxOwner = owner ? owner : GetDesktopWindow();
    int answer = 0;
    if (relabelled) {
        // Declared inside the branch so the hook is in place before MessageBoxW activates the box
        // and is removed as soon as the call returns.
        const RelabelHook hook;
        answer = MessageBoxW(boxOwner, wideText.c_str(), wideCaption.c_str(), messageBoxStyle(typeCode));
    } else {
        answer = MessageBoxW(boxOwner, wideText.c_str(), wideCaption.c_str(), messageBoxStyle(typeCode));
    }
    return messageBoxResult(answer, relabelled);
}

int relabelHooksInstalled() { return g_relabelHooks.load(); }

int WindowsMessageBoxes::showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode,
                                        void* owner) {
    return win32::showMessageBox(text, caption, typeCode, static_cast<HWND>(owner));
}

}  // namespace keltarn::win32
