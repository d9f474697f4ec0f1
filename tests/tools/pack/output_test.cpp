// Where the container goes: behind a copy of a player, or into a file of its own, written whole or
// not at all.

#include <gtest/gtest.h>

#include "core/project/container.h"
#include "inspect.h"
#include "pack.h"
#include "pack_test_support.h"

namespace keltarn::pack {
namespace {

namespace fs = std::filesystem;
using testing::folderListing;
using testing::plain;
using testing::readFile;
using testing::readText;
using testing::TempDir;
using testing::writeText;

fs::path demoManifest() { return testing::demoFolder() / "demo.json"; }

// Stand-in for a player executable: a header and bytes that begin the marker but never complete it.
std::vector<uint8_t> fakePlayer() {
    std::vector<uint8_t> bytes = {'M', 'Z'};
    for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    const uint8_t almostMarker[] = {0x14, 0x09, 0x14, 0x09, 0x13, 0x49, 0x49, 0x13, 0x09};
    bytes.insert(bytes.end(), std::begin(almostMarker), std::end(almostMarker));
    return bytes;
}

TEST(PackOutput, PlayerBytesComeFirstAndTheContainerFollows) {
    TempDir temp;
    const std::vector<uint8_t> player = fakePlayer();
    const fs::path playerPath = temp.write("player.scr", player);
    ASSERT_FALSE(project::findContainer(player).has_value());

    const fs::path output = temp.path() / "saver.scr";
    const Status built = packManifest(demoManifest(), output, playerPath);
    ASSERT_TRUE(built.ok()) << built.error();
    const std::vector<uint8_t> written = readFile(output);
    ASSERT_GT(written.size(), player.size());
    EXPECT_TRUE(std::equal(player.begin(), player.end(), written.begin()));
    // An ordinary player needs no separator: the marker follows its last byte.
    EXPECT_EQ(project::findContainer(written), player.size() + project::kMarkerSize);
    EXPECT_EQ(readFile(playerPath), player);

    // The same project as a bare container reads back identically.
    const fs::path bare = temp.path() / "bare.kel";
    ASSERT_TRUE(packManifest(demoManifest(), bare, std::nullopt).ok());
    const std::vector<uint8_t> bareBytes = readFile(bare);
    EXPECT_TRUE(std::equal(bareBytes.begin(), bareBytes.end(), written.begin() + static_cast<std::ptrdiff_t>(player.size())));
    const auto fromPlayer = inspectFile(output, true);
    const auto fromBare = inspectFile(bare, true);
    ASSERT_TRUE(fromPlayer.ok() && fromBare.ok());
    EXPECT_EQ(plain(*fromPlayer), plain(*fromBare));
}

TEST(PackOutput, RefusesAPlayerThatAlreadyHoldsAContainer) {
    TempDir temp;
    const fs::path playerPath = temp.write("player.scr", fakePlayer());
    const fs::path first = temp.path() / "first.scr";
    ASSERT_TRUE(packManifest(demoManifest(), first, playerPath).ok());
    const std::vector<std::string> before = folderListing(temp.path());

    const Status again = packManifest(demoManifest(), temp.path() / "second.scr", first);
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().find("already holds a project container"), std::string::npos) << again.error();
    EXPECT_EQ(folderListing(temp.path()), before);

    // A bare container is refused as a player too.
    const fs::path bare = temp.path() / "bare.kel";
    ASSERT_TRUE(packManifest(demoManifest(), bare, std::nullopt).ok());
    EXPECT_FALSE(packManifest(demoManifest(), temp.path() / "third.scr", bare).ok());
    EXPECT_FALSE(fs::exists(temp.path() / "third.scr"));
}

TEST(PackOutput, PlayerEndingInMarkerBytesGetsASeparator) {
    // With 7 marker bytes at its end the marker would be found one byte early; with fewer, the
    // appended marker's first byte breaks the partial match and the search would miss it. One
    // zero byte between player and container keeps the container findable.
    for (const size_t tail : {size_t{7}, size_t{3}, size_t{1}}) {
        SCOPED_TRACE("player ends with " + std::to_string(tail) + " marker bytes");
        TempDir temp;
        std::vector<uint8_t> player = fakePlayer();
        const std::array<uint8_t, project::kMarkerSize> marker = project::containerMarker();
        player.insert(player.end(), marker.begin(), marker.begin() + static_cast<std::ptrdiff_t>(tail));
        const fs::path playerPath = temp.write("player.scr", player);

        const fs::path output = temp.path() / "out.scr";
        const Status built = packManifest(demoManifest(), output, playerPath);
        ASSERT_TRUE(built.ok()) << built.error();
        const std::vector<uint8_t> written = readFile(output);
        EXPECT_TRUE(std::equal(player.begin(), player.end(), written.begin()));
        EXPECT_EQ(written.at(player.size()), 0);
        EXPECT_EQ(project::findContainer(written), player.size() + 1 + project::kMarkerSize);
        EXPECT_TRUE(inspectFile(output, false).ok());
    }
}

TEST(PackOutput, MissingPlayerIsReported) {
    TempDir temp;
    const Status built = packManifest(demoManifest(), temp.path() / "out.scr", temp.path() / "none.scr");
    ASSERT_FALSE(built.ok());
    EXPECT_NE(built.error().find("--player"), std::string::npos) << built.error();
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(PackOutput, FailedBuildLeavesAnExistingOutputAlone) {
    TempDir temp;
    writeText(temp.path() / "out.kel", "previous build");
    writeText(temp.path() / "bad.json", R"({"forms": [{"alpha": 300}]})");
    const std::vector<std::string> before = folderListing(temp.path());

    ASSERT_FALSE(packManifest(temp.path() / "bad.json", temp.path() / "out.kel", std::nullopt).ok());
    EXPECT_EQ(readText(temp.path() / "out.kel"), "previous build");
    EXPECT_EQ(folderListing(temp.path()), before);
}

TEST(PackOutput, SuccessfulBuildReplacesAnExistingOutput) {
    TempDir temp;
    writeText(temp.path() / "out.kel", "previous build");
    ASSERT_TRUE(packManifest(demoManifest(), temp.path() / "out.kel", std::nullopt).ok());
    EXPECT_TRUE(inspectFile(temp.path() / "out.kel", false).ok());
    EXPECT_EQ(folderListing(temp.path()), std::vector<std::string>{"out.kel"});
}

TEST(PackOutput, OutputInAMissingFolderFails) {
    TempDir temp;
    const Status built = packManifest(demoManifest(), temp.path() / "no" / "out.kel", std::nullopt);
    ASSERT_FALSE(built.ok());
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(PackOutput, OutputThatIsAFolderFails) {
    TempDir temp;
    fs::create_directory(temp.path() / "out.kel");
    ASSERT_FALSE(packManifest(demoManifest(), temp.path() / "out.kel", std::nullopt).ok());
    EXPECT_EQ(folderListing(temp.path()), std::vector<std::string>{"out.kel"});
    EXPECT_TRUE(fs::is_empty(temp.path() / "out.kel"));
}

}  // namespace
}  // namespace keltarn::pack
