/*
 * Checks that the project container writer and reader agree, and that the reader handles streams
 * the writer never makes. fullSettings gives every field a non-default value. expectedAfterRead
 * uses the VersionedField tables to reset each field newer than the record's container or form
 * version, because older streams do not carry those fields. Hand-built StreamBuilder streams cover
 * duplicates, text cut at a zero byte, non-positive lengths, bad UTF-8 and the three kinds of
 * secure value. The marker search tests compare findContainer and findContainerInFile against
 * referenceFind, a byte-by-byte model, on random input and across file read windows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/project/container.h"
#include "core/project/stream_builder.h"
#include "support/temp_dir.h"

namespace keltarn::project {
namespace {

using testing::StreamBuilder;

// Copies each char as one byte. Text that holds a zero byte must come in as a string_view with an
// explicit length, as the library file and tray icon data do.
std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A record with every field away from its default, so that a field lost or misplaced by the
// writer or the reader shows up.
ProjectSettings fullSettings(int32_t containerVersion, int32_t formVersion) {
    ProjectSettings s;
    // The round trip expects fields newer than this version to read back as defaults, which only
    // works if the writer follows containerVersion.
    s.containerVersion = containerVersion;
    s.mode = 2;
    s.title = u"Titel \u00E9\u20AC";
    s.auxText1 = u"aux one";
    s.trayIconAtStart = true;
    s.showInTaskbar = true;
    s.showSplash = true;
    s.auxText2 = u"aux two";
    s.splashWidth = 320;
    // A negative height must come back unchanged, so the field has to travel as a signed integer.
    s.splashHeight = -240;
    s.splashDuration = 1500;
    for (int i = 0; i < 2; ++i) {
        FormRecord f;
        // The two forms carry different versions when possible. For formVersion 5 they get 5 and
        // 4. For formVersion 1, 1 - 1 is not above 0, so both forms get 1.
        f.formVersion = formVersion - i > 0 ? formVersion - i : formVersion;
        f.name = i == 0 ? u"main" : u"second";
        f.centred = true;
        f.x = 10 + i;
        f.y = 20;
        f.sizeUnit = 1;
        f.positionUnit = 1;
        f.width = 640;
        f.height = 480;
        f.windowKind = 3;
        f.style = 5;
        f.showMaxBtn = f.showMinBtn = f.showSysBtn = true;
        f.windowState = 2;
        f.scaleToFit = f.keepAspect = f.visible = f.topmost = true;
        f.alpha = 200;
        f.fadeStepMs = 15;
        f.fadeIn = 1;
        f.fadeOut = 1;
        f.escapeHides = f.altF4Closes = true;
        f.movie = ScrambledBlob::fromPlain(BlobKind::Form, bytesOf("FWS\x08movie bytes"));
        f.shapeBitmap = CompressedBlob::fromPlain(BlobKind::Form, bytesOf("BM shape shape shape")).value();
        f.bgColor = 0x123456;
        f.noCaption = false;
        f.leftButtonMode = 2;
        f.middleButtonMode = 1;
        f.rightButtonMode = 1;
        f.title = u"Window title";
        f.previewMovie = ScrambledBlob::fromPlain(BlobKind::Form, bytesOf("FWS\x06preview"));
        f.configureMovie = ScrambledBlob::fromPlain(BlobKind::Form, bytesOf("CWS\x09configure"));
        f.fixedMovieSize = true;
        f.fixedMovieColour = 0xFF00AA;
        f.fixedMovieWidth = 400;
        f.fixedMovieHeight = 300;
        s.forms.push_back(std::move(f));
    }
    s.extensionModules.push_back(ScrambledBlob::fromPlain(BlobKind::File, bytesOf("MZ module zero")));
    s.extensionModules.push_back(ScrambledBlob::fromPlain(BlobKind::File, bytesOf("MZ module one")));
    s.secureVariables[u"apiKey"] = encipher(u"s3cret");
    // An empty SecureValue must survive and must look up as empty text.
    s.secureVariables[u"empty"] = SecureValue{};
    s.libraryFiles[u"readme.txt"] = ScrambledBlob::fromPlain(BlobKind::File, bytesOf("hello"));
    // The explicit length 4 keeps the zero byte, which a plain char pointer would end the text at.
    s.libraryFiles[u"data/b.bin"] = ScrambledBlob::fromPlain(BlobKind::File, bytesOf(std::string_view("\x01\x02\x00\x03", 4)));
    s.passwordRequired = true;
    s.splashImage = CompressedBlob::fromPlain(BlobKind::Splash, bytesOf("BM splash picture")).value();
    s.password = u"pa\u00DFword";
    s.trayIcon = CompressedBlob::fromPlain(BlobKind::TrayIcon, bytesOf(std::string_view("\x00\x00\x01\x00icon", 8))).value();
    s.globalVariables[u"colour"] = encipher(u"blue");
    // Gives each slot a distinct text ("aux a", "aux b", and so on), so a slot that moves or is
    // dropped changes the comparison.
    for (size_t i = 0; i < s.auxTexts.size(); ++i) s.auxTexts[i] = u"aux " + std::u16string(1, static_cast<char16_t>(u'a' + i));
    s.auxFlag = true;
    return s;
}

// The first version that carries each field, and what an older stream leaves in it.
struct VersionedField {
    const char* name;
    // The field is in the stream only when the record's version is at least this value. Older
    // streams leave the default that the matching callback sets.
    int32_t fromVersion;
    // Settings table entries set only this callback and form table entries set only formDefault.
    // Each loop in expectedAfterRead calls only its own member, so the empty std::function is
    // never invoked.
    std::function<void(ProjectSettings&)> settingsDefault;
    std::function<void(FormRecord&)> formDefault;
};

// Built once as a function-local static and returned by reference, so repeated calls do not
// rebuild the callbacks.
const std::vector<VersionedField>& settingsFields() {
    static const std::vector<VersionedField> fields = {
        {"extensionModules", 2, [](ProjectSettings& s) { s.extensionModules.clear(); }, {}},
        {"secureVariables", 3, [](ProjectSettings& s) { s.secureVariables.clear(); }, {}},
        {"libraryFiles", 4, [](ProjectSettings& s) { s.libraryFiles.clear(); }, {}},
        {"passwordRequired", 5, [](ProjectSettings& s) { s.passwordRequired = false; }, {}},
        {"splashImage", 6, [](ProjectSettings& s) { s.splashImage = ProjectSettings{}.splashImage; }, {}},
        {"password", 7, [](ProjectSettings& s) { s.password.clear(); }, {}},
        {"trayIcon", 8, [](ProjectSettings& s) { s.trayIcon = ProjectSettings{}.trayIcon; }, {}},
        {"globalVariables", 9, [](ProjectSettings& s) { s.globalVariables.clear(); }, {}},
        {"auxTexts", 10, [](ProjectSettings& s) { s.auxTexts = {}; }, {}},
        {"auxFlag", 11, [](ProjectSettings& s) { s.auxFlag = false; }, {}},
    };
    return fields;
}

const std::vector<VersionedField>& formFields() {
    static const std::vector<VersionedField> fields = {
        {"shapeBitmap", 2, {}, [](FormRecord& f) { f.shapeBitmap = FormRecord{}.shapeBitmap; }},
        {"bgColor", 3, {}, [](FormRecord& f) { f.bgColor = 0; }},
        {"noCaption", 4, {}, [](FormRecord& f) { f.noCaption = true; }},
        {"buttonModes", 5, {}, [](FormRecord& f) { f.leftButtonMode = f.middleButtonMode = f.rightButtonMode = 0; }},
        {"title", 6, {}, [](FormRecord& f) { f.title = u"form"; }},
        {"positionUnit", 7, {}, [](FormRecord& f) { f.positionUnit = 0; }},
        {"previewAndConfigureMovie", 8, {},
         [](FormRecord& f) { f.previewMovie = f.configureMovie = FormRecord{}.previewMovie; }},
        {"fixedMovieSizeAndColour", 9, {}, [](FormRecord& f) { f.fixedMovieSize = false, f.fixedMovieColour = 0; }},
        {"fixedMovieWidthAndHeight", 10, {}, [](FormRecord& f) { f.fixedMovieWidth = f.fixedMovieHeight = 0; }},
    };
    return fields;
}

// Works on a copy. For containerVersion 4, the entries from passwordRequired (5) onward are reset
// and modules, variables and library files are kept. For a version 3 form, noCaption becomes true
// and title becomes "form", along with the later form fields.
ProjectSettings expectedAfterRead(ProjectSettings s) {
    for (const auto& field : settingsFields()) {
        if (s.containerVersion < field.fromVersion) field.settingsDefault(s);
    }
    for (auto& form : s.forms) {
        for (const auto& field : formFields()) {
            if (form.formVersion < field.fromVersion) field.formDefault(form);
        }
    }
    return s;
}

TEST(ContainerRoundTrip, EveryFieldOfEveryVersionSurvives) {
    // Covers every pair of container and form versions up to the latest constants. SCOPED_TRACE
    // labels any failure with its pair.
    for (int32_t containerVersion = 1; containerVersion <= kLatestContainerVersion; ++containerVersion) {
        for (int32_t formVersion = 1; formVersion <= kLatestFormVersion; ++formVersion) {
            SCOPED_TRACE("container " + std::to_string(containerVersion) + ", form " + std::to_string(formVersion));
            const ProjectSettings written = fullSettings(containerVersion, formVersion);
            const auto bytes = writeContainer(written);
            ASSERT_TRUE(bytes) << bytes.error();
            ProjectSettings read;
            const auto status = readProjectFromMemory(*bytes, read);
            ASSERT_TRUE(status) << status.error();
            // Compares the whole record at once, so a field lost or shifted anywhere fails this
            // check.
            EXPECT_TRUE(read == expectedAfterRead(written));
            // Both forms must be present whatever the versions, because the form list is not in
            // either default table.
            EXPECT_EQ(read.forms.size(), 2u);
        }
    }
}

TEST(ContainerRoundTrip, ReadsBehindAProgramImageFromAFile) {
    keltarn::testing::TempDir dir;
    std::vector<uint8_t> file(5000, 0x14);  // a program image full of marker-like bytes
    const auto container = writeContainer(fullSettings(kLatestContainerVersion, kLatestFormVersion));
    ASSERT_TRUE(container);
    file.insert(file.end(), container->begin(), container->end());
    file.insert(file.end(), {0xDE, 0xAD});  // bytes after the last field are never looked at
    const auto path = dir.write("player.exe", file);

    ProjectSettings read;
    const auto status = readProject(path, read);
    ASSERT_TRUE(status) << status.error();
    EXPECT_TRUE(read == expectedAfterRead(fullSettings(kLatestContainerVersion, kLatestFormVersion)));
    // The outer result reports whether the file could be searched and the inner optional whether a
    // marker was found. That is why both are checked and the value is taken with two dereferences.
    const auto offset = findContainerInFile(path);
    ASSERT_TRUE(offset && offset->has_value());
    // The offset points just past the marker: 5000 bytes of filler plus the marker length. It does
    // not point at the marker's first byte.
    EXPECT_EQ(**offset, 5000u + kMarkerSize);
}

TEST(ContainerRoundTrip, ValuesSurviveAndDecipher) {
    const auto settings = fullSettings(kLatestContainerVersion, kLatestFormVersion);
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(*writeContainer(settings), read));
    EXPECT_EQ(lookupVariable(read.secureVariables, u"apiKey"), u"s3cret");
    EXPECT_EQ(lookupVariable(read.secureVariables, u"empty"), u"");
    EXPECT_EQ(lookupVariable(read.globalVariables, u"colour"), u"blue");
    EXPECT_EQ(read.forms[0].movieCopy(MovieSlot::Movie), bytesOf("FWS\x08movie bytes"));
    EXPECT_EQ(read.forms[0].movieCopy(MovieSlot::Preview), bytesOf("FWS\x06preview"));
    EXPECT_EQ(read.forms[0].movieCopy(MovieSlot::Configure), bytesOf("CWS\x09configure"));
    EXPECT_EQ(read.forms[0].shapeBitmap.inflate().value(), bytesOf("BM shape shape shape"));
    EXPECT_EQ(read.splashImage.inflate().value(), bytesOf("BM splash picture"));
    EXPECT_EQ(read.trayIcon.inflate().value(), bytesOf(std::string_view("\x00\x00\x01\x00icon", 8)));
    ASSERT_NE(read.findLibraryFile(u"readme.txt"), nullptr);
    EXPECT_EQ(read.findLibraryFile(u"readme.txt")->unscrambled(), bytesOf("hello"));
    // Library file names are matched case-sensitively, so a different case finds nothing.
    EXPECT_EQ(read.findLibraryFile(u"README.txt"), nullptr);
    EXPECT_EQ(read.extensionModules[1].unscrambled(), bytesOf("MZ module one"));
}

TEST(ContainerRoundTrip, LongTextsCrossTheStringBlocks) {
    // The lengths sit just below, at and above multiples of 512, so text must be read correctly as
    // it crosses each block edge.
    for (size_t length : {511u, 512u, 513u, 1024u, 1025u, 1537u}) {
        ProjectSettings s;
        // Version 7 is the first that carries the password (see settingsFields), so the password
        // is written and read back.
        s.containerVersion = 7;
        s.title = std::u16string(length, u'x');
        s.password = std::u16string(length - 1, u'p') + u"\u00E9";  // one byte longer in UTF-8
        ProjectSettings read;
        ASSERT_TRUE(readProjectFromMemory(*writeContainer(s), read)) << length;
        EXPECT_EQ(read.title, s.title) << length;
        EXPECT_EQ(read.password, s.password) << length;
    }
}

// A form's default title is "form". The empty title must be stored and read back as empty rather
// than replaced by the default.
TEST(ContainerRoundTrip, EmptyTitleStaysEmptyThoughTheDefaultIsNot) {
    ProjectSettings s;
    FormRecord form;
    form.title.clear();
    s.forms.push_back(form);
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(*writeContainer(s), read));
    EXPECT_EQ(read.forms[0].title, u"");
}

// movieVersion reads the byte at index 3 of the unscrambled movie, and setMovieVersion rewrites
// only that byte. The copy afterwards differs from the original in that byte alone.
TEST(MovieVersion, ReadsAndWritesByteThreeInPlace) {
    FormRecord form;
    form.movie = ScrambledBlob::fromPlain(BlobKind::Form, bytesOf("FWS\x06rest"));
    EXPECT_EQ(form.movieVersion(), 6);
    ASSERT_TRUE(form.setMovieVersion(8));
    EXPECT_EQ(form.movieVersion(), 8);
    EXPECT_EQ(form.movieCopy(MovieSlot::Movie), bytesOf("FWS\x08rest"));

    // A three-byte movie has no index 3, so both reading and setting the version fail.
    FormRecord tiny;
    tiny.movie = ScrambledBlob::fromPlain(BlobKind::Form, bytesOf("FWS"));
    EXPECT_FALSE(tiny.movieVersion());
    EXPECT_FALSE(tiny.setMovieVersion(8));
}

// Streams the writer never produces, built by hand.
TEST(ContainerReader, VersionOneWithoutFormsHasNothingElse) {
    // A version 1 stream ends after the form count. Every later section must come back empty or
    // false.
    const auto bytes = StreamBuilder().marker().settingsHead(1, "Only").i32(0).bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(bytes, read));
    EXPECT_EQ(read.containerVersion, 1);
    EXPECT_EQ(read.title, u"Only");
    EXPECT_TRUE(read.forms.empty());
    EXPECT_TRUE(read.secureVariables.empty() && read.globalVariables.empty() && read.libraryFiles.empty());
    EXPECT_TRUE(read.password.empty());
    EXPECT_FALSE(read.passwordRequired);
}

TEST(ContainerReader, VersionThreeFormKeepsCaptionlessDefaultAndTitle) {
    // Version 3 is below the versions that add noCaption (4) and title (6), so both keep their
    // defaults.
    const auto bytes = StreamBuilder().marker().settingsHead(1).i32(1).emptyForm(3, "old").bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(bytes, read));
    ASSERT_EQ(read.forms.size(), 1u);
    EXPECT_EQ(read.forms[0].name, u"old");
    EXPECT_TRUE(read.forms[0].noCaption);
    EXPECT_EQ(read.forms[0].title, u"form");
}

TEST(ContainerReader, TextEndsAtItsFirstZeroByte) {
    // The title's declared length of 7 covers all the bytes, and the read still succeeds. The text
    // keeps only what comes before the zero byte, so "def" is dropped.
    const auto withZero = StreamBuilder().marker().i32(1).i32(0).str(std::string_view("abc\0def", 7)).str("").ints(3)
                        .str("").ints(3).i32(0).bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(withZero, read));
    EXPECT_EQ(read.title, u"abc");
}

TEST(ContainerReader, NonPositiveLengthsReadAsEmpty) {
    // Title of length -5: no bytes follow and the text stays empty.
    const auto bytes = StreamBuilder().marker().i32(1).i32(0).i32(-5).str("").ints(3).str("").ints(3).i32(-3).bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(bytes, read));
    EXPECT_TRUE(read.title.empty());
    EXPECT_TRUE(read.forms.empty());
}

TEST(ContainerReader, InvalidUtf8FailsTheRead) {
    const auto bytes = StreamBuilder().marker().i32(1).i32(0).str("\xC3(").str("").ints(3).str("").ints(3).i32(0).bytes();
    ProjectSettings read;
    const auto status = readProjectFromMemory(bytes, read);
    ASSERT_FALSE(status);
    // The failure must name the title field, so the bad text is traced to its field.
    EXPECT_NE(status.error().find("title"), std::string::npos) << status.error();
}

// Library files are keyed by name, so the second entry called "same" replaces the first. One entry
// remains, holding "second".
TEST(ContainerReader, LaterLibraryFileWithTheSameNameWins) {
    const auto bytes = StreamBuilder()
                           .marker()
                           .settingsHead(4)
                           .i32(0)  // forms
                           .i32(0)  // extension modules
                           .i32(0)  // secure variables
                           .i32(2)
                           .str("same").i32(0).byteRun(bytesOf("first"), BlobKind::File)
                           .str("same").i32(0).byteRun(bytesOf("second"), BlobKind::File)
                           .bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(bytes, read));
    ASSERT_EQ(read.libraryFiles.size(), 1u);
    EXPECT_EQ(read.findLibraryFile(u"same")->unscrambled(), bytesOf("second"));
}

// The integer before each module is skipped whatever its value. Both a negative value and int32
// maximum still leave the modules intact.
TEST(ContainerReader, ExtensionModuleLeadingIntegerIsIgnored) {
    const auto bytes = StreamBuilder()
                           .marker()
                           .settingsHead(2)
                           .i32(0)
                           .i32(2)
                           .i32(-123456).byteRun(bytesOf("MZ a"), BlobKind::File)
                           .i32(0x7FFFFFFF).byteRun(bytesOf("MZ b"), BlobKind::File)
                           .bytes();
    ProjectSettings read;
    ASSERT_TRUE(readProjectFromMemory(bytes, read));
    ASSERT_EQ(read.extensionModules.size(), 2u);
    EXPECT_EQ(read.extensionModules[0].unscrambled(), bytesOf("MZ a"));
    EXPECT_EQ(read.extensionModules[1].unscrambled(), bytesOf("MZ b"));
}

// Kind 0 holds plain text. Kind 1 holds a length-prefixed cipher. Any other kind holds text that
// reads as an empty value. A version 9 stream runs through the global variables.
TEST(ContainerReader, PlainAndEncipheredValuesReadAlike) {
    const SecureValue cipher = encipher(u"same text");
    const auto bytes = StreamBuilder()
                           .marker()
                           .settingsHead(9)
                           .i32(0)                                      // forms
                           .i32(0)                                      // extension modules
                           .i32(3)                                      // secure variables
                           .str("plain").i32(0).str("same text")        // kind 0: scrambled plain text
                           .str("other").i32(7).str("")                 // any other kind, empty text
                           .str("ciphered").i32(1).i32(static_cast<int32_t>(cipher.cipher.size())).raw(cipher.cipher)
                           .i32(0)                                      // library files
                           .i32(0).ints(4).i32(0).str("").i32(0).i32(0)  // version 5 block
                           .i32(0).i32(0)                               // splash image
                           .str("")                                     // password
                           .i32(0).i32(0)                               // tray icon
                           .i32(1).str("onlyGlobal").i32(0).str("g")    // global variables
                           .bytes();
    ProjectSettings read;
    const auto status = readProjectFromMemory(bytes, read);
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(lookupVariable(read.secureVariables, u"plain"), u"same text");
    EXPECT_EQ(lookupVariable(read.secureVariables, u"ciphered"), u"same text");
    // A plain value does not stay readable in memory.
    EXPECT_EQ(read.secureVariables.at(u"plain"), cipher);
    EXPECT_TRUE(read.secureVariables.at(u"other").empty());
    EXPECT_EQ(lookupVariable(read.secureVariables, u"other"), u"");
    EXPECT_EQ(lookupVariable(read.globalVariables, u"onlyGlobal"), u"g");
    // A name present only among the global variables is missing from the secure table, and
    // lookupVariable returns "kel_notfound" for a missing name.
    EXPECT_EQ(lookupVariable(read.secureVariables, u"onlyGlobal"), u"kel_notfound");
}

// The search rule, byte by byte, as the format defines it.
std::optional<uint64_t> referenceFind(std::span<const uint8_t> bytes) {
    const auto marker = containerMarker();
    // count is how many marker bytes in a row have matched. On a mismatch it resets to 0 without
    // testing the current byte against the marker's first byte. So a marker that starts on the
    // byte that broke a partial match is missed.
    size_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == marker[count]) {
            // A count of 7 means this byte completes the eight-byte marker. The result is the
            // index just past it.
            if (count == 7) return i + 1;
            ++count;
        } else {
            count = 0;
        }
    }
    return std::nullopt;
}

TEST(MarkerSearch, MismatchedByteIsNotRetriedAsAFirstByte) {
    const auto marker = containerMarker();
    std::vector<uint8_t> bytes{0x14, 0x09};
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    // The 14 09 prefix leads the search into a failed partial match, and by the rule above the
    // marker that follows is not found.
    EXPECT_FALSE(findContainer(bytes));  // the marker right after 14 09 is missed
    bytes.insert(bytes.end(), {0x00});
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    // The second marker ends the buffer, so the offset just past it equals the buffer size.
    EXPECT_EQ(findContainer(bytes), bytes.size());  // the next one is found
}

TEST(MarkerSearch, AgreesWithTheByteByteRuleOnRandomInput) {
    const auto marker = containerMarker();
    // A fixed seed makes each round repeatable, so a failing round number can be rerun.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes(random() % 64);
        // Drawing every byte from the marker itself makes partial matches and resets frequent.
        // About one round in three also inserts a whole marker at a random place.
        for (auto& b : bytes) b = marker[random() % 8];
        if (random() % 3 == 0) {
            const size_t at = random() % (bytes.size() + 1);
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), marker.begin(), marker.end());
        }
        ASSERT_EQ(findContainer(bytes), referenceFind(bytes)) << round;
    }
}

TEST(MarkerSearch, FindsMarkersAcrossFileReadWindows) {
    keltarn::testing::TempDir dir;
    const auto marker = containerMarker();
    constexpr size_t kWindow = size_t{1} << 20;
    // With 1 MiB windows, these starts put the marker ending exactly at a window edge, straddling
    // it, starting one byte before or exactly at it, and crossing a later edge.
    for (size_t start : {kWindow - 8, kWindow - 5, kWindow - 1, kWindow, 3 * kWindow - 3}) {
        std::vector<uint8_t> bytes(start, 0x14);
        bytes.insert(bytes.end(), marker.begin(), marker.end());
        // Sixteen trailing zeros keep the marker away from the end of the file.
        bytes.resize(bytes.size() + 16, 0);
        const auto path = dir.write("image.bin", bytes);
        const auto found = findContainerInFile(path);
        ASSERT_TRUE(found);
        // found is the outer result. Its optional must match the reference offset, or be empty
        // when the reference finds nothing.
        EXPECT_EQ(*found, referenceFind(bytes)) << start;
    }
}

TEST(ContainerReader, FileWithoutMarkerFails) {
    keltarn::testing::TempDir dir;
    const auto path = dir.write("plain.exe", bytesOf("MZ just a program"));
    ProjectSettings read;
    const auto status = readProject(path, read);
    ASSERT_FALSE(status);
    // The error for a readable file with no marker is this exact text.
    EXPECT_EQ(status.error(), "no project container found");
    // A file that does not exist also fails the read.
    EXPECT_FALSE(readProject(dir.path() / "missing.exe", read));
}

}  // namespace
}  // namespace keltarn::project
