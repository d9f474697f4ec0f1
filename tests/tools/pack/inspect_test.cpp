// Inspecting files that hold no container, a cut-off one, or one with damaged data.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/project/container.h"
#include "inspect.h"
#include "manifest.h"
#include "pack.h"
#include "pack_test_support.h"

namespace keltarn::pack {
namespace {

namespace fs = std::filesystem;
using project::BlobKind;
using project::CompressedBlob;
using project::ProjectSettings;
using testing::readFile;
using testing::TempDir;

// Reads the demo manifest. A failure is recorded, but the test carries on with default settings so
// later checks still report.
ProjectSettings demoSettings() {
    Result<ProjectSettings> settings = readManifestFile(testing::demoFolder() / "demo.json");
    EXPECT_TRUE(settings.ok()) << (settings.ok() ? "" : settings.error());
    return settings.ok() ? std::move(settings).value() : ProjectSettings();
}

// Writes settings as container bytes, returning an empty vector after recording any failure.
std::vector<uint8_t> containerOf(const ProjectSettings& settings) {
    Result<std::vector<uint8_t>> bytes = project::writeContainer(settings);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? std::move(bytes).value() : std::vector<uint8_t>();
}

// The error must contain expected and hold no newline.
void expectInspectFails(const fs::path& file, std::string_view expected) {
    const Result<nlohmann::ordered_json> inspected = inspectFile(file, true);
    ASSERT_FALSE(inspected.ok());
    EXPECT_NE(inspected.error().find(expected), std::string::npos) << inspected.error();
    EXPECT_EQ(inspected.error().find('\n'), std::string::npos) << inspected.error();
}

TEST(Inspect, FileWithoutContainer) {
    TempDir temp;
    const std::string text = "no marker here, only \x14\x09\x13\x49 a partial one";
    const fs::path plainFile = temp.write("plain.txt", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // A text holding only part of a marker, and an empty file, both count as having no container.
    expectInspectFails(plainFile, "no project container");
    expectInspectFails(temp.write("empty", {}), "no project container");
}

TEST(Inspect, MissingFile) {
    TempDir temp;
    // The error names the missing file.
    expectInspectFails(temp.path() / "absent.kel", "absent.kel");
}

TEST(Inspect, TruncatedContainerFailsAtEveryCut) {
    TempDir temp;
    // Bytes ahead of the container, so the container is found at an offset rather than at byte 0.
    const std::vector<uint8_t> player = {'M', 'Z', 0x90, 0x00, 0x14, 0x09, 0x13, 0x00};
    std::vector<uint8_t> file = player;
    const std::vector<uint8_t> container = containerOf(demoSettings());
    file.insert(file.end(), container.begin(), container.end());
    // First byte after the marker, where the stream's fields begin.
    const size_t start = player.size() + project::kMarkerSize;

    // The uncut file must inspect cleanly, so each failure below comes from the cut alone.
    ASSERT_TRUE(inspectFile(temp.write("whole.exe", file), false).ok());
    // Right after the marker, inside the first fields, inside the forms' movies, and one byte short
    // of the end: the stream has no trailer, so every cut loses a field the version calls for.
    const size_t cuts[] = {start, start + 1, start + 7, start + 60, start + 200, file.size() / 2,
                           file.size() - 5, file.size() - 4, file.size() - 1};
    for (const size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(file.size()));
        // Each cut overwrites the same cut.exe, keeping only the first cut bytes.
        const fs::path cutFile = temp.write("cut.exe", std::span(file).first(cut));
        expectInspectFails(cutFile, "cannot read the project container");
    }
    // A cut inside the marker leaves no container at all.
    expectInspectFails(temp.write("cut.exe", std::span(file).first(start - 2)), "no project container");
}

// A compressed blob whose bytes were damaged, or whose recorded length is wrong.
CompressedBlob damaged(const CompressedBlob& blob, bool flipBytes) {
    std::vector<uint8_t> stored(blob.stored().begin(), blob.stored().end());
    if (flipBytes) {
        // Flips four bytes starting one third in; e.g. 30 stored bytes flip positions 10 to 13,
        // while 3 bytes flip only positions 1 and 2 because of the size bound.
        for (size_t i = stored.size() / 3; i < stored.size() / 3 + 4 && i < stored.size(); ++i) stored[i] ^= 0x5A;
    }
    // Either the bytes are damaged and the true length is kept, or the bytes stay intact and the
    // recorded length is halved.
    return CompressedBlob::fromStored(blob.kind(), std::move(stored), flipBytes ? blob.rawLength() : blob.rawLength() / 2);
}

struct DamagedBlobCase {
    const char* name;
    const char* key;
    bool flipBytes;
};

class DamagedBlobTest : public ::testing::TestWithParam<DamagedBlobCase> {};

TEST_P(DamagedBlobTest, InspectFailsNamingTheBlob) {
    const DamagedBlobCase& c = GetParam();
    ProjectSettings settings = demoSettings();
    const std::string key = c.key;
    if (key == "splashImage") settings.splashImage = damaged(settings.splashImage, c.flipBytes);
    if (key == "trayIcon") settings.trayIcon = damaged(settings.trayIcon, c.flipBytes);
    // forms.at(2) throws if the demo has fewer than three forms, which fails the case.
    if (key == "forms[2].shapeBitmap") settings.forms.at(2).shapeBitmap = damaged(settings.forms.at(2).shapeBitmap, c.flipBytes);

    TempDir temp;
    const fs::path file = temp.write("damaged.kel", containerOf(settings));
    // The error must contain the blob's key followed by ": ", naming which blob failed.
    expectInspectFails(file, key + ": ");
}

// The last argument turns each case's name field into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Inspect, DamagedBlobTest,
                         ::testing::Values(DamagedBlobCase{"SplashBytes", "splashImage", true},
                                           DamagedBlobCase{"SplashLength", "splashImage", false},
                                           DamagedBlobCase{"TrayIconBytes", "trayIcon", true},
                                           DamagedBlobCase{"ShapeBytes", "forms[2].shapeBitmap", true},
                                           DamagedBlobCase{"ShapeLength", "forms[2].shapeBitmap", false}),
                         [](const ::testing::TestParamInfo<DamagedBlobCase>& test) { return test.param.name; });

TEST(Inspect, DamagedBlobInABuiltFile) {
    TempDir temp;
    const fs::path output = temp.path() / "demo.kel";
    ASSERT_TRUE(packManifest(testing::demoFolder() / "demo.json", output, std::nullopt).ok());

    // Find the splash picture's stored bytes in the file and damage them in place.
    const ProjectSettings settings = demoSettings();
    // The splash's stored bytes, as the manifest reads them again, are searched for verbatim in
    // the built file, and the first match is taken.
    const std::span<const uint8_t> stored = settings.splashImage.stored();
    std::vector<uint8_t> file = readFile(output);
    const auto found = std::search(file.begin(), file.end(), stored.begin(), stored.end());
    ASSERT_NE(found, file.end());
    *(found + static_cast<std::ptrdiff_t>(stored.size() / 2)) ^= 0xFF;
    *(found + static_cast<std::ptrdiff_t>(stored.size() / 2) + 1) ^= 0xFF;

    // Inverting two bytes in the middle of those stored bytes must make inspection fail naming
    // splashImage.
    expectInspectFails(temp.write("damaged.kel", file), "splashImage: ");
}

TEST(Inspect, UndecipherableVariableShowsNull) {
    ProjectSettings settings;
    // Five bytes, not a whole number of eight-byte blocks. Only this variable shows as null, while
    // the other still deciphers.
    settings.secureVariables[u"odd"] = project::SecureValue{{1, 2, 3, 4, 5}};
    settings.globalVariables[u"fine"] = project::encipher(u"text");
    const Result<nlohmann::ordered_json> inspected = inspectProject(settings, true);
    ASSERT_TRUE(inspected.ok());
    EXPECT_EQ((*inspected)["secureVariables"]["odd"], nullptr);
    EXPECT_EQ((*inspected)["globalVariables"]["fine"], "text");
}

}  // namespace
}  // namespace keltarn::pack
