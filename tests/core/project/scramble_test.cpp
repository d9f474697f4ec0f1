/*
 * Checks the two byte-scrambling rules against a keystream made of the buffer length, plus
 * kScrambleStep times the position, plus a per-rule offset, taken mod 256. Scrambling zero-filled
 * buffers makes each changed byte equal its keystream byte, so the tests can read the values
 * directly. The blob rule changes every byte. A 300-byte string follows the blob rule with
 * kStringOffset, while longer strings change one byte per 512-byte block and scramble the tail
 * with the tail's own length.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/project/scramble.h"

namespace keltarn::project {
namespace {

std::vector<size_t> changedPositions(size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    scrambleString(bytes);
    std::vector<size_t> changed;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0) changed.push_back(i);
    }
    return changed;
}

TEST(StringRule, WholeBlocksChangeOneBytePerBlock) {
    // A 512-byte string is one whole block and no tail: only its first byte changes.
    EXPECT_EQ(changedPositions(512), std::vector<size_t>{0});
    // 1025 bytes: byte 0 of block 0, byte 1 of block 1 (position 513), and the one-byte tail.
    EXPECT_EQ(changedPositions(1025), (std::vector<size_t>{0, 513, 1024}));
}

TEST(StringRule, KeystreamFollowsPositionAndLength) {
    std::vector<uint8_t> bytes(1030, 0);
    scrambleString(bytes);
    // Block 0's byte 0 keys as 512 + 0 + kStringOffset, and 512 mod 256 is 0, so only the offset
    // is left.
    EXPECT_EQ(bytes[0], kStringOffset);
    EXPECT_EQ(bytes[513], static_cast<uint8_t>(kScrambleStep + kStringOffset));
    // Tail of 6 bytes starting at 1024: (6 + M*j + C).
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_EQ(bytes[1024 + j], static_cast<uint8_t>(6 + kScrambleStep * j + kStringOffset)) << j;
    }
}

TEST(StringRule, ShortStringIsTheBlobRuleWithTheStringOffset) {
    std::vector<uint8_t> bytes(300, 0);
    scrambleString(bytes);
    // 300 mod 256 is 44, so byte 0 holds 44 + kStringOffset and each later byte adds
    // kScrambleStep.
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(300 + kScrambleStep * i + kStringOffset)) << i;
    }
}

TEST(BlobRule, EachKindUsesItsOffsetAndTheLength) {
    const struct {
        BlobKind kind;
        uint8_t offset;
    } cases[] = {{BlobKind::Form, kFormOffset},
                 {BlobKind::Splash, kSplashOffset},
                 {BlobKind::TrayIcon, kTrayIconOffset},
                 {BlobKind::File, kFileOffset}};
    for (const auto& c : cases) {
        // 700 bytes span more than one 512-byte block, yet every byte changes: the blob rule has
        // no block split.
        std::vector<uint8_t> bytes(700, 0);
        scrambleBlob(bytes, c.kind);
        for (size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], static_cast<uint8_t>(700 + kScrambleStep * i + c.offset)) << i;
        }
    }
}

TEST(BlobRule, ScramblingTwiceRestoresTheBytes) {
    std::vector<uint8_t> original(2000);
    // Counts up from 7 and wraps past 255, so all 256 byte values appear in the 2000 bytes.
    std::iota(original.begin(), original.end(), uint8_t{7});
    auto bytes = original;
    scrambleBlob(bytes, BlobKind::File);
    EXPECT_NE(bytes, original);
    scrambleBlob(bytes, BlobKind::File);
    EXPECT_EQ(bytes, original);
    scrambleString(bytes);
    scrambleString(bytes);
    EXPECT_EQ(bytes, original);
}

}  // namespace
}  // namespace keltarn::project
