// Damaged and hostile containers must fail quickly and cleanly: no crash, no allocation driven by
// a length the file cannot back.

#include <gtest/gtest.h>

#include "core/project/container.h"
#include "core/project/stream_builder.h"

namespace keltarn::project {
namespace {

using testing::StreamBuilder;

// Checks that damaged or hand-built containers are refused instead of crashing or misreading.
// smallProject fills every section the writer emits, including forms, modules, variables, library
// files, splash, password, tray icon and aux texts, so each of its bytes belongs to some field.
// The truncation test feeds the reader every proper prefix of that output. The other tests build
// streams that declare near-int32-maximum lengths or counts, give compressed blobs recorded sizes
// that their data cannot match, and store a secure value that cannot be deciphered.
ProjectSettings smallProject() {
    ProjectSettings s;
    s.title = u"t";
    FormRecord form;
    form.name = u"main";
    const std::string movie = "FWS\x08...";
    form.movie = ScrambledBlob::fromPlain(BlobKind::Form, std::vector<uint8_t>(movie.begin(), movie.end()));
    s.forms.push_back(form);
    s.extensionModules.push_back(ScrambledBlob::fromPlain(BlobKind::File, std::vector<uint8_t>(5, 1)));
    s.secureVariables[u"k"] = encipher(u"v");
    s.libraryFiles[u"f"] = ScrambledBlob::fromPlain(BlobKind::File, std::vector<uint8_t>(3, 2));
    s.splashImage = CompressedBlob::fromPlain(BlobKind::Splash, std::vector<uint8_t>(40, 3)).value();
    s.password = u"pw";
    s.trayIcon = CompressedBlob::fromPlain(BlobKind::TrayIcon, std::vector<uint8_t>(40, 4)).value();
    s.globalVariables[u"g"] = encipher(u"w");
    s.auxTexts[6] = u"last";
    s.auxFlag = true;
    return s;
}

// A container of N bytes yields N prefixes, lengths 0 through N-1, and each must be rejected. The
// final full-length read proves that the rejections come from the truncation and not from a stream
// the reader could never accept.
TEST(HostileContainer, EveryTruncationFails) {
    const auto bytes = writeContainer(smallProject());
    ASSERT_TRUE(bytes);
    for (size_t length = 0; length < bytes->size(); ++length) {
        ProjectSettings read;
        const auto status = readProjectFromMemory(std::span(bytes->data(), length), read);
        // ASSERT stops at the first prefix that is accepted, so the message names the shortest
        // length the reader took as complete.
        ASSERT_FALSE(status) << "prefix of " << length << " bytes read as complete";
    }
    ProjectSettings read;
    EXPECT_TRUE(readProjectFromMemory(*bytes, read));
}

// Each stream declares a length or count of about 2^31 but carries at most a few bytes behind it.
// The reader must fail before it trusts the declared size.
TEST(HostileContainer, AbsurdLengthsAndCountsFailWithoutAllocating) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* field;
    } cases[] = {
        {"huge title", StreamBuilder().marker().i32(11).i32(0).i32(0x7FFFFFFF).raw({1, 2, 3}).bytes(), "title"},
        {"huge form count", StreamBuilder().marker().settingsHead(1).i32(0x7FFFFFFF).bytes(), "formVersion"},
        {"huge movie", StreamBuilder().marker().settingsHead(1).i32(1).i32(1).str("f").ints(22).str("").ints(2)
                           .i32(0x7FFFFFF0).bytes(), "movie"},
        {"huge module count", StreamBuilder().marker().settingsHead(2).i32(0).i32(0x7FFFFFFF).i32(0).i32(1 << 30)
                                  .bytes(), "extensionModules"},
        {"huge variable", StreamBuilder().marker().settingsHead(3).i32(0).i32(0).i32(1).str("n").i32(1)
                              .i32(0x7FFFFFFF).bytes(), "secureVariables"},
        {"huge splash", StreamBuilder().marker().settingsHead(6).ints(4).i32(0).ints(4).i32(0).str("").i32(0).i32(0)
                            .i32(0x7FFFFFFF).i32(0x7FFFFFFF).bytes(), "splashImage"},
    };
    for (const auto& c : cases) {
        ProjectSettings read;
        const auto status = readProjectFromMemory(c.bytes, read);
        ASSERT_FALSE(status) << c.what;
        // The error text must name the field whose size was absurd, so a failure caused by some
        // earlier part of a malformed case cannot pass the test.
        EXPECT_NE(status.error().find(c.field), std::string::npos) << c.what << ": " << status.error();
    }
}

TEST(HostileContainer, CompressedBlobThatCannotBeHonestIsRefused) {
    // 10 stored bytes cannot inflate to 2 GiB; the copy is refused before allocating.
    const auto absurd = CompressedBlob::fromStored(BlobKind::Splash, std::vector<uint8_t>(10, 0), 0x7FFFFFFF);
    // The recorded raw length is checked against the stored size, so int32 maximum, -1 and an
    // empty default blob are all refused.
    EXPECT_FALSE(absurd.inflate());
    const auto negative = CompressedBlob::fromStored(BlobKind::Splash, std::vector<uint8_t>(10, 0), -1);
    EXPECT_FALSE(negative.inflate());
    EXPECT_FALSE(CompressedBlob{}.inflate());

    auto good = CompressedBlob::fromPlain(BlobKind::Splash, std::vector<uint8_t>(100, 9)).value();
    auto stored = std::vector<uint8_t>(good.stored().begin(), good.stored().end());
    // XOR with 0xFF changes every bit of the middle byte, so the stored stream can no longer
    // inflate to the recorded 100 bytes.
    stored[stored.size() / 2] ^= 0xFF;  // damage the deflate stream
    const auto damaged = CompressedBlob::fromStored(BlobKind::Splash, stored, good.rawLength());
    EXPECT_FALSE(damaged.inflate());
    // Recorded too small: zlib runs out of room.
    const auto tooSmall = CompressedBlob::fromStored(
        BlobKind::Splash, std::vector<uint8_t>(good.stored().begin(), good.stored().end()), 50);
    EXPECT_FALSE(tooSmall.inflate());
}

// Thirteen bytes of 0x55 do not decipher. lookupVariable turns that failure into empty text
// instead of reporting an error.
TEST(HostileContainer, UndecipherableValueReadsAsEmptyText) {
    NameTable<SecureValue> table;
    table[u"odd"] = SecureValue{std::vector<uint8_t>(13, 0x55)};
    EXPECT_FALSE(decipher(table[u"odd"]));
    EXPECT_EQ(lookupVariable(table, u"odd"), u"");
}

}  // namespace
}  // namespace keltarn::project
