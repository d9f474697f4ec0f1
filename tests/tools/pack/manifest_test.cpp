// Bad manifests: one error naming the key, and nothing written.

#include <gtest/gtest.h>

#include "manifest.h"
#include "pack.h"
#include "pack_test_support.h"

namespace keltarn::pack {
namespace {

namespace fs = std::filesystem;
using testing::folderListing;
using testing::TempDir;
using testing::writeText;

// One bad-manifest case: name becomes the test name suffix, and manifest is the JSON text written
// to disk.
struct BadManifest {
    const char* name;
    const char* manifest;
    const char* key;  // the path the error must name
};

// Each case is a complete manifest in a folder that holds movie.swf, pic.bmp and a sub-folder.
const BadManifest kBadManifests[] = {
    {"UnknownTopKey", R"({"titel": "x"})", "titel"},
    {"UnknownFormKey", R"({"forms": [{}, {"widht": 5}]})", "forms[1].widht"},
    {"ContainerVersionIsNotAKey", R"({"containerVersion": 11})", "containerVersion"},
    {"FormVersionIsNotAKey", R"({"forms": [{"formVersion": 10}]})", "forms[0].formVersion"},
    {"TextGivenANumber", R"({"title": 5})", "title"},
    {"TextWithZeroCharacter", R"({"title": "a\u0000b"})", "title"},
    {"FormNameNotText", R"({"forms": [{"name": ["x"]}]})", "forms[0].name"},
    {"FormNameEmpty", R"({"forms": [{"name": ""}]})", "forms[0].name"},
    {"FormNameRepeated", R"({"forms": [{"name": "a"}, {"name": "b"}, {"name": "a"}]})", "forms[2].name"},
    {"DefaultFormNameTaken", R"({"forms": [{"name": "form2"}, {}]})", "forms[1].name"},
    {"BoolGivenText", R"({"forms": [{"visible": "yes"}]})", "forms[0].visible"},
    {"BoolGivenNumber", R"({"auxFlag": 1})", "auxFlag"},
    {"IntAboveInt32", R"({"forms": [{}, {"width": 2147483648}]})", "forms[1].width"},
    {"IntBelowInt32", R"({"forms": [{"x": -2147483649}]})", "forms[0].x"},
    {"IntHuge", R"({"forms": [{"y": 18446744073709551615}]})", "forms[0].y"},
    {"IntGivenFraction", R"({"forms": [{"height": 600.5}]})", "forms[0].height"},
    {"IntGivenText", R"({"splashWidth": "400"})", "splashWidth"},
    {"NegativeSize", R"({"forms": [{"width": -1}]})", "forms[0].width"},
    {"NegativeSplashDuration", R"({"splashDuration": -1})", "splashDuration"},
    {"ModeOutOfRange", R"({"mode": 3})", "mode"},
    {"AlphaAbove255", R"({"forms": [{"alpha": 256}]})", "forms[0].alpha"},
    {"AlphaNegative", R"({"forms": [{"alpha": -1}]})", "forms[0].alpha"},
    {"WindowKindOutOfRange", R"({"forms": [{"windowKind": 4}]})", "forms[0].windowKind"},
    {"StyleOutOfRange", R"({"forms": [{"style": 6}]})", "forms[0].style"},
    {"SizeUnitOutOfRange", R"({"forms": [{"sizeUnit": 2}]})", "forms[0].sizeUnit"},
    {"PositionUnitOutOfRange", R"({"forms": [{"positionUnit": -1}]})", "forms[0].positionUnit"},
    {"WindowStateOutOfRange", R"({"forms": [{"windowState": 3}]})", "forms[0].windowState"},
    {"ButtonModeOutOfRange", R"({"forms": [{"middleButtonMode": 3}]})", "forms[0].middleButtonMode"},
    {"FadeFlagOutOfRange", R"({"forms": [{"fadeOut": 2}]})", "forms[0].fadeOut"},
    {"FadeWithoutStep", R"({"forms": [{"fadeIn": 1, "fadeStepMs": 0}]})", "forms[0].fadeStepMs"},
    {"ColourAbove24Bits", R"({"forms": [{"bgColor": 16777216}]})", "forms[0].bgColor"},
    {"FixedColourNegative", R"({"forms": [{"fixedMovieColour": -1}]})", "forms[0].fixedMovieColour"},
    {"TooManyAuxTexts", R"({"auxTexts": ["", "", "", "", "", "", "", ""]})", "auxTexts"},
    {"AuxTextNotText", R"({"auxTexts": ["a", 2]})", "auxTexts[1]"},
    {"AuxTextsNotList", R"({"auxTexts": "a"})", "auxTexts"},
    {"SecureValueNotText", R"({"secureVariables": {"a": 1}})", "secureVariables.a"},
    {"GlobalValueNull", R"({"globalVariables": {"ok": "x", "b c": null}})", R"(globalVariables["b c"])"},
    {"VariablesNotObject", R"({"secureVariables": ["a"]})", "secureVariables"},
    {"VariableValueWithZero", R"({"globalVariables": {"z": "a\u0000"}})", "globalVariables.z"},
    {"FormsNotList", R"({"forms": {}})", "forms"},
    {"FormNotObject", R"({"forms": [{}, 3]})", "forms[1]"},
    {"MissingMovie", R"({"forms": [{"movie": "missing.swf"}]})", "forms[0].movie"},
    {"MovieIsFolder", R"({"forms": [{"movie": "sub"}]})", "forms[0].movie"},
    {"MoviePathEmpty", R"({"forms": [{"movie": ""}]})", "forms[0].movie"},
    {"MoviePathNotText", R"({"forms": [{"previewMovie": 1}]})", "forms[0].previewMovie"},
    {"MissingShape", R"({"forms": [{}, {"shapeBitmap": "missing.bmp"}]})", "forms[1].shapeBitmap"},
    {"MissingSplash", R"({"splashImage": "missing.bmp"})", "splashImage"},
    {"MissingTrayIcon", R"({"trayIcon": "sub/missing.ico"})", "trayIcon"},
    {"MissingModule", R"({"extensionModules": ["movie.swf", "missing.kld"]})", "extensionModules[1]"},
    {"ModuleNull", R"({"extensionModules": [null]})", "extensionModules[0]"},
    {"ModulesNotList", R"({"extensionModules": "a.kld"})", "extensionModules"},
    {"MissingLibraryFile", R"({"libraryFiles": {"read me.txt": "missing.txt"}})", R"(libraryFiles["read me.txt"])"},
    {"LibraryFilesNotObject", R"({"libraryFiles": ["movie.swf"]})", "libraryFiles"},
    {"RepeatedLibraryName", R"({"libraryFiles": {"a": "movie.swf", "a": "pic.bmp"}})", "libraryFiles.a"},
    {"RepeatedKeyInForm", R"({"forms": [{}, {"x": 1, "x": 2}]})", "forms[1].x"},
};

// Runs once per kBadManifests entry.
class BadManifestTest : public ::testing::TestWithParam<BadManifest> {};

TEST_P(BadManifestTest, FailsNamingTheKeyAndWritesNothing) {
    const BadManifest& c = GetParam();
    TempDir temp;
    // This is the folder the table assumes: the Missing cases fail only on absent names,
    // MovieIsFolder points at sub, and RepeatedLibraryName refers to the existing movie.swf and
    // pic.bmp.
    writeText(temp.path() / "movie.swf", "FWS\x08");
    writeText(temp.path() / "pic.bmp", "BM");
    fs::create_directory(temp.path() / "sub");
    // The case's manifest is written last, next to the files its paths refer to.
    writeText(temp.path() / "manifest.json", c.manifest);
    // The listing is taken before the build, to prove afterwards that nothing was added.
    const std::vector<std::string> before = testing::folderListing(temp.path());

    const Status built = packManifest(temp.path() / "manifest.json", temp.path() / "out.kel", std::nullopt);

    ASSERT_FALSE(built.ok());
    // The key must sit between ": " and ": ", so a shorter path cannot match inside a longer one:
    // FormNotObject needs ": forms[1]: ", which ": forms[1].widht: " does not contain.
    EXPECT_NE(built.error().find(": " + std::string(c.key) + ": "), std::string::npos) << built.error();
    // One line only: no newline anywhere in the message.
    EXPECT_EQ(built.error().find('\n'), std::string::npos) << built.error();
    EXPECT_FALSE(fs::exists(temp.path() / "out.kel"));
    // No out.kel and no temporary file is left behind, so the listing must equal the one taken
    // before.
    EXPECT_EQ(folderListing(temp.path()), before);
}

// Instances are named by each case's name field, e.g. the suffix UnknownTopKey.
INSTANTIATE_TEST_SUITE_P(Manifest, BadManifestTest, ::testing::ValuesIn(kBadManifests),
                         [](const ::testing::TestParamInfo<BadManifest>& test) { return test.param.name; });

TEST(Manifest, MalformedJsonReportsWhere) {
    Result<project::ProjectSettings> settings = readManifestText("{\n  \"title\": \"x\",\n}", {});
    ASSERT_FALSE(settings.ok());
    EXPECT_NE(settings.error().find("not valid JSON"), std::string::npos) << settings.error();
    EXPECT_NE(settings.error().find("line 3"), std::string::npos) << settings.error();
}

TEST(Manifest, TopLevelMustBeAnObject) {
    // An array is valid JSON, so this checks the separate rule that the top level be an object.
    Result<project::ProjectSettings> settings = readManifestText("[]", {});
    ASSERT_FALSE(settings.ok());
    EXPECT_NE(settings.error().find("JSON object"), std::string::npos) << settings.error();
}

TEST(Manifest, MissingManifestFileIsNamed) {
    TempDir temp;
    // Reading a file that does not exist must name it in the error.
    Result<project::ProjectSettings> settings = readManifestFile(temp.path() / "none.json");
    ASSERT_FALSE(settings.ok());
    EXPECT_NE(settings.error().find("none.json"), std::string::npos) << settings.error();
}

// Each value sits exactly on a limit whose neighbour the bad-manifest table rejects: x at the
// int32 minimum against -2147483649, bgColor 16777215 against 16777216, style 5 against 6,
// windowKind 3 against 4, alpha 0 against -1, and fadeStepMs 1 against 0 with fadeIn set.
TEST(Manifest, IntegerLimitsAreInclusive) {
    Result<project::ProjectSettings> settings = readManifestText(
        R"({"mode": 0, "forms": [{"x": -2147483648, "y": 2147483647, "alpha": 0, "bgColor": 16777215,
            "style": 5, "windowKind": 3, "fadeIn": 1, "fadeStepMs": 1}]})",
        {});
    // If the manifest is refused, the streamed error shows which limit was rejected.
    ASSERT_TRUE(settings.ok()) << settings.error();
    // at(0) throws if no form was read.
    const project::FormRecord& form = settings->forms.at(0);
    // Spelled -2147483647 - 1 because 2147483648 does not fit in int, so -2147483648 would be the
    // negation of a wider literal.
    EXPECT_EQ(form.x, -2147483647 - 1);
    EXPECT_EQ(form.y, 2147483647);
    // 0xFFFFFF is 16777215, the largest 24-bit colour.
    EXPECT_EQ(form.bgColor, 0xFFFFFF);
}

TEST(Manifest, PathsAreRelativeToTheManifestFolder) {
    TempDir temp;
    // The manifest sits in project and names assets/m.swf, so the path must resolve from the
    // manifest's folder, not from the working directory.
    fs::create_directories(temp.path() / "project" / "assets");
    writeText(temp.path() / "project" / "assets" / "m.swf", "FWS\x09");
    writeText(temp.path() / "project" / "p.json", R"({"forms": [{"movie": "assets/m.swf"}]})");
    Result<project::ProjectSettings> settings = readManifestFile(temp.path() / "project" / "p.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    // unscrambled gives back exactly the four bytes written to m.swf.
    EXPECT_EQ(settings->forms.at(0).movie.unscrambled(), (std::vector<uint8_t>{'F', 'W', 'S', 9}));
}

}  // namespace
}  // namespace keltarn::pack
