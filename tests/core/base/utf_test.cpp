/*
 * Tests utf8ToUtf16 and utf16ToUtf8: decoding of one- to four-byte sequences, refusal of malformed
 * UTF-8 by a result that tests false, and round trips through both directions.
 */
#include <gtest/gtest.h>

#include "core/base/utf.h"

namespace keltarn {
namespace {

TEST(Utf8ToUtf16, DecodesEveryLength) {
    EXPECT_EQ(utf8ToUtf16("abc"), u"abc");
    EXPECT_EQ(utf8ToUtf16("\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
    EXPECT_EQ(utf8ToUtf16("\xE2\x82\xAC"), u"\u20AC");
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(Utf8ToUtf16, RefusesMalformedInput) {
    const char* bad[] = {
        "\x80",              // continuation without lead
        "\xC3",              // cut short
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF",
        "a\xE2\x82",
    };
    // Each case is a C string, so it ends at its first zero byte; its raw bytes go into the
    // failure message.
    for (const char* text : bad) EXPECT_FALSE(utf8ToUtf16(text)) << text;
}

TEST(Utf16ToUtf8, RoundTripsAndReplacesLoneSurrogates) {
    const std::u16string texts[] = {u"plain", u"\u00E9\u20AC", u"\U0001F600x", u""};
    for (const auto& text : texts) EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text);
    // A lone high surrogate has no UTF-8 form and becomes a three-byte replacement sequence rather
    // than a failure.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace keltarn
