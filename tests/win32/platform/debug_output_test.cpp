#include "win32/platform/debug_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/debug_capture.h"
#include "win32/platform/text.h"
#include "win32/platform/unique_handle.h"

namespace keltarn::win32 {
namespace {

using namespace std::chrono_literals;
using testing::win32::commandLineOf;
using testing::win32::DebugOutputCapture;
using testing::win32::kDebuggeeTerminatedExitCode;
using testing::win32::pathBesideThisProgram;

// Generous bounds for a program start under Wine; the waits end as soon as the event arrives.
constexpr auto kProgramTimeout = 30s;

// What reaches the debugger is checked by the tests below; here the sink only has to accept
// every kind of text without harm when no debugger listens.
TEST(DebuggerOutput, AcceptsAnyText) {
    DebuggerOutput output;
    DebugSink& sink = output;
    sink.debugOutput(u"kel.Application.getpath 000000\n");
    sink.debugOutput(u"");
    sink.debugOutput(u"Caf\u00E9 \U0001F600 \u20AC");
    std::u16string withZero = u"before";
    withZero.push_back(u'\0');
    withZero += u"after";
    sink.debugOutput(withZero);
    sink.debugOutput(std::u16string(40000, u'x'));
    SUCCEED();
}

// The helper program writes each argument after the first with DebuggerOutput and exits with
// the code the first one gives ("stay": never exits).
std::wstring emitterCommand(const std::wstring& mode, const std::vector<std::u16string>& texts) {
    std::vector<std::wstring> arguments{mode};
    for (const std::u16string& text : texts) {
        arguments.push_back(toWide(text));
    }
    return commandLineOf(pathBesideThisProgram(L"" KELTARN_DEBUG_EMITTER_NAME), arguments);
}

struct DebuggerTextCase {
    const char* name;
    std::vector<std::u16string> texts;
};

void PrintTo(const DebuggerTextCase& testCase, std::ostream* out) { *out << testCase.name; }

// A text as it reads after a trip through the ANSI code page: characters that page lacks become
// the system's default character.
std::u16string throughAnsiCodePage(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    const std::wstring wide = toWide(text);
    const int wideCount = static_cast<int>(wide.size());
    const int byteCount = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideCount, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(byteCount), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wideCount, bytes.data(), byteCount, nullptr, nullptr);
    const int backCount = MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, nullptr, 0);
    std::wstring back(static_cast<std::size_t>(backCount), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), byteCount, back.data(), backCount);
    return fromWide(back);
}

class DebuggerOutputReachesDebugger : public ::testing::TestWithParam<DebuggerTextCase> {};

TEST_P(DebuggerOutputReachesDebugger, ExactlyAndInOrder) {
    const std::vector<std::u16string>& expected = GetParam().texts;
    DebugOutputCapture capture;
    const Status started = capture.start(emitterCommand(L"0", expected));
    ASSERT_TRUE(started.ok()) << started.error();
    ASSERT_EQ(capture.waitForExit(kProgramTimeout), 0u);
    if (!capture.receivedAnsiTexts()) {
        EXPECT_EQ(capture.texts(), expected);
        return;
    }
    // Where the system passes only the ANSI form (Wine 8), characters outside the code page are
    // already lost in the program; everything else must still arrive exactly.
    std::vector<std::u16string> delivered;
    for (const std::u16string& text : expected) {
        delivered.push_back(throughAnsiCodePage(text));
    }
    EXPECT_EQ(capture.texts(), delivered);
}

INSTANTIATE_TEST_SUITE_P(
    DebuggerTexts, DebuggerOutputReachesDebugger,
    ::testing::Values(DebuggerTextCase{"AsciiLine", {u"kel.Application.getpath 000000\n"}},
                      // The bridge's trace line: quotes, angle brackets and braces, and the closing line break.
                      DebuggerTextCase{"BridgeTraceLine", {u"kel.Application.Timer.start - <{tarn}>\"7\"\n"}},
                      DebuggerTextCase{"Latin1AndCjk", {u"Gr\u00FC\u00DFe \u65E5\u672C"}},
                      DebuggerTextCase{"SurrogatePair", {u"smile \U0001F600 \u20AC"}},
                      // Backslashes in front of quotes and at the end are where command-line quoting slips.
                      DebuggerTextCase{"Backslashes", {u"C:\\folder\\ \"quoted\\\" end\\"}},
                      DebuggerTextCase{"SeveralInOrder",
                                       {u"first", u"second\n", u"third with  spaces", u"Gr\u00FC\u00DFe \u65E5\u672C",
                                        u"kel.Application.Timer.start - <{tarn}>\"7\"\n", u"last"}}),
    [](const ::testing::TestParamInfo<DebuggerTextCase>& param) { return std::string(param.param.name); });

class DebugOutputCaptureExitCode : public ::testing::TestWithParam<DWORD> {};

TEST_P(DebugOutputCaptureExitCode, IsReported) {
    DebugOutputCapture capture;
    const Status started = capture.start(emitterCommand(std::to_wstring(GetParam()), {u"bye"}));
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_EQ(capture.waitForExit(kProgramTimeout), GetParam());
    EXPECT_EQ(capture.texts(), std::vector<std::u16string>{u"bye"});
}

INSTANTIATE_TEST_SUITE_P(DebuggeeExitCodes, DebugOutputCaptureExitCode,
                         ::testing::Values(0u, 1u, 7u, 0xC0DEu, 0xE0000001u));

TEST(DebugOutputCapture, WaitsForATextByPartOrCondition) {
    DebugOutputCapture capture;
    ASSERT_TRUE(capture.start(emitterCommand(L"0", {u"alpha one", u"beta two"})).ok());
    EXPECT_TRUE(capture.waitForText(u"two", kProgramTimeout));
    EXPECT_TRUE(capture.waitForText([](std::u16string_view text) { return text == u"alpha one"; }, kProgramTimeout));
    // Once the program has ended, a text it never wrote cannot come: the wait answers false
    // rather than sitting out its time.
    EXPECT_FALSE(capture.waitForText(u"gamma", kProgramTimeout));
    EXPECT_EQ(capture.waitForExit(kProgramTimeout), 0u);
}

TEST(DebugOutputCapture, EndsAProgramThatNeverExits) {
    auto capture = std::make_unique<DebugOutputCapture>();
    ASSERT_TRUE(capture->start(emitterCommand(L"stay", {u"ready"})).ok());
    ASSERT_TRUE(capture->waitForText(u"ready", kProgramTimeout));
    EXPECT_FALSE(capture->waitForExit(50ms).has_value());

    // A handle of our own shows what became of the process after the capture is gone.
    const UniqueHandle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, capture->processId()));
    ASSERT_TRUE(process) << "error " << GetLastError();
    capture.reset();

    ASSERT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeProcess(process.get(), &exitCode));
    EXPECT_EQ(exitCode, kDebuggeeTerminatedExitCode);
}

TEST(DebugOutputCapture, FailsCleanlyForAMissingProgram) {
    DebugOutputCapture capture;
    const Status started = capture.start(commandLineOf(pathBesideThisProgram(L"keltarn_no_such_program.exe"), {}));
    EXPECT_FALSE(started.ok());
    EXPECT_FALSE(started.error().empty());
    EXPECT_EQ(capture.processId(), 0u);
    EXPECT_FALSE(capture.waitForExit(0ms).has_value());
    EXPECT_FALSE(capture.waitForText(u"", 0ms));
    EXPECT_TRUE(capture.texts().empty());
}

TEST(DebugOutputCapture, FailsCleanlyForAMissingWorkingFolder) {
    DebugOutputCapture capture;
    const Status started =
        capture.start(emitterCommand(L"0", {u"never"}), pathBesideThisProgram(L"keltarn_no_such_folder"));
    EXPECT_FALSE(started.ok());
    EXPECT_TRUE(capture.texts().empty());
}

TEST(DebugOutputCapture, StartsOneProgramOnly) {
    DebugOutputCapture capture;
    ASSERT_TRUE(capture.start(emitterCommand(L"0", {u"once"})).ok());
    EXPECT_FALSE(capture.start(emitterCommand(L"0", {u"twice"})).ok());
    EXPECT_EQ(capture.waitForExit(kProgramTimeout), 0u);
    EXPECT_EQ(capture.texts(), std::vector<std::u16string>{u"once"});
}

}  // namespace
}  // namespace keltarn::win32
