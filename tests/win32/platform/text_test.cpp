/*
 * Tests the two text conversions. Bytes convert to UTF-16 one code unit per byte, and back only
 * when every unit is at most 0xFF. The std::u16string and std::wstring conversions copy code units
 * one for one.
 */
#include "win32/platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace keltarn::win32 {
namespace {

// All 256 byte values in order, zero included, which std::string keeps.
std::string allBytes() {
    std::string bytes;
    for (int code = 0; code <= 255; ++code) {
        bytes.push_back(static_cast<char>(code));
    }
    return bytes;
}

TEST(ByteText, EveryByteBecomesTheSameCharacterCode) {
    const std::u16string wide = bytesToWide(allBytes());
    ASSERT_EQ(wide.size(), 256u);
    for (std::size_t code = 0; code < wide.size(); ++code) {
        // Bytes above 0x7F must come out as units 0x80 to 0xFF, not sign-extended from a signed
        // char.
        EXPECT_EQ(static_cast<std::size_t>(wide[code]), code);
    }
}

TEST(ByteText, EveryCodeUpTo255RoundTrips) {
    const auto bytes = wideToBytes(bytesToWide(allBytes()));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, allBytes());
}

TEST(ByteText, EmptyTextConvertsToEmptyText) {
    const auto bytes = wideToBytes(u"");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
    EXPECT_TRUE(bytesToWide("").empty());
}

class UnconvertibleWideTextTest : public ::testing::TestWithParam<std::u16string> {};

TEST_P(UnconvertibleWideTextTest, GivesNoText) { EXPECT_FALSE(wideToBytes(GetParam()).has_value()); }

// Any unit above 0xFF makes the whole conversion fail, both halves of a surrogate pair and a lone
// surrogate included; the last value shows that convertible neighbours do not help.
INSTANTIATE_TEST_SUITE_P(Texts, UnconvertibleWideTextTest,
                         ::testing::Values(std::u16string(u"\u0100"), std::u16string(u"abc\u20AC"),
                                           std::u16string(u"\uFFFF"), std::u16string(u"x\U0001F600y"),
                                           std::u16string(1, char16_t{0xD800}), std::u16string(u"\u00FF\u0100\u00FF")));

TEST(WideCharacters, RoundTripUnitForUnit) {
    std::u16string text = u"Caf\u00E9 \U0001F600 ";
    text.push_back(u'\0');
    text.push_back(char16_t{0xDC00});  // an unpaired surrogate passes through untouched
    text += u"end";
    const std::wstring wide = toWide(text);
    // Equal lengths show the emoji stays two units and that the zero and the lone surrogate
    // survive; index 3 is the é after C, a and f.
    ASSERT_EQ(wide.size(), text.size());
    EXPECT_EQ(wide[3], L'\u00E9');
    EXPECT_EQ(fromWide(wide), text);
}

}  // namespace
}  // namespace keltarn::win32
