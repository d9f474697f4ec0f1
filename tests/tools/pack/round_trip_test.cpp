// Building a container from a manifest and inspecting it shows every value the manifest gave.

#include <gtest/gtest.h>

#include <set>

#include "core/base/utf.h"
#include "inspect.h"
#include "manifest.h"
#include "pack.h"
#include "pack_test_support.h"

namespace keltarn::pack {
namespace {

namespace fs = std::filesystem;
using testing::describeFile;
using testing::Json;
using testing::plain;
using testing::readText;
using testing::TempDir;
using testing::writeText;

// The exact top-level key set inspect output must have; expectShowsManifest compares whole sets,
// so a key added to or dropped from inspect output fails every round-trip test until this set
// changes with it.
const std::set<std::string> kSettingsKeys = {
    "containerVersion", "mode", "title", "auxText1", "trayIconAtStart", "showInTaskbar", "showSplash",
    "auxText2", "splashWidth", "splashHeight", "splashDuration", "forms", "extensionModules",
    "secureVariables", "libraryFiles", "passwordRequired", "splashImage", "password", "trayIcon",
    "globalVariables", "auxTexts", "auxFlag",
};

// The exact key set each inspected form must have, checked per form the same way as kSettingsKeys.
const std::set<std::string> kFormKeys = {
    "formVersion", "name", "centred", "x", "y", "sizeUnit", "width", "height", "windowKind", "style",
    "showMaxBtn", "showMinBtn", "showSysBtn", "windowState", "scaleToFit", "keepAspect", "visible",
    "topmost", "alpha", "fadeStepMs", "fadeIn", "fadeOut", "escapeHides", "altF4Closes", "movie",
    "shapeBitmap", "bgColor", "noCaption", "leftButtonMode", "middleButtonMode", "rightButtonMode",
    "title", "positionUnit", "previewMovie", "configureMovie", "fixedMovieSize", "fixedMovieColour",
    "fixedMovieWidth", "fixedMovieHeight",
};

// Collects an object's keys into a std::set, so the comparisons against kSettingsKeys and
// kFormKeys ignore key order.
std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

// Only string values are replaced; an absent key or a null path is left as it is, so a null path
// in the manifest still expects null, which is what an absent blob inspects as. Paths resolve
// against base through pathFromUtf8, so non-ASCII file names work.
void replacePathsWithDescriptions(Json& object, std::initializer_list<const char*> keys, const fs::path& base) {
    for (const char* key : keys) {
        if (object.contains(key) && object[key].is_string()) {
            object[key] = describeFile(base / pathFromUtf8(object[key].get<std::string>()));
        }
    }
}

// What inspecting the container built from `manifest` must show for each key the manifest gives:
// the same values, with every file path replaced by the size and SHA-256 of that file.
Json expectedFor(Json manifest, const fs::path& base) {
    // The two top-level asset paths, resolved against the manifest's folder.
    replacePathsWithDescriptions(manifest, {"splashImage", "trayIcon"}, base);
    for (Json& form : manifest["forms"]) {
        // Each form's four asset paths are described the same way; other form values stay as the
        // manifest gave them.
        replacePathsWithDescriptions(form, {"movie", "previewMovie", "configureMovie", "shapeBitmap"}, base);
    }
    // Each module path becomes its description in place, so an empty module file becomes null,
    // which the full-manifest test checks for its third module.
    if (manifest.contains("extensionModules")) {
        for (Json& module : manifest["extensionModules"]) {
            module = describeFile(base / pathFromUtf8(module.get<std::string>()));
        }
    }
    // Only the value, the source path, is described; the key stays as the stored name. For example
    // "sub/data.bin" stays the key while the bytes come from "data.bin" in base.
    if (manifest.contains("libraryFiles")) {
        for (auto& [name, file] : manifest["libraryFiles"].items()) {
            file = describeFile(base / pathFromUtf8(file.get<std::string>()));
        }
    }
    // Inspect always shows seven aux texts, so a shorter list is padded with empty strings: a
    // manifest giving t0 and t1 expects those two and five "". Padding happens only when the
    // manifest gives the key.
    if (manifest.contains("auxTexts")) {
        while (manifest["auxTexts"].size() < 7) manifest["auxTexts"].push_back("");
    }
    // The manifest was taken by value, so the caller's copy keeps its paths.
    return manifest;
}

// Checks the full key sets, but values only for keys the manifest gave; omitted keys are covered
// by the defaults test instead.
void expectShowsManifest(const Json& inspected, const Json& manifest, const fs::path& base) {
    EXPECT_EQ(keysOf(inspected), kSettingsKeys);
    // The version is fixed by the format, not taken from the manifest.
    EXPECT_EQ(inspected["containerVersion"], 11);

    const Json expected = expectedFor(manifest, base);
    for (const auto& [key, value] : expected.items()) {
        // Forms are skipped here and compared one by one below, so a failure names the form index
        // and key.
        if (key == "forms") continue;
        EXPECT_EQ(inspected[key], value) << key;
    }
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of the shorter list.
    ASSERT_EQ(inspected["forms"].size(), expected["forms"].size());
    for (size_t i = 0; i < expected["forms"].size(); ++i) {
        const Json& form = inspected["forms"][i];
        EXPECT_EQ(keysOf(form), kFormKeys) << "forms[" << i << "]";
        EXPECT_EQ(form["formVersion"], 10) << "forms[" << i << "]";
        for (const auto& [key, value] : expected["forms"][i].items()) {
            EXPECT_EQ(form[key], value) << "forms[" << i << "]." << key;
        }
    }
}

// Packs a bare container (no player) and inspects it. Failures are recorded with EXPECT so the
// caller still gets a value: a null Json when inspection fails.
Json inspectBuilt(const fs::path& manifest, const fs::path& output, bool reveal) {
    const Status built = packManifest(manifest, output, std::nullopt);
    // The ternary keeps error() from being called on a successful status.
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
    Result<nlohmann::ordered_json> inspected = inspectFile(output, reveal);
    EXPECT_TRUE(inspected.ok()) << (inspected.ok() ? "" : inspected.error());
    // plain turns the ordered inspect output into an ordinary Json, so later equality ignores key
    // order.
    return inspected.ok() ? plain(*inspected) : Json();
}

TEST(PackRoundTrip, DemoShowsEveryManifestValue) {
    TempDir temp;
    const fs::path manifestPath = testing::demoFolder() / "demo.json";
    // The manifest is parsed here on its own to serve as the expected values.
    const Json manifest = Json::parse(readText(manifestPath));

    // reveal is true so secret values and the password appear and can be compared.
    const Json inspected = inspectBuilt(manifestPath, temp.path() / "demo.kel", true);
    expectShowsManifest(inspected, manifest, testing::demoFolder());
    // The demo keeps every asset kind present, so each blob was really compared, not null == null.
    EXPECT_TRUE(inspected["splashImage"].is_object());
    EXPECT_TRUE(inspected["trayIcon"].is_object());
    EXPECT_TRUE(inspected["libraryFiles"]["readme.txt"].is_object());
    // The demo's third form carries the shape bitmap.
    EXPECT_TRUE(inspected["forms"][2]["shapeBitmap"].is_object());
}

// Without reveal, the password and every variable value read as null while the variable names stay
// visible.
TEST(PackRoundTrip, SecretsStayHiddenWithoutReveal) {
    TempDir temp;
    const Json inspected = inspectBuilt(testing::demoFolder() / "demo.json", temp.path() / "demo.kel", false);
    EXPECT_EQ(inspected["password"], nullptr);
    EXPECT_EQ(inspected["secureVariables"], (Json{{"licenceKey", nullptr}}));
    EXPECT_EQ(inspected["globalVariables"], (Json{{"greeting", nullptr}, {"lang", nullptr}}));
}

// Writes small distinct files into `folder` and a manifest that sets every key away from its
// default, with texts and names outside ASCII and in a folder whose name is outside ASCII too.
Json writeFullManifest(const fs::path& folder) {
    // Contents differ per file so a swapped blob changes its digest. The icon and data.bin are
    // built with explicit lengths because they hold zero bytes that would otherwise end the
    // literal; empty.kld is empty to exercise the null blob.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"main.swf", "FWS\x08 main movie"},
        {"preview.swf", "FWS\x09 preview"},
        {"configure.swf", "FWS\x09 configure movie"},
        {"second.swf", "FWS\x0A second"},
        {"shape.bmp", "BM shape bytes shape bytes shape bytes"},
        {"splash.bmp", "BM splash"},
        {"tray.ico", std::string("\0\0\1\0 icon", 9)},
        {"mod-a.kld", "MZ module a"},
        {"mod-b.kld", "MZ module b, longer"},
        {"empty.kld", ""},
        {"notes \xC3\xBC.txt", "library file with a non-ASCII name"},
        {"data.bin", std::string("\0\1\2\3\xFF", 5)},
    };
    // pathFromUtf8 keeps the non-ASCII library file name intact on disk.
    for (const auto& [name, content] : files) writeText(folder / pathFromUtf8(name), content);

    // Literals are split after hex escapes so the following letter is not read as part of the
    // escape.
    Json manifest = {
        {"mode", 2},
        {"title", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"auxText1", "aux one"},
        {"trayIconAtStart", true},
        {"showInTaskbar", false},
        {"showSplash", true},
        {"auxText2", "aux two"},
        {"splashWidth", 321},
        {"splashHeight", 123},
        {"splashDuration", 0},
        {"extensionModules", {"mod-a.kld", "mod-b.kld", "empty.kld"}},
        {"secureVariables", {{"key", "s\xC3\xA9" "cret"}, {"empty", ""}, {"\xE5\x90\x8D", "value"}}},
        {"libraryFiles", {{"notes \xC3\xBC.txt", "notes \xC3\xBC.txt"}, {"sub/data.bin", "data.bin"}}},
        {"passwordRequired", false},
        {"splashImage", "splash.bmp"},
        {"password", "pa\xC3\x9F" "wort"},
        {"trayIcon", "tray.ico"},
        {"globalVariables", {{"b", "2"}, {"a", "1 & 2"}}},
        {"auxTexts", {"t0", "t1", "t2", "t3", "t4", "t5", "\xE2\x82\xAC"}},
        {"auxFlag", true},
    };
    // The first form sets every form key, with the 32-bit signed limits for position and width and
    // zero height; INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    Json first = {
        {"name", "main \xE2\x80\x93 form"},
        {"centred", false},
        {"x", -2147483647 - 1},
        {"y", 2147483647},
        {"sizeUnit", 1},
        {"width", 2147483647},
        {"height", 0},
        {"windowKind", 3},
        {"style", 5},
        {"showMaxBtn", false},
        {"showMinBtn", false},
        {"showSysBtn", false},
        {"windowState", 2},
        {"scaleToFit", false},
        {"keepAspect", false},
        {"visible", false},
        {"topmost", true},
        {"alpha", 0},
        {"fadeStepMs", 7},
        {"fadeIn", 1},
        {"fadeOut", 1},
        {"escapeHides", true},
        {"altF4Closes", false},
        {"movie", "main.swf"},
        {"shapeBitmap", "shape.bmp"},
        {"bgColor", 16777215},
        {"noCaption", true},
        {"leftButtonMode", 2},
        {"middleButtonMode", 1},
        {"rightButtonMode", 2},
        {"title", "Titel"},
        {"positionUnit", 1},
        {"previewMovie", "preview.swf"},
        {"configureMovie", "configure.swf"},
        {"fixedMovieSize", true},
        {"fixedMovieColour", 65280},
        {"fixedMovieWidth", 320},
        {"fixedMovieHeight", 240},
    };
    // The second form gives only some keys; the rest take defaults, which expectShowsManifest does
    // not check.
    Json second = {
        {"name", "second"}, {"windowKind", 1}, {"style", 4}, {"alpha", 255}, {"movie", "second.swf"},
        {"x", 5}, {"y", -5}, {"windowState", 1}, {"bgColor", 1}, {"fixedMovieColour", 16777215},
    };
    manifest["forms"] = Json::array({first, second});
    // The same Json is written to disk and returned, so the expectation matches exactly what pack
    // reads.
    writeText(folder / "project.json", manifest.dump(2));
    return manifest;
}

TEST(PackRoundTrip, EveryKeySetAwayFromItsDefault) {
    TempDir temp;
    // A non-ASCII folder name checks that manifest paths and relative asset paths survive
    // conversion.
    const fs::path folder = temp.path() / pathFromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC");
    fs::create_directories(folder);
    const Json manifest = writeFullManifest(folder);

    // The manifest really names every key the format has, apart from the two version numbers.
    std::set<std::string> settingsKeys = kSettingsKeys;
    // The version numbers are written by pack, never read from a manifest, so they are removed
    // before comparing.
    settingsKeys.erase("containerVersion");
    EXPECT_EQ(keysOf(manifest), settingsKeys);
    std::set<std::string> formKeys = kFormKeys;
    formKeys.erase("formVersion");
    EXPECT_EQ(keysOf(manifest["forms"][0]), formKeys);

    // The output file name is non-ASCII as well.
    const Json inspected = inspectBuilt(folder / "project.json", folder / pathFromUtf8("\xC3\xA4.kel"), true);
    expectShowsManifest(inspected, manifest, folder);
    // An empty module file is stored as an empty entry.
    EXPECT_EQ(inspected["extensionModules"][2], nullptr);
}

// Here the whole inspected value is compared, so every default is checked, not just the keys
// given. An unnamed first form is named form1, and an explicit null movie acts like an absent one.
TEST(PackRoundTrip, OmittedKeysTakeTheAuthoringDefaults) {
    TempDir temp;
    writeText(temp.path() / "m.json", R"({"forms": [{}, {"name": "second", "movie": null}]})");
    const Json inspected = inspectBuilt(temp.path() / "m.json", temp.path() / "out.kel", true);

    // A default form whose title equals its name, as the two expected forms show.
    auto form = [](const std::string& name) {
        return Json{
            {"formVersion", 10}, {"name", name}, {"centred", true}, {"x", 0}, {"y", 0}, {"sizeUnit", 0},
            {"width", 800}, {"height", 600}, {"windowKind", 0}, {"style", 0}, {"showMaxBtn", true},
            {"showMinBtn", true}, {"showSysBtn", true}, {"windowState", 0}, {"scaleToFit", true},
            {"keepAspect", true}, {"visible", true}, {"topmost", false}, {"alpha", 255}, {"fadeStepMs", 4},
            {"fadeIn", 0}, {"fadeOut", 0}, {"escapeHides", false}, {"altF4Closes", true}, {"movie", nullptr},
            {"shapeBitmap", nullptr}, {"bgColor", 0}, {"noCaption", false}, {"leftButtonMode", 0},
            {"middleButtonMode", 0}, {"rightButtonMode", 0}, {"title", name}, {"positionUnit", 0},
            {"previewMovie", nullptr}, {"configureMovie", nullptr}, {"fixedMovieSize", false},
            {"fixedMovieColour", 0}, {"fixedMovieWidth", 0}, {"fixedMovieHeight", 0},
        };
    };
    const Json expected = {
        {"containerVersion", 11}, {"mode", 1}, {"title", "Keltarn"}, {"auxText1", ""},
        {"trayIconAtStart", false}, {"showInTaskbar", true}, {"showSplash", false}, {"auxText2", ""},
        {"splashWidth", 400}, {"splashHeight", 300}, {"splashDuration", 2000},
        {"forms", {form("form1"), form("second")}}, {"extensionModules", Json::array()},
        {"secureVariables", Json::object()}, {"libraryFiles", Json::object()}, {"passwordRequired", false},
        {"splashImage", nullptr}, {"password", ""}, {"trayIcon", nullptr}, {"globalVariables", Json::object()},
        {"auxTexts", {"", "", "", "", "", "", ""}}, {"auxFlag", false},
    };
    EXPECT_EQ(inspected, expected);
}

struct PasswordCase {
    const char* manifest;
    bool required;
};

// readManifestText parses text directly with no files involved. passwordRequired follows whether
// the password is non-empty unless the manifest gives it, in which case the given value wins
// either way.
TEST(PackRoundTrip, PasswordRequiredFollowsThePasswordUnlessGiven) {
    const PasswordCase cases[] = {
        {R"({})", false},
        {R"({"password": ""})", false},
        {R"({"password": "pw"})", true},
        {R"({"password": "pw", "passwordRequired": false})", false},
        {R"({"passwordRequired": true})", true},
    };
    // Each case streams its manifest text into the failure message so a mismatch shows which one.
    for (const PasswordCase& c : cases) {
        Result<project::ProjectSettings> settings = readManifestText(c.manifest, {});
        ASSERT_TRUE(settings.ok()) << c.manifest;
        EXPECT_EQ(settings->passwordRequired, c.required) << c.manifest;
    }
}

// An empty file and a null path both inspect as null, so the container does not tell a missing
// asset from an empty one.
TEST(PackRoundTrip, EmptyFilesAndNullPathsGiveAbsentBlobs) {
    TempDir temp;
    writeText(temp.path() / "empty.bin", "");
    writeText(temp.path() / "m.json", R"({"splashImage": "empty.bin", "trayIcon": null,
        "forms": [{"movie": "empty.bin", "shapeBitmap": "empty.bin", "previewMovie": null}]})");
    const Json inspected = inspectBuilt(temp.path() / "m.json", temp.path() / "out.kel", false);
    EXPECT_EQ(inspected["splashImage"], nullptr);
    EXPECT_EQ(inspected["trayIcon"], nullptr);
    EXPECT_EQ(inspected["forms"][0]["movie"], nullptr);
    EXPECT_EQ(inspected["forms"][0]["shapeBitmap"], nullptr);
    EXPECT_EQ(inspected["forms"][0]["previewMovie"], nullptr);
}

// The expected strings are the standard SHA-256 digests of "abc" and of empty input, in lowercase
// hex.
TEST(PackRoundTrip, Sha256IsTheStandardDigest) {
    const std::string abc = "abc";
    EXPECT_EQ(sha256Hex(std::span(reinterpret_cast<const uint8_t*>(abc.data()), abc.size())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An empty span must still give a digest, not an error.
    EXPECT_EQ(sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace keltarn::pack
