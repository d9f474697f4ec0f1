/*
 * Drives real message boxes end to end. Each test shows a box on the test thread while a helper
 * thread finds it by a unique caption, records its buttons, labels, icon and owner, then answers
 * it with a click or Escape. The recorded view and the returned answer are checked against the
 * type-code tables, whose low byte picks the icon and high byte the buttons, as the
 * MessageBoxStyleTest rows show. Further tests cover the relabelled Abort/Ignore box and the
 * removal of its hook, owned boxes, the service interface and the bare mapping functions.
 */
#include "win32/platform/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "win32/platform/text.h"
#include "win32/support/windows.h"

namespace keltarn::win32 {
namespace {

namespace tw = keltarn::testing::win32;

// The window class that system dialog boxes, message boxes among them, are created with.
constexpr wchar_t kDialogClass[] = L"#32770";

// What the driving thread saw of a box before answering it.
struct BoxView {
    bool found = false;
    bool activated = false;
    bool closed = false;
    std::vector<int> buttonIds;  // visible buttons, in window order
    std::wstring okText;
    std::wstring cancelText;
    HICON icon = nullptr;
    HWND owner = nullptr;
};

// Keeps the order childControls yields; hidden controls are skipped so only what the user could
// press is compared.
std::vector<int> visibleButtonIds(HWND box) {
    std::vector<int> ids;
    for (const tw::ChildControl& control : tw::childControls(box)) {
        if (control.visible && _wcsicmp(control.className.c_str(), L"Button") == 0) {
            ids.push_back(control.id);
        }
    }
    return ids;
}

// The icon the box shows, or null when it shows none.
HICON shownIcon(HWND box) {
    for (const tw::ChildControl& control : tw::childControls(box)) {
        if (control.visible && _wcsicmp(control.className.c_str(), L"Static") == 0 &&
            (control.style & SS_TYPEMASK) == SS_ICON) {
            // Only a visible static control in icon style that holds an icon counts; when
            // STM_GETICON gives null the search moves on to the next control.
            if (const auto icon = reinterpret_cast<HICON>(SendMessageW(control.window, STM_GETICON, 0, 0))) {
                return icon;
            }
        }
    }
    return nullptr;
}

// Answers whatever box is still open on a thread, so that a failing test cannot leave the thread
// blocked in its modal loop.
void closeLeftoverBoxes(DWORD threadId) {
    for (const HWND box : tw::threadWindows(threadId, kDialogClass)) {
        // Tries Cancel, then No, then OK, and stops at the first button that takes the click.
        for (const int id : {IDCANCEL, IDNO, IDOK}) {
            if (tw::clickButton(box, id)) {
                break;
            }
        }
        // Each box is waited on until it closes before the next one is handled.
        tw::waitForWindowToClose(box);
    }
}

std::wstring uniqueCaption() {
    static std::atomic<int> counter{0};
    // The process id and a per-process counter make every caption distinct, so the driver cannot
    // find a box left from an earlier test or one shown by another test process at the same time.
    return L"Keltarn test box " + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++counter);
}

// Shows a box on this thread, as the player does; a second thread waits for it, records what it
// shows and answers it with act.
int showAndAnswer(uint16_t typeCode, BoxView& view, const std::function<void(HWND)>& act,
                  const std::function<int(const std::u16string&)>& show = {}) {
    const std::wstring caption = uniqueCaption();
    const DWORD boxThread = GetCurrentThreadId();
    // The driver must start before the box is shown, because showing blocks this thread in the
    // modal loop until the box is answered; caption and view are captured by reference and stay
    // valid because join follows the show.
    std::thread driver([&] {
        const HWND box = tw::findWindow(kDialogClass, caption);
        view.found = box != nullptr;
        if (box) {
            // Only once the box is active has the activation notification been handled.
            view.activated = tw::waitUntilActive(box);
            view.buttonIds = visibleButtonIds(box);
            view.okText = tw::windowText(GetDlgItem(box, IDOK));
            view.cancelText = tw::windowText(GetDlgItem(box, IDCANCEL));
            view.icon = shownIcon(box);
            view.owner = GetWindow(box, GW_OWNER);
            act(box);
            view.closed = tw::waitForWindowToClose(box);
        }
        // Runs even when the box was not found or act failed, so the show call on this thread
        // always gets to return.
        closeLeftoverBoxes(boxThread);
    });
    const std::u16string caption16 = fromWide(caption);
    // An empty show falls back to showMessageBox with no owner; tests pass their own to vary the
    // owner or the entry point.
    const int result = show ? show(caption16) : showMessageBox(u"Keltarn test message", caption16, typeCode, nullptr);
    driver.join();
    return result;
}

std::function<void(HWND)> click(int id) {
    // The click is checked inside the driver thread; a box whose button could not be clicked is
    // left for closeLeftoverBoxes.
    return [id](HWND box) { EXPECT_TRUE(tw::clickButton(box, id)) << "button " << id; };
}

std::function<void(HWND)> pressEscape() {
    return [](HWND box) { EXPECT_TRUE(tw::pressKey(box, VK_ESCAPE)); };
}

// One row: the type code, the buttons and system icon expected on screen, what to press, and the
// answer showAndAnswer must return.
struct BoxCase {
    const char* name;
    uint16_t typeCode;
    std::vector<int> buttons;
    LPCWSTR icon;  // a system icon resource, or null for none
    int press;     // button id, or 0 for the Escape key
    int expected;
};

class MessageBoxAnswerTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxAnswerTest, ShowsButtonsAndIconAndMapsTheAnswer) {
    const BoxCase& c = GetParam();
    BoxView view;
    const int result = showAndAnswer(c.typeCode, view, c.press ? click(c.press) : pressEscape());
    ASSERT_TRUE(view.found) << "no box appeared";
    EXPECT_TRUE(view.activated);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(view.buttonIds, c.buttons);
    if (c.icon) {
        // The box must show the shared system icon, so its handle is the same one LoadIconW gives
        // for that resource.
        EXPECT_EQ(view.icon, LoadIconW(nullptr, c.icon));
    } else {
        EXPECT_EQ(view.icon, nullptr);
    }
    // Without an owner the box belongs to the desktop, which makes it an unowned top-level window.
    EXPECT_EQ(view.owner, nullptr);
    EXPECT_EQ(result, c.expected);
}

// Read by the style table: 0x204 is OK/Cancel with the information icon. 0x3 has an icon byte with
// two bits set and so shows no icon. 0x4001 has the unknown button byte 0x40, which falls back to
// OK while the question icon stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxAnswerTest,
    ::testing::Values(
        BoxCase{"OkCancelInformationOk", 0x204, {IDOK, IDCANCEL}, IDI_INFORMATION, IDOK, kMessageBoxResultOk},
        BoxCase{
            "OkCancelInformationCancel", 0x204, {IDOK, IDCANCEL}, IDI_INFORMATION, IDCANCEL, kMessageBoxResultCancel},
        BoxCase{"OkCancelInformationEscape", 0x204, {IDOK, IDCANCEL}, IDI_INFORMATION, 0, kMessageBoxResultCancel},
        BoxCase{"OkWarning", 0x108, {IDOK}, IDI_WARNING, IDOK, kMessageBoxResultOk},
        BoxCase{"NoButtonByteMeansOkWithoutIcon", 0x3, {IDOK}, nullptr, IDOK, kMessageBoxResultOk},
        BoxCase{"UnknownButtonByteMeansOk", 0x4001, {IDOK}, IDI_QUESTION, IDOK, kMessageBoxResultOk},
        BoxCase{"YesNoYes", 0x801, {IDYES, IDNO}, IDI_QUESTION, IDYES, kMessageBoxResultYes},
        BoxCase{"YesNoNo", 0x801, {IDYES, IDNO}, IDI_QUESTION, IDNO, kMessageBoxResultNo},
        BoxCase{"RetryCancelRetry", 0x402, {IDRETRY, IDCANCEL}, IDI_ERROR, IDRETRY, kMessageBoxResultRetry},
        BoxCase{"RetryCancelCancel", 0x402, {IDRETRY, IDCANCEL}, IDI_ERROR, IDCANCEL, kMessageBoxResultCancel},
        BoxCase{"YesNoCancelYes", 0x1008, {IDYES, IDNO, IDCANCEL}, IDI_WARNING, IDYES, kMessageBoxResultYes},
        BoxCase{"YesNoCancelNo", 0x1008, {IDYES, IDNO, IDCANCEL}, IDI_WARNING, IDNO, kMessageBoxResultNo},
        BoxCase{"YesNoCancelCancel", 0x1008, {IDYES, IDNO, IDCANCEL}, IDI_WARNING, IDCANCEL, kMessageBoxResultCancel}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

// Press is always a button id here; the Escape case is tested on its own below.
struct RelabelCase {
    const char* name;
    int press;
    int expected;
};

class RelabelledMessageBoxTest : public ::testing::TestWithParam<RelabelCase> {};

TEST_P(RelabelledMessageBoxTest, ShowsAbortAndIgnoreAndRemovesItsHook) {
    const RelabelCase& c = GetParam();
    BoxView view;
    // 0x2002 pairs the high byte 0x20, the relabelled OK/Cancel box, with the low byte 0x02, the
    // error icon.
    const int result = showAndAnswer(0x2002, view, click(c.press));
    ASSERT_TRUE(view.found) << "no box appeared";
    EXPECT_TRUE(view.activated);
    EXPECT_EQ(view.buttonIds, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(view.okText, L"&Abort");
    EXPECT_EQ(view.cancelText, L"&Ignore");
    EXPECT_EQ(view.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(result, c.expected);
    // Checked right after the answer, a count of zero shows the hook was removed before
    // showMessageBox returned.
    EXPECT_EQ(relabelHooksInstalled(), 0);

    // The hook is really gone: the next ordinary box on this thread keeps its own labels.
    BoxView next;
    EXPECT_EQ(showAndAnswer(0x204, next, click(IDOK)), kMessageBoxResultOk);
    ASSERT_TRUE(next.found);
    EXPECT_TRUE(next.activated);
    EXPECT_NE(next.okText, L"&Abort");
    EXPECT_NE(next.cancelText, L"&Ignore");
    // The label must also be non-empty, so the two inequalities above are not met merely by a
    // missing button.
    EXPECT_FALSE(next.okText.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RelabelledMessageBoxTest,
                         ::testing::Values(RelabelCase{"AbortIsOk", IDOK, kMessageBoxResultAbort},
                                           RelabelCase{"IgnoreIsCancel", IDCANCEL, kMessageBoxResultIgnore}),
                         [](const ::testing::TestParamInfo<RelabelCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(RelabelledMessageBox, EscapeAnswersIgnore) {
    BoxView view;
    // 0x2000 has a zero icon byte, so the relabelled box shows no icon; Escape acts as Cancel and
    // so answers Ignore.
    EXPECT_EQ(showAndAnswer(0x2000, view, pressEscape()), kMessageBoxResultIgnore);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.icon, nullptr);
    EXPECT_EQ(relabelHooksInstalled(), 0);
}

TEST(MessageBoxOwner, BoxBelongsToTheGivenWindow) {
    // A hidden STATIC window is enough to act as owner; it is destroyed only after the box has
    // closed and the show call has returned.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"Keltarn owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    BoxView view;
    const int result = showAndAnswer(0x100, view, click(IDOK), [owner](const std::u16string& caption) {
        return showMessageBox(u"Owned", caption, 0x100, owner);
    });
    DestroyWindow(owner);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.owner, owner);
    EXPECT_EQ(result, kMessageBoxResultOk);
}

TEST(WindowsMessageBoxes, ShowsThroughTheServiceInterface) {
    WindowsMessageBoxes boxes;
    // Calling through the base reference goes through the virtual interface rather than the free
    // function.
    MessageBoxService& service = boxes;
    BoxView view;
    const int result = showAndAnswer(0x204, view, click(IDCANCEL), [&service](const std::u16string& caption) {
        return service.showMessageBox(u"Service", caption, 0x204, nullptr);
    });
    ASSERT_TRUE(view.found);
    EXPECT_EQ(result, kMessageBoxResultCancel);
}

// The mapping tables themselves, including the codes no button produces.
struct StyleCase {
    uint16_t typeCode;
    UINT style;
};

class MessageBoxStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyleTest, MapsTypeCode) {
    // The type code is printed in hex on failure, matching how the table below writes it.
    EXPECT_EQ(messageBoxStyle(GetParam().typeCode), GetParam().style) << std::hex << GetParam().typeCode;
}

// Rows with a single known button byte and icon byte map straight through; 0x1000 and 0x2000 have
// no icon byte and so no icon style.
INSTANTIATE_TEST_SUITE_P(Table, MessageBoxStyleTest,
                         ::testing::Values(StyleCase{0x0000, MB_OK}, StyleCase{0x0101, MB_OK | MB_ICONQUESTION},
                                           StyleCase{0x0202, MB_OKCANCEL | MB_ICONERROR},
                                           StyleCase{0x0404, MB_RETRYCANCEL | MB_ICONINFORMATION},
                                           StyleCase{0x0808, MB_YESNO | MB_ICONWARNING},
                                           StyleCase{0x1000, MB_YESNOCANCEL}, StyleCase{0x2000, MB_OKCANCEL},
                                           // Combined or unknown bytes select nothing special.
                                           StyleCase{0x0300, MB_OK}, StyleCase{0x0C00, MB_OK}, StyleCase{0xFF00, MB_OK},
                                           StyleCase{0x0203, MB_OKCANCEL}, StyleCase{0x0110, MB_OK},
                                           StyleCase{0x01FF, MB_OK}));

TEST(MessageBoxResult, MapsEveryAnswer) {
    // Each recognised answer maps to a distinct power of two, from 1 for Abort up to 64 for Yes.
    EXPECT_EQ(messageBoxResult(IDOK, false), 16);
    EXPECT_EQ(messageBoxResult(IDCANCEL, false), 2);
    EXPECT_EQ(messageBoxResult(IDABORT, false), 1);
    EXPECT_EQ(messageBoxResult(IDRETRY, false), 32);
    EXPECT_EQ(messageBoxResult(IDIGNORE, false), 4);
    EXPECT_EQ(messageBoxResult(IDYES, false), 64);
    EXPECT_EQ(messageBoxResult(IDNO, false), 8);
    // Anything else, 0 and -1 included, gives 128 whether or not the box was relabelled.
    for (const int other : {0, IDCLOSE, IDHELP, IDTRYAGAIN, IDCONTINUE, -1}) {
        EXPECT_EQ(messageBoxResult(other, false), 128) << other;
        EXPECT_EQ(messageBoxResult(other, true), 128) << other;
    }
}

TEST(MessageBoxResult, RelabelledBoxAnswersAbortAndIgnore) {
    // On a relabelled box OK stands for Abort (1) and Cancel for Ignore (4); other answers such as
    // Yes keep their plain codes.
    EXPECT_EQ(messageBoxResult(IDOK, true), 1);
    EXPECT_EQ(messageBoxResult(IDCANCEL, true), 4);
    EXPECT_EQ(messageBoxResult(IDYES, true), 64);
}

}  // namespace
}  // namespace keltarn::win32
