/*
 * Checks the text that buildApiDescription produces from a module list and a SystemInfo, using
 * FakeSystemInfo, whose public fields each test sets before describing. The text is a run of
 * entries, each ended by the entry terminator; an entry is a class path, optionally followed by
 * the rows separator and by rows split into columns. entriesOf, classPathOf and defaultOf take a
 * produced text apart with the same tokens, so most tests check one default column. The first test
 * compares the whole text with referenceEntries after expandShorthand turns the shorthand into
 * tokens.
 */
#include "core/bridge/api_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/utf.h"
#include "core/bridge/platform_services.h"

namespace keltarn {
namespace {

// The tokens are written out here rather than taken from the bridge headers, so that the
// expected texts stand on their own.
constexpr std::u16string_view kColumn = u"<{t}>";
// Follows each row; in the reference only Application's last row lacks it.
constexpr std::u16string_view kRowEnd = u"<{!t!}>";
// Separates a class path from its rows; a class written with it but no rows has no rows, while one
// written without it is a bare class.
constexpr std::u16string_view kRowsStart = u"<{!!t!!}>";
// Ends every entry, the last one included, as the expected text of the first test is built.
constexpr std::u16string_view kEntryEnd = u"<{!t!!}>";

// Widens each char to the same code; used only for ASCII texts such as decimal numbers.
std::u16string ascii(std::string_view text) { return {text.begin(), text.end()}; }

// Converted to UTF-8 so that gtest failure messages show the text readably.
std::string printable(std::u16string_view text) { return utf16ToUtf8(text); }

// Each override returns a public field as it stands at the call, so a test can change a field and
// describe again to see the new value.
class FakeSystemInfo : public SystemInfo {
public:
    std::u16string executablePath() const override { return m_executablePath; }
    int32_t primaryScreenWidth() const override { return m_width; }
    int32_t primaryScreenHeight() const override { return m_height; }
    // Every folder is D:\csidl<number> unless a test says otherwise, so the expected texts show
    // which shell folder each property was filled from.
    std::u16string specialFolderPath(int csidl) const override {
        const auto found = m_folders.find(csidl);
        if (found != m_folders.end()) return found->second;
        return u"D:\\csidl" + ascii(std::to_string(csidl));
    }
    std::u16string temporaryFolderPath() const override { return m_temporaryFolder; }

    std::u16string m_executablePath = u"C:\\Program Files\\Keltarn\\keltarn.scr";
    int32_t m_width = 1920;
    int32_t m_height = 1080;
    std::map<int, std::u16string> m_folders;
    // Ends with a backslash; the reference shows it unchanged as the temp default.
    std::u16string m_temporaryFolder = u"C:\\Temp\\kel\\";
};

// The expected entries below are written in a shorthand, one entry a line, without the entry
// terminator: '#' stands for the class/rows separator, ';' for the separator after a row and '~'
// for the column separator.
std::u16string expandShorthand(std::u16string_view shorthand) {
    std::u16string text;
    for (const char16_t c : shorthand) {
        // Example: a~b; expands to a, column separator, b, row separator; every other character,
        // '@' and backslashes included, is copied as it is.
        if (c == u'#') text += kRowsStart;
        else if (c == u';') text += kRowEnd;
        else if (c == u'~') text += kColumn;
        else text += c;
    }
    return text;
}

// The five rows that open each geometry-bearing class in the reference; the last one ends with a
// row separator so that more rows can follow.
constexpr std::u16string_view kGeometry =
    u"id~integer~set~-1;width~integer~getset~300;height~integer~getset~200;x~integer~getset~0;y~integer~getset~0;";

// The complete description for FakeSystemInfo's defaults, entry by entry.
std::vector<std::u16string> referenceEntries() {
    const std::u16string geometry(kGeometry);
    // Entries in the order the builder writes them; those without '#' are bare classes, and the
    // raw strings keep the backslashes of paths single.
    return {
        u"Extensions#",
        u"GlobalVariables#~string~ppsv~;",
        u"@Browser#" + geometry + u"url~string~getset~0;visible~boolean~getset~true;source~string~getset~0;title~string~get~0;isBusy~boolean~get~false;favorites~array~get~[];userAgent~string~set~0;",
        u"@ActiveX#" + geometry + u"visible~boolean~getset~true;",
        u"@MediaPlayer6#" + geometry + u"visible~boolean~getset~true;duration~string~getset~0;position~string~getset~0;balance~string~getset~0;volume~string~getset~0;isInstalled~boolean~getset~true;canSeek~boolean~getset~false;canScan~boolean~getset~false;",
        u"@MediaPlayer#" + geometry + u"visible~boolean~getset~0;duration~string~getset~0;position~string~getset~0;currentMarker~string~getset~0;volume~string~getset~0;balance~string~getset~0;markerCount~string~getset~0;source~string~getset~0;mediaName~string~getset~0;mediaWidth~string~getset~0;mediaHeight~string~getset~0;isInstalled~boolean~getset~0;canSeek~boolean~getset~false;canScan~boolean~getset~false;",
        u"@QuickTime#" + geometry + u"visible~boolean~getset~0;duration~string~getset~0;position~string~getset~0;isInstalled~boolean~getset~0;",
        u"@RealMedia#" + geometry + u"visible~boolean~getset~0;duration~string~getset~0;position~string~getset~0;isInstalled~boolean~getset~0;",
        u"@Shockwave#" + geometry + u"visible~boolean~getset~0;bgcolor~string~getset~0;currentFrame~string~getset~0;",
        u"@PDF7#" + geometry + u"visible~boolean~getset~0;scrollbars~string~getset~0;toolbar~string~getset~0;",
        u"@PDF#" + geometry + u"visible~boolean~getset~0;scrollbars~string~getset~0;toolbar~string~getset~0;",
        uR"(Application#title~string~getset~ ;isMinimized~boolean~get~ ;path~string~ppsv~C:\Program Files\Keltarn\;pathUnicode~string~ppsv~C:\Program Files\Keltarn\;filename~string~ppsv~keltarn.scr;filenameUnicode~string~ppsv~keltarn.scr)",
        u"Application.Screensaver#",
        u"Application.Kiosk#",
        u"System#localTime~string~getset~ ;CPUSpeed~string~getset~ ;RAMSize~string~getset~ ;computerOwner~string~get~ ;computerCompany~string~get~ ;computerName~string~get~ ;isAdmin~boolean~get~ ;servicePack~string~get~ ;language~string~get~ ;winVerString~string~get~ ;winVerStringDetail~string~get~ ;CDDrive~string~get~ ;screenWidth~string~ppsv~1920;screenHeight~string~ppsv~1080;isUsingEI~string~ppsv~true;",
        uR"(System.Paths#programs~string~ppsv~D:\csidl2\;programFiles~string~ppsv~D:\csidl38\;windows~string~ppsv~D:\csidl36\;system~string~ppsv~D:\csidl37\;temp~string~ppsv~C:\Temp\kel\;desktop~string~ppsv~D:\csidl0\;personal~string~ppsv~D:\csidl5\;favorites~string~ppsv~D:\csidl6\;startup~string~ppsv~D:\csidl7\;recent~string~ppsv~D:\csidl8\;fonts~string~ppsv~D:\csidl20\;history~string~ppsv~D:\csidl34\;cookies~string~ppsv~D:\csidl33\;network~string~ppsv~D:\csidl19\;startMenu~string~ppsv~D:\csidl11\;appData~string~ppsv~D:\csidl26\;commonAdminTools~string~ppsv~D:\csidl47\;commonAppData~string~ppsv~D:\csidl35\;commonPrograms~string~ppsv~D:\csidl23\;commonStartMenu~string~ppsv~D:\csidl22\;commonStartup~string~ppsv~D:\csidl24\;allUsersAppData~string~ppsv~D:\csidl35\;allUsersPrograms~string~ppsv~D:\csidl23\;allUsersStartMenu~string~ppsv~D:\csidl22\;allUsersStartup~string~ppsv~D:\csidl24\;)",
        u"Dialogs.BrowseFile#defaultDirectory~string~getset~ ;title~string~getset~ ;filterList~string~getset~ ;defaultExtension~string~getset~ ;buttonText~string~getset~ ;filterText~string~getset~ ;defaultFilename~string~getset~ ;allowMultiple~boolean~getset~ ;",
        u"Dialogs",
        u"Dialogs.BrowseFileUnicode#defaultDirectory~string~getset~ ;title~string~getset~ ;filterList~string~getset~ ;defaultExtension~string~getset~ ;defaultFilename~string~getset~ ;allowMultiple~boolean~getset~ ;",
        u"Menu#",
        u"Menu.Tray#iconHint~string~set~ ;menuType~string~set~ ;",
        u"Menu.Main#menuType~string~set~ ;",
        u"Menu.Context#menuType~string~set~ ;",
        u"Database.MySQL#",
        u"Database#",
        u"Database.MSAccess#",
        u"Database.ADO#",
        u"Database.SQLite#",
        u"FileExplorer#",
        u"FileExplorer.ComboBox#",
        u"FileExplorer.ListView#",
        u"FileExplorer.TreeView#",
        u"Input.Mouse#",
        u"Input.Joystick#",
        u"Input.Tablet#",
        u"String#",
        u"@DLL#",
        u"Network#IPAddress~string~getset~ ;isPresent~string~ppsv~true;",
        u"Process#",
        u"@FTP#id~integer~set~-1;initialDir~string~getset~ ;currentDir~string~getset~ ;isConnected~boolean~getset~ ;account~string~getset~ ;async~boolean~getset~ ;error~string~getset~ ;success~boolean~getset~ ;loggerData~string~getset~ ;logger~string~set~ ;isBusy~boolean~getset~ ;lastReply~string~getset~ ;noop~string~getset~ ;passive~string~getset~ ;serverType~string~getset~ ;supportsResume~boolean~getset~ ;timeout~string~getset~ ;transferMode~string~getset~ ;transferTime~string~getset~ ;bytesTransferred~string~getset~ ;",
        u"@Forms#id~string~@set~0;type~string~@set~standard;title~string~@getset;titleUnicode~string~@set;alpha~number~getset;baseURL~string~getset;bgColor~string~getset;isCreated~boolean~get;windowState~string~getset;x~string~getset;y~string~getset;width~string~getset;height~string~getset;visible~boolean~getset;name~string~get;style~string~set~standard;showMaxBtn~boolean~set;showMinBtn~boolean~set;showSysBtn~boolean~set;leftMouseBtn~boolean~set;",
        u"COMPort#initialDTR~string~getset~-1;initialRTS~string~getset~ ;txBuffer~integer~set~ ;rxBuffer~integer~set~ ;ports~string~getset~ ;",
        u"Flash",
        u"FileSystem",
        u"Network.UDP.Socket",
        u"Network.TCP.Socket",
        u"System.DirectX",
        u"Network.Mail",
        u"Dialogs.BrowseFolder#defaultDirectory~string~getset~ ;title~string~getset~ ;",
        u"System.JScript",
        u"System.VBScript",
        u"Encryption",
        u"Image",
        u"Image.ScreenCapture",
        u"Exception",
        u"Exception.DebugWindow",
        u"Network.UDP.TFTP",
        u"Network.HTTPD",
        u"System.Registry",
        u"Network.TCP.ProxyHTTP",
        u"Clipboard",
        u"Input.Twain",
        u"Application.Library",
        u"Network.TCP.FileServer",
        u"Application.Timer",
        u"FileSystem.BinaryFile",
        u"@HTTP#id~integer~set~-1;",
        u"Audio#",
    };
}

// The entries of a description, each without its terminator. A text that does not end with a
// terminator keeps its unterminated tail as a last entry, so the comparison shows it.
std::vector<std::u16string> entriesOf(std::u16string_view description) {
    // Example: A, terminator, B gives {A, B}. A text ending with a terminator gives no empty last
    // entry, because the loop stops when start reaches the end, and an empty text gives no
    // entries.
    std::vector<std::u16string> entries;
    std::size_t start = 0;
    while (start < description.size()) {
        const std::size_t end = description.find(kEntryEnd, start);
        if (end == std::u16string_view::npos) {
            entries.emplace_back(description.substr(start));
            break;
        }
        entries.emplace_back(description.substr(start, end - start));
        start = end + kEntryEnd.size();
    }
    return entries;
}

std::u16string classPathOf(std::u16string_view entry) {
    // When the entry has no rows separator, find answers npos and substr keeps the whole entry,
    // the path of a bare class.
    return std::u16string(entry.substr(0, entry.find(kRowsStart)));
}

std::u16string describe(const FakeSystemInfo& system, const std::vector<std::u16string>& modules = {}) {
    // The module list defaults to empty, which gives the description without extension classes.
    return buildApiDescription(modules, system);
}

// The default column of one property row, or none when the class or the row is missing or the
// row has no fourth column.
std::optional<std::u16string> defaultOf(std::u16string_view description, std::u16string_view classPath,
                                        std::u16string_view property) {
    for (const std::u16string& entry : entriesOf(description)) {
        const std::size_t rowsStart = entry.find(kRowsStart);
        // Bare classes have no rows and are skipped; the class path must match exactly, so System
        // does not match System.Paths.
        if (rowsStart == std::u16string::npos || std::u16string_view(entry).substr(0, rowsStart) != classPath) continue;
        std::u16string_view rows = std::u16string_view(entry).substr(rowsStart + kRowsStart.size());
        while (!rows.empty()) {
            const std::size_t rowEnd = rows.find(kRowEnd);
            const std::u16string_view row = rows.substr(0, rowEnd);
            // A last row without a row separator takes the rest; a trailing separator leaves an
            // empty view, which ends the loop.
            rows = rowEnd == std::u16string_view::npos ? std::u16string_view() : rows.substr(rowEnd + kRowEnd.size());
            std::vector<std::u16string_view> columns;
            // Splits the row at each column separator; a row without one still gives one column,
            // so columns[0] always exists.
            for (std::size_t at = 0;;) {
                const std::size_t next = row.find(kColumn, at);
                // With npos as the count, substr takes the rest of the row.
                columns.push_back(row.substr(at, next == std::u16string_view::npos ? next : next - at));
                if (next == std::u16string_view::npos) break;
                at = next + kColumn.size();
            }
            // The first row of that name, in entry order, decides.
            if (columns[0] == property) {
                // A three-column row, such as the title row of Forms, has no default.
                if (columns.size() < 4) return std::nullopt;
                return std::u16string(columns[3]);
            }
        }
    }
    return std::nullopt;
}

// --- The whole text -------------------------------------------------------------------------

TEST(ApiDescriptionText, MatchesTheReferenceEntryByEntry) {
    const FakeSystemInfo system;
    // Only built-in modules, so no extension classes join the reference.
    const std::u16string actual = describe(system, {u"kel.Application", u"kel.System", u"kel.Application.Timer"});

    std::u16string expected;
    std::vector<std::u16string> expectedEntries;
    for (const std::u16string& line : referenceEntries()) {
        expectedEntries.push_back(expandShorthand(line));
        expected += expectedEntries.back();
        expected += kEntryEnd;
    }
    // Guards the reference list itself against a lost or doubled line.
    ASSERT_EQ(expectedEntries.size(), 68u);
    // On a match, the entry-by-entry report below is skipped.
    if (actual == expected) return;

    const std::vector<std::u16string> actualEntries = entriesOf(actual);
    // Stops at the first differing entry and names its number and expected class, rather than
    // printing two whole texts.
    for (std::size_t i = 0; i < std::min(actualEntries.size(), expectedEntries.size()); ++i) {
        ASSERT_EQ(printable(actualEntries[i]), printable(expectedEntries[i]))
            << "first differing entry is number " << (i + 1) << ", expected class "
            << printable(classPathOf(expectedEntries[i]));
    }
    ASSERT_EQ(actualEntries.size(), expectedEntries.size()) << "entry counts differ";
    // With the same entries and the same count, the texts can differ only in the terminators, for
    // instance a missing last terminator, which entriesOf does not show.
    FAIL() << "texts differ outside the entries (terminators)";
}

TEST(ApiDescriptionText, UsesTheProtocolTokensVerbatim) {
    // Default module list and FakeSystemInfo values throughout this test.
    const std::u16string text = describe(FakeSystemInfo{});
    // A class with no rows keeps the class/rows separator; a bare class does not.
    EXPECT_TRUE(text.starts_with(u"Extensions<{!!t!!}><{!t!!}>GlobalVariables<{!!t!!}><{t}>string<{t}>ppsv<{t}><{!t!}><{!t!!}>"));
    EXPECT_NE(text.find(u"<{!t!!}>Dialogs<{!t!!}>Dialogs.BrowseFileUnicode<{!!t!!}>"), std::u16string::npos);
    // The last row of Application is the only one without a row separator after it.
    EXPECT_NE(text.find(u"filename<{t}>string<{t}>ppsv<{t}>keltarn.scr<{!t!}>filenameUnicode<{t}>string<{t}>ppsv<{t}>"
                        u"keltarn.scr<{!t!!}>Application.Screensaver<{!!t!!}><{!t!!}>"),
              std::u16string::npos);
    // A row without a default has three columns.
    EXPECT_NE(text.find(u"<{!t!}>title<{t}>string<{t}>@getset<{!t!}>titleUnicode<{t}>string<{t}>@set<{!t!}>"),
              std::u16string::npos);
    EXPECT_TRUE(text.ends_with(u"<{!t!!}>@HTTP<{!!t!!}>id<{t}>integer<{t}>set<{t}>-1<{!t!}><{!t!!}>Audio<{!!t!!}><{!t!!}>"));
}

// --- Extension classes ----------------------------------------------------------------------

struct ExtensionCase {
    // Becomes the test name suffix through the naming lambda, so it must stay letters and digits.
    const char* label;
    std::vector<std::u16string> modules;
    std::vector<std::u16string> expectedClasses;
};

class ApiDescriptionExtensions : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ApiDescriptionExtensions, FollowTheExtensionsEntryInModuleOrder) {
    const FakeSystemInfo system;
    // The same system described with and without the modules, so only the extension entries may
    // differ.
    const std::vector<std::u16string> entries = entriesOf(describe(system, GetParam().modules));
    const std::vector<std::u16string> plain = entriesOf(describe(system));
    const std::size_t count = GetParam().expectedClasses.size();

    // Exactly one entry is added for each expected class.
    ASSERT_EQ(entries.size(), plain.size() + count);
    // Extensions stays first, with its rows separator and no rows, and the extension classes
    // follow it directly.
    EXPECT_EQ(printable(entries[0]), "Extensions<{!!t!!}>");
    for (std::size_t i = 0; i < count; ++i) {
        // Each extension class is declared with no rows.
        EXPECT_EQ(printable(entries[1 + i]), printable(GetParam().expectedClasses[i] + u"<{!!t!!}>"));
    }
    // Everything else is the description without extensions.
    std::vector<std::u16string> rest(entries.begin(), entries.end());
    // Removing the extension entries must leave the plain description, in the same order.
    rest.erase(rest.begin() + 1, rest.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    EXPECT_EQ(rest, plain);
}

// Only a module named kel.Extensions. followed by a non-empty name, in exactly that case, gives a
// class; the class path drops the kel. prefix and keeps any inner points.
INSTANTIATE_TEST_SUITE_P(
    Modules, ApiDescriptionExtensions,
    testing::Values(
        ExtensionCase{"None", {}, {}},
        ExtensionCase{"BuiltInsOnly", {u"kel.Application", u"kel.System.Paths"}, {}},
        ExtensionCase{"One", {u"kel.Extensions.Zip"}, {u"Extensions.Zip"}},
        ExtensionCase{"AmongBuiltIns", {u"kel.Application", u"kel.Extensions.Zip", u"kel.System"}, {u"Extensions.Zip"}},
        ExtensionCase{"GivenOrderKept",
                      {u"kel.Extensions.Zip", u"kel.Application", u"kel.Extensions.Archive"},
                      {u"Extensions.Zip", u"Extensions.Archive"}},
        ExtensionCase{"NestedPath", {u"kel.Extensions.Net.Ftp"}, {u"Extensions.Net.Ftp"}},
        ExtensionCase{"PrefixWithoutPoint", {u"kel.ExtensionsFoo"}, {}},
        ExtensionCase{"SingularExtension", {u"kel.Extension.X"}, {}},
        ExtensionCase{"ParentItself", {u"kel.Extensions"}, {}},
        ExtensionCase{"PointButNoName", {u"kel.Extensions."}, {}},
        ExtensionCase{"OtherCase", {u"kel.extensions.Zip"}, {}},
        ExtensionCase{"WithoutKelPrefix", {u"Extensions.Zip"}, {}}),
    [](const testing::TestParamInfo<ExtensionCase>& caseInfo) { return std::string(caseInfo.param.label); });

// --- Program folder and file name -----------------------------------------------------------

struct ProgramPathCase {
    const char* label;
    std::u16string executablePath;
    std::u16string expectedFolder;
    std::u16string expectedFileName;
};

class ApiDescriptionProgramPath : public testing::TestWithParam<ProgramPathCase> {};

TEST_P(ApiDescriptionProgramPath, GivesFolderAndFileName) {
    FakeSystemInfo system;
    system.m_executablePath = GetParam().executablePath;
    const std::u16string text = describe(system);

    // The plain and the Unicode properties both carry the same folder and file name.
    EXPECT_EQ(defaultOf(text, u"Application", u"path"), GetParam().expectedFolder);
    EXPECT_EQ(defaultOf(text, u"Application", u"pathUnicode"), GetParam().expectedFolder);
    EXPECT_EQ(defaultOf(text, u"Application", u"filename"), GetParam().expectedFileName);
    EXPECT_EQ(defaultOf(text, u"Application", u"filenameUnicode"), GetParam().expectedFileName);
}

// The folder keeps its trailing backslash and the file name follows the last backslash. Runs of
// backslashes collapse except the pair that opens a network share or device path, and a path
// without a backslash has an empty folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApiDescriptionProgramPath,
    testing::Values(
        ProgramPathCase{"RootOfDriveC", uR"(C:\keltarn.exe)", uR"(C:\)", u"keltarn.exe"},
        ProgramPathCase{"NestedFolder", uR"(C:\Program Files\Keltarn\demo.scr)", uR"(C:\Program Files\Keltarn\)",
                        u"demo.scr"},
        ProgramPathCase{"DoubledBackslashesCollapse", uR"(C:\\Apps\\Keltarn\\k.exe)", uR"(C:\Apps\Keltarn\)", u"k.exe"},
        // Collapsing goes on after each replacement, so three backslashes become two.
        ProgramPathCase{"TripleBackslash", uR"(C:\a\\\b\k.exe)", uR"(C:\a\\b\)", u"k.exe"},
        ProgramPathCase{"QuadrupleBackslash", uR"(C:\a\\\\b\k.exe)", uR"(C:\a\\b\)", u"k.exe"},
        ProgramPathCase{"NetworkShareKeepsItsOpening", uR"(\\server\share\k.exe)", uR"(\\server\share\)", u"k.exe"},
        ProgramPathCase{"NetworkShareInnerPairsCollapse", uR"(\\server\\share\k.exe)", uR"(\\server\share\)",
                        u"k.exe"},
        ProgramPathCase{"DevicePath", uR"(\\?\C:\k.exe)", uR"(\\?\C:\)", u"k.exe"},
        ProgramPathCase{"NoBackslash", u"keltarn.exe", u"", u"keltarn.exe"},
        ProgramPathCase{"Empty", u"", u"", u""}),
    [](const testing::TestParamInfo<ProgramPathCase>& caseInfo) { return std::string(caseInfo.param.label); });

// The folder is cut from the first 1023 characters of the path, the file name from the first 259.
TEST(ApiDescriptionProgramPathLimits, FolderKeepsABackslashThatIsThe1023rdCharacter) {
    FakeSystemInfo system;
    // 3 + 1019 + 1 = 1023 characters, so the folder's closing backslash is exactly the last
    // character kept.
    const std::u16string folder = u"C:\\" + std::u16string(1019, u'a') + u"\\";
    ASSERT_EQ(folder.size(), 1023u);
    system.m_executablePath = folder + u"k.exe";
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"path"), folder);
}

TEST(ApiDescriptionProgramPathLimits, FolderLosesABackslashThatIsThe1024thCharacter) {
    FakeSystemInfo system;
    // The backslash after the a's is the 1024th character and is cut away, so the last backslash
    // left is the one after C:, giving C:\.
    system.m_executablePath = u"C:\\" + std::u16string(1020, u'a') + u"\\k.exe";
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"path"), u"C:\\");
}

TEST(ApiDescriptionProgramPathLimits, FileNameIsCutAtThe259thCharacter) {
    FakeSystemInfo system;
    system.m_executablePath = u"C:\\k\\" + std::u16string(300, u'n') + u".exe";
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"filename"), std::u16string(259 - 5, u'n'));
    // The folder comes from the longer buffer and is whole.
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"path"), u"C:\\k\\");
}

TEST(ApiDescriptionProgramPathLimits, FileNameComesFromBeforeABackslashBeyondThe259thCharacter) {
    FakeSystemInfo system;
    const std::u16string longFolder(256, u'd');
    system.m_executablePath = u"C:\\" + longFolder + u"\\k.exe";  // that backslash is the 260th character
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"filename"), longFolder);
}

TEST(ApiDescriptionProgramPathLimits, FileNameIsEmptyWhenThe259thCharacterIsABackslash) {
    FakeSystemInfo system;
    // 3 + 255 = 258 characters come before the backslash, which is the 259th and last kept, so
    // nothing follows it.
    system.m_executablePath = u"C:\\" + std::u16string(255, u'd') + u"\\k.exe";
    EXPECT_EQ(defaultOf(describe(system), u"Application", u"filename"), u"");
}

// --- System folders -------------------------------------------------------------------------

TEST(ApiDescriptionSystemPaths, AFolderTheSystemCannotGiveIsASingleBackslash) {
    FakeSystemInfo system;
    // csidl 5 feeds personal, and csidl 35 feeds both commonAppData and allUsersAppData; each
    // empty path becomes the appended backslash alone.
    system.m_folders[5] = u"";
    system.m_folders[35] = u"";
    const std::u16string text = describe(system);
    EXPECT_EQ(defaultOf(text, u"System.Paths", u"personal"), u"\\");
    EXPECT_EQ(defaultOf(text, u"System.Paths", u"commonAppData"), u"\\");
    EXPECT_EQ(defaultOf(text, u"System.Paths", u"allUsersAppData"), u"\\");
    // Folders not overridden keep their D:\csidl defaults.
    EXPECT_EQ(defaultOf(text, u"System.Paths", u"favorites"), uR"(D:\csidl6\)");
}

TEST(ApiDescriptionSystemPaths, AFolderThatEndsWithABackslashGetsNoSecond) {
    FakeSystemInfo system;
    // A root folder already ends with a backslash.
    system.m_folders[0] = uR"(E:\)";
    EXPECT_EQ(defaultOf(describe(system), u"System.Paths", u"desktop"), uR"(E:\)");
}

TEST(ApiDescriptionSystemPaths, TemporaryFolderIsTakenUnchanged) {
    // Unlike the special folders, the temporary folder gets no backslash added, not even when it
    // lacks one or is empty.
    for (const std::u16string temporary : {uR"(C:\Users\k\Temp\)", uR"(C:\Tmp)", uR"(C:\\Odd\\)", u""}) {
        FakeSystemInfo system;
        system.m_temporaryFolder = temporary;
        EXPECT_EQ(defaultOf(describe(system), u"System.Paths", u"temp"), temporary) << printable(temporary);
    }
}

TEST(ApiDescriptionSystemPaths, ValuesAreReadAnewForEachDescription) {
    FakeSystemInfo system;
    const std::u16string before = describe(system);
    // Every source is changed between two descriptions of the same object.
    system.m_temporaryFolder = uR"(X:\new\)";
    system.m_folders[26] = uR"(X:\roaming)";
    system.m_width = 800;
    system.m_executablePath = uR"(X:\bin\other.exe)";
    const std::u16string after = describe(system);

    EXPECT_EQ(defaultOf(before, u"System.Paths", u"temp"), uR"(C:\Temp\kel\)");
    EXPECT_EQ(defaultOf(after, u"System.Paths", u"temp"), uR"(X:\new\)");
    // csidl 26 feeds appData, with the backslash appended.
    EXPECT_EQ(defaultOf(after, u"System.Paths", u"appData"), uR"(X:\roaming\)");
    // The screen size and program path are read anew too.
    EXPECT_EQ(defaultOf(after, u"System", u"screenWidth"), u"800");
    EXPECT_EQ(defaultOf(after, u"Application", u"path"), uR"(X:\bin\)");
    EXPECT_EQ(defaultOf(after, u"Application", u"filename"), u"other.exe");
}

// --- Screen size ----------------------------------------------------------------------------

struct ScreenCase {
    int32_t width;
    int32_t height;
    const char* expectedWidth;
    const char* expectedHeight;
};

class ApiDescriptionScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(ApiDescriptionScreen, IsWrittenInDecimal) {
    FakeSystemInfo system;
    system.m_width = GetParam().width;
    system.m_height = GetParam().height;
    const std::u16string text = describe(system);
    EXPECT_EQ(defaultOf(text, u"System", u"screenWidth"), ascii(GetParam().expectedWidth));
    EXPECT_EQ(defaultOf(text, u"System", u"screenHeight"), ascii(GetParam().expectedHeight));
}

// Values are written unchanged, sign included, with no clamping at zero or at the 32-bit limits.
INSTANTIATE_TEST_SUITE_P(Sizes, ApiDescriptionScreen,
                         testing::Values(ScreenCase{1024, 768, "1024", "768"}, ScreenCase{0, 0, "0", "0"},
                                         ScreenCase{7, 65536, "7", "65536"},
                                         ScreenCase{INT32_MAX, INT32_MIN, "2147483647", "-2147483648"},
                                         ScreenCase{-1, 10, "-1", "10"}));

}  // namespace
}  // namespace keltarn
