/*
 * Tests the movie reader at three levels: BitReader's bit fields, SwfFile::parse for the header,
 * decompression and the tag list, and decodeTag for typed records. A final test sweeps the
 * conformance movies on disk. Test movies are built in memory with SwfBuilder, often from
 * sampleMovie, so the plain and compressed variants carry identical tags. A parse that cannot read
 * the header fails with an error string. A tag list that breaks off still parses and reports
 * damage() naming the tag, while decodeTag fails one tag at a time without affecting its
 * neighbours.
 */
#include "core/player/swf/swf_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/player/swf/bit_reader.h"
#include "core/player/swf/tags.h"
#include "core/player/swf_builder.h"

namespace keltarn::player::swf {
namespace {

using testing::SwfBuilder;
using testing::putString;
using testing::putU16;

std::vector<uint8_t> bytesOf(std::initializer_list<uint8_t> list) { return list; }

// The movie has seven records. The 301-byte action body is over 62 bytes and so takes the long
// header form, and a 3-byte body is forced long. 1234 & 0x3FF keeps the code within the 10 bits a
// record header holds, giving 210. A frame rate of 0x1880 is 24.5 frames per second.
SwfBuilder sampleMovie() {
    std::vector<uint8_t> bigAction(300, 0x07);
    bigAction.push_back(0);
    SwfBuilder movie;
    movie.version(8)
        .frameSize({-200, 11000, -40, 8000})
        .frameRate(0x1880)
        .frameCount(2)
        .tag(69, {0x08, 0, 0, 0})
        .tag(9, {0x11, 0x22, 0x33})
        .tag(12, bigAction)
        .tag(1)
        .tag(1234 & 0x3FF, {1, 2, 3}, true)
        .tag(1)
        .tag(0);
    return movie;
}

// ---- Bit fields ------------------------------------------------------------------------------

TEST(SwfBitReader, ReadsFieldsAcrossByteBoundariesMostSignificantBitFirst) {
    // Trace: the first 3 bits are 101. The next 7 take 10011 from byte 0 and 11 from byte 1. A
    // zero-width field reads 0. align skips the rest of byte 1, and four 0xFF bytes read signed
    // give -1. After that no bits remain.
    const std::vector<uint8_t> bytes = {0b1011'0011, 0b1100'0000, 0xFF, 0xFF, 0xFF, 0xFF};
    BitReader bits(bytes);
    EXPECT_EQ(bits.readUnsigned(3), 0b101u);
    EXPECT_EQ(bits.readUnsigned(7), 0b10011'11u);
    EXPECT_EQ(bits.readSigned(0), 0);
    bits.align();
    EXPECT_EQ(bits.bytesConsumed(), 2u);
    EXPECT_EQ(bits.readSigned(32), -1);
    EXPECT_FALSE(bits.readUnsigned(1));
}

TEST(SwfBitReader, SignedFieldsUseTheirTopBitAsSign) {
    // 1000 is -8 and 0111 is 7 as 4-bit signed fields. A single set bit read signed is -1.
    const std::vector<uint8_t> bytes = {0b1000'0111, 0b1111'1111};
    BitReader bits(bytes);
    EXPECT_EQ(bits.readSigned(4), -8);
    EXPECT_EQ(bits.readSigned(4), 7);
    EXPECT_EQ(bits.readSigned(1), -1);
}

TEST(SwfBitReader, FailsOnShortInputWithoutMoving) {
    const std::vector<uint8_t> bytes = {0xAB};
    BitReader bits(bytes);
    // A 9-bit read from one byte fails, and so does a width over 32. Neither moves the position,
    // so the whole byte can still be read afterwards. Once it has been read, even one flag bit
    // fails.
    EXPECT_FALSE(bits.readUnsigned(9));
    EXPECT_FALSE(bits.readUnsigned(33));
    EXPECT_EQ(bits.readUnsigned(8), 0xABu);
    EXPECT_FALSE(bits.readFlag());
}

// ---- Header and compression -------------------------------------------------------------------

TEST(SwfFileCompression, PlainZlibAndLzmaFilesOfOneMovieReadAlike) {
    const auto movie = sampleMovie();
    const auto plain = SwfFile::parse(movie.fws());
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->header().compression, Compression::None);
    EXPECT_EQ(plain->header().version, 8);
    EXPECT_EQ(plain->header().frameSize, (Rect{-200, 11000, -40, 8000}));
    // 0x18 is 24 and 0x80/256 is 0.5.
    EXPECT_DOUBLE_EQ(plain->header().framesPerSecond(), 24.5);
    EXPECT_EQ(plain->header().frameCount, 2);
    ASSERT_EQ(plain->tags().size(), 7u);

    // The stated file length matches the plain file because the builder always states the
    // uncompressed size. Tag offsets therefore match too.
    const std::vector<std::vector<uint8_t>> packed = {movie.cws(), movie.zws(true), movie.zws(false)};
    for (size_t i = 0; i < packed.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(packed[i].empty());
        const auto file = SwfFile::parse(packed[i]);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->header().compression, i == 0 ? Compression::Zlib : Compression::Lzma);
        EXPECT_EQ(file->header().frameSize, plain->header().frameSize);
        EXPECT_EQ(file->header().frameRate, plain->header().frameRate);
        EXPECT_EQ(file->header().frameCount, plain->header().frameCount);
        EXPECT_EQ(file->header().fileLength, plain->header().fileLength);
        ASSERT_EQ(file->tags().size(), plain->tags().size());
        for (size_t t = 0; t < file->tags().size(); ++t) {
            const auto& a = file->tags()[t];
            const auto& b = plain->tags()[t];
            EXPECT_EQ(a.code, b.code);
            EXPECT_EQ(a.offset, b.offset);
            EXPECT_TRUE(std::equal(a.body.begin(), a.body.end(), b.body.begin(), b.body.end()));
        }
    }
}

TEST(SwfFileCompression, TagBodiesPointIntoTheFileAndSurviveAMove) {
    auto parsed = SwfFile::parse(sampleMovie().cws());
    ASSERT_TRUE(parsed);
    // The tag bodies must still lie inside file.data() after the move, so the storage they point
    // into travels with the SwfFile.
    SwfFile file = std::move(parsed.value());
    const auto data = file.data();
    for (const auto& tag : file.tags()) {
        EXPECT_GE(tag.body.data(), data.data());
        EXPECT_LE(tag.body.data() + tag.body.size(), data.data() + data.size());
    }
    // Tag 2 is the action record: 300 bytes plus its trailing zero.
    EXPECT_EQ(file.tags()[2].body.size(), 301u);
}

TEST(SwfFileCompression, HeadersThatOverstateTheLengthGetOnlyWhatInflates) {
    SwfBuilder movie;
    // A 1 MiB zero body compresses to little. The stated length claims 4 GiB, yet the data must
    // hold only what actually decompresses.
    movie.tag(12, std::vector<uint8_t>(1 << 20, 0)).tag(1).tag(0).statedLength(0xFFFFFFFFu);
    const size_t realSize = movie.body().size() + 8;
    for (const auto& bytes : {movie.cws(), movie.zws()}) {
        const auto file = SwfFile::parse(bytes);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->header().fileLength, 0xFFFFFFFFu);
        EXPECT_EQ(file->data().size(), realSize);
        EXPECT_EQ(file->tags().size(), 3u);
    }
}

TEST(SwfFileCompression, HeadersThatUnderstateTheLengthCutTheData) {
    SwfBuilder movie;
    // The cut at 100 keeps 8 header, 9 rectangle, 4 rate and count bytes and the 2-byte ShowFrame.
    // The next record is a long one with a 1 MiB body, so it runs past the end. That leaves one
    // tag and damage naming index 1. The plain file is cut the same way.
    movie.tag(1).tag(12, std::vector<uint8_t>(1 << 20, 0)).tag(0).statedLength(100);
    for (const auto& bytes : {movie.fws(), movie.cws(), movie.zws()}) {
        const auto file = SwfFile::parse(bytes);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->data().size(), 100u);
        EXPECT_EQ(file->tags().size(), 1u);
        ASSERT_TRUE(file->damage());
        EXPECT_NE(file->damage()->message.find("tag 1 (code 12)"), std::string::npos) << file->damage()->message;
    }
}

TEST(SwfFileCompression, DamagedCompressedDataFails) {
    auto zlib = sampleMovie().cws();
    // Offset 8 is the first byte after the 8-byte header, where the zlib stream begins.
    zlib[8] ^= 0xFF;  // the zlib header
    EXPECT_FALSE(SwfFile::parse(zlib));

    auto lzma = sampleMovie().zws();
    // Offset 12 follows the 8-byte header and the 4-byte packed length.
    lzma[12] = 0xFF;  // property byte beyond the valid range
    const auto badProperties = SwfFile::parse(lzma);
    ASSERT_FALSE(badProperties);
    EXPECT_NE(badProperties.error().find("LZMA"), std::string::npos);
}

TEST(SwfFileCompression, AnLzmaDictionaryClaimingGigabytesAllocatesOnlyForTheOutput) {
    auto lzma = sampleMovie().zws();
    // Offsets 13 to 16 are the four bytes after the first property byte. The sample still parses
    // in full despite them.
    for (size_t i = 13; i < 17; ++i) lzma[i] = 0xFF;  // 4 GiB dictionary
    const auto file = SwfFile::parse(lzma);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->tags().size(), 7u);
}

TEST(SwfFileHeader, RectanglesKeepSignedFieldsOfAnyWidth) {
    struct Case {
        Rect rect;
        unsigned bits;
    };
    // Width 0 holds only zeros, so the all-zero rectangle takes just the 5-bit width. The 31-bit
    // cases reach the widest signed values, and {-5, 5, -5, 5} is forced far wider than it needs.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},
        {{0, 11000, 0, 8000}, 15},
        {{-1, 1, -2, 1}, 2},
        {{-16384, 16383, -1, 0}, 15},
        {{-(1 << 30), (1 << 30) - 1, -123456789, 987654321}, 31},
        {{-5, 5, -5, 5}, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        SwfBuilder movie;
        movie.frameSize(c.rect, c.bits).frameCount(7).tag(0);
        const auto file = SwfFile::parse(movie.fws());
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->header().frameSize, c.rect);
        EXPECT_EQ(file->header().frameCount, 7);  // the fields after the rectangle start byte-aligned
    }
}

TEST(SwfFileHeader, EveryTruncationOfTheHeaderFails) {
    SwfBuilder movie;
    movie.frameSize({0, 11000, 0, 8000}, 16);
    const auto bytes = movie.fws();
    // The size is 8 header bytes, then 9 rectangle bytes (5 + 4 × 16 = 69 bits), then 4 bytes of
    // rate and count.
    ASSERT_EQ(bytes.size(), 8u + 9u + 4u);
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        auto cut = std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const auto file = SwfFile::parse(cut);
        ASSERT_FALSE(file);
        EXPECT_FALSE(file.error().empty());
    }
    EXPECT_TRUE(SwfFile::parse(bytes));  // no tags at all: an empty movie
}

TEST(SwfFileHeader, RejectsForeignSignaturesAndImpossibleLengths) {
    auto bytes = sampleMovie().fws();
    for (const uint8_t first : {uint8_t{'X'}, uint8_t{'f'}, uint8_t{0}}) {
        auto copy = bytes;
        copy[0] = first;
        EXPECT_FALSE(SwfFile::parse(copy));
    }
    auto shortLength = bytes;
    // A stated length of 7 is shorter than the 8-byte header itself.
    shortLength[4] = 7;
    shortLength[5] = shortLength[6] = shortLength[7] = 0;
    EXPECT_FALSE(SwfFile::parse(shortLength));
}

// ---- Tag list -----------------------------------------------------------------------------------

TEST(SwfFileTags, ReadsShortAndLongRecordHeaders) {
    // 62 bytes still fit the short form, and 63 force the long form.
    const std::vector<uint8_t> body62(62, 1), body63(63, 2);
    SwfBuilder movie;
    // A long record with a 3-byte body spans a 6-byte header plus 3 bytes, so the next offset is 9
    // further on. That shows offsets mark where each record header starts. 0x3FF is the largest
    // code the 10-bit field holds, tried in both forms.
    movie.tag(9, body62).tag(9, body63).tag(9, {1, 2, 3}, true).tag(0x3FF, {}, true).tag(0x3FF).tag(0);
    const auto file = SwfFile::parse(movie.fws());
    ASSERT_TRUE(file) << file.error();
    const auto& tags = file->tags();
    ASSERT_EQ(tags.size(), 6u);
    EXPECT_EQ(tags[0].body.size(), 62u);
    EXPECT_EQ(tags[1].body.size(), 63u);
    EXPECT_EQ(tags[1].body[0], 2);
    EXPECT_EQ(tags[2].body.size(), 3u);
    EXPECT_EQ(tags[2].offset + 9, tags[3].offset);
    EXPECT_EQ(tags[3].code, 0x3FF);
    EXPECT_TRUE(tags[3].body.empty());
    EXPECT_EQ(tags[4].code, 0x3FF);
    EXPECT_EQ(tags[5].code, 0);
    for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i].index, i);
}

TEST(SwfFileTags, EndsAtEndOrAtTheEndOfTheData) {
    SwfBuilder withoutEnd;
    // A list that simply runs out of data without an End record is not counted as damage.
    withoutEnd.tag(1).tag(1);
    const auto open = SwfFile::parse(withoutEnd.fws());
    ASSERT_TRUE(open) << open.error();
    EXPECT_EQ(open->tags().size(), 2u);
    EXPECT_FALSE(open->damage());

    SwfBuilder trailing;
    trailing.tag(1).tag(0).raw({0xFF, 0xFF, 0xFF});  // whatever follows End is not read
    const auto closed = SwfFile::parse(trailing.fws());
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_EQ(closed->tags().size(), 2u);
}

TEST(SwfFileTags, RecordsRunningPastTheEndStopTheListAndAreNamed) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
        const char* expected;
    };
    // Each tail follows tag 1 and a 3-byte tag 9, so the broken record is index 2. 0x0303 is code
    // 12 with a short length of 3. 0x033F is code 12 in long form. The third tail has only 2 of
    // its 4 length bytes. A lone 0x40 is half a record header, so no code can be named.
    const Case cases[] = {
        {"short body", bytesOf({0x03, 0x03, 1, 2}), "tag 2 (code 12)"},                 // 3 bytes stated
        {"long body", bytesOf({0x3F, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 1}), "tag 2 (code 12)"},
        {"long length cut", bytesOf({0x3F, 0x03, 0x10, 0x00}), "tag 2 (code 12)"},
        {"header cut", bytesOf({0x40}), "tag 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwfBuilder movie;
        movie.tag(1).tag(9, {1, 2, 3});
        for (const uint8_t b : c.tail) movie.raw({b});
        const auto file = SwfFile::parse(movie.fws());
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->tags().size(), 2u);
        ASSERT_TRUE(file->damage());
        EXPECT_NE(file->damage()->message.find(c.expected), std::string::npos) << file->damage()->message;
    }
}

// ---- Typed tags ---------------------------------------------------------------------------------

// The tag decoded as T; empty when decoding fails or yields another record.
template <class T>
std::optional<T> decodedAs(const RawTag& tag) {
    const auto result = decodeTag(tag);
    if (!result) return std::nullopt;
    if (const auto record = std::get_if<T>(&result.value())) return *record;
    return std::nullopt;
}

TEST(SwfTags, DecodesEachKnownTag) {
    std::vector<uint8_t> label;
    putString(label, "intro");
    label.push_back(1);
    std::vector<uint8_t> exports;
    putU16(exports, 2);
    putU16(exports, 5);
    putString(exports, "Ball");
    putU16(exports, 0xFFFF);
    putString(exports, "");
    std::vector<uint8_t> metadata;
    putString(metadata, "<rdf/>");

    SwfBuilder movie;
    // FileAttributes byte 0x19 sets the three flags checked below and leaves useGpu clear.
    // ScriptLimits reads two little-endian 16-bit values, 0x0100 = 256 and 0x000F = 15.
    // DoInitAction has sprite id 7 followed by 2 action bytes.
    movie.tag(69, {0x19, 0, 0, 0})
        .tag(65, {0x00, 0x01, 0x0F, 0x00})
        .tag(77, metadata)
        .tag(9, {0xFF, 0x80, 0x00})
        .tag(43, label)
        .tag(56, exports)
        .tag(59, {0x07, 0x00, 0x96, 0x00})
        .tag(12, {0x07, 0x00})
        .tag(1)
        .tag(0);
    const auto file = SwfFile::parse(movie.fws());
    ASSERT_TRUE(file) << file.error();
    const auto& tags = file->tags();
    ASSERT_EQ(tags.size(), 10u);

    const auto attributes = decodedAs<FileAttributesTag>(tags[0]);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->actionScript3());
    EXPECT_TRUE(attributes->useNetwork());
    EXPECT_TRUE(attributes->hasMetadata());
    EXPECT_FALSE(attributes->useGpu());

    const auto limits = decodedAs<ScriptLimitsTag>(tags[1]);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->maxRecursionDepth, 256);
    EXPECT_EQ(limits->scriptTimeoutSeconds, 15);

    const auto meta = decodedAs<MetadataTag>(tags[2]);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->text, "<rdf/>");

    const auto background = decodedAs<SetBackgroundColorTag>(tags[3]);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->red, 0xFF);
    EXPECT_EQ(background->green, 0x80);
    EXPECT_EQ(background->blue, 0x00);

    const auto frameLabel = decodedAs<FrameLabelTag>(tags[4]);
    ASSERT_TRUE(frameLabel);
    EXPECT_EQ(frameLabel->name, "intro");
    EXPECT_TRUE(frameLabel->namedAnchor);

    const auto exported = decodedAs<ExportAssetsTag>(tags[5]);
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->assets.size(), 2u);
    EXPECT_EQ(exported->assets[0].characterId, 5);
    EXPECT_EQ(exported->assets[0].name, "Ball");
    EXPECT_EQ(exported->assets[1].characterId, 0xFFFF);
    EXPECT_EQ(exported->assets[1].name, "");

    const auto init = decodedAs<DoInitActionTag>(tags[6]);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->spriteId, 7);
    ASSERT_EQ(init->actions.size(), 2u);
    // Action bytes are spans into the tag body, not copies: they start after the 2-byte sprite id.
    EXPECT_EQ(init->actions.data(), tags[6].body.data() + 2);

    const auto action = decodedAs<DoActionTag>(tags[7]);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->actions.data(), tags[7].body.data());
    EXPECT_EQ(action->actions.size(), 2u);

    EXPECT_TRUE(decodedAs<ShowFrameTag>(tags[8]));
    EXPECT_TRUE(decodedAs<EndTag>(tags[9]));
}

TEST(SwfTags, OptionalPartsMayBeLeftOut) {
    const std::vector<uint8_t> plainLabel = {'a', 0};
    const std::vector<uint8_t> oneFlagByte = {0x01};
    const std::vector<uint8_t> unterminatedText = {'x', 'y'};
    // Each record omits an optional part: the label has no anchor byte, the attributes have one
    // flag byte instead of four, and the metadata has no terminating zero.
    const auto label = decodedAs<FrameLabelTag>(RawTag{43, 0, 0, plainLabel});
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->namedAnchor);
    const auto attributes = decodedAs<FileAttributesTag>(RawTag{69, 0, 0, oneFlagByte});
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->useNetwork());
    EXPECT_FALSE(attributes->actionScript3());
    const auto meta = decodedAs<MetadataTag>(RawTag{77, 0, 0, unterminatedText});
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->text, "xy");
}

TEST(SwfTags, UnknownTagsStayRaw) {
    const std::vector<uint8_t> body = {9, 8, 7};
    // A code with no typed record comes back as the same RawTag, and its body still points at the
    // caller's bytes.
    const RawTag tag{1000, 3, 40, body};
    const auto raw = decodedAs<RawTag>(tag);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->code, 1000);
    EXPECT_EQ(raw->body.data(), body.data());
}

TEST(SwfTags, AMalformedTagFailsAloneAndNamesItself) {
    struct Case {
        uint16_t code;
        std::vector<uint8_t> body;
    };
    // The cases are: a colour with 2 of its 3 bytes, an unterminated label, limits with 3 of 4
    // bytes, an init action too short for its sprite id, exports missing the count, an export name
    // without its zero, a second export entry cut after its id, and attributes with no flag byte.
    const Case cases[] = {
        {9, {1, 2}},
        {43, {'a', 'b'}},
        {65, {1, 2, 3}},
        {59, {1}},
        {56, {}},
        {56, {0x10, 0x00, 1, 0, 0}},  // 16 entries stated, room for one
        {56, {0x01, 0x00, 1, 0, 'a'}},
        {56, {0x02, 0x00, 1, 0, 0, 2}},
        {69, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SwfBuilder movie;
        movie.tag(1).tag(c.code, c.body).tag(9, {1, 2, 3}).tag(0);
        const auto file = SwfFile::parse(movie.fws());
        ASSERT_TRUE(file) << file.error();
        const auto broken = decodeTag(file->tags()[1]);
        ASSERT_FALSE(broken);
        // The error names the tag by index, name and code, for example "tag 1 (", name, ", code
        // 9".
        EXPECT_NE(broken.error().find("tag 1 (" + std::string(tagName(c.code)) + ", code " + std::to_string(c.code)),
                  std::string::npos)
            << broken.error();
        // The records around the broken one still decode, so a failure stays with its own tag.
        EXPECT_TRUE(decodeTag(file->tags()[0]));
        EXPECT_TRUE(decodeTag(file->tags()[2]));
        EXPECT_TRUE(decodeTag(file->tags()[3]));
    }
}

// ---- Real movies --------------------------------------------------------------------------------

TEST(SwfFileConformance, EveryCaseMovieParsesWithAFrame) {
    // KELTARN_CONFORMANCE_DIR comes from the build. Without an avm1 directory under it the test is
    // skipped rather than failed.
    const std::filesystem::path root = std::filesystem::path(KELTARN_CONFORMANCE_DIR) / "avm1";
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) GTEST_SKIP() << "no conformance cases at " << root;
    size_t parsed = 0;
    size_t damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const auto path = entry.path() / "test.swf";
        // Entries without a test.swf are passed over. The error_code keeps filesystem errors from
        // throwing.
        if (!std::filesystem::is_regular_file(path, error)) continue;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto file = SwfFile::parse(bytes);
        ASSERT_TRUE(file) << path << ": " << file.error();
        bool hasFrame = false;
        for (const auto& tag : file->tags()) {
            hasFrame = hasFrame || tag.code == 1;
            const auto record = decodeTag(tag);
            EXPECT_TRUE(record) << path << ": " << record.error();
        }
        // A movie cut short may break off before its first frame; it must still say where.
        if (file->damage()) {
            ++damaged;
            std::cout << path << ": " << file->damage()->message << "\n";
        } else {
            EXPECT_TRUE(hasFrame) << path;
        }
        ++parsed;
    }
    std::cout << parsed << " conformance movies parsed, " << damaged << " of them with a tag running past the end\n";
    // A directory that exists but yields no movies fails here.
    EXPECT_GT(parsed, 0u);
}

}  // namespace
}  // namespace keltarn::player::swf
