/*
 * Checks the UTF-16 text helpers by running each case table through both forms of a helper:
 * replaceAll against replaceAllInPlace, split against splitView, and split against join and
 * appendResplit. Each case struct's PrintTo prints only the input text as UTF-8, so gtest failures
 * are named by their source text. parseInteger is checked against C-library style reading: leading
 * blanks, one sign, ASCII digits only, and clamping to the 32-bit range.
 */
#include "core/bridge/bridge_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/utf.h"

namespace keltarn {
namespace {

// One replaceAll case. Both replace tests read the same table, so the copying and in-place forms
// must agree row by row.
struct ReplaceCase {
    std::u16string text;
    std::u16string find;
    std::u16string replacement;
    std::u16string expected;

    // gtest calls PrintTo to name a failing parameter. Only the source text is printed, so the
    // other fields must be looked up in the table.
    friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << utf16ToUtf8(c.text); }
};

class BridgeTextReplaceAll : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(BridgeTextReplaceAll, ReplacesEveryOccurrenceOnce) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(replaceAll(c.text, c.find, c.replacement), c.expected);
}

// Edits a copy in place. This must match the copying form on every row, including rows where the
// text grows, shrinks or disappears.
TEST_P(BridgeTextReplaceAll, InPlaceAgreesWithCopy) {
    const ReplaceCase& c = GetParam();
    std::u16string text = c.text;
    replaceAllInPlace(text, c.find, c.replacement);
    EXPECT_EQ(text, c.expected);
}

// Worked case: in u"@q@q@" with find u"@q@", the first match becomes a quote and the search
// resumes after it, at "q@". The inserted quote plus "q@" is never matched again, so the result is
// the quote followed by q@.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeTextReplaceAll,
    ::testing::Values(
        // Inserted text is never scanned again, neither when it contains `find`...
        ReplaceCase{u"aaa", u"a", u"aa", u"aaaaaa"},
        ReplaceCase{u"\\\\", u"\\", u"\\\\", u"\\\\\\\\"},
        // ...nor when it completes an occurrence with what follows.
        ReplaceCase{u"@q@q@", u"@q@", u"\"", u"\"q@"},
        ReplaceCase{u"&qu&quot;ot;", u"&quot;", u"", u"&quot;"},
        // Occurrences are taken from the left without overlapping.
        ReplaceCase{u"aaaa", u"aa", u"a", u"aa"},
        ReplaceCase{u"aaa", u"aa", u"b", u"ba"},
        // Shrinking, same size, growing, removing.
        ReplaceCase{u"x@co@y@co@", u"@co@", u",", u"x,y,"},
        ReplaceCase{u"a.b.c", u".", u"!", u"a!b!c"},
        ReplaceCase{u"a.b.c", u".", u"<{t}>", u"a<{t}>b<{t}>c"},
        ReplaceCase{u"abcabc", u"abc", u"", u""},
        // Nothing to find, nothing to search, nothing searched for.
        ReplaceCase{u"hello", u"xyz", u"q", u"hello"},
        ReplaceCase{u"", u"a", u"b", u""},
        ReplaceCase{u"text", u"", u"b", u"text"},
        ReplaceCase{u"ab", u"abc", u"x", u"ab"}));

// One split case. The same table drives split, splitView and the join round trip.
struct SplitCase {
    std::u16string text;
    std::u16string separator;
    std::vector<std::u16string> expected;

    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << utf16ToUtf8(c.text); }
};

class BridgeTextSplit : public ::testing::TestWithParam<SplitCase> {};

// Empty pieces are kept at both ends and between adjacent separators. So n separators found give
// n+1 pieces; for example "," gives two empty pieces.
TEST_P(BridgeTextSplit, KeepsEveryPiece) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(c.text, c.separator), c.expected);
}

// The sizes are asserted first, so a short result stops the test before views[i] reads past its
// end.
TEST_P(BridgeTextSplit, ViewsAgreeWithCopies) {
    const SplitCase& c = GetParam();
    const std::vector<std::u16string_view> views = splitView(c.text, c.separator);
    ASSERT_EQ(views.size(), c.expected.size());
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(std::u16string(views[i]), c.expected[i]);
}

// Joining with the same separator must rebuild every text exactly. appendResplit must append what
// splitting and rejoining with "|" gives, and resplit starts empty so the whole string is
// compared.
TEST_P(BridgeTextSplit, JoinRebuildsTheText) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(join(split(c.text, c.separator), c.separator), c.text);
    std::u16string resplit;
    appendResplit(resplit, c.text, c.separator, u"|");
    EXPECT_EQ(resplit, join(split(c.text, c.separator), u"|"));
}

// Worked case: u"aaa" split on u"aa" matches at index 0. The search resumes at index 2, where only
// one "a" is left, giving "" and "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeTextSplit,
    ::testing::Values(
        SplitCase{u"a{}{}b", u"{}", {u"a", u"", u"b"}},
        SplitCase{u"", u",", {u""}},
        SplitCase{u"abc", u"", {u"abc"}},
        SplitCase{u"", u"", {u""}},
        SplitCase{u",", u",", {u"", u""}},
        SplitCase{u"a,b,", u",", {u"a", u"b", u""}},
        SplitCase{u",a", u",", {u"", u"a"}},
        SplitCase{u"{}}", u"{}", {u"", u"}"}},
        SplitCase{u"aaa", u"aa", {u"", u"a"}},
        SplitCase{u"x<{!t!}>y<{!t!}>z", u"<{!t!}>", {u"x", u"y", u"z"}},
        SplitCase{u"no separator", u"|", {u"no separator"}}));

// Zero pieces give an empty text, and so does one empty piece. Two empty pieces give exactly one
// separator. Views are accepted as well as strings.
TEST(BridgeTextJoin, PutsTheSeparatorOnlyBetweenPieces) {
    EXPECT_EQ(join(std::vector<std::u16string>{}, u","), u"");
    EXPECT_EQ(join(std::vector<std::u16string>{u""}, u","), u"");
    EXPECT_EQ(join(std::vector<std::u16string>{u"", u""}, u","), u",");
    EXPECT_EQ(join(std::vector<std::u16string>{u"a", u"", u"b"}, u"!}}v{}!"), u"a!}}v{}!!}}v{}!b");
    EXPECT_EQ(join(std::vector<std::u16string_view>{u"a", u"b"}, u""), u"ab");
}

struct IntegerCase {
    std::u16string text;
    int32_t expected;

    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << utf16ToUtf8(c.text); }
};

class BridgeTextParseInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(BridgeTextParseInteger, ReadsLikeTheCLibrary) {
    EXPECT_EQ(parseInteger(GetParam().text), GetParam().expected);
}

// "2147483648" is one more than INT32_MAX and clamps to it. The long zero-padded "-…12" shows that
// leading zeros never count towards overflow; only the value does.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeTextParseInteger,
    ::testing::Values(
        IntegerCase{u"000002", 2}, IntegerCase{u"000000", 0}, IntegerCase{u"42", 42},
        // Blanks before the number and one sign are read; anything else ends it.
        IntegerCase{u"  -12x", -12}, IntegerCase{u"\t\r\n\v\f 5", 5}, IntegerCase{u"+7", 7},
        IntegerCase{u"1 2", 1}, IntegerCase{u"3.9", 3}, IntegerCase{u"0x1F", 0},
        // No digits read as 0.
        IntegerCase{u"", 0}, IntegerCase{u"-", 0}, IntegerCase{u"+-1", 0}, IntegerCase{u"abc", 0},
        IntegerCase{u"x12", 0}, IntegerCase{u"\u0663", 0} /* not an ASCII digit */,
        // Values outside 32 bits are clamped, however many digits follow.
        IntegerCase{u"2147483647", INT32_MAX}, IntegerCase{u"2147483648", INT32_MAX},
        IntegerCase{u"-2147483648", INT32_MIN}, IntegerCase{u"-2147483649", INT32_MIN},
        IntegerCase{u"99999999999999999999999999", INT32_MAX},
        IntegerCase{u"-00000000000000000000000012", -12}));

}  // namespace
}  // namespace keltarn
