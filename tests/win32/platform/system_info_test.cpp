/*
 * Checks WindowsSystemInfo against the running test program and the shell. It tests the executable
 * path, a non-zero primary screen size, and folder lookups that must match the free folder
 * functions.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

#include "win32/platform/folders.h"

namespace keltarn::win32 {
namespace {

bool endsWithIgnoringCase(const std::u16string& text, const std::u16string& suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char16_t a = text[text.size() - suffix.size() + i];
        const char16_t b = suffix[i];
        // Lowers only ASCII A to Z by adding 32, so 'K' (0x4B) becomes 'k' (0x6B); every other
        // character must match exactly.
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a) != lower(b)) {
            return false;
        }
    }
    return true;
}

TEST(WindowsSystemInfo, ExecutablePathIsTheFullPathOfThisProgram) {
    const WindowsSystemInfo info;
    const SystemInfo& system = info;
    // Read through the SystemInfo base reference so the call goes through the interface.
    const std::u16string path = system.executablePath();
    // The file name of this test binary must end the path; on failure only the path length is
    // printed.
    EXPECT_TRUE(endsWithIgnoringCase(path, u"\\keltarn_win32_platform_tests.exe")) << path.size();
    ASSERT_GE(path.size(), 3u);
    // A drive letter followed by a colon and a backslash marks a drive-rooted full path rather
    // than a relative one.
    EXPECT_EQ(path[1], u':');
    EXPECT_EQ(path[2], u'\\');
}

TEST(WindowsSystemInfo, PrimaryScreenHasASize) {
    const WindowsSystemInfo info;
    EXPECT_GT(info.primaryScreenWidth(), 0);
    EXPECT_GT(info.primaryScreenHeight(), 0);
}

TEST(WindowsSystemInfo, FoldersComeFromTheShell) {
    const WindowsSystemInfo info;
    EXPECT_EQ(info.specialFolderPath(CSIDL_WINDOWS), specialFolderPath(CSIDL_WINDOWS));
    // 0x7E names no folder, so the lookup must give empty text here as it does through the free
    // function.
    EXPECT_EQ(info.specialFolderPath(0x7E), u"");
    const std::u16string temp = info.temporaryFolderPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), u'\\');
}

}  // namespace
}  // namespace keltarn::win32
