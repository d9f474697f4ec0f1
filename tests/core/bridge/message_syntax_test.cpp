/*
 * Checks the text format between the script host and the bridge. parseCommandRequest cuts an
 * invoke request into method name, form-number text and still-escaped parameter text.
 * decodeArguments turns that parameter text into an argument list, and encodeReply escapes a
 * method result for the answer. One case group pins the order of the decoding steps with inputs
 * that decode differently if two steps swap. Round trips go through local models of the sending
 * side's escaping and of its reading of a string reply. Further tests cover the result helpers,
 * the three call forms sent into a movie, and eventText.
 */
#include "core/bridge/message_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/utf.h"
#include "core/bridge/bridge_text.h"

namespace keltarn {
namespace {

using Texts = std::vector<std::u16string>;

// --- Command request -----------------------------------------------------------------------

TEST(BridgeRequest, ReadsNameFormNumberAndParameterText) {
    // A request as the host sends it: the form number is the first string element, and the
    // XML-escaped parameter text is the second.
    const std::u16string request =
        u"<invoke name=\"kel.Application.Timer.start\" returntype=\"xml\"><arguments>"
        u"<string>000002</string><string>&lt;{tarn}&gt;&quot;7&quot;,&quot;100&quot;</string>"
        u"</arguments></invoke>";
    // Parsing leaves the entities as they are; turning them back into text is left to
    // decodeArguments.
    const CommandRequest parsed = parseCommandRequest(request);
    EXPECT_EQ(parsed.name, u"kel.Application.Timer.start");
    EXPECT_EQ(parsed.formNumberText, u"000002");
    EXPECT_EQ(parsed.parameterText, u"&lt;{tarn}&gt;&quot;7&quot;,&quot;100&quot;");
}

// `what` labels the case in failure output, since the request text alone is hard to tell apart.
struct RequestCase {
    const char* what;
    std::u16string request;
    std::u16string name;
    std::u16string formNumber;
    std::u16string parameters;

    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.what; }
};

class BridgeRequestParts : public ::testing::TestWithParam<RequestCase> {};

// Missing pieces come back as empty strings rather than as an error. For example, with one quote
// only the name is empty, yet the first string element still gives "1".
TEST_P(BridgeRequestParts, MissingPartsReadAsEmpty) {
    const RequestCase& c = GetParam();
    const CommandRequest parsed = parseCommandRequest(c.request);
    EXPECT_EQ(parsed.name, c.name) << c.what;
    EXPECT_EQ(parsed.formNumberText, c.formNumber) << c.what;
    EXPECT_EQ(parsed.parameterText, c.parameters) << c.what;
}

// Worked case, "unclosed first element": the form number runs from the first <string> to the first
// </string>, taking the second opening tag with it. That leaves no element for the parameter text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeRequestParts,
    ::testing::Values(
        RequestCase{"empty", u"", u"", u"", u""},
        RequestCase{"one quote only", u"<invoke name=\"kel.x><string>1</string>", u"", u"1", u""},
        RequestCase{"no string elements", u"<invoke name=\"ping\"/>", u"ping", u"", u""},
        RequestCase{"one string element", u"<invoke name=\"a\"><string>000001</string></invoke>", u"a", u"000001",
                    u""},
        RequestCase{"unclosed first element", u"<invoke name=\"a\"><string>000001<string>x</string>", u"a",
                    u"000001<string>x", u""},
        RequestCase{"unclosed second element", u"\"a\"<string>1</string><string>&lt;{tarn}&gt;", u"a", u"1", u""},
        RequestCase{"empty elements", u"\"\"<string></string><string></string>", u"", u"", u""},
        // The name is whatever lies between the first two quotes, wherever they are.
        RequestCase{"other attribute first", u"<invoke returntype=\"xml\" name=\"a\"><string>3</string>", u"xml",
                    u"3", u""},
        // The parameter text is the next element after the first one, not any later one.
        RequestCase{"three elements", u"\"n\"<string>1</string><string>p</string><string>q</string>", u"n", u"1",
                    u"p"}));

// --- Argument list -------------------------------------------------------------------------

struct ArgumentCase {
    // One decodeArguments case, shared by the Markers, Escapes and Order suites.
    const char* what;
    std::u16string parameterText;
    Texts expected;

    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.what; }
};

class BridgeArguments : public ::testing::TestWithParam<ArgumentCase> {};

// The expected list is compared whole, so argument count and order both matter.
TEST_P(BridgeArguments, DecodeInOrder) {
    const ArgumentCase& c = GetParam();
    EXPECT_EQ(decodeArguments(c.parameterText), c.expected) << c.what;
}

// Arguments exist only after the lower-case marker <{tarn}>, escaped or raw. Without it the list
// is empty, and the marker alone gives one empty argument. When both forms occur, the escaped one
// is used even if the raw one comes first.
INSTANTIATE_TEST_SUITE_P(
    Markers, BridgeArguments,
    ::testing::Values(
        ArgumentCase{"no marker", u"&quot;7&quot;", {}},
        ArgumentCase{"empty text", u"", {}},
        ArgumentCase{"marker in the wrong case", u"&lt;{TARN}&gt;&quot;7&quot;", {}},
        ArgumentCase{"only the synchronous flag", u"&lt;{tarn}&gt;&quot;&quot;", {u""}},
        ArgumentCase{"marker alone", u"&lt;{tarn}&gt;", {u""}},
        ArgumentCase{"unescaped marker", u"<{tarn}>&quot;x&quot;", {u"x"}},
        // Raw quotes are not entities and survive.
        ArgumentCase{"unescaped quotes", u"<{tarn}>\"a\",\"b\"", {u"\"a\"", u"\"b\""}},
        ArgumentCase{"escaped marker preferred", u"<{tarn}>junk&lt;{tarn}&gt;&quot;a&quot;", {u"a"}},
        ArgumentCase{"text before the marker ignored", u"xyz&lt;{tarn}&gt;&quot;a&quot;", {u"a"}},
        ArgumentCase{"three arguments", u"&lt;{tarn}&gt;&quot;7&quot;,&quot;100&quot;,&quot;true&quot;",
                     {u"7", u"100", u"true"}},
        ArgumentCase{"empty middle argument", u"&lt;{tarn}&gt;&quot;a&quot;,&quot;&quot;,&quot;b&quot;",
                     {u"a", u"", u"b"}}));

// @co@ and @c@ become commas, @dq@ and @q@ become quotes, and @amp@ becomes an ampersand. &apos;,
// &lt; and &gt; become their characters, while &amp; stays as it is. A backslash directly before a
// quote is dropped together with that quote, so a\@dq@b gives ab. A raw comma still separates
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Escapes, BridgeArguments,
    ::testing::Values(
        ArgumentCase{"escaped comma", u"&lt;{tarn}&gt;&quot;a@co@b&quot;", {u"a,b"}},
        ArgumentCase{"raw comma splits", u"&lt;{tarn}&gt;&quot;a,b&quot;", {u"a", u"b"}},
        ArgumentCase{"escaped quote", u"&lt;{tarn}&gt;&quot;say @dq@hi@dq@&quot;", {u"say \"hi\""}},
        ArgumentCase{"escaped ampersand", u"&lt;{tarn}&gt;&quot;a@amp@b&quot;", {u"a&b"}},
        ArgumentCase{"apostrophe", u"&lt;{tarn}&gt;&quot;it&apos;s&quot;", {u"it's"}},
        ArgumentCase{"angle brackets", u"&lt;{tarn}&gt;&quot;&lt;b&gt;&quot;", {u"<b>"}},
        ArgumentCase{"ampersand entity stays", u"&lt;{tarn}&gt;&quot;a&amp;b&quot;", {u"a&amp;b"}},
        ArgumentCase{"short comma", u"&lt;{tarn}&gt;x@c@y", {u"x,y"}},
        ArgumentCase{"short quote", u"&lt;{tarn}&gt;x@q@y", {u"x\"y"}},
        ArgumentCase{"quote c quote", u"&lt;{tarn}&gt;@q@c@q@", {u"\"c\""}},
        ArgumentCase{"comma quote comma", u"&lt;{tarn}&gt;@c@q@c@", {u",\","}},
        ArgumentCase{"backslash quote from escape", u"&lt;{tarn}&gt;&quot;a\\@dq@b&quot;", {u"ab"}},
        ArgumentCase{"backslash quote raw", u"<{tarn}>a\\\"b", {u"ab"}},
        // The entity is gone before the backslash is looked at.
        ArgumentCase{"backslash before entity", u"&lt;{tarn}&gt;&quot;a\\&quot;b&quot;", {u"a\\b"}},
        ArgumentCase{"lone backslash", u"&lt;{tarn}&gt;&quot;C:\\dir&quot;", {u"C:\\dir"}}));

// Each of these gives a different text if two steps swap places.
INSTANTIATE_TEST_SUITE_P(
    Order, BridgeArguments,
    ::testing::Values(
        // "@q@c@q@" before "@c@q@c@".
        ArgumentCase{"longer quote form first", u"&lt;{tarn}&gt;@q@c@q@c@", {u"\"c\"c@"}},
        // "@c@q@c@" before "@c@" and "@q@" (which would give ",q,").
        ArgumentCase{"comma form before short ones", u"&lt;{tarn}&gt;x@c@q@c@y", {u"x,\",y"}},
        // "@co@" before "@c@": @co@ would otherwise stay.
        ArgumentCase{"co before c", u"&lt;{tarn}&gt;@co@c@", {u",c@"}},
        // "@c@" before "@q@".
        ArgumentCase{"c before q", u"&lt;{tarn}&gt;@c@q@", {u",q@"}},
        // "&lt;" is decoded before "@amp@", so an escaped ampersand never forms an entity.
        ArgumentCase{"amp after entities", u"&lt;{tarn}&gt;@amp@lt;", {u"&lt;"}},
        // "&apos;" is decoded first, so an escaped ampersand cannot build one either.
        ArgumentCase{"amp after apostrophe", u"&lt;{tarn}&gt;@amp@apos;", {u"&apos;"}},
        // A quote made by step 4 is then removed with its backslash in step 5.
        ArgumentCase{"short quote then backslash", u"&lt;{tarn}&gt;a\\@q@b", {u"ab"}},
        // "&quot;" is removed before anything else: no quote comes out of it.
        ArgumentCase{"entity quote never decoded", u"&lt;{tarn}&gt;\\&quot;x", {u"\\x"}}));

// Builds the text as the sending side does and expects decodeArguments to give back the exact
// list, including the empty argument and the lone backslash.
TEST(BridgeArgumentsRoundTrip, WhatTheSupportMovieWritesComesBack) {
    // The movie's encoding: commas, quotes and ampersands escaped, arguments quoted and joined,
    // then the player's XML escaping of < > " '.
    const Texts sent = {u"a,b", u"say \"hi\"", u"x & y", u"<tag attr='1'>", u"", u"C:\\dir"};
    // The marker is written raw here. The later < and > passes turn it into the escaped marker the
    // decoder looks for.
    std::u16string text = u"<{tarn}>\"";
    for (size_t i = 0; i < sent.size(); ++i) {
        // The "," between arguments brings its own closing and opening quotes, so the quote pair
        // written around the loop wraps the whole list.
        if (i) text += u"\",\"";
        // "x & y" becomes "x @amp@ y". The & pass runs last, which is harmless because the @co@
        // and @dq@ inserted before it contain no ampersand.
        text += replaceAll(replaceAll(replaceAll(sent[i], u",", u"@co@"), u"\"", u"@dq@"), u"&", u"@amp@");
    }
    text += u"\"";
    // None of the four passes touches &, so the entities made by earlier passes survive the later
    // ones.
    text = replaceAll(text, u"<", u"&lt;");
    text = replaceAll(text, u">", u"&gt;");
    text = replaceAll(text, u"\"", u"&quot;");
    text = replaceAll(text, u"'", u"&apos;");
    EXPECT_EQ(decodeArguments(text), sent);
}

// --- Reply -------------------------------------------------------------------------------------

// The movie's reading of a reply that holds a string: the player's XML unescaping, then the string
// rule of the value grammar. Only what these tests need.
std::optional<std::u16string> readStringReply(std::u16string_view reply) {
    // Only &lt;, &gt; and &quot; are undone here; the read-back tests use no other entity.
    std::u16string xml(reply);
    xml = replaceAll(xml, u"&lt;", u"<");
    xml = replaceAll(xml, u"&gt;", u">");
    xml = replaceAll(xml, u"&quot;", u"\"");
    // A string value must be at least two units long, opening and closing with a quote; anything
    // else reads as no value.
    if (xml.size() < 2 || xml.front() != u'"' || xml.back() != u'"') return std::nullopt;
    std::u16string value;
    // Walks only the units between the outer quotes.
    for (size_t i = 1; i + 1 < xml.size(); ++i) {
        // @q@ stands for one quote. i skips two more units here, and the loop's ++i skips the
        // third.
        if (xml.compare(i, 3, u"@q@") == 0) {
            value.push_back(u'"');
            i += 2;
        } else if (xml[i] == u'\\' && i + 2 < xml.size()) {
            ++i;
            value.push_back(xml[i] == u'n' ? u'\n' : xml[i]);
        } else if (xml[i] == u'"') {
            return std::nullopt;  // an unescaped quote would end the string early
        } else {
            value.push_back(xml[i]);
        }
    }
    return value;
}

// One encodeReply case: the raw method result and its exact encoded form.
struct ReplyCase {
    const char* what;
    std::u16string result;
    std::u16string expected;

    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }
};

class BridgeReply : public ::testing::TestWithParam<ReplyCase> {};

// appendEncodedReply must keep the existing "<string>" prefix and add exactly what encodeReply
// returns after it.
TEST_P(BridgeReply, Encodes) {
    const ReplyCase& c = GetParam();
    EXPECT_EQ(encodeReply(c.result), c.expected) << c.what;
    std::u16string appended = u"<string>";
    appendEncodedReply(appended, c.result);
    EXPECT_EQ(appended, u"<string>" + c.expected) << c.what;
}

// The cases pin when a quote becomes &quot; and when it becomes @q@. In "say "hi"", the outer
// quotes become &quot; and the inner ones @q@. A text that opens with [ or closes with ] keeps
// every quote as &quot;. Backslashes are doubled, < and > become entities, and & is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeReply,
    ::testing::Values(
        ReplyCase{"empty", u"", u""},
        ReplyCase{"plain", u"true", u"true"},
        ReplyCase{"quoted string with inner quotes", u"\"say \"hi\"\"", u"&quot;say @q@hi@q@&quot;"},
        ReplyCase{"array keeps its quotes", u"[\"a\",\"b\"]", u"[&quot;a&quot;,&quot;b&quot;]"},
        ReplyCase{"only opens like an array", u"[a\"b", u"[a&quot;b"},
        ReplyCase{"only closes like an array", u"a\"]", u"a&quot;]"},
        ReplyCase{"backslash doubled", u"\"C:\\dir\"", u"&quot;C:\\\\dir&quot;"},
        ReplyCase{"angle brackets", u"a<b>c", u"a&lt;b&gt;c"},
        ReplyCase{"xml value", u"<*><a/></*>", u"&lt;*&gt;&lt;a/&gt;&lt;/*&gt;"},
        ReplyCase{"lone quote", u"\"", u"&quot;"},
        ReplyCase{"two quotes", u"\"\"", u"&quot;&quot;"},
        ReplyCase{"inner quote of a bare text", u"a\"b", u"a@q@b"},
        ReplyCase{"leading quote only", u"\"ab", u"&quot;ab"},
        ReplyCase{"trailing quote only", u"ab\"", u"ab&quot;"},
        ReplyCase{"ampersand untouched", u"a&b", u"a&b"},
        ReplyCase{"handshake list", u"main<{!t!}>standard<{!t!!}>",
                  u"main&lt;{!t!}&gt;standard&lt;{!t!!}&gt;"}));

// The encoded reply must read back as the text without its outer quotes, with the inner quotes
// restored.
TEST(BridgeReplyReadBack, QuotedStringWithInnerQuotes) {
    EXPECT_EQ(readStringReply(encodeReply(u"\"say \"hi\"\"")), u"say \"hi\"");
}

// encodeReply doubles the backslash, and readStringReply's escape rule halves it again.
TEST(BridgeReplyReadBack, BackslashComesBackSingle) {
    EXPECT_EQ(readStringReply(encodeReply(u"\"C:\\dir\"")), u"C:\\dir");
}

// quoteEscaped turns "x" into @q@x@q@. encodeReply leaves that alone between the outer quotes, and
// readStringReply turns it back into quotes.
TEST(BridgeReplyReadBack, QuoteEscapedStringComesBackWhole) {
    // What a method does with a text that happens to be quoted itself.
    const std::u16string result = u"\"" + quoteEscaped(u"\"x\"") + u"\"";
    EXPECT_EQ(readStringReply(encodeReply(result)), u"\"x\"");
}

// --- Result helpers ------------------------------------------------------------------------------

TEST(BridgeResultHelpers, QuoteEscaped) {
    // Only a text that both starts and ends with a quote changes, and then every quote in it
    // becomes @q@. A single quote counts as both ends. "a"b" and ""ab" come back untouched.
    EXPECT_EQ(quoteEscaped(u"\"a\"b\""), u"@q@a@q@b@q@");
    EXPECT_EQ(quoteEscaped(u"\"\""), u"@q@@q@");
    EXPECT_EQ(quoteEscaped(u"\""), u"@q@");
    EXPECT_EQ(quoteEscaped(u"a\"b"), u"a\"b");
    EXPECT_EQ(quoteEscaped(u"\"ab"), u"\"ab");
    EXPECT_EQ(quoteEscaped(u""), u"");
}

TEST(BridgeResultHelpers, Unquote) {
    // One quote is removed from each end only when both ends have one; otherwise the text is
    // returned as it is. A lone quote counts as both ends and gives an empty text.
    EXPECT_EQ(unquote(u"\"abc\""), u"abc");
    EXPECT_EQ(unquote(u"\"a\"b\""), u"a\"b");
    EXPECT_EQ(unquote(u"\"abc"), u"\"abc");
    EXPECT_EQ(unquote(u"abc\""), u"abc\"");
    EXPECT_EQ(unquote(u"\"\""), u"");
    EXPECT_EQ(unquote(u"\""), u"");
    EXPECT_EQ(unquote(u""), u"");
}

// One toArray case: the source text, its separator and the exact array text expected.
struct ArrayCase {
    std::u16string text;
    std::u16string separator;
    std::u16string expected;

    friend void PrintTo(const ArrayCase& c, std::ostream* os) { *os << utf16ToUtf8(c.text); }
};

class BridgeResultArray : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(BridgeResultArray, Builds) {
    EXPECT_EQ(toArray(GetParam().text, GetParam().separator), GetParam().expected);
}

// Worked case: ""a,b"" is unquoted to a,b, split on ",", and each piece quoted, giving ["a","b"].
// Quotes left inside a piece become @q@. An empty separator keeps the text as one piece. An empty
// text gives [], unlike a quoted empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeResultArray,
    ::testing::Values(
        ArrayCase{u"", u",", u"[]"},
        ArrayCase{u"a", u",", u"[\"a\"]"},
        ArrayCase{u"\"a,b\"", u",", u"[\"a\",\"b\"]"},
        ArrayCase{u"a,,b", u",", u"[\"a\",\"\",\"b\"]"},
        ArrayCase{u"a\"x|b", u"|", u"[\"a@q@x\",\"b\"]"},
        ArrayCase{u"a,b", u"", u"[\"a,b\"]"},
        // Unquoting leaves nothing, which is still one (empty) piece.
        ArrayCase{u"\"\"", u",", u"[\"\"]"}));

// --- Calls into a movie --------------------------------------------------------------------------

TEST(BridgeCallForms, VariableForm) {
    // The name and each piece of the text split on the separator are joined with !}}v{}!. main,1
    // thus gives three fields.
    EXPECT_EQ(variableCallValue(u"onFormMinimize", u"main,1", u","), u"onFormMinimize!}}v{}!main!}}v{}!1");
    // An empty text is one empty argument.
    EXPECT_EQ(variableCallValue(u"onSplashClosed", u"", u","), u"onSplashClosed!}}v{}!");
    // An empty separator leaves the text as one argument.
    EXPECT_EQ(variableCallValue(u"f", u"a,b", u""), u"f!}}v{}!a,b");
    // Names and arguments go in unescaped.
    EXPECT_EQ(variableCallValue(u"f", u"<\"&>", u"|"), u"f!}}v{}!<\"&>");
}

TEST(BridgeCallForms, VariableFormOfAnEvent) {
    // One name=value parameter, which eventText writes as status<{t}>true.
    const EventParameter parameters[] = {{u"status", u"true"}};
    const std::u16string text = eventText(u"FormMinimize", u"Application", u"", parameters);
    // An event goes in through kDispatchEventFunction, and its text is cut on kEventSeparator. The
    // empty instance field therefore becomes an empty argument between two !}}v{}!.
    EXPECT_EQ(variableCallValue(kDispatchEventFunction, text, kEventSeparator),
              u"kel.__dispatchEvent!}}v{}!FormMinimize!}}v{}!Application!}}v{}!!}}v{}!status<{t}>true");
}

TEST(BridgeCallForms, EventCallbackForm) {
    // The variable-form text is carried whole in a single string element of an invoke request
    // named KELAS3EVENTCALLBACK.
    EXPECT_EQ(eventCallbackRequest(u"onFormMinimize", u"main,1", u","),
              u"<invoke name=\"KELAS3EVENTCALLBACK\"><arguments><string>onFormMinimize!}}v{}!main!}}v{}!1"
              u"</string></arguments></invoke>");
    EXPECT_EQ(eventCallbackRequest(u"f", u"", u","),
              u"<invoke name=\"KELAS3EVENTCALLBACK\"><arguments><string>f!}}v{}!</string></arguments></invoke>");
}

TEST(BridgeCallForms, DirectForm) {
    // Each piece gets its own string element, with no separator in the request. An empty text
    // still sends one empty element, and trailing separators send empty elements.
    EXPECT_EQ(directCallRequest(u"doIt", u"a|b", u"|"),
              u"<invoke name=\"doIt\" returntype=\"xml\"><arguments><string>a</string><string>b</string>"
              u"</arguments></invoke>");
    EXPECT_EQ(directCallRequest(u"doIt", u"", u"|"),
              u"<invoke name=\"doIt\" returntype=\"xml\"><arguments><string></string></arguments></invoke>");
    EXPECT_EQ(directCallRequest(u"doIt", u"a||", u"|"),
              u"<invoke name=\"doIt\" returntype=\"xml\"><arguments><string>a</string><string></string>"
              u"<string></string></arguments></invoke>");
}

// --- Event texts ---------------------------------------------------------------------------------

TEST(BridgeEventText, FormResize) {
    // Parameters keep their array order in the text.
    const EventParameter parameters[] = {{u"formname", u"main"},  {u"clientWidth", u"640"},
                                         {u"clientHeight", u"480"}, {u"width", u"648"},
                                         {u"height", u"507"}};
    // Name, class and instance are joined with {}, then each parameter is written as
    // key<{t}>value, with <{!t!}> between parameters. The empty instance shows as {}{}.
    EXPECT_EQ(eventText(u"FormResize", u"Application", u"", parameters),
              u"FormResize{}Application{}{}formname<{t}>main<{!t!}>clientWidth<{t}>640<{!t!}>"
              u"clientHeight<{t}>480<{!t!}>width<{t}>648<{!t!}>height<{t}>507");
}

TEST(BridgeEventText, TimerCutsIntoFourArguments) {
    const EventParameter parameters[] = {{u"count", u"0"}};
    const std::u16string text = eventText(u"Timer7", u"Application.Timer", u"", parameters);
    EXPECT_EQ(text, u"Timer7{}Application.Timer{}{}count<{t}>0");
    // Cutting on kEventSeparator gives exactly name, class, instance and the parameter list,
    // because parameters never contain {}.
    EXPECT_EQ(split(text, kEventSeparator), (Texts{u"Timer7", u"Application.Timer", u"", u"count<{t}>0"}));
}

TEST(BridgeEventText, InstanceAndNoParameters) {
    // With no parameters, the text still ends with the {} after the instance.
    EXPECT_EQ(eventText(u"Loaded", u"Browser", u"3", {}), u"Loaded{}Browser{}3{}");
}

}  // namespace
}  // namespace keltarn
