// The real keltarn-pack program: exit codes, one error line, and the same JSON as the library.
// These start processes through the POSIX shell, so they run in the host build only.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/wait.h>

#include <cstdlib>

#include "inspect.h"
#include "pack_test_support.h"

namespace keltarn::pack {
namespace {

namespace fs = std::filesystem;
using testing::Json;
using testing::plain;
using testing::readText;
using testing::TempDir;
using testing::writeText;

// exitCode stays -1 unless the shell exited normally, as when it was killed by a signal.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Single quotes make the shell pass a path with spaces as one argument.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs keltarn-pack with the given (already quoted) arguments, capturing both output streams.
ProgramRun runPack(const TempDir& temp, const std::string& arguments) {
    const fs::path out = temp.path() / "stdout.txt";
    const fs::path err = temp.path() / "stderr.txt";
    // Both streams go to files in the test's folder, which are read back and removed before
    // returning, so later folder listings see only what the program wrote.
    const std::string command =
        quoted(KELTARN_PACK_EXE) + " " + arguments + " >" + quoted(out) + " 2>" + quoted(err);
    const int status = std::system(command.c_str());
    ProgramRun run;
    // WIFEXITED and WEXITSTATUS decode the status std::system returns; any other ending maps to
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(out);
    run.err = readText(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

// True only for a non-empty text whose first newline is its last character, e.g. "error\n" but
// neither "a\nb\n" nor "error".
bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST(PackProgram, BuildsAndInspectsTheDemo) {
    TempDir temp;
    const fs::path output = temp.path() / "demo.kel";
    // Builds the bundled demo manifest into the test's folder.
    const ProgramRun build = runPack(temp, "build " + quoted(testing::demoFolder() / "demo.json") + " -o " + quoted(output));
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");

    const ProgramRun inspect = runPack(temp, "inspect " + quoted(output) + " --reveal");
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    // The library's inspectFile with reveal on is the reference: the program's output must parse
    // to the same JSON.
    const auto expected = inspectFile(output, true);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(Json::parse(inspect.out), plain(*expected));
    EXPECT_EQ(Json::parse(inspect.out)["secureVariables"]["licenceKey"], "DEMO-0000-KELTARN");

    // Without --reveal, the secure variable and the password both come out as JSON null.
    const ProgramRun hidden = runPack(temp, "inspect " + quoted(output));
    EXPECT_EQ(hidden.exitCode, 0);
    EXPECT_EQ(Json::parse(hidden.out)["secureVariables"]["licenceKey"], nullptr);
    EXPECT_EQ(Json::parse(hidden.out)["password"], nullptr);
}

TEST(PackProgram, BadManifestGivesOneLineAndNoOutput) {
    TempDir temp;
    // The second form's alpha of 256 is out of range, so the error must name forms[1].alpha.
    writeText(temp.path() / "bad.json", R"({"forms": [{}, {"alpha": 256}]})");
    const ProgramRun run = runPack(temp, "build " + quoted(temp.path() / "bad.json") + " -o " + quoted(temp.path() / "out.kel"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(isOneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("forms[1].alpha"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(temp.path() / "out.kel"));
    // Only the manifest remains: no output file and no leftover capture files.
    EXPECT_EQ(testing::folderListing(temp.path()), std::vector<std::string>{"bad.json"});
}

TEST(PackProgram, InspectWithoutContainerGivesOneLine) {
    TempDir temp;
    const ProgramRun run = runPack(temp, "inspect " + quoted(testing::demoFolder() / "demo.json"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(isOneLine(run.err)) << run.err;
}

TEST(PackProgram, PlayerIsCopiedAndAPackedPlayerRefused) {
    TempDir temp;
    // Any file can serve as the player here; its bytes must open the built output.
    writeText(temp.path() / "player.scr", "MZ player image");
    const std::string manifest = quoted(testing::demoFolder() / "demo.json");
    const ProgramRun first = runPack(temp, "build " + manifest + " -o " + quoted(temp.path() / "a.scr") + " --player " +
                                        quoted(temp.path() / "player.scr"));
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(readText(temp.path() / "a.scr").substr(0, 15), "MZ player image");

    // a.scr is itself a build output, and using it as the player must fail without creating b.scr.
    const ProgramRun second = runPack(temp, "build " + manifest + " -o " + quoted(temp.path() / "b.scr") + " --player " +
                                         quoted(temp.path() / "a.scr"));
    EXPECT_NE(second.exitCode, 0);
    EXPECT_TRUE(isOneLine(second.err)) << second.err;
    EXPECT_FALSE(fs::exists(temp.path() / "b.scr"));
}

TEST(PackProgram, UsageErrorsFail) {
    TempDir temp;
    EXPECT_NE(runPack(temp, "").exitCode, 0);
    EXPECT_NE(runPack(temp, "build").exitCode, 0);
    EXPECT_NE(runPack(temp, "frobnicate x").exitCode, 0);
    // --help alone counts as success, unlike the other usages.
    EXPECT_EQ(runPack(temp, "--help").exitCode, 0);
}

}  // namespace
}  // namespace keltarn::pack

#endif  // _WIN32
